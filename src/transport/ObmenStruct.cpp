/*
 * Copies a fragment's distributions at one watched block into a record that outlives the step.
 * Blocks are compared by address, so the record stays unchanged at the others. Capture takes the
 * set from the line's target and leaves the tables to OnBlock, then adds the spreads read from the
 * block itself.
 */
#include "transport/ObmenStruct.h"

#include "beamline/BLOCK.h"
#include "beamline/BLOCK_Cible.h"
#include "beamline/BeamLine.h"
#include "nucdata/distrFour.h"
#include "numerics/distribution.h"
#include "numerics/distribution2.h"

namespace zefo {

ObmenStruct::ObmenStruct(const BLOCK* watchedBlock, int bins)
    : A(std::make_unique<distribution2>(0.0, 1.0, bins)), B(std::make_unique<distribution2>(0.0, 1.0, bins)),
      C(std::make_unique<distribution2>(0.0, 1.0, bins)), D(std::make_unique<distribution2>(0.0, 1.0, bins)),
      intensity(std::make_unique<distribution>(0.0, 1.0, bins)), watched(watchedBlock)
{
}

ObmenStruct::~ObmenStruct() = default;

int ObmenStruct::OnBlock(const BLOCK* block, distrFour& fragmentSet)
{
    if (block == nullptr || block != watched)
        return 0;
    // The axis is switched before the intensity is read, so that it comes out over momentum. The
    // caller's set stays on that axis afterwards.
    fragmentSet.SetAxis(distrFour::kMomentum, false);
    const distribution2& weight = fragmentSet.Spectrum(distrFour::kIntensity);
    intensity->Assign(weight);
    const int grids[4] = {distrFour::kX, distrFour::kY, distrFour::kMomentumDown, distrFour::kMomentumUp};
    distribution2* targets[4] = {A.get(), B.get(), C.get(), D.get()};
    for (int i = 0; i < 4; ++i) {
        targets[i]->Assign(weight);
        // A spectrum the set does not hold leaves its table on the grid that came with the
        // intensity.
        if (grids[i] < fragmentSet.Count())
            targets[i]->SetGrid(fragmentSet.Spectrum(grids[i]).GetValues());
    }
    return 1;
}

int ObmenStruct::Capture(BLOCK& block)
{
    BLOCK_Cible* target = block.Line().TargetBlock();
    if (&block != watched || !target)
        return 0;
    // The result can be ignored, because the check above has already matched the block.
    OnBlock(&block, target->DistributionSet(0));
    sigmaX = block.Plane(0).GetPositionSpread();
    sigmaY = block.Plane(1).GetPositionSpread();
    momentumSpread = block.MomentumSpread();
    xSpread = block.Plane(0).DispersionExtent();
    ySpread = block.Plane(1).DispersionExtent();
    return 1;
}

int Capture(ObmenStruct* record, BLOCK& block) { return record ? record->Capture(block) : 0; }

} // namespace zefo
