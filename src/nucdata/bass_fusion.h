#pragma once
// Fusion barrier and fusion cross section of two nuclei with the Bass nuclear potential plus the Coulomb
// potential: the barrier is the potential's maximum on a radial grid; the cross section is the smallest
// over the grid of what a barrier at that radius would give, classical (sharp cut-off) or with Wong's
// barrier-penetration formula.
#include <memory>
#include <optional>

namespace zefo {

class Celement;
class distribution;
struct NuclearData;
struct s_option;

// The potential and cross section against the distance of the centres, one point per grid radius from the
// first grid point to 29.95 fm: "BassCS" (mb, the chosen shape, negative values as 0) and "BassV" (MeV).
// Points where the surfaces overlap stay 0.
struct BassPlotCurves {
    BassPlotCurves();
    ~BassPlotCurves();
    std::unique_ptr<distribution> crossSection;
    std::unique_ptr<distribution> potential;
};

struct BassFusionResult {
    double VB = 0.0;      // barrier height, MeV
    double Rcrit = 0.0;   // radius of the minimum of the chosen shape's cross section, fm
    double RB = 0.0;      // barrier position, fm
    double sigma[3] = {0.0, 0.0, 0.0};   // mb: [0] the chosen shape, [1] classical, [2] Wong
};

// E: centre-of-mass energy (MeV); Q: Q value of compound formation (MeV); shape 0 classical, 1 Wong;
// hbarOmega: barrier curvature of the Wong shape (MeV, values not above 0 count as 3 MeV). Nothing when
// E <= 0; the cross sections are 0 when E + Q <= 0 (no excitation energy left). When curves is given, its
// two curves are replaced by this pair's.
std::optional<BassFusionResult> ComputeBassFusion(const Celement& projectile, const Celement& target,
                                                  double E, double Q, int shape, double hbarOmega,
                                                  BassPlotCurves* curves = nullptr);

// The same with the options' barrier shape for shape -1 and the options' hbar omega, written through the
// pointers (VB, Rcrit and RB in MeV and fm, sigma[3] in mb; nothing is written when E <= 0). With plot set,
// the curves become the plot curves of data. The form without option and data uses those in force.
void BassFusion(const s_option& option, NuclearData& data, const Celement& projectile, const Celement& target,
                double E, double* VB, double* Rcrit, double* RB, double sigma[3], double Q, int shape,
                unsigned char plot);

// Bass half-density radius R' (fm) of a nucleus of mass number A, with the light-nucleus correction.
double BassHalfDensityRadius(int A);

} // namespace zefo
