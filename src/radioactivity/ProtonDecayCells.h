#pragma once
// What the proton radioactivity calculator shows for one nucleus: the one- and two-proton separation
// energies with and without the Coulomb barrier, the shell-model sublevel of the last proton, the widths
// and half-lives for L = 0..3 of both channels (the [ProtonDecay] code and radius), the channel pictures
// and the proton-emission half-life of the settings in force.
//
// A width call that is refused (a radius of 0) has no widths: its cells show " ", and the final result is
// " " instead of a half-life.
#include "radioactivity/DecayCells.h"

namespace zefo {

class Celement;
struct NuclearData;
struct Options;

namespace protoncell {
constexpr int kS1p = 7270, kS2p = 7271, kS1pBarrier = 7272, kS2pBarrier = 7273;   // MeV, "%.3f"
constexpr int kConfiguration = 7282, kOrbital = 7281;   // the sublevel of the Z-th proton and its l
constexpr int kWidth1pFirst = 7300, kHalfLife1pFirst = 7310;   // L = 0..3: Gamma (MeV) and T (s), "%.1e"
constexpr int kWidth2pFirst = 7320, kHalfLife2pFirst = 7330;
constexpr int kTableL = 4;                               // L = 0..3 in the tables
constexpr int kBound2pPicture = 7346, kUnbound2pPicture = 7347;   // the 2p channel's pictures
constexpr int kFinalLabel = 7352, kFinal = 7353;         // "T1/2\nsec" and the final result
} // namespace protoncell

class ProtonDecayCells : public DecayCells {
public:
    void Recalculate(const Options& options, NuclearData& data, const Celement& nucleus);
    // The channel states of the last recalculation: 1 bound, 0 held by the barrier, -1 unbound above it.
    int OneProtonState() const { return m_c1; }
    int TwoProtonState() const { return m_c2; }
    // The final half-life (s; -777 unknown, 1e20 no channel).
    double HalfLife() const { return m_halfLife; }

private:
    // Fills the width and half-life cells of one channel; false when the widths were refused.
    bool fillChannel(bool shown, int widthFirst, int halfLifeFirst, int code, double Ad, double Zd,
                     double charge, double r0, double Q);

    int m_c1 = 1, m_c2 = 1;
    double m_halfLife = 0.0;
};

} // namespace zefo
