#include "dialogs/materials/target_figures.h"

#include "nucdata/Compound.h"
#include "nucdata/Cproj.h"
#include "nucdata/nuclear_data_in_force.h"
#include "nucdata/range_energy.h"

namespace zefo {

namespace {
constexpr double kRangeFloor_mgcm2 = 1e-10;
constexpr double kNoRange = 777.0;   // the beam cannot enter the material
} // namespace

TargetFigures ComputeTargetFigures(const Options& options, NuclearData& data, const Cproj& beam,
                                   const Compound& target)
{
    TargetFigures f;
    const double E = beam.GetEnergy();
    const double t = target.GetThicknessUnit3();
    const double R = RangeInMaterial(options, data, beam, E, target);
    f.dOverRange = R > kRangeFloor_mgcm2 ? t / R : kNoRange;
    const double out = EnergyAfterMaterial(options, data, beam, E, target, t);
    f.power_kW = E != 0.0 ? (1.0 - out / E) * beam.GetKW() : 0.0;
    return f;
}

} // namespace zefo
