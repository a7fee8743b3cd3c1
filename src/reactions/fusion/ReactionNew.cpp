#include "reactions/fusion/ReactionNew.h"

#include "nucdata/CIngradient.h"
#include "nucdata/Compound.h"
#include "nucdata/Cproj.h"
#include "base/number_text.h"
#include "nucdata/bass_fusion.h"
#include "nucdata/ReactionPartners.h"
#include "options/Options.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zefo {

namespace {

constexpr double kCoulomb_MeVfm = 1.438;          // e^2 of the geometric Coulomb energies
constexpr double kMinEnergy = 1e-4;               // MeV/u and MeV
constexpr double kHbar2Over2Amu_MeVfm2 = 20.831;  // hbar^2 / (2 u), MeV fm^2
const double kPi = std::numbers::pi;

Celement compoundOf(const Celement& a, const Celement& b)
{
    return Celement(a.GetZ() + b.GetZ(), a.GetN() + b.GetN(), 0, 1);
}

// Ingredient i of the target material, or beryllium-9 when there is no target.
Celement targetComponent(const Compound* target, int i)
{
    if (const CIngradient* ingredient = target ? target->Ingredient(i) : nullptr)
        return Celement(*ingredient);
    return Celement(4, 5, 0, 1);
}

bool targetHasOneElement(const Compound* target) { return !target || !target->HasSecondaryIngredients(); }

// The beam, or 48Ca when there is none.
Celement projectileOf(const Cproj* beam) { return beam ? Celement(*beam) : Celement(20, 28, 0, 1); }

double projectileEnergy(const Cproj* beam) { return beam ? beam->GetEnergy() : 0.0; }

} // namespace

Participant::Participant(const Celement& nucleus) : Celement(nucleus)
{
    LookUpMassExcess();
    A13 = std::exp(std::log(GetAValue()) / 3.0);
    Rs = 1.28 * A13 - 0.76 + 0.8 / A13;
    C = Rs - 1.0 / Rs;
    Ra = 1.12 * A13 - 0.94 / A13;
}

ReactionNew::ReactionNew(const Celement& projectile_, const Celement& target_, double energy_MeVu,
                         bool quick_)
    : projectile(projectile_), target(target_), compound(compoundOf(projectile_, target_)), quick(quick_)
{
    computeGeometry();
    SetEnergy(energy_MeVu);
}

ReactionNew::ReactionNew(const ReactionPartners& partners, int component)
    : ReactionNew(projectileOf(partners.beam), targetComponent(partners.target, component),
                  projectileEnergy(partners.beam), false)
{
    singleElementTarget = targetHasOneElement(partners.target);
}

ReactionNew::ReactionNew(int component) : ReactionNew(CurrentReactionPartners(), component) {}

void ReactionNew::computeGeometry()
{
    if (projectile.massExcess == kMissingValue || target.massExcess == kMissingValue
        || compound.massExcess == kMissingValue) {
        projectile.LookUpMassExcess();
        target.LookUpMassExcess();
        compound.LookUpMassExcess();
    }
    const double Z1 = projectile.GetZValue();
    const double Z2 = target.GetZValue();
    const double Zc = compound.GetZValue();
    const double Ac = compound.GetAValue();
    const double M1 = projectile.GetBareIonMass();
    const double M2 = target.GetBareIonMass();
    const double Mc = compound.GetBareIonMass();

    Q = projectile.massExcess + target.massExcess - compound.massExcess;
    S = projectile.A13 + target.A13;
    Rsum = projectile.Rs + target.Rs;
    Csum = projectile.C + target.C;
    // Ref: J. Wilcke et al., At. Data Nucl. Data Tables 25 (1980) 389; interaction radius.
    Rint = Csum + 4.49 - Csum / 6.35;
    S168 = 1.68 * S;
    Rint2 = Csum + 3.2;
    Rbar = Rint - 0.3117 * std::pow(Z1 * Z2, 0.2122);
    Rc = 1.36 * S + 0.5;
    r0 = Rint / S;
    Cbar = projectile.C * target.C / Csum;
    Rsbar = projectile.Rs * target.Rs / Rsum;
    mu = M1 * M2 / Mc;
    VCint = kCoulomb_MeVfm * Z1 * Z2 / Rint;
    VCc = kCoulomb_MeVfm * Z1 * Z2 / Rc;
    VCbar = kCoulomb_MeVfm * Z1 * Z2 / Rbar;
    const double I = (compound.GetNValue() - Zc) / Ac;
    fissility = (Zc * Zc / Ac) / 50.13 * (1.0 - 7.826 * I * I);
    // Ref: V. E. Viola, Nucl. Data A 1 (1966) 391; mean fission kinetic energy.
    TKE66 = 0.1071 * Zc * Zc / compound.A13 + 22.3;
    // Ref: V. E. Viola, K. Kwiatkowski, M. Walker, Phys. Rev. C 31 (1985) 1550.
    TKE85 = 0.1189 * Zc * Zc / compound.A13 + 7.3;
    // Ref: R. Bass, Nuclear Reactions with Heavy Ions (Springer, 1980); interaction radius and barrier.
    RintB = projectile.Ra + target.Ra + 3.2;
    Bint = kCoulomb_MeVfm * Z1 * Z2 / RintB - projectile.Ra * target.Ra / (projectile.Ra + target.Ra);
    Pcn0 = 1.0 / (1.0 + std::exp((Z1 * Z2 - 1760.0) / 45.0));
    Pcn = 1.0;
}

void ReactionNew::SetEnergy(double energy_MeVu)
{
    EperA = std::max(energy_MeVu, kMinEnergy);
    Elab = projectile.GetBareIonMass() * EperA;
    Ecm = EperA * mu;
    computeEnergyQuantities();
}

void ReactionNew::SetCmEnergy(double Ecm_MeV)
{
    Ecm = std::max(Ecm_MeV, kMinEnergy);
    EperA = Ecm / mu;
    Elab = projectile.GetBareIonMass() * EperA;
    computeEnergyQuantities();
}

void ReactionNew::computeEnergyQuantities()
{
    Estar = Q == kMissingValue ? kMissingValue : Ecm + Q;
    if (quick)
        return;
    BassFusion(projectile, target, Ecm, &VBass, &RcritBass, &RBass, sigmaBass, Q, -1, 0);
    sigmaIntB = Ecm > Bint ? 10.0 * kPi * RintB * RintB * (1.0 - Bint / Ecm) : 0.0;
    // Far below the interaction barrier the pair does not fuse.
    if (0.1 * Bint > Ecm)
        std::fill(std::begin(sigmaBass), std::end(sigmaBass), 0.0);
    if (CurrentOptions().option.Fusion_P_CN == 1 && sigmaBass[0] > 0.0)
        Pcn = CompoundFormationProbability(0);
}

double ReactionNew::CentrifugalPotential(double r_fm, double L) const
{
    const double r = std::max(r_fm, 0.1);
    const double l = std::max(L, 0.0);
    return kHbar2Over2Amu_MeVfm2 * l * (l + 1.0) / (mu * r * r);
}

double ReactionNew::CompoundFormationProbability(int L) const
{
    return Pcn0 * FermiFunction((VBass + Q - (Estar - CentrifugalPotential(RBass, L))) / 4.0);
}

double FermiFunction(double x)
{
    if (x > 100.0)
        return 0.0;
    if (x < -25.0)
        return 1.0;
    return 1.0 / (1.0 + std::exp(x));
}

} // namespace zefo
