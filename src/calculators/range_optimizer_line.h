#pragma once
// The range optimiser's questions answered on the program's line: the working fragment (a copy of the
// setting fragment) transported through it, the rates from its result values, ranges and energy losses
// from the range tables, retuning from the reference momenta and the stopped share from the stopper's
// implantation profile.
#include "calculators/RangeOptimizer.h"
#include "transport/CalculationContext.h"

namespace zefo {

class Ccalc;

class RangeOptimizerLinePhysics : public RangeOptimizerPhysics {
public:
    // context: not owned; its set-up must hold a setting fragment.
    explicit RangeOptimizerLinePhysics(const CalculationContext& context) : m_context(context) { }

    DegraderEntry EnterDegrader(BLOCK& degrader) override;
    void BeginScan() override;
    double RangeIn(double energy_MeVu, const Compound& material) override;
    double EnergyAfter(double energy_MeVu, const Compound& material, double t_mgcm2) override;
    void Retune(BLOCK_Optic& block) override;
    StopperPoint AtStopper(BLOCK_Compound& stopper, int stragglingImplementation) override;
    double RateAtDegrader(BLOCK& degrader) override;

private:
    Ccalc& workingFragment(); // made from the setting fragment

    CalculationContext m_context;
};

} // namespace zefo
