#pragma once
// A stand-in for the line physics of the range optimiser: every material has the range R = a E^1.75
// (mg/cm2) and no straggling; the fragment enters the degrader with a range of 500 mg/cm2 and a rate of
// 850 pps. What is left of the range after the material blocks from the degrader up to the stopper
// (their thickness along the beam, read from the real blocks) decides whether it stops in the stopper.
// Retuning an optical block raises its rigidity, so that a scan that forgets to give it back shows.
#include "beamline/BLOCK.h"
#include "beamline/BLOCK_Compound.h"
#include "beamline/BLOCK_Optic.h"
#include "beamline/block_kinds.h"
#include "beamline/block_walkers.h"
#include "calculators/RangeOptimizer.h"

#include <cmath>

namespace zefo::test {

inline constexpr double kRangeA = 0.9;       // mg/cm2 per (MeV/u)^1.75
inline constexpr double kEntryRange = 500.0; // mg/cm2
inline constexpr double kRateA = 850.0;      // pps at the degrader
inline constexpr double kMgPerCm2 = 1;       // thickness unit 1: mg/cm2 normal to the layer

inline double fakeRange(double E) { return E > 0.0 ? kRangeA * std::pow(E, 1.75) : 0.0; }
inline double fakeEnergy(double R) { return R > 0.0 ? std::pow(R / kRangeA, 1.0 / 1.75) : 0.0; }

class FakeRangePhysics : public RangeOptimizerPhysics {
public:
    DegraderEntry EnterDegrader(BLOCK& d) override
    {
        degrader = &d;
        ++entries;
        return {rate, fakeEnergy(kEntryRange)};
    }
    double RangeIn(double E, const Compound&) override { return fakeRange(E); }
    double EnergyAfter(double E, const Compound&, double t) override { return fakeEnergy(fakeRange(E) - t); }
    void Retune(BLOCK_Optic& block) override
    {
        ++retunes;
        block.SetRigidity(block.GetRigidity() + 0.25);
    }
    StopperPoint AtStopper(BLOCK_Compound& stopper, int) override
    {
        double left = kEntryRange;
        for (BLOCK* b = degrader; b && b != &stopper; b = NextEnabledBlock(b))
            if (b->GetKind() == blockkind::kMaterial)
                left -= static_cast<BLOCK_Compound*>(b)->Material().GetThicknessUnit3();
        if (!(left > 0.0))
            return {0.0, 0.0}; // stopped before: nothing arrives
        return {left <= stopper.Material().GetThicknessUnit3() ? 1.0 : 0.0, rate};
    }
    double RateAtDegrader(BLOCK&) override { return rate; }

    BLOCK* degrader = nullptr; // the last one asked about
    double rate = kRateA;
    int entries = 0;
    int retunes = 0;
};

} // namespace zefo::test
