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
    EXPECT_EQ(res[kMeanStatistical], 1.0);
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
        EXPECT_NEAR(res[kSpreadStatistical], std::sqrt(0.5625 + 0.5625) / std::sqrt(3.0), 1e-15);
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
