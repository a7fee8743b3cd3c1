#pragma once
// Composite Simpson rule for the tests' own integrals of closed-form integrands (independent of the
// program's quadratures): f over [a, b] in n intervals (n even).
namespace zefo::test {

template <class F>
double Simpson(F f, double a, double b, int n = 2000)
{
    const double h = (b - a) / n;
    double sum = f(a) + f(b);
    for (int i = 1; i < n; ++i)
        sum += (i % 2 ? 4.0 : 2.0) * f(a + i * h);
    return sum * h / 3.0;
}

} // namespace zefo::test
