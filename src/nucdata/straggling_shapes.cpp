#include "nucdata/straggling_shapes.h"

#include "numerics/distribution.h"
#include "numerics/random_numbers.h"
#include "nucdata/NuclearData.h"
#include "base/made_on_first_use.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace zefo {

namespace {
constexpr double kMinimumWidth = 1e-10;
constexpr double kMoyalLow = -44.0;
constexpr double kMoyalHigh = 4.0;
// Interpolation orders of the samplers.
constexpr int kMoyalOrder = 3;
constexpr int kPolynomialOrder = 2;

} // namespace

StragglingSamplers& StragglingSamplersOf(NuclearData& data)
{
    if (!data.stragglingSamplers) {
        StragglingSamplers& built = MadeOnFirstUse(data.stragglingSamplers);
        BuildMoyalSampler(built);
        BuildPolynomialSampler(built);
    }
    return *data.stragglingSamplers;
}

// Ref: Phil. Mag. 46 (1955) 263, eq. (3.17) (approximation of the Landau distribution).
double MoyalDensity(double x) { return 0.3989422804014327 * std::exp(-(x + std::exp(-x)) / 2.0); }

double ScaledMoyalDensity(double x, double x0, double w)
{
    w = std::max(w, kMinimumWidth);
    const double k = 1.5 / w;
    return k * MoyalDensity((x0 - x) * k);
}

int FillMoyalDistribution(distribution& d, double w)
{
    int result = 1;
    if (w < kMinimumWidth) {
        w = kMinimumWidth;
        result = 0;
    }
    d.SetRange(kMoyalLow * w, kMoyalHigh * w);
    for (int i = 0; i <= d.GetNumberOfBins(); ++i)
        d.SetBin(i, ScaledMoyalDensity(d.GetX(i), 0.0, w));
    d.ResetStatistics();
    return result;
}

void BuildMoyalSampler(StragglingSamplers& s)
{
    distribution shape(kMoyalLow, kMoyalHigh, s.moyal.GetNumberOfBins());
    for (int i = 0; i <= shape.GetNumberOfBins(); ++i)
        shape.SetBin(i, MoyalDensity(-shape.GetX(i)));
    shape.ResetStatistics();
    s.moyal.Setup(shape.Low(), shape.High(), kMoyalOrder, false, shape);
    s.moyalMean = shape.Mean();
}

void BuildPolynomialSampler(StragglingSamplers& s)
{
    distribution shape(-1.0, 1.0, s.polynomial.GetNumberOfBins());
    shape.SetEllipseProfile(-1.0, 1.0);
    s.polynomial.Setup(shape.Low(), shape.High(), kPolynomialOrder, false, shape);
}

double EnergyWithLossCorrection(NuclearData& data, RandomGenerator& gen, double E, double w)
{
    if (w < kMinimumWidth)
        return E;
    StragglingSamplers& s = StragglingSamplersOf(data);
    // The drawn term (2/3) w s has the shape's mean times (2/3) w; removing that keeps the mean energy E
    // (the mean energy loss of the range tables), with the most probable energy above it.
    const double scale = 2.0 / 3.0 * w;
    return E + scale * (s.moyal.Sample(gen) - s.moyalMean);
}

double SampleBetween(NuclearData& data, RandomGenerator& gen, double a, double b)
{
    const double lo = std::min(a, b);
    double hi = std::max(a, b);
    if (hi == lo)
        hi = lo + 0.1;
    const double s = StragglingSamplersOf(data).polynomial.Sample(gen);
    return lo + (hi - lo) / 2.0 * (s + 1.0);
}

} // namespace zefo
