#include "transport/Trans2block.h"

#include "options/Options.h"
#include "options/s_ST_option.h"

#include <algorithm>
#include <cmath>

namespace zefo {

void s_distr_stat::Set(double mean_, double sigma_, double a, double b)
{
    mean = mean_;
    sigma = sigma_;
    lower = std::min(a, b);
    upper = std::max(a, b);
}

void s_distr_stat::Widen(double w)
{
    sigma = std::sqrt(sigma * sigma + w * w);
    lower -= w;
    upper += w;
}

bool s_distr_stat::Fill(distribution& d)
{
    if (d.MaxDefined() <= 0.0)
        return false;
    DistributionSummary summary;
    d.FillSummary(summary);
    Set(summary.mean, summary.sigma, summary.low, summary.high);
    return true;
}

namespace {

bool keepsDistribution(int method, bool withDistributions, int index)
{
    switch (index) {
    case Trans2block::kAngleX:
    case Trans2block::kAngleY:
        return method == 0 || method == Trans2block::kFullSetMethod || (method == 1 && withDistributions);
    case Trans2block::kX:
    case Trans2block::kY:
        return method == 0 || (method == 1 && withDistributions);
    case Trans2block::kEnergy:
        return method != Trans2block::kFullSetMethod;
    default:
        return false;
    }
}

} // namespace

Trans2block::Trans2block(int method, int bins, bool withDistributions) : m_method(method)
{
    if (method == kFullSetMethod)
        set.emplace(distrFour::kCoordinateCount, 2, bins);
    for (int i = 0; i < kCoordinates; ++i)
        if (keepsDistribution(method, withDistributions, i))
            distributions[static_cast<std::size_t>(i)].emplace(-1.0, 1.0, bins);
}

Trans2block::Trans2block(const s_ST_option& options, bool withDistributions)
    : Trans2block(options.method, options.NPforST, withDistributions)
{
}

int Trans2block::SetCoordinate(distribution& d, int index)
{
    if (index < 0 || index >= kCoordinates)
        return -1;
    if (HasDistribution(index))
        TakeShapeOf(Distribution(index), d);
    s_distr_stat& record = Statistics(index);
    record.Fill(d);
    if (index == kAngleX && record.upper > kWidestAngleEnd_mrad)
        record.upper = kReplacedAngleEnd_mrad;
    return 1;
}

double TakeShapeOf(distribution& dest, const distribution& source)
{
    if (source.MaxDefined() <= 0.0) {
        dest.Clear();
        return 0.0;
    }
    dest.SetRange(source.Low(), source.High());
    double* values = dest.GetValues();
    for (int i = 0; i <= dest.GetNumberOfBins(); ++i)
        values[i] = std::max(source.InterpolateLinear(dest.GetX(i), false), 0.0);
    dest.ResetStatistics();
    const double integral = dest.IntegralSimpson();
    dest.NormalizeTo(1.0);
    return integral;
}

} // namespace zefo
