#pragma once
// The beam of the foil-lifetime tests and benchmarks: 1 particle uA of 40Ar at 10 MeV/u (400 W,
// 6.24e12 pps) losing 1 % of its energy in 200 ug/cm2 of carbon, round spot of 2 mm.
#include "utilities/foil_lifetime.h"
#include "utilities/foil_lifetime_calculation.h"

namespace zefo::test {

inline FoilBeamInputs ArgonThroughCarbon()
{
    FoilBeamInputs in;
    in.projectileZ = 18;
    in.projectileMass_u = 39.9524;
    in.energy_MeVu = 10.0;
    in.energyAfterFoil_MeVu = 9.9;
    in.current_pnA = 1000.0;
    in.power_kW = 0.4;
    in.rate_pps = 6.2415e12;
    in.foilZ = 6;
    in.foilMass_u = 12.0107;
    in.foilArealDensity_gcm2 = 2e-4;
    in.foilThickness_mm = 1e-3;
    in.halfX_mm = 2.0;
    in.halfY_mm = 2.0;
    return in;
}

// The calculator recalculated for the settings and beam.
inline FoilLifetimeCalculation CalculatedFoil(const FoilLifetimeSettings& settings, const FoilBeamInputs& in)
{
    FoilLifetimeCalculation c;
    c.Recalculate(settings, in);
    return c;
}

} // namespace zefo::test
