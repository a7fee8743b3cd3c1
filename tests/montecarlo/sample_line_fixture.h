#pragma once
// The shipped sample document (examples/48Ca_Be_two_dipoles.zpp: 48Ca at 140 MeV/u on 1.8 g/cm2 of Be,
// Dipole 1 - wedge - Dipole 2 - Wien filter - silicon detectors) read into a session of its own and tuned to
// its setting fragment 42S as the program tunes it (the rigidity blocks to the fragment's momentum behind the
// target), with the fragments of it that the Monte Carlo and the fragment transport both follow.
#include "montecarlo/MC_TransPlot.h"
#include "support/installed_session.h"
#include "transport/CalculationContext.h"

#include <memory>

namespace zefo {
class BLOCK;
class BeamLine;
class Ccalc;
class LineRayTransport;
class Session;
} // namespace zefo

namespace zefo::test {

// Its session is never left installed: each call below installs it while the program's code may read the
// session in force (the test installs one, ScopedSession, while the session is made).
class SampleLine {
public:
    SampleLine();   // a document that cannot be read or a line that cannot be tuned fails the test

    Session& session() { return m_own.state(); }
    CalculationContext context();
    BeamLine& line();
    // The enabled block of that name ("Dipole 1", "Wien", "Material 1"); null (and a test failure) without.
    BLOCK* Block(const char* name);
    BLOCK* LastBlock();   // the line's last enabled block (Material 7)

    // Every slit and aperture open and every matter block behind the stripper switched off: the line's optics
    // alone. The result layout is made again; the line is tuned again.
    void OpticsOnly();
    // The line tuned to the nucleus (fully stripped) as the batch command tunes it: the setting fragment
    // becomes the nucleus and the rigidity blocks take its momentum behind the target.
    void TuneTo(int Z, int N);
    // The horizontal slits of the block at -+halfWidth (in use).
    void SetHorizontalSlit(BLOCK& block, double halfWidth_mm);

    // The fragment (fully stripped) calculated by the fragment transport over its charge states into the
    // session's store; null (and, when required, a test failure) when it is not there.
    const Ccalc* Calculate(int Z, int N, bool required = true);
    // An isotope of the nucleus (a copy of the calculated one when given) made in the target by
    // fragmentation, traced by the transport with its axes X and Y at the last block (an event that reaches it
    // is one the window counts), prepared; null (and a failure) when it is not ready.
    std::unique_ptr<MC_TransPlot> Isotope(int Z, int N, RayTransport& transport, const Ccalc* calculated = nullptr);

private:
    OwnSession m_own;
};

} // namespace zefo::test
