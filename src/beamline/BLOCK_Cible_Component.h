#pragma once
// One transverse plane (X or Y) of the production target as the transmission calculation leaves it: two
// position values of the plane, by which it shifts the plane's distributions, and eight distributions
// that it fills (initial position and angle, a narrow spike and the angle's partial gates).
#include <array>
#include <memory>

namespace zefo {

class distribution;

struct BLOCK_Cible_Component {
    static constexpr int kDistributions = 8;
    // The distributions that the transport's steps at the target fill.
    static constexpr int kPosition = 0;   // mm: the beam spot behind the target slits
    static constexpr int kAngle = 1;      // mrad: the fragment's angle after the reaction
    static constexpr int kNarrow = 2;     // a narrow rectangle about 0
    // The partial gates of the plane's angle distribution at the last optical block (mrad): the fold of all
    // its contributions but one (the initial angle, the other plane's angle, the initial position, the
    // other plane's position, the set's centroid angles), so that an angular cut further on can be traced
    // back to the contribution left out. Empty until an optics step writes them.
    static constexpr int kGateA = 3;
    static constexpr int kGateAi = 4;
    static constexpr int kGateAX = 5;
    static constexpr int kGateAXi = 6;
    static constexpr int kGateAP = 7;

    explicit BLOCK_Cible_Component(int bins);   // values 0; empty distributions of bins bins
    ~BLOCK_Cible_Component();
    BLOCK_Cible_Component(const BLOCK_Cible_Component&) = delete;
    BLOCK_Cible_Component& operator=(const BLOCK_Cible_Component&) = delete;

    // Replaces the eight distributions by empty ones of bins bins.
    void CreateDistributions(int bins);

    double position[2] = {0.0, 0.0};
    std::array<std::unique_ptr<distribution>, kDistributions> distributions;
};

} // namespace zefo
