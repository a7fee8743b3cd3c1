#include "eloss/lindhard_sorensen_straggling.h"

#include "eloss/lindhard_sorensen.h"
#include "numerics/units.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace zefo {

namespace {
// Partial sums of the series up to k = n, for n = kTerms and 2 kTerms.
constexpr int kTerms = 400;

double sin2(double a) { return std::sin(a) * std::sin(a); }
} // namespace

// The energy transferred to a target electron that is scattered by the angle theta in the ion's frame is
// T = Tmax (1 - cos theta) / 2, so the energy-loss variance per electron is the (1 - cos theta)^2 moment of
// the Dirac (Mott) cross section. With the partial-wave amplitudes of the Dirac-Coulomb scattering the moment
// is a sum of sin^2(delta_kappa - delta_kappa') over the waves whose orbital momenta differ by at most two;
// its first-Born value is (4 pi eta^2 / k^2) (1 - beta^2 / 2).
// Ref: Phys. Rev. A 53 (1996) 2443 (straggling from the phase shifts); partial-wave amplitudes: M.E. Rose, Relativistic Electron Theory, Wiley (1961) sec. 5.7.
double lindhardSorensenStragglingExact(int Z, double A_u, double gamma)
{
    if (Z < 1 || !(gamma > 1.0))
        return 1.0;
    const double beta2 = 1.0 - 1.0 / (gamma * gamma);
    const double eta = units::kFineStructure * Z / std::sqrt(beta2);
    const int kMax = 2 * kTerms;

    // delta[kappa + offset] for kappa = -(kMax + 2) .. kMax + 2.
    const int offset = kMax + 2;
    std::vector<double> delta(static_cast<std::size_t>(2 * offset + 1), 0.0);
    for (int kappa = -offset; kappa <= offset; ++kappa)
        if (kappa != 0)
            delta[static_cast<std::size_t>(kappa + offset)] =
                lindhardSorensenPhaseShift(kappa, Z, A_u, gamma);
    const auto d = [&](int kappa) { return delta[static_cast<std::size_t>(kappa + offset)]; };

    double sum = 0.0;
    double sumAtN = 0.0;
    for (int k = 1; k <= kMax; ++k) {
        const double kk = k;
        // Neighbouring waves of the same sign of kappa (orbital momenta one apart, same total j order).
        const double adjacent = 4.0 * kk * (kk + 1.0) / (2.0 * kk + 1.0);
        // Waves two apart.
        const double second = 2.0 * kk * (kk + 1.0) * (kk + 2.0) / ((2.0 * kk + 1.0) * (2.0 * kk + 3.0));
        // kappa = k and -k (the same j = k - 1/2).
        const double spinOrbit = 4.0 * kk / (4.0 * kk * kk - 1.0);
        // kappa = k and -k-1 (the same l = k), and k+1 and -k.
        const double crossed =
            4.0 * kk * (kk + 1.0) / ((2.0 * kk - 1.0) * (2.0 * kk + 1.0) * (2.0 * kk + 3.0));
        sum += adjacent * (sin2(d(-k) - d(-k - 1)) + sin2(d(k) - d(k + 1))) -
               second * (sin2(d(-k) - d(-k - 2)) + sin2(d(k) - d(k + 2))) + spinOrbit * sin2(d(k) - d(-k)) -
               crossed * (sin2(d(k) - d(-k - 1)) + sin2(d(k + 1) - d(-k)));
        if (k == kTerms)
            sumAtN = sum;
    }
    // The terms fall as 1/k^2, the partial sums approach the limit as 1/n: Richardson extrapolation.
    const double moment = 2.0 * sum - sumAtN;
    return moment / (2.0 * eta * eta * (1.0 - beta2 / 2.0));
}

namespace {
constexpr double kLsStragglingTable[kLsTableMaxZ][kLsTablePoints] = {
#include "eloss/ls_straggling_table.inc"
};
} // namespace

const double* lindhardSorensenStragglingRow(int Z)
{
    return kLsStragglingTable[std::min(Z, kLsTableMaxZ) - 1];
}

double lindhardSorensenStraggling(int Z, double gamma)
{
    if (Z < 1)
        return 1.0;
    return lindhardSorensenStragglingOnRow(lindhardSorensenStragglingRow(Z), gamma);
}

} // namespace zefo
