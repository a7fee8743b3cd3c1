#include "numerics/numerics_in_force.h"
#include "numerics/weighted_mean.h"

#include "numerics/random_numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace zefo;

namespace {

struct Records {
    explicit Records(std::vector<Measurement> m) : data(std::move(m))
    {
        for (auto& r : data)
            pointers.push_back(&r);
    }
    Measurement* const* get() const { return pointers.data(); }
    int size() const { return static_cast<int>(data.size()); }
    std::vector<Measurement> data;
    std::vector<Measurement*> pointers;
};

} // namespace

TEST(WeightedMean, SingleMeasurement)
{
    Records r({{5.5, 1.0, 0.3, 0.1}});
    WeightedMeanResult res;
    WeightedMeanStatistics(r.get(), r.size(), res);
    EXPECT_EQ(res[kMean], 5.5);
    EXPECT_EQ(res[kSpread], 0.0);
    EXPECT_EQ(res[kMeanStatistical], 0.0);                // no spread to propagate
    EXPECT_NEAR(res[kMeanInstrumental], 0.3, 1e-15);   // d = 0: only dx counts
    EXPECT_EQ(res[kSpreadStatistical], 0.0);
    EXPECT_EQ(res[kSpreadInstrumental], 0.0);
    for (int i : {3, 7, 8, 9})
        EXPECT_EQ(res[i], -777.0);
    EXPECT_EQ(r.data[0].trialWeight, 1.0);   // normalised weight
}

TEST(WeightedMean, PropagatedUncertainties)
{
    {
        Records r({{1.0, 2.0, 0.4, 0.0}, {3.0, 2.0, 0.4, 0.0}});
        WeightedMeanResult res;
        WeightedMeanStatistics(r.get(), r.size(), res);
        EXPECT_DOUBLE_EQ(res[kMean], 2.0);
        EXPECT_DOUBLE_EQ(res[kSpread], 1.0);
        EXPECT_DOUBLE_EQ(res[kMeanInstrumental], 0.4 / std::sqrt(2.0));
        EXPECT_DOUBLE_EQ(res[kMeanStatistical], std::sqrt(8.0) / 4.0);
        // Sig: sqrt(sum (d w / W)^2) / Sig = sqrt(2 * 0.25); instrumental: dx * that.
        EXPECT_DOUBLE_EQ(res[kSpreadStatistical], std::sqrt(0.5));
        EXPECT_DOUBLE_EQ(res[kSpreadInstrumental], 0.4 * std::sqrt(0.5));
    }
    {
        // Unequal weights with weight uncertainties; values worked by hand:
        // W = 4, <X> = (1*0 + 3*4)/4 = 3, d = (3, -1), Sig = sqrt((9 + 3)/4) = sqrt(3).
        Records r({{0.0, 1.0, 0.5, 0.2}, {4.0, 3.0, 0.5, 0.2}});
        WeightedMeanResult res;
        WeightedMeanStatistics(r.get(), r.size(), res);
        EXPECT_DOUBLE_EQ(res[kMean], 3.0);
        EXPECT_DOUBLE_EQ(res[kSpread], std::sqrt(3.0));
        // sqrt((0.5)^2 + (1.5)^2 + (0.6)^2 + (0.2)^2) / 4
        EXPECT_NEAR(res[kMeanInstrumental], std::sqrt(0.25 + 2.25 + 0.36 + 0.04) / 4.0, 1e-15);
        // sqrt(dx^2 ((3/4)^2 + (3/4)^2) + ((9-3)^2 + (1-3)^2) 0.04 / 64) / sqrt(3)
        EXPECT_NEAR(res[kSpreadInstrumental],
                    std::sqrt(0.25 * (0.5625 + 0.5625) + 40.0 * 0.04 / 64.0) / std::sqrt(3.0), 1e-15);
        EXPECT_NEAR(res[kSpreadStatistical], std::sqrt(0.5625 + 0.5625), 1e-15);
    }
}

// The statistical uncertainties are uncertainties of X: they scale with X, ignore a shift of X, and for N
// equal weights the one of the mean is the textbook Sig / sqrt(N), Sig the population spread of the values.
TEST(WeightedMean, StatisticalUncertaintiesCarryTheUnitOfX)
{
    struct Row {
        const char* what;
        std::vector<double> x, w;
    };
    const Row rows[] = {
        {"three equal weights", {1.0, 2.0, 3.0}, {1.0, 1.0, 1.0}},
        {"five equal counts", {-2.0, 0.5, 4.0, 7.0, 7.5}, {20.0, 20.0, 20.0, 20.0, 20.0}},
        {"a peak in a histogram", {10.0, 11.0, 12.0, 13.0, 14.0}, {5.0, 40.0, 100.0, 35.0, 3.0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const auto stats = [&](double scale, double shift) {
            std::vector<Measurement> m;
            for (std::size_t i = 0; i < row.x.size(); ++i)
                m.push_back({scale * row.x[i] + shift, row.w[i], 0.0, 0.0});
            Records r(m);
            WeightedMeanResult res;
            WeightedMeanStatistics(r.get(), r.size(), res);
            return res;
        };
        const WeightedMeanResult one = stats(1.0, 0.0);
        for (const auto& [scale, shift] : {std::pair{10.0, 0.0}, std::pair{0.001, 0.0}, std::pair{1.0, 100.0}}) {
            const WeightedMeanResult other = stats(scale, shift);
            for (const int entry : {kMeanStatistical, kSpreadStatistical, kSpread})
                EXPECT_NEAR(other[entry], scale * one[entry], 1e-12 * scale * one[entry]) << entry << " x" << scale;
        }
        if (row.w.front() == row.w.back() && row.w.front() == row.w[1]) {
            const double n = static_cast<double>(row.x.size());
            double mean = 0.0, square = 0.0;
            for (const double v : row.x)
                mean += v / n;
            for (const double v : row.x)
                square += (v - mean) * (v - mean) / n;
            EXPECT_NEAR(one[kMeanStatistical], std::sqrt(square / n), 1e-12);
        }
    }
}

TEST(WeightedMean, NothingComputedWithoutPositiveTotalWeight)
{
    for (const auto& data : {std::vector<Measurement>{{1.0, 1.0, 0.1, 0.0}, {2.0, -1.0, 0.1, 0.0}},
                             std::vector<Measurement>{{1.0, 0.0, 0.1, 0.0}}, std::vector<Measurement>{}}) {
        Records r(data);
        WeightedMeanResult res;
        res.fill(1.0);
        WeightedMeanStatistics(r.get(), r.size(), res);
        for (double v : res)
            EXPECT_EQ(v, -777.0);
        RandomGenerator gen;
        WeightedMeanMonteCarlo(gen, r.get(), r.size(), res);   // needs the statistics: does nothing
        for (double v : res)
            EXPECT_EQ(v, -777.0);
        EXPECT_EQ(gen.drawCount(), 0);
    }
}

TEST(WeightedMean, MonteCarloAgreesWithPropagation)
{
    RandomGenerator gen;   // a fresh generator with its start-up seed: reproducible
    Records r({{10.0, 1.0, 0.5, 0.0}, {12.0, 2.0, 0.5, 0.0}, {11.0, 1.5, 0.8, 0.0}, {9.5, 0.5, 0.3, 0.0}});
    WeightedMeanResult res;
    WeightedMeanStatistics(r.get(), r.size(), res);
    WeightedMeanMonteCarlo(gen, r.get(), r.size(), res);
    // 3000 trials: the spread of the trial means estimates the propagated uncertainty within a few
    // percent (relative standard error 1/sqrt(2 * 3000) = 1.3 %), their mean the mean within 3 sigma/sqrt(3000).
    EXPECT_NEAR(res[kMeanInstrumentalMC], res[kMeanInstrumental], 0.05 * res[kMeanInstrumental]);
    EXPECT_NEAR(res[kMonteCarloMean], res[kMean], 3.0 * res[kMeanInstrumental] / std::sqrt(3000.0));
    EXPECT_NEAR(res[kMonteCarloSpread], res[kSpread], 0.1 * res[kSpread]);
    EXPECT_GT(res[kSpreadInstrumentalMC], 0.0);
    // The generator was used: 3000 trials x 4 records x 2 Gaussians (the zero-width weights draw nothing).
    EXPECT_EQ(gen.drawCount(), 3000 * 4 * 12);
}

TEST(WeightedMean, MonteCarloSkipsTrialsWithoutPositiveWeight)
{
    RandomGenerator gen;
    // Weights scattered around 0: about half the trials have no positive total and are left out.
    Records r({{1.0, 0.01, 0.1, 1.0}});
    WeightedMeanResult res;
    WeightedMeanStatistics(r.get(), r.size(), res);
    WeightedMeanMonteCarlo(gen, r.get(), r.size(), res);
    EXPECT_NEAR(res[kMonteCarloMean], 1.0, 0.02);
    EXPECT_NEAR(res[kMeanInstrumentalMC], 0.1, 0.01);
    EXPECT_NEAR(res[kMonteCarloSpread], 0.0, 1e-12);   // one record: every trial spread is 0 but rounding
    EXPECT_NEAR(res[kSpreadInstrumentalMC], 0.0, 1e-12);
}
