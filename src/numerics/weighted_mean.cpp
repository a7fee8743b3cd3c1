#include "numerics/weighted_mean.h"
#include "base/missing_value.h"

#include "numerics/random_numbers.h"

#include <cmath>

namespace zefo {

void WeightedMeanStatistics(Measurement* const* records, int n, WeightedMeanResult& result)
{
    result.fill(kMissingValue);
    if (n < 1)
        return;
    double W = 0.0;
    double sumWX = 0.0;
    for (int i = 0; i < n; ++i) {
        W += records[i]->w;
        sumWX += records[i]->w * records[i]->x;
    }
    if (!(W > 0.0))
        return;
    const double mean = sumWX / W;

    // First-order error propagation with d_i = <X> - x_i.
    double sumWD2 = 0.0;
    double sumW2 = 0.0;
    double sumMeanInstr = 0.0;
    double sumSpreadStat = 0.0;
    for (int i = 0; i < n; ++i) {
        Measurement& r = *records[i];
        const double d = mean - r.x;
        r.trialWeight = r.w / W;
        sumWD2 += r.w * d * d;
        sumW2 += r.w * r.w;
        sumMeanInstr += (r.dx * r.w) * (r.dx * r.w) + (d * r.dw) * (d * r.dw);
        const double dwW = d * r.w / W;
        sumSpreadStat += dwW * dwW;
    }
    const double spread = std::sqrt(sumWD2 / W);
    double sumSpreadInstr = 0.0;
    double sumSpreadInstrWeights = 0.0;
    for (int i = 0; i < n; ++i) {
        const Measurement& r = *records[i];
        const double d = mean - r.x;
        const double dwW = d * r.w / W;
        sumSpreadInstr += r.dx * r.dx * dwW * dwW;
        const double t = (d * d - spread * spread) * r.dw;
        sumSpreadInstrWeights += t * t;
    }
    sumSpreadInstr += sumSpreadInstrWeights / ((2.0 * W) * (2.0 * W));

    result[kMean] = mean;
    result[kSpread] = spread;
    // The statistical uncertainties propagate the spread of the sample itself, as if every value carried
    // Sig(X) as its uncertainty: Sig sqrt(sum w^2) / W for the mean (Sig / sqrt(N) for equal weights) and
    // sqrt(sum (d w / W)^2) for the spread. They carry the unit of X.
    result[kMeanStatistical] = (sumW2 == 0.0) ? 0.0 : spread * std::sqrt(sumW2) / W;
    result[kMeanInstrumental] = (sumMeanInstr > 0.0) ? std::sqrt(sumMeanInstr) / W : 0.0;
    result[kSpreadStatistical] = (spread > 0.0 && sumSpreadStat > 0.0) ? std::sqrt(sumSpreadStat) : 0.0;
    result[kSpreadInstrumental] =
        (spread > 0.0 && sumSpreadInstr > 0.0) ? std::sqrt(sumSpreadInstr) / spread : 0.0;
}

void WeightedMeanMonteCarlo(RandomGenerator& gen, Measurement* const* records, int n,
                            WeightedMeanResult& result)
{
    if (result[kMean] == kMissingValue || result[kSpread] == kMissingValue)
        return;
    // Only trials with a positive total weight are kept.
    std::array<double, kWeightedMeanTrials> means;
    std::array<double, kWeightedMeanTrials> spreads;
    int count = 0;
    for (int trial = 0; trial < kWeightedMeanTrials; ++trial) {
        double Wt = 0.0;
        double sumWX = 0.0;
        for (int i = 0; i < n; ++i) {
            Measurement& r = *records[i];
            r.trialValue = GaussRandom(gen, r.x, r.dx);
            r.trialWeight = GaussRandom(gen, r.w, r.dw);
            Wt += r.trialWeight;
            sumWX += r.trialWeight * r.trialValue;
        }
        if (!(Wt > 0.0))
            continue;
        const double m = sumWX / Wt;
        double sum = 0.0;
        for (int i = 0; i < n; ++i) {
            const double d = m - records[i]->trialValue;
            sum += d * d * records[i]->trialWeight;
        }
        means[count] = m;
        spreads[count] = (sum > 0.0) ? std::sqrt(sum / Wt) : 0.0;
        ++count;
    }
    if (count == 0)
        return;

    auto meanAndDeviation = [count](const std::array<double, kWeightedMeanTrials>& v, double& mean,
                                    double& deviation) {
        double sum = 0.0;
        for (int i = 0; i < count; ++i)
            sum += v[i];
        mean = sum / count;
        double sq = 0.0;
        for (int i = 0; i < count; ++i)
            sq += (mean - v[i]) * (mean - v[i]);
        deviation = (sq == 0.0) ? 0.0 : std::sqrt(sq / count);
    };
    meanAndDeviation(means, result[kMonteCarloMean], result[kMeanInstrumentalMC]);
    meanAndDeviation(spreads, result[kMonteCarloSpread], result[kSpreadInstrumentalMC]);
}

} // namespace zefo
