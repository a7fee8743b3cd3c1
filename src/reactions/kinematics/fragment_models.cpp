#include "reactions/kinematics/fragment_models.h"

#include "base/missing_value.h"
#include "nucdata/nuclear_properties.h"
#include "options/Options.h"
#include "reactions/prefragment/Fireball.h"

#include <cmath>

namespace zefo {

FragmentModelSettings FragmentModelSettingsFrom(const Options& options)
{
    const s_option& o = options.option;
    const ProgramOptionValues& v = options.values;
    FragmentModelSettings s;
    s.mechanism = o.Mechanism_Reaction;

    VelocityModelSettings& velocity = s.velocity;
    velocity.method = o.Velocity_Method;
    velocity.V0 = v.Velocity_V0;
    velocity.velocityExceed = v.Velocity_VelocityExceed;
    velocity.shift = v.Velocity_ShiftVV0;
    velocity.bindingEnergy_MeV = v.Velocity_BindingEnergyVV0;
    velocity.ramiPrefragment = o.Velocity_RamiPrefragment;
    velocity.kMorr_MeV = o.Velocity_K_Morr;
    velocity.kMorrHalf_MeV = o.Velocity_K_Morr_Half;
    velocity.symmetry = o.Velocity_Symmetry;
    velocity.pickup = o.Velocity_Pfaff;
    velocity.chargeExchangePickup = o.Velocity_ChargeExchange_Pfaff;
    velocity.beamAngleX_mrad = o.OpticsBeam_AngleX;
    velocity.distributionPoints = options.CurrentDistributionPoints;

    MomentumWidthSettings& width = s.width;
    width.method = o.Momentum_Method;
    width.sigma0 = v.Momentum_Sigma0;
    width.sigmaM = v.Momentum_SigmaM;
    width.sigmaD = v.Momentum_SigmaD;
    width.corrections[0] = o.Momentum_sigma_corr[0];
    width.corrections[1] = o.Momentum_sigma_corr[1];
    width.asymmetry_percent = o.Momentum_Asymmetry;
    width.friedmanPrefragment = o.Friedman_Apf;
    width.friedmanMode = o.Friedman_Mode;
    width.friedmanCoulomb = o.Friedman_Coulomb;

    ConvolutionSettings& convolution = s.convolution;
    convolution.method = o.Convolution_Method;
    convolution.coef[0] = o.Convolution_Coef0;
    convolution.coef[1] = o.Convolution_Coef1;
    convolution.coef[2] = o.Convolution_Coef2;
    convolution.shift[0] = o.Convolution_Shift0;
    convolution.shift[1] = o.Convolution_Shift1;
    convolution.shift[2] = o.Convolution_Shift2;
    convolution.sigmaConvol = v.Convolution_SigmaConvol;

    s.search = PrefragmentSearchSettingsFrom(options);
    return s;
}

FragmentModels FragmentModelsWithoutObjects(const Options& options, NuclearData& data,
                                            const ReactionPartners& partners)
{
    FragmentModels models;
    models.settings = FragmentModelSettingsFrom(options);
    models.partners = partners;
    models.nuclear = &data;
    models.options = &options;
    return models;
}

double BareMassOf(const FragmentModels& models, const Celement& nucleus)
{
    return nucleus.GetBareIonMass(*models.nuclear, models.options->option);
}

PrefragmentOfFragment FindPrefragment(const FragmentModels& models, Fireball* fireball,
                                      const Celement& fragment)
{
    PrefragmentOfFragment found{fragment.GetAValue(), fragment};
    if (!fireball || !fireball->ensureCurrent(models.partners))
        return found;
    const PrefragmentSearchResult result = BuildDecayDaughters(*models.options, *models.nuclear,
                                                               models.settings.search,
                                                                *fireball, fragment);
    found.A = result.A;
    found.nucleus = result.prefragment;
    return found;
}

double PrefragmentExcitationOf(const FragmentModels& models, Fireball* fireball, double A)
{
    if (!fireball || !fireball->ensureCurrent(models.partners))
        return 0.0;
    return fireball->PrefragmentExcitation(static_cast<int>(A), false, false, false);
}

double SeparationFromProjectile(const FragmentModels& models, const Celement& nucleus)
{
    const double energy = EnergyRelativeToProjectile(*models.nuclear, models.partners, nucleus);
    return IsMissing(energy) || !std::isfinite(energy) ? 0.0 : energy;
}

} // namespace zefo
