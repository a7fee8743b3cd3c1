#pragma once
// The sampling distribution: an inverse cumulative distribution that turns uniform random numbers into
// values following a given spectrum. After set-up its grid holds the cumulative probabilities, rising from 0
// to 1, and its values the sampled variable at those probabilities.
#include "numerics/distribution2.h"

namespace zefo {

class RandomGenerator;

class distribution2P : public distribution2 {
public:
    // n bins over [0, 1], unit text "prob", dimension text "unit"; no spectrum yet.
    explicit distribution2P(int n);
    // The same, then Setup.
    distribution2P(int n, double a, double b, int order, bool logFlag, distribution& source);

    // Samples source over [min(a, b), max(a, b)] (equal ends: [a, a + 1]) at the n + 1 bin positions
    // (ValueAtClamped with order and logFlag, negatives as 0) and builds the inverse of its trapezoidal
    // running integral, normalised to end at 1. order and logFlag are kept for sampling.
    void Setup(double a, double b, int order, bool logFlag, distribution& source);
    // The same with a tabulated source (ValueAtOrEdge, negatives as 0).
    void SetupFromTabulated(double a, double b, int order, bool logFlag, distribution2& source);
    // The running sum of the source's values 1..n (value 0 not counted) against the point index 0..n: draws
    // an index with the probability of its bin.
    void SetupFromBins(int order, bool logFlag, const distribution& source);

    // The sampled variable at cumulative probability u (interpolated with the kept order and log flag).
    double Quantile(double u);
    // A value drawn with gen.
    double Sample(RandomGenerator& gen);

    double LowEnd() const { return m_low; }
    double HighEnd() const { return m_high; }
    int Order() const { return m_order; }
    bool LogFlag() const { return m_log; }

private:
    // Points j = 0..n: grid C(j) / max C, value low + j (high - low) / n.
    void setInverse(double* cumulative, double low, double high, int order, bool logFlag);

    double m_low = 0.0;
    double m_high = 1.0;
    int m_order = 2;
    bool m_log = false;
};

} // namespace zefo
