#pragma once
// A fragment separator as the experiments with fragmentation beams use it: 48Ca at 140 MeV/u (1 pnA) on
// 1 g/cm2 of 9Be with a thin carbon stripper, EPAX 3.1a cross sections, and a dipole - wedge - dipole line
// tuned to 42Si (fully stripped):
//
//   target, stripper, drift, D1, drift with the dispersive slits, Al wedge, drift, D2, drift with the
//   focal slits, Faraday cup.
//
// Each half is a 45 degree sector dipole of 3 m radius between two drifts of 3 m x cot(22.5 degrees), the
// symmetric point-to-point image of a sector magnet: (x|x) = -1, (x|a) = 0 and (x|d) = R (1 - cos 45) +
// L sin 45 at each image. Both dipoles bend the same way: the focal plane is achromatic, and the nuclei of
// another rigidity are cut at the dispersive slits. Only the horizontal slits of the two slit drifts cut;
// every other slit is open (not used).
#include "support/installed_session.h"

namespace zefo {
class BLOCK;
class BLOCK_D;
class BLOCK_Drift;
class BLOCK_FC;
class BLOCK_Wedge;
class Ccalc;
class Creglage;
}

namespace zefo::test {

class SeparatorFixture {
public:
    static constexpr int kBeamZ = 20, kBeamN = 28;
    static constexpr double kBeamEnergy_MeVu = 140.0;
    static constexpr double kBeamIntensity_pnA = 1.0;
    static constexpr double kTarget_mgcm2 = 1000.0;
    static constexpr double kStripper_mgcm2 = 20.0;
    static constexpr double kWedge_mgcm2 = 500.0;
    static constexpr int kFragmentZ = 14, kFragmentN = 28;   // 42Si
    static constexpr double kRadius_m = 3.0;
    static constexpr double kBend_deg = 45.0;
    static constexpr double kDispersiveSlit_mm = 20.0;       // half openings of the two slit drifts
    static constexpr double kFocalSlit_mm = 20.0;

    SeparatorFixture();

    Session& state() { return m_session.state(); }
    // The setting fragment becomes the nucleus (fully stripped) and the line is tuned to it again.
    void TuneTo(int Z, int N);
    // The result columns laid out again after a change of the line (blocks, reaction flags).
    void Relayout();
    // Every slit of the line open (not used).
    void OpenAllSlits();
    // The horizontal slits of the dispersive slit drift: -+halfWidth, in use.
    void SetDispersiveSlit(double halfWidth_mm);
    // (x|d) from the target to the dispersive slits, mm per percent of momentum deviation.
    double DispersionAtDispersiveSlits() const;

    BLOCK_D* D1 = nullptr;
    BLOCK_D* D2 = nullptr;
    BLOCK_Drift* dispersiveSlits = nullptr;
    BLOCK_Wedge* wedge = nullptr;
    BLOCK_Drift* focalSlits = nullptr;
    BLOCK_FC* cup = nullptr;

private:
    InstalledSession m_session;
};

} // namespace zefo::test
