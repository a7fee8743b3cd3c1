#pragma once
// Weighted mean and weighted spread of a set of measurements, each a value with a weight and the
// uncertainties of both: statistical and instrumental uncertainties by error propagation, and the
// instrumental ones once more by a Monte Carlo.
#include <array>

namespace zefo {

class RandomGenerator;

// One measurement. The last two fields are scratch space the routines write.
struct Measurement {
    double x = 0.0;             // value
    double w = 0.0;             // weight
    double dx = 0.0;            // uncertainty of the value
    double dw = 0.0;            // uncertainty of the weight
    double trialValue = 0.0;    // Monte Carlo value; normalised weight w / W after WeightedMeanStatistics
    double trialWeight = 0.0;
};

// Entries of the result record; -777 marks an entry not computed.
enum WeightedMeanEntry {
    kMean = 0,                      // <X>
    kMeanStatistical = 1,           // statistical uncertainty of <X>
    kMeanInstrumental = 2,          // instrumental uncertainty of <X>
    kMeanInstrumentalMC = 3,        // the same by Monte Carlo
    kSpread = 4,                    // Sig(X)
    kSpreadStatistical = 5,
    kSpreadInstrumental = 6,
    kSpreadInstrumentalMC = 7,
    kMonteCarloMean = 8,            // mean of the Monte Carlo means
    kMonteCarloSpread = 9,          // mean of the Monte Carlo spreads
};
using WeightedMeanResult = std::array<double, 10>;

// Number of Monte Carlo trials.
constexpr int kWeightedMeanTrials = 3000;

// Sets all ten entries to -777, then fills entries 0, 1, 2, 4, 5, 6 (n >= 1 and a positive total weight).
// Each record's trialWeight receives its normalised weight w / W. Every uncertainty is in the unit of x:
// the statistical ones propagate the sample's own spread Sig(X) as the uncertainty of each value.
void WeightedMeanStatistics(Measurement* const* records, int n, WeightedMeanResult& result);

// Fills entries 3, 7, 8, 9 from kWeightedMeanTrials trials that draw every value and weight from Gaussians
// of their uncertainties (the program's random generator). Needs entries 0 and 4 of WeightedMeanStatistics
// and does nothing when either is -777; trials whose drawn weights do not sum to a positive total are left
// out, and when none remains the entries stay as they were. The draws come from gen (the form without it:
// the generator in force).
void WeightedMeanMonteCarlo(RandomGenerator& gen, Measurement* const* records, int n,
                            WeightedMeanResult& result);

} // namespace zefo
