#include "eloss/stopping.h"

#include "eloss/bethe_stopping.h"
#include "eloss/lindhard_sorensen.h"
#include "eloss/element_data.h"
#include "eloss/schiwietz_grande_charge.h"
#include "eloss/zbl_stopping.h"
#include "numerics/interpolation.h"
#include "numerics/units.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace zefo {

namespace {
// Every ion in every target, solid or gas: the ZBL stopping (proton fit times the ZBL effective charge) up
// to kFastIonFrom, the fast-ion (Bethe) formula with the Pierce-Blann effective charge from kFastIonTo, and
// between them a weighted mean of the two. Below ~10 MeV/u the shell corrections of the Bethe formula and
// the effective charge of a slow heavy ion are beyond the fast-ion theory; above ~30 MeV/u ZBL's proton fit
// leaves its measured range. The same division of the energies as the ATIMA evaluations (H. Weick,
// H. Geissel, C. Scheidenberger et al., GSI), which use ZBL-85 below 10 MeV/u and Bethe with the
// Lindhard-Sorensen correction above 30 MeV/u.
constexpr double kFastIonFrom_MeVu = 10.0;
constexpr double kFastIonTo_MeVu = 30.0;
// The Hubert-Bimbot-Gauvin effective charge is fitted from this energy up.
constexpr double kHubertLowEnd_MeVu = 2.5;

// eV/(1e15 atoms/cm2) to MeV/(mg/cm2) for a target of mass M (u).
double perMilligram(double stopping_eV, double Mt_u) { return stopping_eV * units::kAvogadro_1e24 / Mt_u; }

// Weight of the upper of two formulas joined between E1 and E2: 0 up to E1, 1 from E2, a cubic step in ln E
// in between (continuous value and slope).
double joinWeight(double E_MeVu, double E1_MeVu, double E2_MeVu)
{
    if (E_MeVu <= E1_MeVu)
        return 0.0;
    if (E_MeVu >= E2_MeVu)
        return 1.0;
    const double t = std::log(E_MeVu / E1_MeVu) / std::log(E2_MeVu / E1_MeVu);
    return t * t * (3.0 - 2.0 * t);
}

// Protons of model 1: the ZBL fit handed over to Bethe's formula between 10 and 30 MeV/u.
double protonFastWeight(double E_MeVu) { return joinWeight(E_MeVu, kFastIonFrom_MeVu, kFastIonTo_MeVu); }

// Weight of the fast-ion formula in models 2 and 3: a cubic step in E from kFastIonFrom to kFastIonTo (value
// and slope continuous at both ends, one half at 20 MeV/u). Linear in E, as the ATIMA evaluations mix, it
// would leave a kink at each end as large as the difference of the two formulas' slopes.
double fastIonWeight(double E_MeVu)
{
    if (E_MeVu <= kFastIonFrom_MeVu)
        return 0.0;
    if (E_MeVu >= kFastIonTo_MeVu)
        return 1.0;
    const double t = (E_MeVu - kFastIonFrom_MeVu) / (kFastIonTo_MeVu - kFastIonFrom_MeVu);
    return t * t * (3.0 - 2.0 * t);
}

double targetMass(int Zt, double Mt_u)
{
    if (Mt_u > 0.0)
        return Mt_u;
    const double m = ElementMass_u(Zt);
    return m > 0.0 ? m : 2.5 * Zt;
}

// Proton electronic stopping, eV/(1e15 atoms/cm2): the ZBL fit joined to Bethe (Bloch) at high energy.
double protonStopping_eV(int Zt, double E_keVu, bool gas)
{
    const double E_MeVu = E_keVu / 1000.0;
    const double w = protonFastWeight(E_MeVu);
    double s = 0.0;
    if (w < 1.0)
        s += (1.0 - w) * zblProtonStopping_eV(Zt, E_keVu);
    if (w > 0.0) {
        const double Mt = targetMass(Zt, 0.0);
        const double bethe =
            betheStopping_MeVmgcm2(1, 1.0, BetheTargetOf(Zt, Mt, gas), E_MeVu, CloseCollisions::Bloch);
        s += w * bethe * Mt / units::kAvogadro_1e24;
    }
    return s;
}

double heliumStoppingPerCharge2(int Zt, double Mt, double E, bool gas, const DedxTargetTerms* known = nullptr);

// Electronic stopping after Hubert, Bimbot and Gauvin at E >= 2.5 MeV/u: helium stopping times
// (Zp gamma_HI / 2 gamma_He)^2 (heliumStoppingPerCharge2).
// Ref: At. Data Nucl. Data Tables 46 (1990) 1, eq. (1).
double hubertElectronic(int Zp, int Zt, double Mt, double E, bool gas)
{
    return heliumStoppingPerCharge2(Zt, Mt, E, gas) * Sqr(Zp * hubertEffectiveChargeFraction(Zp, Zt, E));
}

// ZBL heavy-ion stopping below 2.5 MeV/u scaled by the ratio that makes it meet the Hubert-Bimbot-Gauvin
// stopping at 2.5 MeV/u, MeV/(mg/cm2). The helium stopping there is ZBL's (proton stopping x 4 gamma_He^2),
// so that ratio is (Zp gamma_HI)^2 over the ZBL ion factor.
double zblScaledToHubert(int Zp, int Zt, double Mt, double E)
{
    static_assert(kFastIonFrom_MeVu >= kHubertLowEnd_MeVu, "helium stopping at 2.5 MeV/u must be ZBL's");
    const ZblScaling atEnd = zblIonScaling(Zp, Zt, kHubertLowEnd_MeVu * 1000.0);
    const double scale = atEnd.factor > 0.0
                             ? Sqr(Zp * hubertEffectiveChargeFraction(Zp, Zt, kHubertLowEnd_MeVu)) / atEnd.factor
                             : 1.0;
    return scale * perMilligram(zblIonStopping_eV(Zp, Zt, E * 1000.0), Mt);
}

// Electronic stopping of models 2 and 3 as the fast-ion evaluations give it, MeV/(mg/cm2): ZBL below
// 10 MeV/u, the Bethe formula with the Pierce-Blann effective charge above 30 MeV/u, joined in between
// (fastIonWeight). chargeState > 0 fixes the ion charge of the Bethe formula; effectiveChargeOut receives
// that charge.
// known (may be null): the target's terms at E (DedxTargetTermsOf), taken instead of computed.
double dedxElectronic(int Zp, int Zt, double Mt, double E, bool gas, CloseCollisions closeCollisions,
                      double chargeState, double* effectiveChargeOut, const DedxTargetTerms* known = nullptr)
{
    const double w = fastIonWeight(E);
    double s = 0.0;
    if (w < 1.0)
        s += (1.0 - w) * perMilligram(known ? zblIonStopping_eV(Zp, Zt, E * 1000.0, known->zblProton_eV)
                                            : zblIonStopping_eV(Zp, Zt, E * 1000.0),
                                      Mt);
    if (w == 0.0 && !effectiveChargeOut)
        return s;
    const double zEff = chargeState > 0.0 ? chargeState : pierceBlannEffectiveCharge(Zp, E);
    if (effectiveChargeOut)
        *effectiveChargeOut = zEff;
    if (w > 0.0)
        s += w * (known ? betheStopping_MeVmgcm2(Zp, zEff, BetheTargetOf(Zt, Mt, gas), E, closeCollisions, known->bethe)
                        : betheStopping_MeVmgcm2(Zp, zEff, BetheTargetOf(Zt, Mt, gas), E, closeCollisions));
    return s;
}

// Heavy ions (Z >= 3) in the default model between 5 and 100 MeV/u (light solids from 1 MeV/u): a form made
// for ions that carry electrons takes over from the joined ZBL and Bethe formulas, which fall 5-20 % short
// of the measured stopping of heavy ions in solids (Xe near 25 MeV/u in Be, Al and Si: 0.81-0.91, Nucl.
// Instrum. Methods B 47 (1990) 339): Bethe's close-collision terms, taken for the bare nucleus, overcorrect
// for an ion that still carries electrons, most in light targets.
// - Solids: the helium stopping at the same velocity scaled by the square of the ion's effective charge,
//   (q / 2 gamma_He)^2, the form in which the Hubert-Bimbot-Gauvin charge was fitted (scaledHeliumCharge).
// - Gases: the Bethe formula for the ion's mean charge in the gas, with Bloch's term for that charge
//   (gasMeanCharge, betheStoppingScreenedIon_MeVmgcm2). The scaled helium stopping with a mean or effective
//   charge cannot follow heavy gases: Xe near 25 MeV/u in Kr and Xe gas (Nucl. Instrum. Methods B 61 (1991)
//   156) stops 22-26 % below it, in H2 and He as it predicts. That trend with the target is the close
//   collisions': Bloch's term, nearly nothing for helium, takes a fifth of Bethe's logarithm for a charge
//   of 50 in xenon (ln(2 m v^2 / I) falls with I) and a tenth in hydrogen.
// Below the joins the ZBL heavy-ion fit holds and above kScaledTo the Bethe formula; the joins are cubic
// steps in ln E. In solids from Si up the lower one spans a factor of four in energy, 5 to 20 MeV/u: ZBL's
// stopping of heavy ions in Li, Be and B at 5 MeV/u lies up to 40 % below the scaled one, and a narrower
// join would leave a dip of up to 6 % behind the stopping maximum. In gases it runs from 10 to 20 MeV/u:
// below 10 MeV/u Bloch's term of a heavy ion outgrows Bethe's logarithm (for Xe in Kr the form is 0.63 of
// ZBL at 5 MeV/u and its stopping number turns negative near 1 MeV/u), and 56Fe in argon at 10 MeV/u
// (ICRU Report 73: 18.0 MeV/(mg/cm2)) already lies 12 % above ZBL and 27 % above the form.
constexpr int kScaledFromZ = 3;
constexpr double kScaledFrom_MeVu = 5.0;
constexpr double kScaledFull_MeVu = 20.0;
constexpr double kScaledUntil_MeVu = 30.0;
constexpr double kScaledTo_MeVu = 100.0;

// Solids up to aluminium take the scaled helium stopping from the lowest energy of the Hubert-Bimbot-Gauvin
// fit, 2.5 MeV/u, joined to ZBL from 1 MeV/u. There ZBL's heavy-ion stopping falls short of the
// measurements (208Pb in Be at 3.96 MeV/u, Bimbot et al. 1980: 35 %; 209Bi in C, Mg and Al at 2.5-4 MeV/u,
// Geissel 1982: 9-14 %), and the fit, which has its own parameters for Be and C, comes within 5 % of most
// of them.
// Ions from Kr up in solids heavier than silicon take it from 2.5 MeV/u as well, bridged to ZBL from 1 MeV/u
// (heavySolidBridge). ZBL's effective charge hardly depends on the target (through its Fermi velocity only),
// while the measured one falls with the target's Z: Pb and Bi at 4 MeV/u stop as with 0.47 of their charge
// in Ti to Co and with 0.43-0.45 in Ta to Bi (Geissel 1982, Bimbot et al. 1980), ZBL gives 0.45 in all.
// The fit carries that trend in its ln Zt terms: at 2.5-5 MeV/u it comes within 5 % of most of Pb and Bi in
// Ti to Bi and of Xe in Ti to Th (Trzaska et al. 2009), where ZBL is 0-11 % low in Ti to Zn and 2-23 % high
// from Ho up. Below 2.5 MeV/u the fit leaves its range: carried down to 1.3 MeV/u it gives Pb in Au 25 %
// less than ZBL and the measurements. Lighter ions keep ZBL up to 5 MeV/u: Ca in Ni at 1-5 MeV/u (Perez
// et al. 2006, Trzaska et al. 2018) lies within 4 % of ZBL and the fit up to 6 % below it, and for ions
// from Mn to As in targets from Gd up the fit peaks near 4 MeV/u, 11 % below ZBL's maximum near 2.5 MeV/u
// (Zn in U), which no bridge from 1 MeV/u joins without a dip. Silicon keeps ZBL up to 5 MeV/u: the
// measurements of Xe in Si at 1.2-8.6 MeV/u (Javanainen et al. 2007) lie within 6 % of ZBL and 6-8 % below
// the fit.
// These solids then keep the scaled helium stopping from 5 to 20 MeV/u as well, where ZBL used to take
// part: Xe at 5-6 MeV/u moves from +6 % to 0 % in Au, from +16 % to +10 % in Lu and from +3 % to +5 % in Ni.
constexpr int kLightSolidMaxZ = 13;
constexpr int kSilicon = 14;
constexpr int kKrypton = 36;
constexpr double kGasFrom_MeVu = 10.0;
constexpr double kSolidFrom_MeVu = 1.0;
constexpr double kSolidFull_MeVu = kHubertLowEnd_MeVu;

bool bridgedHeavySolid(int Zp, int Zt) { return Zp >= kKrypton && Zt > kSilicon; }

// Effective charge of the scaled helium stopping in a solid: the Hubert-Bimbot-Gauvin charge, fitted to
// measured heavy-ion stopping in Be, C and Al to U from 2.5 to 500 MeV/u (its own parameters for Be and C, one
// set in ln Zt from Al up). The lighter targets without parameters of their own (H and He in a condensed
// layer, in practice the hydrogen of a plastic; Li, B, N to Mg) take the carbon charge: the charge of an ion
// hardly depends on which light element it crosses, and in a compound it is one charge, set by its heavier
// atoms. The set from Al up, carried down to oxygen, gives Pb and U at 2.5 MeV/u 4-6 % more charge than the
// carbon fit, and mylar (C10H8O4) would stop them 3-4 % more than carbon, relative to helium.
int scaledHeliumFitTarget(int Zt)
{
    constexpr int kBeryllium = 4, kCarbon = 6, kAluminium = 13;
    const bool ownFit = Zt == kBeryllium || Zt == kCarbon || Zt >= kAluminium;
    return ownFit ? Zt : kCarbon;
}

double scaledHeliumCharge(int Zp, int Zt, double E)
{
    return Zp * hubertEffectiveChargeFraction(Zp, scaledHeliumFitTarget(Zt), E);
}

// Mean charge of the ion in a gas: the Schiwietz-Grande fit to measured equilibrium charges behind gases
// (schiwietz_grande_charge.h). Near 25 MeV/u it gives Xe 49-51 in H2 to Xe, where the Pierce-Blann stopping
// charge gives 47 in every gas: the charge is not where heavy gases differ (see above).
double gasMeanCharge(int Zp, int Zt, double E)
{
    const double gamma = 1.0 + E / units::kAmu_MeV;
    return schiwietzGrandeMeanCharge(Zp, Zt, std::sqrt(1.0 - 1.0 / (gamma * gamma)), true);
}

// Helium stopping per unit squared charge, MeV/(mg/cm2): the fast-ion model's helium stopping (ZBL joined
// to Bethe, always with the tabulated Lindhard-Sorensen term, within 0.3 % of Bloch's for helium) over
// 4 gamma_He^2, gamma_He the ZBL fractional effective charge of helium.
// known (may be null): the target's Bethe terms at E (DedxTargetTermsOf), taken instead of computed.
double heliumStoppingPerCharge2(int Zt, double Mt, double E, bool gas, const DedxTargetTerms* known)
{
    const double helium = dedxElectronic(2, Zt, Mt, E, gas, CloseCollisions::LindhardSorensen, 0.0, nullptr, known);
    return helium / (4.0 * zblEffectiveChargeSquaredFraction(2, Zt, E * 1000.0));
}

// Energy from which model 2 joins the form for ions with electrons, and from which that form holds alone.
struct LowerJoin {
    double from_MeVu, full_MeVu;
};
LowerJoin lowerJoin(int Zp, int Zt, bool gas)
{
    if (gas)
        return {kGasFrom_MeVu, kScaledFull_MeVu};
    if (Zt <= kLightSolidMaxZ || bridgedHeavySolid(Zp, Zt))
        return {kSolidFrom_MeVu, kSolidFull_MeVu};
    return {kScaledFrom_MeVu, kScaledFull_MeVu};
}

// The scaled helium stopping of a heavy ion in a solid, MeV/(mg/cm2): (q / 2 gamma_He)^2 times the helium
// stopping, q the fixed chargeState when > 0, else the effective charge of scaledHeliumCharge.
double scaledHeliumStopping(int Zp, int Zt, double Mt, double E, double chargeState)
{
    const double q = chargeState > 0.0 ? chargeState : scaledHeliumCharge(Zp, Zt, E);
    return heliumStoppingPerCharge2(Zt, Mt, E, false) * q * q;
}

// Ions from Kr up in solids heavier than silicon between kSolidFrom and kSolidFull, where neither form holds:
// ZBL's stopping times a factor that leaves 1 at the lower end and meets the scaled helium stopping at the
// fit's lowest energy in value and slope, exp(h) with h a cubic Hermite polynomial in ln E. Carrying the fit
// below its range instead, as the light solids do over a wider join, would drag the stopping of Pb in Au
// down by 25 % at 1.3 MeV/u; a mean of ZBL and the fit over a short join leaves a dip of up to 7 % behind a
// bump at 2 MeV/u (heavy ions in U), since ZBL there lies above the fit's value at 2.5 MeV/u. Here the
// stopping only bends: the factor goes from 1 to the fit's ratio (0.90 for Pb in Bi, 1.09 in Ti) over a
// factor of 2.5 in energy.
double heavySolidBridge(int Zp, int Zt, double Mt, double E, double chargeState)
{
    const auto zbl = [&](double e) { return perMilligram(zblIonStopping_eV(Zp, Zt, e * 1000.0), Mt); };
    const auto lnRatio = [&](double e) {
        return std::log(scaledHeliumStopping(Zp, Zt, Mt, e, chargeState) / zbl(e));
    };
    constexpr double kSlopeStep = 1.0e-4;   // relative energy step of the slope at the upper end
    const double upper = kSolidFull_MeVu;
    const double ratioAtUpper = lnRatio(upper);
    const double slopeAtUpper = (lnRatio(upper * (1.0 + kSlopeStep)) - ratioAtUpper) / std::log1p(kSlopeStep);
    const double width = std::log(upper / kSolidFrom_MeVu);
    const double t = std::log(E / kSolidFrom_MeVu) / width;
    const double h = t * t * (3.0 - 2.0 * t) * ratioAtUpper + t * t * (t - 1.0) * width * slopeAtUpper;
    const double s = zbl(E) * std::exp(h);
    return std::isfinite(s) ? s : zbl(E);
}

// Electronic stopping of models 2 (closeCollisions LindhardSorensen) and 3 (Bloch), MeV/(mg/cm2), with the
// arguments of dedxElectronic: model 2 takes the form for ions with electrons (above) for heavy ions up to
// 100 MeV/u, model 3 keeps the joined formulas throughout. A fixed chargeState replaces the effective or mean
// charge in both parts; effectiveChargeOut receives the charge of the part that holds, the two mixed as the
// stoppings are in the joins.
// known (may be null): the target's terms at E (DedxTargetTermsOf), taken instead of computed.
double modelElectronic(int Zp, int Zt, double Mt, double E, bool gas, CloseCollisions closeCollisions,
                       double chargeState, double* effectiveChargeOut, const DedxTargetTerms* known = nullptr)
{
    const LowerJoin join = lowerJoin(Zp, Zt, gas);
    if (closeCollisions != CloseCollisions::LindhardSorensen || Zp < kScaledFromZ || E <= join.from_MeVu ||
        E >= kScaledTo_MeVu)
        return dedxElectronic(Zp, Zt, Mt, E, gas, closeCollisions, chargeState, effectiveChargeOut, known);
    const double weight = joinWeight(E, join.from_MeVu, join.full_MeVu) -
                          joinWeight(E, kScaledUntil_MeVu, kScaledTo_MeVu);   // of the form for dressed ions
    // In a solid above kFastIonFrom the helium stopping and the ion's Bethe formula read the same target
    // terms at E: taken once.
    DedxTargetTerms local;
    if (!known && !gas && E > kFastIonFrom_MeVu) {
        local = DedxTargetTermsOf(Zt, Mt, E, 0);
        known = &local;
    }
    double q, s;
    if (!gas && bridgedHeavySolid(Zp, Zt) && E < kSolidFull_MeVu) {
        q = chargeState > 0.0 ? chargeState : scaledHeliumCharge(Zp, Zt, E);
        s = heavySolidBridge(Zp, Zt, Mt, E, chargeState);
        double formulaCharge = 0.0;
        if (effectiveChargeOut) {
            dedxElectronic(Zp, Zt, Mt, E, gas, closeCollisions, chargeState, &formulaCharge);
            *effectiveChargeOut = weight * q + (1.0 - weight) * formulaCharge;
        }
        return s;
    }
    if (gas) {
        q = chargeState > 0.0 ? chargeState : gasMeanCharge(Zp, Zt, E);
        s = weight * (known ? betheStoppingScreenedIon_MeVmgcm2(q, BetheTargetOf(Zt, Mt, true), E, known->bethe)
                            : betheStoppingScreenedIon_MeVmgcm2(q, BetheTargetOf(Zt, Mt, true), E));
    } else {
        q = chargeState > 0.0 ? chargeState : scaledHeliumCharge(Zp, Zt, E);
        s = weight * (known ? known->heliumPerCharge2 : heliumStoppingPerCharge2(Zt, Mt, E, false)) * q * q;
    }
    double formulaCharge = 0.0;
    if (weight < 1.0)
        s += (1.0 - weight) *
             dedxElectronic(Zp, Zt, Mt, E, gas, closeCollisions, chargeState, &formulaCharge, known);
    if (effectiveChargeOut)
        *effectiveChargeOut = weight * q + (1.0 - weight) * formulaCharge;
    return s;
}

} // namespace

// Ref: At. Data Nucl. Data Tables 46 (1990) 1, eqs. (3)-(4) and the fits for Be and C targets; 2.5-500 MeV/u.
DedxOfIonInElement::HubertFit::HubertFit(int Zp, int Zt)
{
    double x2, x4;
    if (Zt == 4) {
        x1 = 2.045 + 2.000 * std::exp(-0.04369 * Zp);
        x2 = 7.000;
        x3 = 0.2643;
        x4 = 0.4171;
    } else if (Zt == 6) {
        x1 = 2.584 + 1.910 * std::exp(-0.03958 * Zp);
        x2 = 6.933;
        x3 = 0.2433;
        x4 = 0.3969;
    } else {
        const double lnZt = std::log(static_cast<double>(Zt));
        x1 = 1.164 + 0.2319 * std::exp(-0.004302 * Zt) + 1.658 * std::exp(-0.05170 * Zp);
        x2 = 8.144 + 0.09876 * lnZt;
        x3 = 0.3140 + 0.01072 * lnZt;
        x4 = 0.5218 + 0.02521 * lnZt;
    }
    minusX2 = -x2;
    ionPower = std::pow(static_cast<double>(Zp), -x4);
}

double hubertEffectiveChargeFraction(int Zp, int Zt, double E_MeVu)
{
    if (Zp < 1 || Zt < 1 || !(E_MeVu > 0.0))
        return 0.0;
    return DedxOfIonInElement::HubertFit(Zp, Zt).Fraction(E_MeVu);
}

double NuclearStopping(int Zp, double Mp, int Zt, double Mt, double E)
{
    if (Zp < 1 || Zt < 1 || !InLibraryEnergySpan(E))
        return 0.0;
    const double mt = targetMass(Zt, Mt);
    const double mp = Mp > 0.0 ? Mp : targetMass(Zp, 0.0);
    return perMilligram(zblNuclearStopping_eV(Zp, mp, Zt, mt, E), mt);
}

double NuclearStoppingMassSlope(int Zp, double Mp, int Zt, double Mt, double E)
{
    if (Zp < 1 || Zt < 1 || !InLibraryEnergySpan(E))
        return 0.0;
    const double mt = targetMass(Zt, Mt);
    const double mp = Mp > 0.0 ? Mp : targetMass(Zp, 0.0);
    return perMilligram(zblNuclearStoppingWithMassSlope_eV(Zp, mp, Zt, mt, E).massSlope, mt);
}

double ZieglerStopping(int Zp, double E, int Zt, int gas)
{
    if (Zp < 1 || Zt < 1 || !InLibraryEnergySpan(E))
        return 0.0;
    const ZblScaling scaling = zblIonScaling(Zp, Zt, E * 1000.0);
    return scaling.factor * protonStopping_eV(Zt, scaling.protonEnergy_keVu, gas != 0);
}

double dedx(int Zp, int Zt, double Mp, double Mt, double* effectiveChargeOut, double chargeState, double factor,
            double E, int gas, unsigned char lsOption)
{
    if (effectiveChargeOut)
        *effectiveChargeOut = 0.0;
    if (Zp < 1 || Zt < 1 || !InLibraryEnergySpan(E))
        return 0.0;
    const double mt = targetMass(Zt, Mt);
    const CloseCollisions cc = lsOption ? CloseCollisions::LindhardSorensen : CloseCollisions::Bloch;
    const double s = modelElectronic(Zp, Zt, mt, E, gas != 0, cc, chargeState, effectiveChargeOut) +
                     NuclearStopping(Zp, Mp, Zt, mt, E);
    return s * factor;
}

DedxTargetTerms DedxTargetTermsOf(int Zt, double Mt, double E, int gas)
{
    DedxTargetTerms terms;
    if (Zt < 1 || !InLibraryEnergySpan(E))
        return terms;
    const double mt = targetMass(Zt, Mt);
    // Where dedx reads them: the Bethe formula from the fast-ion join's lower end (dedxElectronic; in a gas
    // the form for ions with electrons starts there too), ZBL below its upper end, the helium stopping of a solid between the lowest
    // lower join of that form and its upper end (modelElectronic).
    static_assert(kGasFrom_MeVu >= kFastIonFrom_MeVu && kSolidFrom_MeVu <= kScaledFrom_MeVu,
                  "the terms cover every energy dedx reads them at");
    if (E > kFastIonFrom_MeVu)
        terms.bethe = BetheTargetTermsOf(BetheTargetOf(Zt, mt, gas != 0), E);
    if (E < kFastIonTo_MeVu)
        terms.zblProton_eV = zblProtonStopping_eV(Zt, E * 1000.0);
    // The helium's Bethe formula (above kFastIonFrom) reads the solid's terms just taken.
    if (gas == 0 && E > kSolidFrom_MeVu && E < kScaledTo_MeVu)
        terms.heliumPerCharge2 = heliumStoppingPerCharge2(Zt, mt, E, false, &terms);
    return terms;
}

double dedx(int Zp, int Zt, double Mp, double Mt, double E, int gas, unsigned char lsOption,
            const DedxTargetTerms& terms)
{
    if (Zp < 1 || Zt < 1 || !InLibraryEnergySpan(E))
        return 0.0;
    const double mt = targetMass(Zt, Mt);
    const CloseCollisions cc = lsOption ? CloseCollisions::LindhardSorensen : CloseCollisions::Bloch;
    const double s = modelElectronic(Zp, Zt, mt, E, gas != 0, cc, 0.0, nullptr, &terms) +
                     NuclearStopping(Zp, Mp, Zt, mt, E);
    return s;
}

double HubertStopping(int Zp, double Mp, int Zt, double Mt, double E, int gas)
{
    if (Zp < 1 || Zt < 1 || !InLibraryEnergySpan(E))
        return 0.0;
    const double mt = targetMass(Zt, Mt);
    // Below the fitted range: the ZBL heavy-ion stopping, scaled to meet the fit at 2.5 MeV/u.
    const double electronic = E >= kHubertLowEnd_MeVu
                                  ? hubertElectronic(Zp, Zt, mt, E, gas != 0)
                                  : zblScaledToHubert(Zp, Zt, mt, E);
    return electronic + NuclearStopping(Zp, Mp, Zt, mt, E);
}

DedxOfIonInElement::DedxOfIonInElement(int Zp, int Zt, double Mp, double Mt, int gas, unsigned char lsOption)
    : m_Zp(Zp), m_Zt(Zt), m_Mp(Mp), m_gas(gas != 0), m_valid(Zp >= 1 && Zt >= 1),
      m_closeCollisions(lsOption ? CloseCollisions::LindhardSorensen : CloseCollisions::Bloch)
{
    if (!m_valid)
        return;
    m_Mt = targetMass(Zt, Mt);
    const LowerJoin join = lowerJoin(Zp, Zt, m_gas);
    m_joinFrom = join.from_MeVu;
    m_joinFull = join.full_MeVu;
    m_scaledForm = m_closeCollisions == CloseCollisions::LindhardSorensen && Zp >= kScaledFromZ;
    m_bridged = !m_gas && bridgedHeavySolid(Zp, Zt);
    m_bethe = BetheTargetOf(Zt, m_Mt, m_gas);
    m_velocityScale = ThomasFermiVelocityScale(Zp);
    m_hubert = HubertFit(Zp, scaledHeliumFitTarget(Zt));
    m_zbl = ZblIonInElement(Zp, Zt, Mp > 0.0 ? Mp : targetMass(Zp, 0.0), m_Mt);
    m_nuclear = NuclearStoppingOfIon(Zp, Mp, Zt, m_Mt);
}

// dedxElectronic(Zp, Zt, Mt, E, gas, closeCollisions, 0.0, nullptr, &terms).
double DedxOfIonInElement::formulas(double E, const DedxTargetTerms& terms, const DedxEnergyTerms* energy,
                                    const double* charge) const
{
    const double w = fastIonWeight(E);
    double s = 0.0;
    if (w < 1.0)
        s += (1.0 - w) * perMilligram(energy ? m_zbl.IonStopping_eV(E * 1000.0, terms.zblProton_eV, energy->zbl)
                                             : m_zbl.IonStopping_eV(E * 1000.0, terms.zblProton_eV),
                                      m_Mt);
    if (w == 0.0)
        return s;
    double zEff;
    if (charge)
        zEff = *charge;
    else {
        const double gamma = 1.0 + E / units::kAmu_MeV;   // pierceBlannEffectiveCharge's
        zEff = PierceBlannChargeWithScale(m_Zp, m_velocityScale, std::sqrt(1.0 - 1.0 / (gamma * gamma)));
    }
    if (energy && m_closeCollisions == CloseCollisions::LindhardSorensen)
        s += w * betheStoppingLindhardSorensen_MeVmgcm2(m_Zp, zEff, m_bethe, E, terms.bethe,
                                                        lindhardSorensenDeltaLAt(m_Zp, energy->lsPosition));
    else
        s += w * betheStopping_MeVmgcm2(m_Zp, zEff, m_bethe, E, m_closeCollisions, terms.bethe);
    return s;
}

// modelElectronic(Zp, Zt, Mt, E, gas, closeCollisions, 0.0, nullptr, &terms).
double DedxOfIonInElement::electronic(double E, const DedxTargetTerms& terms, const DedxEnergyTerms* energy,
                                      const double* charge) const
{
    if (!m_scaledForm || E <= m_joinFrom || E >= kScaledTo_MeVu)
        return formulas(E, terms, energy, charge);
    const double weight = energy && !m_bridged
                              ? energy->scaledWeight
                              : joinWeight(E, m_joinFrom, m_joinFull) - joinWeight(E, kScaledUntil_MeVu, kScaledTo_MeVu);
    if (m_bridged && E < kSolidFull_MeVu)
        return heavySolidBridge(m_Zp, m_Zt, m_Mt, E, 0.0);
    double s;
    if (m_gas)
        s = weight * betheStoppingScreenedIon_MeVmgcm2(gasMeanCharge(m_Zp, m_Zt, E), m_bethe, E, terms.bethe);
    else {
        const double q = m_Zp * (energy ? m_hubert.FractionOnPower(energy->hubertEnergyPower) : m_hubert.Fraction(E));
        s = weight * terms.heliumPerCharge2 * q * q;
    }
    if (weight < 1.0)
        s += (1.0 - weight) * formulas(E, terms, energy, charge);
    return s;
}

double DedxOfIonInElement::at(double E, const DedxTargetTerms& terms, const DedxEnergyTerms* energy,
                              const double* charge) const
{
    if (!m_valid || !InLibraryEnergySpan(E))
        return 0.0;
    const double s = electronic(E, terms, energy, charge) + m_nuclear.At(E);
    return s;
}

DedxEnergyTerms DedxEnergyTermsOf(int Zt, double E, int gas)
{
    DedxEnergyTerms terms;
    if (Zt < 1 || !InLibraryEnergySpan(E))
        return terms;
    // The Lindhard-Sorensen position at every energy (the Bethe formula reads it above the fast-ion join's
    // lower end, the straggling's factor on the same grid everywhere); ZBL's terms below the join's upper end;
    // the scaled helium stopping's charge in a solid and the weight of the form between the lower join's start
    // and kScaledTo (the lower join of ions that are not bridged: the bridged ones compute their own).
    if (const double gamma = 1.0 + E / units::kAmu_MeV; gamma > 1.0)
        terms.lsPosition = LsTablePosition(gamma);
    if (E < kFastIonTo_MeVu)
        terms.zbl = ZblEnergyTermsOf(E * 1000.0);
    static_assert(kFastIonTo_MeVu <= kDedxEnergyTermsPositionOnlyFrom_MeVu &&
                      kScaledTo_MeVu <= kDedxEnergyTermsPositionOnlyFrom_MeVu,
                  "above that energy the terms are the Lindhard-Sorensen position alone");
    const bool isGas = gas != 0;
    if (!isGas && E > kSolidFrom_MeVu && E < kScaledTo_MeVu)
        terms.hubertEnergyPower = std::pow(E, DedxOfIonInElement::HubertFit(1, scaledHeliumFitTarget(Zt)).x3);
    const LowerJoin join = lowerJoin(kScaledFromZ, Zt, isGas);
    static_assert(kScaledFromZ < kKrypton, "the lower join of the lightest ion with the form is not bridged");
    if (E > join.from_MeVu && E < kScaledTo_MeVu)
        terms.scaledWeight = joinWeight(E, join.from_MeVu, join.full_MeVu) - joinWeight(E, kScaledUntil_MeVu, kScaledTo_MeVu);
    return terms;
}

NuclearStoppingOfIon::NuclearStoppingOfIon(int Zp, double Mp, int Zt, double Mt)
    : m_valid(Zp >= 1 && Zt >= 1)
{
    if (!m_valid)
        return;
    m_Mt = targetMass(Zt, Mt);
    m_zbl = ZblIonInElement(Zp, Zt, Mp > 0.0 ? Mp : targetMass(Zp, 0.0), m_Mt);
}

double NuclearStoppingOfIon::At(double E) const
{
    if (!m_valid || !InLibraryEnergySpan(E))
        return 0.0;
    return perMilligram(m_zbl.Nuclear_eV(E), m_Mt);
}

double NuclearStoppingOfIon::MassSlopeAt(double E) const
{
    if (!m_valid || !InLibraryEnergySpan(E))
        return 0.0;
    return perMilligram(m_zbl.NuclearWithMassSlope_eV(E).massSlope, m_Mt);
}

// Ref: A.E.S. Green, Nuclear Physics, McGraw-Hill (1955); beta-stability line Z = A / (1.98 + 0.0155 A^2/3).
int GetRangeBinMass(int Z)
{
    Z = std::clamp(Z, 1, 200);
    const double weight = ElementMass_u(Z);
    if (weight > 0.0)
        return static_cast<int>(std::lround(weight));
    double A = 2.5 * Z;
    for (int i = 0; i < 50; ++i)
        A = Z * (1.98 + 0.0155 * std::pow(A, 2.0 / 3.0));
    return static_cast<int>(std::lround(A));
}

double GetRangeBinR(int Zp, int Zt)
{
    Zp = std::clamp(Zp, 1, 200);
    Zt = std::clamp(Zt, 1, 92);
    const double A = GetRangeBinMass(Zp);
    const double Mt = targetMass(Zt, 0.0);
    const auto stopping = [&](double E) { return HubertStopping(Zp, A, Zt, Mt, E, 0); };
    // dR = A dE / S(E), integrated in ln E (Simpson) from 1e-4 MeV/u; below that the stopping rises at least
    // as fast as the square root of E, and the range there is 2 A E / S(E) at most.
    constexpr double kLow_MeVu = 1.0e-4;
    constexpr int kSteps = 200;   // even
    const double a = std::log(kLow_MeVu);
    const double h = (std::log(kHubertLowEnd_MeVu) - a) / kSteps;
    double sum = 0.0;
    for (int i = 0; i <= kSteps; ++i) {
        const double E = std::exp(a + i * h);
        const double s = stopping(E);
        const double f = s > 0.0 ? E / s : 0.0;
        sum += (i == 0 || i == kSteps) ? f : (i % 2 ? 4.0 * f : 2.0 * f);
    }
    const double sLow = stopping(kLow_MeVu);
    const double head = sLow > 0.0 ? 2.0 * kLow_MeVu / sLow : 0.0;
    return A * (sum * h / 3.0 + head);
}

namespace {
// The gases of the library: Z of each.
constexpr std::array<int, 8> kLibraryGases = {1, 2, 7, 8, 10, 18, 36, 54};
} // namespace

double Get_SCOEF(int Z, int column)
{
    if (Z < 1 || Z > 100)
        return 0.0;
    const ZblTarget* zbl = FindZblTarget(Z);
    const double mass = ElementMass_u(Z);
    switch (column) {
    case 1:
        return Z;
    case 2:
        return zbl ? zbl->A : std::round(mass);
    case 3:
        return zbl ? zbl->isotopeMass_u : mass;
    case 4:
        return mass;
    case 5:
        return ElementDensity_gcm3(Z);
    case 6:
        return mass > 0.0 ? ElementDensity_gcm3(Z) * units::kAvogadro_1e24 / mass * 100.0 : 0.0;
    case 7:
        return zbl ? zbl->fermiVelocity_v0 : 0.0;
    case 8:
        return zbl ? zbl->screeningFactor : 0.0;
    case 9:
        return zbl ? zbl->sublimationHeat_eV : 0.0;
    default:
        return 0.0;
    }
}

double Get_SCOEFGAS(int gas, int column)
{
    if (gas < 1 || gas > static_cast<int>(kLibraryGases.size()))
        return 0.0;
    const int Z = kLibraryGases[gas - 1];
    if (column == 1)
        return Z;
    if (column == 2)
        return ElementGasDensity_gcm3(Z);
    return 0.0;
}

} // namespace zefo
