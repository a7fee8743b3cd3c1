#pragma once
// Fission barrier heights (MeV) of a nucleus by seven models: Sierk's fit of the rotating finite-range
// model (model 0, the rotating liquid drop where the fit has no value), the rotating liquid drop of Cohen,
// Plasil and Swiatecki (1), the Myers-Swiatecki liquid-drop formula (2) and four user tables (3 to 6, with a
// fallback model for nuclei they lack). Models 0-2 get the user's barrier factor and the ground-state shell
// and odd-even corrections; models 2-6 follow the angular momentum through a ratio of model 0 or 1. The
// rotating liquid drop also gives its ground-state (yrast) energy.

namespace zefo {

class Celement;
struct NuclearData;
struct Options;
struct s_option;

// Barrier (MeV, never negative) of (A, Z) at angular momentum L (hbar). A negative model takes the
// [FissionBarrier] Mode setting, a factor that is not >= 0 the Factor setting. raw: a table model gives its
// own value only (0 when it has none), without falling back to the fallback model. Models outside 0..6
// give 0. The settings, the table files and the shell correction's masses are those of options and data
// (the forms without them: of the options and nuclear data in force).
double FissionBarrier(const Options& options, NuclearData& data, int A, int Z, int L, double factor,
                      int model, bool raw);
double FissionBarrierOf(const Options& options, NuclearData& data, const Celement& nucleus, int L,
                        double factor, int model, bool raw);

// Sierk's fit: Bf barrier (MeV; -1 outside the fit's range of Z and A, 50 for Z < 19), Egs the rotating
// ground-state energy (MeV) and Lmax the angular momentum (hbar) at which the barrier vanishes.
void BarFit(int A, int Z, int L, double& Bf, double& Egs, double& Lmax);
inline void BarFitBarrier(int A, int Z, int L, double& Bf, double& Egs, double& Lmax)
{
    BarFit(A, Z, L, Bf, Egs, Lmax);
}

// Rotating-liquid-drop barrier (MeV), interpolated in the tables of Cohen, Plasil and Swiatecki; 0 for
// A < 1.
double FisRot(double A, double Z, double L);
// Ground-state (yrast) energy (MeV) of the rotating liquid drop at angular momentum L (hbar): the rigid
// sphere's rotational energy plus the deformation energy of the rotating ground state, interpolated in
// tables on the grid of FisRot's. 0 for A < 1; the rigid sphere alone when the asymmetry leaves no surface
// energy. Fissilities above 0.95 take the 0.95 column.
double YrastEnergy(double A, double Z, double L);
inline double FisRotYrastEnergy(double A, double Z, double L) { return YrastEnergy(A, Z, L); }
// The first L = 0..300 at which FisRot has no positive barrier; 301 when it keeps one.
int FisRotVanishingL(double A, double Z);
// Myers-Swiatecki fissility x; 0.001 when the asymmetry term leaves no surface energy.
double Fissility(double A, double Z);
// The closed-formula barrier of model 2 (MeV); 0 for A < 1.
double LiquidDropBarrier(double A, double Z);

// Bf(L) / Bf(0) by which models 2-6 follow the angular momentum: mode 0 Sierk's fit, 1 the rotating liquid
// drop, any other 1; a negative mode takes the [Fusion] VanishMode setting of option (without it: of the
// options in force).
double BarrierAngularMomentumFactor(const s_option& option, int A, int Z, int L, int mode);
double ZivevBarrierRatio(int A, int Z, int L);
double VadovBarrierRatio(int A, int Z, int L);

// Legendre polynomials P0(x) .. P(n-1)(x) into p[1] .. p[n] (p holds n + 1 entries).
void LegendrePolynomials(double x, int n, double* p);

} // namespace zefo
