#include "numerics/distribution2P.h"

#include "numerics/random_numbers.h"

#include <algorithm>
#include <vector>

namespace zefo {

distribution2P::distribution2P(int n) : distribution2(0.0, 1.0, n, "prob", "unit") {}

distribution2P::distribution2P(int n, double a, double b, int order, bool logFlag, distribution& source)
    : distribution2P(n)
{
    Setup(a, b, order, logFlag, source);
}

void distribution2P::setInverse(double* cumulative, double low, double high, int order, bool logFlag)
{
    const int n = GetNumberOfBins();
    m_low = low;
    m_high = high;
    m_order = order;
    m_log = logFlag;
    // The running integral divided by its end value (which is its maximum); an empty spectrum stays 0.
    const double total = *std::max_element(cumulative, cumulative + n + 1);
    if (total > 0.0)
        for (int j = 0; j <= n; ++j)
            cumulative[j] /= total;
    const double step = (high - low) / n;
    for (int j = 0; j <= n; ++j)
        SetPoint(j, cumulative[j], low + j * step);
    SyncRange();
}

namespace {
struct Span {
    double low, high;
};
// [min(a, b), max(a, b)]; equal ends become [a, a + 1].
Span orderedSpan(double a, double b)
{
    const double low = std::min(a, b), high = std::max(a, b);
    return {low, high == low ? low + 1.0 : high};
}

// A zeroed buffer of n + 1 running sums, reused by every set-up of the thread: samplers rebuilt once per
// Monte Carlo event allocate nothing.
std::vector<double>& runningSums(int n)
{
    thread_local std::vector<double> sums;
    sums.assign(static_cast<std::size_t>(n) + 1, 0.0);
    return sums;
}

// C(0) = 0, C(i) = C(i-1) + (f(x(i-1)) + f(x(i))) / 2 at the n + 1 bin positions of the span: the running
// integral in trapezoids, without the bin width (it cancels in the normalisation).
template <typename Value>
std::vector<double>& runningTrapezoids(int n, Span span, Value value)
{
    const double step = (span.high - span.low) / n;
    std::vector<double>& C = runningSums(n);
    double previous = value(span.low);
    for (int i = 1; i <= n; ++i) {
        const double f = value(span.low + i * step);
        C[i] = C[i - 1] + (previous + f) / 2.0;
        previous = f;
    }
    return C;
}
} // namespace

void distribution2P::Setup(double a, double b, int order, bool logFlag, distribution& source)
{
    const Span span = orderedSpan(a, b);
    std::vector<double>& C = runningTrapezoids(GetNumberOfBins(), span, [&](double x) {
        return source.ValueAtClamped(x, order, logFlag, true);
    });
    setInverse(C.data(), span.low, span.high, order, logFlag);
}

void distribution2P::SetupFromTabulated(double a, double b, int order, bool logFlag, distribution2& source)
{
    const Span span = orderedSpan(a, b);
    std::vector<double>& C = runningTrapezoids(GetNumberOfBins(), span, [&](double x) {
        return source.ValueAtOrEdge(x, order, logFlag, true);
    });
    setInverse(C.data(), span.low, span.high, order, logFlag);
}

void distribution2P::SetupFromBins(int order, bool logFlag, const distribution& source)
{
    const int n = GetNumberOfBins();
    const int available = std::min(n, source.GetNumberOfBins());
    std::vector<double>& C = runningSums(n);
    for (int i = 1; i <= n; ++i)
        C[i] = C[i - 1] + (i <= available ? source.GetBin(i) : 0.0);
    setInverse(C.data(), 0.0, n, order, logFlag);
}

double distribution2P::Quantile(double u) { return InterpolateAt(u, m_order, m_log, false); }

double distribution2P::Sample(RandomGenerator& gen) { return Quantile(UniformRandom(gen)); }

} // namespace zefo
