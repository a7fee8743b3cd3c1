#pragma once
// The chance that abrasion, removing nucleons from the projectile at random, leaves exactly a given
// prefragment: a hypergeometric probability of the protons and neutrons kept. Nucleons a fragment has
// beyond the projectile are picked up from the target nucleus, drawn from it in the same way. The
// analytical abrasion cross section and the initial population of an evaporating prefragment multiply
// the geometric abrasion cross section by it. Computed in extended precision: the binomial coefficients
// of a uranium projectile overflow double.

namespace zefo {

// n! = 2 x 3 x ... x n; 1 for n < 2.
long double Factorial(int n);

// k! (n - k)! / n!, the inverse of the binomial coefficient C(n, k); 1 when k > n.
long double InverseBinomial(int k, int n);

// The probability that abrasion of the projectile (Ap, Zp) on the target nucleus (At, Zt) leaves the
// fragment (A, Z): C(Np, N') C(Zp, Z') / C(Ap, A') for the nucleons kept of the projectile, times
// C(Zt, pz) C(Nt, pn) / C(At, pn + pz) for those picked up from the target (pn = max(0, N - Np),
// pz = max(0, Z - Zp); a factor C(n, k) with k > n counts as 1). The six numbers are truncated to integers.
long double AbrasionRemovalProbability(double A, double Z, double Ap, double Zp, double At, double Zt);

} // namespace zefo
