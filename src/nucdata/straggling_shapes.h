#pragma once
// Shapes of the energy spread behind a layer when it is not Gaussian: the Moyal approximation of the Landau
// distribution (the long tail of rare large energy losses), as a filled distribution and as a random
// sampler, and a sampler of a symmetric bounded shape. The two samplers are built once at start and held by
// the program state.
#include "numerics/distribution2P.h"

namespace zefo {

class distribution;
class RandomGenerator;
struct NuclearData;

// The program's straggling samplers.
struct StragglingSamplers {
    // The fine tables of a session made without the program's start-up; the start-up sizes them by the
    // distribution point count N (2 N and N bins).
    static constexpr int kMoyalBins = 1000;
    static constexpr int kPolynomialBins = 200;
    StragglingSamplers(int moyalBins = kMoyalBins, int polynomialBins = kPolynomialBins)
        : moyal(moyalBins), polynomial(polynomialBins)
    {
    }
    // Samples s of the Moyal density in -s over [-44, 4] (the tail towards large losses at negative s).
    distribution2P moyal;
    double moyalMean = 0.0;   // the mean of that shape
    // Samples over [-1, 1] of the symmetric profile polynomial of distribution::SetEllipseProfile.
    distribution2P polynomial;
};

// The Moyal density exp(-(x + exp(-x)) / 2) / sqrt(2 pi), peak at x = 0, tail towards positive x.
double MoyalDensity(double x);
// k MoyalDensity((x0 - x) k) with k = 1.5 / w (w below 1e-10 counts as 1e-10): peak at x0, width such that
// the full width at half maximum is that of a Gaussian of sigma w; tail towards x < x0.
double ScaledMoyalDensity(double x, double x0, double w);
// d over [-44 w, 4 w] filled with ScaledMoyalDensity(x, 0, w); 0 when w was below 1e-10 (then taken as
// 1e-10), else 1.
int FillMoyalDistribution(distribution& d, double w);

// Builds the samplers of the nuclear data in force (start-up).
// The same into the given samplers, at their sizes.
void BuildMoyalSampler(StragglingSamplers& samplers);
void BuildPolynomialSampler(StragglingSamplers& samplers);
// The samplers of data, built at the default sizes when the start-up has not built them.
StragglingSamplers& StragglingSamplersOf(NuclearData& data);

// An energy drawn (from gen, with the samplers of data) from the Moyal shape of width w whose mean is E (w
// below 1e-10: E itself). The forms without them use the generator and nuclear data in force.
double EnergyWithLossCorrection(NuclearData& data, RandomGenerator& gen, double E, double w);
// A value in [min(a, b), max(a, b)] (equal ends: [a, a + 0.1]) drawn from the symmetric polynomial shape.
double SampleBetween(NuclearData& data, RandomGenerator& gen, double a, double b);

} // namespace zefo
