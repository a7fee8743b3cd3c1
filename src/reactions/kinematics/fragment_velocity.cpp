#include "reactions/kinematics/fragment_velocity.h"

#include "nucdata/ReactionPartners.h"
#include "nucdata/Celement.h"
#include "nucdata/Compound.h"
#include "nucdata/kinematics.h"
#include "options/Options.h"

#include <algorithm>
#include <cmath>

namespace zefo {

namespace {

constexpr int kTwoBodyModel = 4;
constexpr double kLowestEnergy_MeVu = 1e-5;
constexpr double kNucleonMass_MeV = 931.5;   // as in the pick-up fit
constexpr double kPickupMomentum_MeVc = 220.0;

int mechanism() { return CurrentOptions().option.Mechanism_Reaction; }

} // namespace

double EnergyWithVelocityFactor(double E, double factor)
{
    if (factor == 1.0)
        return E;
    return EnergyPerNucleonFromBeta(factor * BetaFromEnergyPerNucleon(E));
}

double FragmentVelocityRatioForCurrentTarget(const Celement& projectile, const Celement& fragment, double E,
                                             bool bypass)
{
    if (bypass)
        return 1.0;
    return FragmentVelocityRatio(projectile, fragment, E, CurrentOptions().option.Velocity_Method, true,
                                 CurrentReactionPartners().target, false);
}

double FragmentVelocityRatio(const Celement& projectile, const Celement& fragment, double E, int model,
                             bool /*twoBodyLimit*/, const Compound* material, bool bypass)
{
    if (bypass)
        return 1.0;
    const int m = mechanism();
    int reference = 0;
    if (m == 1 || m == 2) {
        model = kFusionVelocityModel;
        reference = material ? material->MainIngredientIndex() : 0;
    } else if (m >= 3 && m <= 7) {
        return 1.0;
    }

    double ratio = model == kTwoBodyModel ? CurrentOptions().values.Velocity_V0
                                          : VelocityRatioByModel(projectile, fragment, E, model);
    if (material) {
        // The products cannot be slower than the centre of mass; fusion residues move with it.
        const double Mp = projectile.GetBareIonMass();
        const double centreOfMass = Mp / (material->GetElementValue(reference) + Mp);
        if (centreOfMass > ratio || model == kFusionVelocityModel)
            ratio = centreOfMass;
    }
    return ratio;
}

double VelocityRatioByModel(const Celement& projectile, const Celement& fragment, double E, int model)
{
    const s_option& option = CurrentOptions().option;
    const int dN = fragment.GetN() - projectile.GetN();
    const int dZ = fragment.GetZ() - projectile.GetZ();
    const int pickedN = std::max(0, dN);
    const int pickedZ = std::max(0, dZ);
    const bool chargeExchange = (dN == 1 && dZ == -1) || (dN == -1 && dZ == 1);
    const bool pickup = pickedN + pickedZ >= 1 && option.Velocity_Pfaff != 0 && mechanism() == 0
                        && !(chargeExchange && option.Velocity_ChargeExchange_Pfaff == 1);

    Celement reference(fragment);
    if (pickup)
        reference.SetZNQ(fragment.GetZ() - pickedZ, fragment.GetN() - pickedN, fragment.GetZ() - pickedZ);
    else if (option.Velocity_Symmetry == 1 && mechanism() == 0)
        SymmetricReferenceFragment(projectile, fragment, reference);
    const double factor = pickup && model != 0 ? PickupVelocityFactor(projectile, pickedN + pickedZ, E) : 1.0;

    double ratio = 1.0;
    switch (model) {
    case 0: ratio = CurrentOptions().values.Velocity_V0; break;
    case 1: ratio = BorrelVelocityRatio(projectile, reference, E); break;
    case 5: ratio = MorrisseyVelocityRatio(projectile, reference, E); break;
    default: break;
    }
    return pickup && model != 3 && model != kTwoBodyModel ? ratio * factor : ratio;
}

double BorrelVelocityRatio(const Celement& projectile, const Celement& fragment, double E)
{
    // The projectile itself loses no nucleon: ratio 1, to which the shift is added as to any other.
    const double shift = CurrentOptions().values.Velocity_ShiftVV0;
    if (fragment.SameNucleus(projectile))
        return 1.0 + shift;
    const double Mp = projectile.GetBareIonMass();
    double Mf = fragment.GetBareIonMass();
    if (Mf > Mp) {
        Mf = std::fabs(2.0 * Mp - Mf);
        if (Mf == 0.0)
            Mf = Mp / 2.0;
    }
    const double B = CurrentOptions().values.Velocity_BindingEnergyVV0;   // MeV per removed nucleon
    // Ref: J. Borrel, J. Galin et al., Z. Phys. A 314 (1983) 191, eq. (1).
    const double r = E > 0.0 ? 1.0 - B * (Mp - Mf) / (E * Mf) : 0.0;
    return (r > 0.0 ? std::sqrt(r) : 0.0) + shift;
}

double MorrisseyVelocityRatio(const Celement& projectile, const Celement& fragment, double E)
{
    if (fragment.SameNucleus(projectile) || E < kLowestEnergy_MeVu)
        return 1.0;
    const s_option& option = CurrentOptions().option;
    const double gamma = GammaFromEnergyPerNucleon(E);
    const double beta = BetaFromEnergyPerNucleon(E);
    const double Mp = projectile.GetBareIonMass();
    const double Mf = fragment.GetBareIonMass();
    // Energy lost per removed nucleon, from its value for half the projectile up to the one near it.
    const double half = option.Velocity_K_Morr_Half, full = option.Velocity_K_Morr;
    const double share = std::max(0.0, std::min(Mp, Mf) - Mp / 2.0) / (Mp / 2.0);
    const double k = std::max(0.1, half + (full - half) * share);
    // Ref: D. J. Morrissey, Phys. Rev. C 39 (1989) 460, eq. (2): <p> = -8 MeV/c x removed mass.
    const double dp = (gamma + 1.0) * k * std::fabs(Mp - Mf) / (beta * gamma);
    const double p = std::max(MomentumFromEnergyAndMass(Mf, E, 0.0) - dp, kLowestEnergy_MeVu);
    return BetaFromEnergyPerNucleon(EnergyFromMomentumAndMass(Mf, p, 0.0)) / beta;
}

bool SymmetricReferenceFragment(const Celement& projectile, const Celement& fragment, Celement& reference)
{
    const int Ap = projectile.GetA();
    const int Af = fragment.GetA();
    if (2 * Af >= Ap)
        return false;
    const int dA = Ap - Af;
    const int dZ = std::max(1, projectile.GetZ() - fragment.GetZ());
    const int dN = std::max(1, projectile.GetN() - fragment.GetN());
    const double r = static_cast<double>(dZ) / dN;
    const int n = static_cast<int>((dA - projectile.GetZ() + r * projectile.GetN()) / (r + 1.0) + 0.5);
    reference.SetZNQ(dA - n, n, dA - n);
    return true;
}

double PickupVelocityFactor(const Celement& projectile, double n, double E)
{
    if (E <= 0.0)
        return 1.0;
    const double Ap = projectile.GetAValue();
    const double q = MomentumFromEnergyAndMass(Ap, E, 0.0) / Ap;   // momentum per nucleon, MeV/c
    const double w = (kPickupMomentum_MeVc - q) / kNucleonMass_MeV * n / (n + Ap);
    const double beta = BetaFromEnergyPerNucleon(E);
    double shifted = beta + w;
    if (shifted <= 0.0)
        shifted = kLowestEnergy_MeVu;
    return shifted / beta;
}

} // namespace zefo
