#pragma once
// The reaction the fragment tools' tests share: 238U at 50 MeV/u breaking up into 132Sn* + 106Mo*, with
// carbon as the target nucleus or as a target material of 100 mg/cm2.
#include "nucdata/Celement.h"
#include "nucdata/Compound.h"
#include "reactions/kinematics/ReactionCinematiqueDistribution.h"
#include "nucdata/nuclear_data_in_force.h"
#include "options/options_in_force.h"

#include <memory>

namespace zefo::test {

inline const Celement kUranium238(92, 146, 92, 0), kCarbon12(6, 6, 6, 0), kTin132(50, 82, 50, 0),
    kMolybdenum106(42, 64, 42, 0);

// E*(C), E*(D) in MeV; 36 points in the tables keep the tests quick.
inline std::unique_ptr<ReactionCinematiqueDistribution> UraniumBreakUp(double eC, double eD,
                                                                       bool withMaterial = false)
{
    if (withMaterial) {
        const Compound carbon(LayerDefaults{}, 6, 100.0, 1);
        return std::make_unique<ReactionCinematiqueDistribution>(CurrentNuclearData(),
                                                                 CurrentOptions().option, 50.0, kUranium238, carbon, kTin132,
                                                                 kMolybdenum106, 0.0, 0.0, eC, eD, true, 36);
    }
    return std::make_unique<ReactionCinematiqueDistribution>(CurrentNuclearData(), CurrentOptions().option,
                                                             50.0, kUranium238, kCarbon12, kTin132,
                                                             kMolybdenum106, 0.0, 0.0, eC, eD, true, 36);
}

} // namespace zefo::test
