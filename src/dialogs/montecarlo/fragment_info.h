#pragma once
// What the fission fragment information window shows of the two-body or fission kinematics the Monte Carlo
// prepared for its fragment: the fissile nucleus (or the projectile), the two products with their
// excitation energies, the expected final fragment, the largest laboratory angle, the fragment's energy
// range and the cross section. Display only: the texts are made once from the matrix.
#include <map>
#include <string>

namespace zefo {

class Celement;
class MatrixKinem;

struct FragmentInfoTexts {
    static constexpr int kResource = 10601;
    static constexpr int kFissile = 10605, kFissileCaption = 19651, kEnergyCaption = 19650;
    static constexpr int kEnergy = 19644, kFragment = 10607, kResidual = 10694, kFinal = 10608;
    static constexpr int kFissileExcitation = 19640, kFragmentExcitation = 10691, kResidualExcitation = 10692;
    static constexpr int kCrossSection = 19645, kThetaMax = 19641, kEnergyMax = 19642, kEnergyMin = 19643;
    static constexpr int kNoCrossSectionPicture = 19648;

    std::map<int, std::string> texts;   // by control id, captions included
    bool noCrossSection = false;        // the picture 19648 shows: a cross section below 1e-80 mb
};

// projectile: the calculation's projectile, shown when the matrix holds no fissile nucleus.
FragmentInfoTexts FragmentInfo(const MatrixKinem& matrix, const Celement& projectile);

} // namespace zefo
