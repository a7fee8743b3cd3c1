/*
 * Converts between axis values and fractions of the axis box, for linear and logarithmic axes.
 * SetRanges and the two toggles all go through setX and setY, which separate equal limits and, for
 * a logarithmic axis, save the linear pair before turning it into log10 limits. The conversions
 * work on those stored limits, so on a logarithmic axis they take the log10 of a value first,
 * while the inverse functions return the stored log10 and not the value itself.
 */
#include "plot/PlotScale.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace zefo {

namespace {

// Logarithmic limits: non-positive ones replaced, then log10, the top a tenth of the span higher.
void toLogLimits(double& low, double& high)
{
    if (high <= 0.0)
        high = 1.0;
    if (low <= 0.0)
        low = high * 0.001;
    low = std::log10(low);
    // low is already a log10 here, so the line above has to come first. Limits 1 and 1000 become 0
    // and 3.3: the span of 3 plus a tenth of it.
    high = 1.1 * std::log10(high) - 0.1 * low;
}

double clamp01(double f) { return std::clamp(f, 0.0, 1.0); }

} // namespace

void PlotScale::SetRanges(double xFirst, double xSecond, double yFirst, double ySecond, int xLogFlag,
                          int yLogFlag)
{
    setX(xFirst, xSecond, xLogFlag);
    setY(yFirst, ySecond, yLogFlag);
}

void PlotScale::setX(double first, double second, int logFlag)
{
    x0 = first;
    x1 = second;
    // toLogLimits takes the second limit as the upper one, so the pair is ordered before it gets
    // there.
    if (logFlag && x0 > x1)
        std::swap(x0, x1);
    if (x0 == x1)
        x1 += 1.0;
    if (logFlag) {
        // Saved before toLogLimits overwrites them, so a limit <= 0 is kept as it was given.
        xKeep0 = x0;
        xKeep1 = x1;
        toLogLimits(x0, x1);
    }
    xLog = logFlag ? 1 : 0;
}

void PlotScale::setY(double first, double second, int logFlag)
{
    y0 = std::min(first, second);
    y1 = std::max(first, second);
    if (y0 == y1)
        y1 += 1.0;
    if (logFlag) {
        yKeep0 = y0;
        yKeep1 = y1;
        toLogLimits(y0, y1);
    }
    yLog = logFlag ? 1 : 0;
}

double PlotScale::XFraction(double value) const
{
    // A mirrored logarithmic axis (inverted after it was set) still has its lower limit at min(x0, x1).
    const double low = std::min(x0, x1), high = std::max(x0, x1);
    // The floor at 10 to the low limit keeps zero and negative values away from log10.
    if (xLog)
        value = std::log10(std::max(value, std::pow(10.0, low)));
    value = std::clamp(value, low, high);
    const double f = (value - low) / (high - low);
    return x1 < x0 ? 1.0 - f : f;
}

double PlotScale::YFraction(double value) const
{
    if (yLog)
        value = std::log10(std::max(value, std::pow(10.0, y0)));
    value = std::clamp(value, y0, y1);
    return (value - y0) / (y1 - y0);
}

double PlotScale::XFractionUnclamped(double value) const
{
    const double low = std::min(x0, x1), high = std::max(x0, x1);
    if (xLog)
        value = value > 0.0 ? std::log10(value) : -HUGE_VAL;
    const double f = (value - low) / (high - low);
    return x1 < x0 ? 1.0 - f : f;
}

double PlotScale::YFractionUnclamped(double value) const
{
    if (yLog)
        value = value > 0.0 ? std::log10(value) : -HUGE_VAL;
    return (value - y0) / (y1 - y0);
}

double PlotScale::XLow() const
{
    const double low = std::min(x0, x1);
    return xLog ? std::pow(10.0, low) : low;
}

double PlotScale::XHigh() const
{
    const double high = std::max(x0, x1);
    return xLog ? std::pow(10.0, high) : high;
}

double PlotScale::XSpan() const { return std::fabs(x1 - x0); }

double PlotScale::XFromFractionUnclamped(double f) const
{
    // The inverse of the x fraction: x0 = 10, x1 = 0 and f = 0.8 give 0 + 10 * 0.2 = 2, and
    // XFraction(2) is 0.8 again.
    return std::min(x0, x1) + std::fabs(x1 - x0) * (x1 < x0 ? 1.0 - f : f);
}

double PlotScale::YFromFractionUnclamped(double f) const { return y0 + std::fabs(y1 - y0) * f; }

double PlotScale::XFromFraction(double f) const { return XFromFractionUnclamped(clamp01(f)); }

double PlotScale::YFromFraction(double f) const { return YFromFractionUnclamped(clamp01(f)); }

void PlotScale::ToggleXLog()
{
    if (xLog)
        setX(xKeep0, xKeep1, 0);
    else
        setX(x0, x1, 1);
}

void PlotScale::ToggleYLog()
{
    if (yLog)
        setY(yKeep0, yKeep1, 0);
    else
        setY(y0, y1, 1);
}

void PlotScale::InvertX() { std::swap(x0, x1); }

bool PlotScale::Contains(double x, double y) const { return x0 <= x && x <= x1 && y0 <= y && y <= y1; }

double PlotScale::YSpan() const { return std::fabs(y1 - y0); }

} // namespace zefo
