#pragma once
// How well a model meets measured values, point by point: the number of points compared, the sum of
// (model - data)^2 / data and the mean |log10 model - log10 data|. Both values must be positive.
#include <cmath>

namespace zefo {

struct ModelDataComparison {
    int count = 0;
    double chi2 = 0.0;
    double logDif = 0.0;   // sum of |log10 model - log10 data|
    void add(double model, double data)
    {
        ++count;
        chi2 += (model - data) * (model - data) / data;
        logDif += std::fabs(std::log10(model) - std::log10(data));
    }
    double meanLogDif() const { return count > 0 ? logDif / count : 0.0; }
};

} // namespace zefo
