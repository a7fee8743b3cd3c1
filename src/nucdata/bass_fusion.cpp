/*
 * Computes the barrier and fusion cross section of two nuclei by scanning a fixed radial grid
 * outward from about the touching distance. ComputeBassFusion gets both half-density radii, then
 * at each radius adds the nuclear and Coulomb potentials, keeping the highest potential as the
 * barrier and the smallest classical and Wong cross sections. BassFusion wraps it: it fills in the
 * option defaults, copies the result through the caller's pointers and hands over the plot curves.
 */
#include "nucdata/bass_fusion.h"

#include "nucdata/Celement.h"
#include "nucdata/NuclearData.h"
#include "numerics/distribution.h"
#include "options/Options.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zefo {

namespace {
constexpr double kE2_MeVfm = 1.44;              // e^2 / (4 pi eps0)
constexpr double kGridStep_fm = 0.0500001;
constexpr int kLastGridPoint = 599;             // about 29.95 fm
constexpr double kDefaultHbarOmega_MeV = 3.0;
// Increase of R' for the light nuclei A = 1..23 (fm).
constexpr double kLightNucleusCorrection[23] = {0.76, 0.43, 0.29, 0.22, 0.17, 0.13, 0.11, 0.09,
                                                0.08, 0.06, 0.05, 0.04, 0.04, 0.03, 0.03, 0.02,
                                                0.02, 0.02, 0.01, 0.01, 0.01, 0.01, 0.01};

// Ref: Phys. Rev. Lett. 39 (1977) 265; nuclear potential at surface separation s (fm), MeV.
double bassNuclearPotential(double R1, double R2, double s)
{
    return -(R1 * R2 / (R1 + R2)) / (0.03 * std::exp(s / 3.3) + 0.0061 * std::exp(s / 0.65));
}
} // namespace

// Defined here rather than in the header because destroying the unique_ptr members needs the
// complete distribution type, which the header only forward-declares.
BassPlotCurves::BassPlotCurves() = default;
BassPlotCurves::~BassPlotCurves() = default;

double BassHalfDensityRadius(int A)
{
    // Ref: Phys. Rev. Lett. 39 (1977) 265; R = 1.16 A^(1/3), R' = R - 1.39 A^(-1/3)
    // = R - 1.6124 / R.
    const double R = 1.16 * std::pow(static_cast<double>(A), 0.3333);
    double Rprime = R - 1.6124 / R;
    // The bounds keep the index A - 1 inside the table. For A = 1, R = 1.16 gives R' = -0.23, and
    // only the added 0.76 makes it positive (0.53).
    if (A >= 1 && A <= 23)
        Rprime += kLightNucleusCorrection[A - 1];
    return Rprime;
}

std::optional<BassFusionResult> ComputeBassFusion(const Celement& projectile, const Celement& target,
                                                  double E, double Q, int shape, double hbarOmega,
                                                  BassPlotCurves* curves)
{
    if (!(E > 0.0))
        return std::nullopt;
    if (!(hbarOmega > 0.0))
        hbarOmega = kDefaultHbarOmega_MeV;
    shape = shape == 0 ? 0 : 1;

    const double R1 = BassHalfDensityRadius(projectile.GetA());
    const double R2 = BassHalfDensityRadius(target.GetA());
    const double coulomb = kE2_MeVfm * projectile.GetZ() * target.GetZ();
    // Truncation puts the first point at or just below contact: R1 + R2 = 10.03 gives i0 = 200 and
    // r = 10.00002, which the s > 0 test skips, so 10.05002 is the first radius used.
    const int i0 = static_cast<int>((R1 + R2) * 20.0);
    if (curves) {
        // One point per grid radius: point i - i0 is r_i.
        const double rmin = i0 * kGridStep_fm, rmax = kLastGridPoint * kGridStep_fm;
        const int bins = kLastGridPoint - i0;
        curves->crossSection = std::make_unique<distribution>(rmin, rmax, bins, "BassCS", "mb");
        curves->potential = std::make_unique<distribution>(rmin, rmax, bins, "BassV", "MeV");
    }

    BassFusionResult result;
    double minSharp = 1e20, minWong = 1e20, Vmax = 0.0;
    bool anyPoint = false;
    for (int i = i0; i <= kLastGridPoint; ++i) {
        const double r = i * kGridStep_fm;
        const double s = r - R1 - R2;
        if (!(s > 0.0) || r < 1e-10)
            continue;
        anyPoint = true;
        const double V = bassNuclearPotential(R1, R2, s) + coulomb / r;
        // Classical sharp cut-off: sigma = pi r^2 (1 - V/E), 10 mb per fm^2.
        const double sharp = 10.0 * std::numbers::pi * r * r * (1.0 - V / E);
        // Ref: Phys. Rev. Lett. 31 (1973) 766; parabolic barrier of curvature hbar omega.
        const double x = 2.0 * std::numbers::pi / hbarOmega * (E - V);
        // Above 100 the 1 in ln(1 + exp(x)) is lost to double precision, so x itself is used and
        // exp cannot overflow. Well above the barrier the Wong value thus becomes the classical
        // one.
        const double Lx = x > 100.0 ? x : std::log1p(std::exp(x));
        const double wong = 10.0 * r * r * hbarOmega / (2.0 * E) * Lx;
        if (curves) {
            curves->crossSection->SetBin(i - i0, std::max(shape == 0 ? sharp : wong, 0.0));
            curves->potential->SetBin(i - i0, V);
        }
        if (sharp < minSharp) {
            minSharp = sharp;
            if (shape == 0)
                result.Rcrit = r;
        }
        if (wong < minWong) {
            minWong = wong;
            if (shape == 1)
                result.Rcrit = r;
        }
        // Vmax starts at 0, so a potential that is nowhere positive leaves VB and RB at 0.
        if (V > Vmax) {
            Vmax = V;
            result.RB = r;
        }
    }
    if (!anyPoint || minSharp < 0.0)
        minSharp = 0.0;
    if (!anyPoint || minWong < 0.0)
        minWong = 0.0;
    result.sigma[1] = Vmax > E ? 0.0 : minSharp;
    result.sigma[2] = minWong;
    result.sigma[0] = result.sigma[1 + shape];
    result.VB = Vmax;
    // Only the cross sections are cleared; VB, RB and Rcrit keep their scanned values.
    if (E + Q <= 0.0)
        result.sigma[0] = result.sigma[1] = result.sigma[2] = 0.0;
    return result;
}

void BassFusion(const s_option& option, NuclearData& data, const Celement& projectile, const Celement& target,
                double E, double* VB, double* Rcrit, double* RB, double sigma[3], double Q, int shape,
                unsigned char plot)
{
    // Must be resolved before the call, since ComputeBassFusion treats every nonzero shape, -1
    // included, as Wong.
    if (shape == -1)
        shape = option.Fusion_BarrierShape;
    std::unique_ptr<BassPlotCurves> curves = plot ? std::make_unique<BassPlotCurves>() : nullptr;
    const std::optional<BassFusionResult> result =
        ComputeBassFusion(projectile, target, E, Q, shape, option.Fusion_H_omega, curves.get());
    if (!result)
        return;
    if (curves)
        data.bassPlotCurves = std::move(curves);
    *VB = result->VB;
    *Rcrit = result->Rcrit;
    *RB = result->RB;
    std::copy(std::begin(result->sigma), std::end(result->sigma), sigma);
}

} // namespace zefo
