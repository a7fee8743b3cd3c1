#pragma once
// The program's velocity models as the velocity comparison asks them: with the settings and the target
// material in force, the two-body value at the beam-to-spectrometer angle.
#include "resultplots/velocity_after_reaction.h"
#include "transport/CalculationContext.h"

namespace zefo {

class Compound;
struct Options;

class VelocityModelsInForce : public VelocityModelSet {
public:
    // The models of the context (its settings, prefragment models and convolution distribution); material:
    // the target block's (null without one); angleDeg the laboratory angle of the two-body model.
    VelocityModelsInForce(const CalculationContext& context, const Celement& projectile, const Celement& target,
                          const Compound* material, double angleDeg);

    double Borrel(const Celement& fragment, double E) override;
    double Rami(const Celement& fragment, double E, bool prefragment) override;
    double TwoBody(double E, const Celement& ejectile, const Celement& residue) override;
    std::pair<double, double> Convolution(const Celement& fragment, double E) override;
    double Morrissey(const Celement& fragment, double E) override;
    double InUse(const Celement& fragment, double E) override;

private:
    double ratio(const Celement& fragment, double E, int model);

    const CalculationContext m_context;
    const Celement& m_projectile;
    const Celement& m_target;
    const Compound* m_material;
    double m_angleDeg;
};

// The beam-to-spectrometer angle ([OpticsBeam] "AngleX", mrad) in degrees.
double LaboratoryAngleDeg(const Options& options);

} // namespace zefo
