#include "reactions/kinematics/momentum_width.h"

#include "nucdata/Celement.h"
#include "nucdata/Cproj.h"
#include "nucdata/kinematics.h"
#include "nucdata/ReactionPartners.h"
#include "options/Options.h"

#include <algorithm>
#include <cmath>

namespace zefo {

namespace {

constexpr double kLowestEnergy_MeVu = 1e-5;
constexpr double kSqrtTwoPi = 2.5066282746310002;

double projectileMass()
{
    const Cproj* projectile = CurrentReactionPartners().beam;
    return projectile ? projectile->GetBareIonMass() : 0.0;
}

} // namespace

double FragmentMomentumWidth(const Celement& fragment, bool bypass, double& longitudinal)
{
    longitudinal = 0.0;
    if (bypass)
        return 0.0;
    const double s = ReactionMomentumWidth(fragment, false);
    longitudinal = s;
    const int mechanism = CurrentOptions().option.Mechanism_Reaction;
    const Cproj* projectile = CurrentReactionPartners().beam;
    if (mechanism == 0 && projectile && fragment.GetA() != projectile->GetA()) {
        const double Mp = projectile->GetBareIonMass();
        const double Mf = fragment.GetBareIonMass();
        const double l = fragment.GetA() > 1 && projectile->GetA() > 1 ? (Mf - 1.0) / (Mp - 1.0) : 1.0;
        const double sigmaD = CurrentOptions().values.Momentum_SigmaD;
        // Ref: K. Van Bibber et al., Phys. Rev. Lett. 43 (1979) 840; the orbital dispersion term.
        return std::sqrt(s * s + sigmaD * sigmaD * (Mf / Mp) * l);
    }
    return mechanism == 1 ? std::sqrt(2.0) * s : s;
}

double ReactionMomentumWidth(const Celement& fragment, bool bypass)
{
    return MomentumWidthByModel(fragment, CurrentOptions().option.Momentum_Method, true, bypass);
}

double MomentumWidthByModel(const Celement& fragment, int model, bool corrections, bool bypass)
{
    if (bypass)
        return 0.0;
    const int mechanism = CurrentOptions().option.Mechanism_Reaction;
    if (mechanism >= 1 && mechanism <= 8)
        return 0.0;
    const ProgramOptionValues& values = CurrentOptions().values;
    double sigma0 = model == 1 ? values.Momentum_SigmaM : model == 3 ? values.Convolution_SigmaConvol
                                                                     : values.Momentum_Sigma0;
    if (corrections && model != 2) {
        sigma0 = CorrectedSigma0(0, sigma0, fragment, true);
        sigma0 = CorrectedSigma0(1, sigma0, fragment, true);
    }
    const double Mp = projectileMass();
    const double dM = std::max(std::fabs(Mp - fragment.GetBareIonMass()), 1.0);
    // Ref: D. J. Morrissey, Phys. Rev. C 39 (1989) 460, eq. (3): sigma = 87 MeV/c sqrt(removed mass).
    if (model == 1)
        return sigma0 * std::sqrt(dM);
    // Ref: A. S. Goldhaber, Phys. Lett. B 53 (1974) 306, eq. (4) with the mass removed from the projectile.
    return sigma0 * std::sqrt(fragment.GetAValue() * dM / std::max(Mp - 1.0, 1.0));
}

double GoldhaberMomentumWidth(double Ap, double Af)
{
    // Ref: A. S. Goldhaber, Phys. Lett. B 53 (1974) 306, eq. (4).
    const double removed = std::max(std::fabs(Ap - Af), 1.0);
    return CurrentOptions().values.Momentum_Sigma0 * std::sqrt(Af * removed / std::max(Ap - 1.0, 1.0));
}

double CorrectedSigma0(int correction, double sigma0, const Celement& /*nucleus*/, bool check)
{
    if (correction == 1 && (!check || CurrentOptions().option.Momentum_sigma_corr[1] != 0))
        return std::max(sigma0 - 20.0 + 2.0 / 3.0 * projectileMass(), 0.1);
    return sigma0;
}

double RelativeWidthFromEnergyWidth(const Celement& ion, double E, double dp)
{
    if (E < kLowestEnergy_MeVu)
        return 0.0;
    const double p = MomentumFromEnergyPerNucleon(ion, E, 0.0);
    const double low = std::max(p - dp, kLowestEnergy_MeVu), high = p + dp;
    const auto beta = [&ion](double momentum) { return BetaFromMomentum(ion, momentum, 0.0); };
    const double d = (beta(high) - beta(low)) * 0.5 / beta(p);
    return 4.0 * d * CurrentOptions().option.Momentum_Asymmetry * 0.01 / kSqrtTwoPi;
}

} // namespace zefo
