#include "reactions/evaporation/abrasion_removal.h"

#include <algorithm>

namespace zefo {

long double Factorial(int n)
{
    long double product = 1.0L;
    for (int i = 2; i <= n; ++i)
        product *= i;
    return product;
}

long double InverseBinomial(int k, int n)
{
    if (k > n)
        return 1.0L;
    return Factorial(k) * Factorial(n - k) / Factorial(n);
}

long double AbrasionRemovalProbability(double A, double Z, double Ap, double Zp, double At, double Zt)
{
    const int a = static_cast<int>(A), z = static_cast<int>(Z);
    const int ap = static_cast<int>(Ap), zp = static_cast<int>(Zp);
    const int at = static_cast<int>(At), zt = static_cast<int>(Zt);
    const int n = a - z, np = ap - zp, nt = at - zt;
    const int pickedN = std::max(0, n - np), pickedZ = std::max(0, z - zp);
    // The nucleons that come from the projectile.
    const int keptN = n - pickedN, keptZ = z - pickedZ, kept = keptN + keptZ;
    // Ref: Nucl. Phys. A 531 (1991) 709: nucleons abraded at random, without
    // regard to isospin, leave protons and neutrons after the hypergeometric law.
    const long double fromProjectile =
        InverseBinomial(kept, ap) / (InverseBinomial(keptN, np) * InverseBinomial(keptZ, zp));
    long double fromTarget = 1.0L;
    if (pickedN + pickedZ > 0)
        fromTarget = InverseBinomial(pickedN + pickedZ, at) /
                     (InverseBinomial(pickedN, nt) * InverseBinomial(pickedZ, zt));
    return fromProjectile * fromTarget;
}

} // namespace zefo
