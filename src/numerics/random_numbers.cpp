#include "numerics/random_numbers.h"

#include "base/file_support.h"
#include "numerics/NumericServices.h"
#include "numerics/gauss_random_inline.h"
#include "base/made_on_first_use.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace zefo {

RandomGenerator::RandomGenerator(std::int32_t seed, SeedSource clock)
    : m_seed(seed), m_clock(clock ? clock : &ClockSeedOfDay)
{
}

void RandomGenerator::seedFromClock() { m_seed = m_clock(); }

std::int32_t ClockSeedOfDay()
{
    TimeStamp now;
    TakeTimeStamp(now);
    return (now.hour * 60 + now.minute) * 60 + now.second + now.hundredths;
}

RandomGenerator& GlobalRandom(NumericServices& services) { return MadeOnFirstUse(services.random); }

double UniformRandom(RandomGenerator& gen) { return gen.uniform(); }

double GaussRandom(RandomGenerator& gen, double mean, double sigma)
{
    return GaussRandomInline(gen, mean, sigma);
}

double TwoSidedGaussRandom(RandomGenerator& gen, double mean, double left, double right)
{
    const double e = std::fabs(left);
    const double f = std::fabs(right);
    if (e + f < 1e-90)
        return mean;
    const double h = (e <= (e + f) * gen.uniform()) ? f : -e;
    return mean + h * std::fabs(gen.twelveUniformsLessSix());
}

double TruncatedGaussRandom(RandomGenerator& gen, double mean, double sigma, double limit)
{
    const double s = std::fabs(sigma);
    double l = std::fabs(limit);
    // A width that is not finite gives a bound of NaN or 0 that no draw passes: one untruncated draw keeps
    // the bad width visible in the result instead of redrawing for ever.
    if (!std::isfinite(s))
        return mean + s * gen.twelveUniformsLessSix();
    // With no width and no limit the bound below would be 0/0 and the loop could never end.
    if (s <= 0.0 && l <= 0.0)
        return mean;
    if (!(l > 0.1 * s))   // a limit that is no number counts as too small
        l = s;
    const double bound = l / s;
    double t;
    do {
        t = gen.twelveUniformsLessSix();
    } while (!(std::fabs(t) <= bound));
    return mean + s * t;
}

// 2 pi cut after 14 decimals, as the program has always drawn its azimuths.
constexpr double kTwoPi14 = 6.28318530717958;

double RandomAngle(RandomGenerator& gen) { return kTwoPi14 * gen.uniform(); }

double RandomPolarAngle(RandomGenerator& gen) { return std::acos(2.0 * gen.uniform() - 1.0); }

double RandomPointInDisc(RandomGenerator& gen, int kind, double radius, double& x, double& y, double sigma)
{
    double r = radius;
    if (kind == 1)
        r = radius * std::sqrt(gen.uniform());
    else if (kind == 2)
        r = GaussRandom(gen, radius, sigma);
    const double phi = RandomAngle(gen);
    x = r * std::cos(phi);
    y = r * std::sin(phi);
    return r;
}

void RandomPointOnRectangle(RandomGenerator& gen, int kind, double x1, double x2, double y1, double y2,
                            double& x, double& y, double sigmaX, double sigmaY)
{
    x = 0.0;
    y = 0.0;
    const double xMin = std::min(x1, x2);
    double xMax = std::max(x1, x2);
    if (xMax == xMin)
        xMax = xMin + 0.1;
    const double yMin = std::min(y1, y2);
    double yMax = std::max(y1, y2);
    if (yMax == yMin)
        yMax = yMin + 0.1;

    const double u1 = gen.uniform();
    const double u2 = gen.uniform();
    const double yLine = yMin + u2 * (yMax - yMin);
    if (kind == 1) {
        x = xMin + u1 * (xMax - xMin);
        y = yLine;
        return;
    }
    if (kind != 0 && kind != 2)
        return;
    // Each side with probability 1/4 whatever its length.
    switch (static_cast<int>(4.0 * u1)) {
    case 0: x = xMin + u2 * (xMax - xMin); y = yMin; break;
    case 1: x = xMin + u2 * (xMax - xMin); y = yMax; break;
    case 2: x = xMin; y = yLine; break;
    case 3: x = xMax; y = yLine; break;
    default: break;
    }
    if (kind == 2) {
        x = GaussRandom(gen, x, sigmaX);
        y = GaussRandom(gen, y, sigmaY);
    }
}

} // namespace zefo
