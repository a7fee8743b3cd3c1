#include "nucdata/brho_calibration.h"

#include "nucdata/Compound.h"
#include "nucdata/Cproj.h"
#include "nucdata/NuclearData.h"
#include "nucdata/kinematics.h"
#include "nucdata/range_energy.h"
#include "options/Options.h"

namespace zefo {

namespace {

double EnergyOfRigidity(const Options& options, NuclearData& data, Cproj& projectile, double brho1, int q)
{
    projectile.SetQ(q);
    return EnergyFromBrho(brho1, projectile.GetIonMass(data, options.option), q);
}

} // namespace

double BeamEnergyBeforeTargetFromBrho(const Options& options, NuclearData& data, Cproj& projectile,
                                      const Compound& target, double brho1, int q)
{
    const double after = EnergyOfRigidity(options, data, projectile, brho1, q);
    // A negative thickness crosses the layer backwards: the energy in front of it.
    return EnergyAfterMaterial(options, data, projectile, after, target, -target.GetThicknessUnit3());
}

double TargetThicknessFromBrho(const Options& options, NuclearData& data, Cproj& projectile,
                               const Compound& target, double brho1, int q)
{
    const double after = EnergyOfRigidity(options, data, projectile, brho1, q);
    const double before = projectile.GetEnergy();
    // The round trip through the rigidity may put the beam's own energy a rounding above itself.
    if (after > before * (1.0 + 1e-12))
        return -1.0;
    if (after >= before)
        return 0.0;
    return RangeInMaterial(options, data, projectile, before, target) -
           RangeInMaterial(options, data, projectile, after, target);
}

} // namespace zefo
