#include "beamline/block_characteristics.h"
#include "base/missing_value.h"

#include "beamline/BLOCK.h"
#include "beamline/BLOCK_Cible.h"
#include "beamline/BeamLine.h"
#include "nucdata/distrFour.h"
#include "numerics/distribution.h"
#include "nucdata/distribution_conversions.h"
#include "options/Options.h"

#include <cmath>
#include <utility>

namespace zefo {

namespace {

constexpr double kSmallestMomentumRange_MeVc = 1e-50;

// Records of a plane (BLOCK_Component::Characteristics) and of the block (BLOCK::Characteristics).
enum PlaneRecord : int { kBeforeSlits = 0, kAfterSlits = 1, kMatterAngle = 2, kAngle = 3 };
enum BlockRecord : int { kMomentum0 = 0, kMomentum1 = 1, kEnergy0 = 2, kEnergy1 = 3 };

// The range of a coordinate between the ends of its spectrum in increasing order, and +1 or -1 for the
// direction in which the spectrum runs.
struct Range {
    double low;
    double high;
    double sign;
};

Range coordinateRange(const distrFour& set, int coordinate)
{
    const distribution2& spectrum = set.Spectrum(coordinate);
    double low = spectrum.FirstValue();
    double high = spectrum.LastValue();
    if (coordinate == set.AxisCoordinate()) {   // the axis holds the identity: its grid ends
        low = spectrum.GetGridX(0);
        high = spectrum.GetGridX(spectrum.GetNumberOfBins());
    }
    if (low > high)
        return {high, low, -1.0};
    return {low, high, 1.0};
}

double slope(const Range& position, const Range& momentum)
{
    const double dp = momentum.high - momentum.low;
    if (!(std::fabs(dp) > kSmallestMomentumRange_MeVc))
        return kMissingValue;
    return position.sign * momentum.sign * (position.high - position.low) / dp;
}

void fill(CharacteristicsRecord& record, distribution* d, int methods)
{
    if (d)
        d->HalfMaxBounds(record.lower, record.centre, record.upper, methods);
}

} // namespace

void FillDebugCharacteristics(BLOCK& block)
{
    BLOCK_Cible* target = block.Line().TargetBlock();
    if (!target)
        return;
    const distrFour& set = target->DistributionSet(0);
    if (set.Count() <= distrFour::kY)
        return;
    const Range x = coordinateRange(set, distrFour::kX);
    const Range y = coordinateRange(set, distrFour::kY);
    const Range p = coordinateRange(set, distrFour::kMomentum);
    BeamCharacteristics& out = block.DebugCharacteristics();
    out.xMin_mm = x.low;
    out.xMax_mm = x.high;
    out.yMin_mm = y.low;
    out.yMax_mm = y.high;
    out.pMin_MeVc = p.low;
    out.pMax_MeVc = p.high;
    out.dXdP = slope(x, p);
    out.dYdP = slope(y, p);
}

void ClearCorrelationRecord(BLOCK& block) { ClearBeamCharacteristics(block.DebugCharacteristics()); }

void FillDistributionCharacteristics(BLOCK& block, const Celement& ion)
{
    const Options& options = block.Line().CalculationOptions();
    const NuclearData& nuclear = block.Line().CalculationNuclearData();
    const int methods = options.option.methods;
    for (int plane = 0; plane < 2; ++plane) {
        BLOCK_Component& component = block.Plane(plane);
        fill(component.Characteristics(kBeforeSlits), component.PositionBeforeSlits(), methods);
        fill(component.Characteristics(kAfterSlits), component.PositionAfterSlits(), methods);
        fill(component.Characteristics(kAngle), component.AngleDistribution(), methods);
        if (block.IsMatter())
            component.Characteristics(kMatterAngle) = component.Characteristics(kAngle);
    }
    for (int i = 0; i < 2; ++i) {
        distribution* momentum = block.MomentumDistribution(i);
        if (!momentum)
            continue;
        fill(block.Characteristics(kMomentum0 + i), momentum, methods);
        distribution energy(*momentum);
        BuildEnergyDistributionFromMomentum(options, nuclear, ion, *momentum, energy);
        fill(block.Characteristics(kEnergy0 + i), &energy, methods);
    }
}

void ClearDistributionCharacteristics(BLOCK& block)
{
    for (int plane = 0; plane < 2; ++plane)
        for (int i = 0; i < 4; ++i)
            block.Plane(plane).Characteristics(i) = CharacteristicsRecord{};
    for (int i = 0; i < 4; ++i)
        block.Characteristics(i) = CharacteristicsRecord{};
}

} // namespace zefo
