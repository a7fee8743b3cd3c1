#include "nucdata/Extrapolation.h"

#include "base/number_text.h"

#include <algorithm>
#include <cmath>

namespace zefo {

Extrapolation::Extrapolation(int count, const double xs[], const double ys[], const double errors[])
    : x(xs, xs + std::max(count, 0)), y(ys, ys + std::max(count, 0)), w(std::max(count, 0), 1.0), n(count)
{
    bool usable = errors != nullptr;
    for (int i = 0; usable && i < n; ++i)
        usable = errors[i] != 0.0 && errors[i] != kMissingValue;
    W = n;
    if (usable) {
        W = 0.0;
        for (int i = 0; i < n; ++i) {
            w[i] = 1.0 / (errors[i] * errors[i]);
            W += w[i];
        }
    }
    sigma0 = W > 0.0 ? std::sqrt(n / W) : 0.0;
}

int Extrapolation::Fit()
{
    Sx = Sy = Sxy = Sxx = Syy = 0.0;
    for (int i = 0; i < n; ++i) {
        Sx += w[i] * x[i];
        Sy += w[i] * y[i];
        Sxy += w[i] * x[i] * y[i];
        Sxx += w[i] * x[i] * x[i];
        Syy += w[i] * y[i] * y[i];
    }
    if (n < 1 || W <= 0.0)
        return -1;
    meanX = Sx / W;
    meanY = Sy / W;
    meanXY = Sxy / W;
    meanXX = Sxx / W;
    meanYY = Syy / W;
    // Second moments summed about the means (rather than S_xx - S_x^2 / W, which cancels).
    Vxx = Vxy = Vyy = 0.0;
    for (int i = 0; i < n; ++i) {
        const double dx = x[i] - meanX;
        const double dy = y[i] - meanY;
        Vxx += w[i] * dx * dx;
        Vxy += w[i] * dx * dy;
        Vyy += w[i] * dy * dy;
    }
    vxx = Vxx / W;
    if (std::fabs(vxx) < 1e-40)
        return -1;
    vxy = Vxy / W;
    vyy = Vyy / W;
    if (std::fabs(vyy) < 1e-40)
        return -1;

    a = vxy / vxx;
    b = meanY - a * meanX;
    sigma_a = sigma0 / std::sqrt(n * vxx);
    sigma_b = std::sqrt(meanXX) * sigma_a;
    rho = meanXX > 0.0 ? -meanX / std::sqrt(meanXX) : 0.0;
    r = vxy / std::sqrt(vxx * vyy);

    S = 0.0;
    for (int i = 0; i < n; ++i) {
        const double d = y[i] - (a * x[i] + b);
        S += w[i] * d * d;
    }
    chi = std::sqrt(S / std::max(n - 2, 1));
    fitted = 1;
    return 1;
}

double Extrapolation::Evaluate(double at, double& error) const
{
    if (!fitted)
        return kMissingValue;
    const double spread = (at - meanX) * sigma0;
    error = std::sqrt(spread * spread / (n * vxx) + sigma0 * sigma0 / n);
    return a * at + b;
}

int FitSlopeThroughPoint(const double x[], const double y[], double fitted[], double parameters[2], int n,
                         double& relativeRms_percent, double& rms)
{
    const double intercept = parameters[0];
    double sumWeights = 0.0, sumWeightedSlopes = 0.0;
    for (int i = 0; i < n; ++i) {
        if (std::fabs(x[i]) < 1e-10)
            continue;
        const double weight = std::sqrt(std::fabs(x[i]));
        sumWeights += weight;
        sumWeightedSlopes += weight * (y[i] - intercept) / x[i];
    }
    const double slope = sumWeights > 0.0 ? sumWeightedSlopes / sumWeights : 0.0;
    parameters[1] = slope;

    double sumRelative = 0.0, sumSquares = 0.0;
    for (int i = 0; i < n; ++i) {
        const double line = intercept + slope * x[i];
        if (fitted)
            fitted[i] = line;
        const double d = y[i] - line;
        const double relative = y[i] != 0.0 ? d / y[i] : 0.0;
        sumRelative += relative * relative;
        sumSquares += d * d;
    }
    relativeRms_percent = n > 0 ? std::sqrt(sumRelative / n) * 100.0 : 0.0;
    rms = n > 0 ? std::sqrt(sumSquares / n) : 0.0;
    return 1;
}

} // namespace zefo
