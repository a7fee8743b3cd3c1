#include "numerics/distribution.h"

#include "distribution_test_support.h"
#include "numerics/distribution_fourier.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <random>

using namespace zefo;
using test::Gaussian;
using test::MakeDistribution;
using test::SampleDistribution;
using test::ValuesOf;

TEST(FourierTransforms, IndexHelpers)
{
    struct Row {
        int i, n, wrapped;
    } wraps[] = {{-1, 8, 7}, {-17, 8, 7}, {8, 8, 0}, {19, 8, 3}, {5, 8, 5}};
    for (const auto& r : wraps)
        EXPECT_EQ(WrapIndex(r.i, r.n), r.wrapped) << r.i;
    EXPECT_EQ(BitReverse(1, 3), 4);
    EXPECT_EQ(BitReverse(6, 3), 3);
    EXPECT_EQ(BitReverse(0b1011, 4), 0b1101);
    EXPECT_EQ(FloorLog2(0), -1);
    EXPECT_EQ(FloorLog2(1), 0);
    EXPECT_EQ(FloorLog2(64), 6);
    EXPECT_EQ(FloorLog2(100), 6);
    const Complex q = Complex::Divide({1, 2}, {3, -4});   // (1 + 2i) / (3 - 4i) = -0.2 + 0.4i
    EXPECT_NEAR(q.re, -0.2, 1e-15);
    EXPECT_NEAR(q.im, 0.4, 1e-15);
    EXPECT_EQ(Complex::Modulus({3, 4}), 5.0);
}

TEST(FourierTransforms, BitReversePermutationPutsEachValueAtItsReversedIndex)
{
    // Against BitReverse index by index, from the single point to sizes past any fold grid; both element
    // types the transforms permute.
    for (int n = 1; n <= 4096; n *= 2) {
        SCOPED_TRACE(n);
        const int bits = FloorLog2(n);
        std::vector<double> values(static_cast<std::size_t>(n));
        std::vector<Complex> pairs(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            values[static_cast<std::size_t>(i)] = i;
            pairs[static_cast<std::size_t>(i)] = {static_cast<double>(i), -static_cast<double>(i)};
        }
        BitReversePermutation(values.data(), n);
        BitReversePermutation(pairs.data(), n);
        for (int i = 0; i < n; ++i) {
            const auto place = static_cast<std::size_t>(BitReverse(i, bits));
            ASSERT_EQ(values[place], i) << i;
            ASSERT_EQ(pairs[place].re, i) << i;
            ASSERT_EQ(pairs[place].im, -i) << i;
        }
    }
}

TEST(FourierTransforms, SpectrumAndInverseAgreeWithTheDefinition)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    for (int n : {4, 8, 64, 12}) {   // 12: the defining sum for a bin count that is no power of two
        SCOPED_TRACE(n);
        distribution d(0, 1, n);
        for (int i = 0; i <= n; ++i)
            d.SetBin(i, uniform(random));
        std::vector<Complex> spectrum(static_cast<std::size_t>(n));
        d.FourierTransformValues(spectrum.data());
        for (int k = 0; k < n; ++k) {
            std::complex<double> expected = 0.0;
            for (int j = 0; j < n; ++j)   // v(n) does not enter
                expected += d.GetBin(j) * std::polar(1.0, -2.0 * M_PI * j * k / n);
            expected /= n;
            EXPECT_NEAR(spectrum[static_cast<std::size_t>(k)].re, expected.real(), 1e-12) << k;
            EXPECT_NEAR(spectrum[static_cast<std::size_t>(k)].im, expected.imag(), 1e-12) << k;
        }
        // One factor back: the values themselves (scaled by 1 / n).
        const std::vector<double> before = ValuesOf(d);
        d.InverseTransformInto(spectrum.data(), 1);
        for (int j = 0; j < n; ++j)
            EXPECT_NEAR(d.GetBin(j), before[static_cast<std::size_t>(j)] / n, 1e-9) << j;
    }
}

namespace {

// Equal bit for bit, the sign of a zero included.
bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

} // namespace

TEST(FourierTransforms, FoldTransformsAreTheRadixTwoTransformsBitForBit)
{
    // The fold's transforms (bit-reversed samples gathered into the first butterflies, half spectra, the
    // inverse's last block on real parts) against the radix-2 transforms on whole arrays: every value equal
    // bit for bit, for random samples, zeros and spikes (exact zeros in the spectra) at every size a fold
    // grid can take.
    std::mt19937 random(11);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    for (int n = 4; n <= 1024; n *= 2) {
        const std::size_t size = static_cast<std::size_t>(n);
        const TransformTables& tables = TransformTablesOf(n);
        ASSERT_EQ(tables.n, n);
        EXPECT_EQ(&TransformTablesOf(n), &tables);   // made once
        std::vector<double> cosTable(size / 4 + 1), sinTable(size / 4 + 1);
        std::vector<int> powers(static_cast<std::size_t>(FloorLog2(n)) + 1);
        MakeHartleyTables(cosTable.data(), sinTable.data(), powers.data(), n);
        std::vector<Complex> w(size), conjugates(size);
        MakeTwiddleTables(w.data(), conjugates.data(), n);
        for (int kind = 0; kind < 4; ++kind) {
            SCOPED_TRACE(testing::Message() << "n " << n << " kind " << kind);
            std::vector<double> samples(size + 1, 0.0);
            for (std::size_t j = 0; j < size; ++j)
                samples[j] = kind == 0 ? uniform(random) : kind == 1 ? std::max(uniform(random), 0.0)
                                                     : kind == 2 ? (j == size / 3 ? 1.0 : 0.0)
                                                                 : -0.0;
            std::vector<double> work(samples);
            std::vector<Complex> whole(size), half(size / 2 + 1);
            FastHartleyToSpectrum(work.data(), whole.data(), cosTable.data(), sinTable.data(), powers.data(),
                                  n);
            std::vector<double> fastWork(size);
            HalfSpectrumOfSamples(samples.data(), half.data(), fastWork.data(), tables);
            for (std::size_t k = 0; k <= size / 2; ++k) {
                ASSERT_TRUE(sameBits(half[k].re, whole[k].re)) << k;
                ASSERT_TRUE(sameBits(half[k].im, whole[k].im)) << k;
            }
            // A product of spectra as a fold makes it, back to real values centred either way.
            for (std::size_t k = 0; k <= size / 2; ++k)
                half[k] = Complex::Multiply(half[k], Complex::Multiply(half[k], {1.0 - 0.5 * k / n, 0.25}));
            half[0].im = kind == 3 ? -0.0 : half[0].im;
            for (int offset : {0, n / 2}) {
                std::vector<Complex> spectrum(size);
                for (std::size_t k = 0; k < size; ++k)
                    spectrum[k] = k <= size / 2 ? half[k] : Complex::Conjugate(half[size - k]);
                InverseFFT(spectrum.data(), conjugates.data(), n);
                std::vector<Complex> inverseWork(size);
                std::vector<double> out(size);
                RealInverseOfHalfSpectrum(half.data(), inverseWork.data(), out.data(), offset, tables);
                for (int j = 0; j < n; ++j) {
                    const auto from = static_cast<std::size_t>((j + offset) % n);
                    const double expected = spectrum[from].re * (1.0 / n);
                    ASSERT_TRUE(sameBits(out[static_cast<std::size_t>(j)], expected)) << offset << " " << j;
                }
            }
        }
    }
}

TEST(DistributionFold, TwoGaussiansByTransform)
{
    // sigma s at 1 and 2 fold into sigma s sqrt(2), peak 1, at 3. Bin counts that are no power of two
    // are folded on the next power-of-two grid and re-binned.
    for (int n : {64, 256, 100, 48}) {
        SCOPED_TRACE(n);
        const double s = 0.3;
        distribution a(0, 1, n), b(0, 1, n), folded(0, 1, n);
        a.SetGauss(-5 * s, 5 * s, 1.0, s);
        b.SetGauss(-5 * s, 5 * s, 2.0, s);
        distribution* list[] = {&a, &b};
        folded.FoldMany(2, list, 4, false, 0);
        EXPECT_NEAR(folded.Mean(), 3.0, 1e-3);
        EXPECT_NEAR(folded.Sigma(), s * std::sqrt(2.0), 3e-3);
        EXPECT_NEAR(folded.MaxValue(), 1.0, 1e-12);
        EXPECT_NEAR(folded.PeakX(), 3.0, folded.GetStep());
        // The entries are back where they were.
        EXPECT_NEAR(a.GetXMin(), 1 - 5 * s, 1e-12);
        EXPECT_NEAR(b.GetXMax(), 2 + 5 * s, 1e-12);
    }
    // Three entries (an odd count is not re-centred): sigmas add in quadrature, means add.
    distribution a(0, 1, 128), b(0, 1, 128), c(0, 1, 128), folded(0, 1, 128);
    a.SetGauss(-2, 2, 0.5, 0.4);
    b.SetGauss(-3, 3, -1.0, 0.6);
    c.SetGauss(-1, 1, 4.0, 0.2);
    distribution* list[] = {&a, &b, nullptr, &c};
    folded.FoldMany(4, list, 3, false, 0);
    EXPECT_NEAR(folded.Mean(), 3.5, 2e-3);
    EXPECT_NEAR(folded.Sigma(), std::sqrt(0.16 + 0.36 + 0.04), 5e-3);
}

TEST(DistributionFold, NarrowEntriesOnlyShift)
{
    distribution wide = SampleDistribution(-2, 2, 64, [](double x) { return Gaussian(x, 0.0, 0.5); });
    distribution narrow =
        SampleDistribution(4.999, 5.001, 64, [](double x) { return Gaussian(x, 5.0, 1e-4); });
    const std::vector<double> before = ValuesOf(wide);
    distribution* list[] = {&wide, &narrow};
    distribution folded(0, 1, 64);
    folded.FoldMany(2, list, 1, false, 0);
    EXPECT_NEAR(folded.Mean(), 5.0, 1e-9);
    EXPECT_NEAR(folded.GetXMin(), 3.0, 1e-9);
    EXPECT_NEAR(folded.GetXMax(), 7.0, 1e-9);
    EXPECT_EQ(ValuesOf(folded), before);

    // A falling entry is folded as its rising mirror and stays turned around.
    distribution falling = SampleDistribution(2, -2, 64, [](double x) { return Gaussian(x, 0.0, 0.5); });
    distribution* single[] = {&falling};
    folded.FoldMany(1, single, 1, false, 0);
    EXPECT_LT(falling.GetXMin(), falling.GetXMax());
    EXPECT_NEAR(folded.Mean(), 0.0, 1e-9);
}

TEST(DistributionFold, FoldIntoOneOfTheEntries)
{
    distribution a(0, 1, 64), b(0, 1, 64);
    a.SetGauss(-2, 2, 1.0, 0.4);
    b.SetGauss(-2, 2, 1.0, 0.4);
    distribution* list[] = {&a, &b};
    a.FoldMany(2, list, 4, false, 0);
    EXPECT_NEAR(a.Mean(), 2.0, 1e-3);
    EXPECT_NEAR(a.Sigma(), 0.4 * std::sqrt(2.0), 3e-3);
}

TEST(DistributionFold, ModesKeepOrDropSmallValues)
{
    // A single positive point gets tails before the fold instead of vanishing between grid points.
    distribution spike = MakeDistribution(0, 4, {0, 0, 1, 0, 0});
    distribution g(0, 1, 64);
    g.SetGauss(-3, 3, 0.0, 1.0);
    distribution* list[] = {&spike, &g};
    distribution folded(0, 1, 64);
    folded.FoldMany(2, list, 1, false, 0);
    EXPECT_NEAR(spike.GetBin(1), 1.0 / 3, 1e-15);   // the tails stay on the entry
    EXPECT_NEAR(folded.MaxValue(), 1.0, 1e-12);
    EXPECT_GT(folded.Sigma(), 1.0);

    // Mode 0 sets the far tails (below 1e-12 of the peak) to 0, mode 1 keeps them (the transform fold
    // itself, on the grid FoldMany would lay: the sum of the centred ranges).
    distribution a(0, 1, 64), b(0, 1, 64);
    a.SetGauss(-8, 8, 0.0, 1.0);
    b.SetGauss(-8, 8, 0.0, 1.0);
    distribution* pair[] = {&a, &b};
    distribution dropped(-16, 16, 64), kept(-16, 16, 64);
    dropped.FoldManyByTransform(2, pair, 4, false, 0);
    kept.FoldManyByTransform(2, pair, 4, false, 1);
    EXPECT_NEAR(kept.Mean(), 0.0, 1e-9);
    const auto tiny = [](const distribution& d) {
        const double* v = d.GetValues();
        return std::count_if(v, v + d.GetNumberOfBins() + 1,
                             [](double y) { return y != 0.0 && std::fabs(y) < 1e-12; });
    };
    EXPECT_EQ(tiny(dropped), 0);
    EXPECT_GT(tiny(kept), 0);
}

TEST(DistributionFold, DirectPairMatchesTheTransform)
{
    const double s = 0.3;
    distribution a(0, 1, 64), b(0, 1, 64), direct(0, 1, 64), transform(0, 1, 64);
    a.SetGauss(-5 * s, 5 * s, 1.0, s);
    b.SetGauss(-5 * s, 5 * s, 2.0, s);
    distribution* pair[] = {&a, &b};
    direct.FoldPair(pair, 3, false, 0);
    transform.FoldMany(2, pair, 3, false, 0);
    EXPECT_NEAR(direct.Mean(), 3.0, 1e-3);
    EXPECT_NEAR(direct.Sigma(), s * std::sqrt(2.0), 3e-3);
    EXPECT_NEAR(direct.MaxValue(), 1.0, 1e-12);
    for (double x = 2.0; x <= 4.0; x += 0.1)
        EXPECT_NEAR(direct.Interpolate(x, 3, false), transform.Interpolate(x, 3, false), 0.01) << x;

    // One entry missing: the other, in place.
    distribution* one[] = {nullptr, &a};
    direct.FoldPair(one, 3, false, 0);
    EXPECT_NEAR(direct.Mean(), 1.0, 1e-9);
    EXPECT_EQ(direct.GetNumberOfBins(), 64);
}

TEST(DistributionFold, VariableGauss)
{
    distribution d = MakeDistribution(0, 8, {0, 0, 0, 0, 2, 0, 0, 0, 0});
    const std::vector<double> before = ValuesOf(d);
    const std::vector<double> small(9, 0.5);   // below the step: nothing happens
    d.FoldWithVariableGauss(small.data(), nullptr, false);
    EXPECT_EQ(ValuesOf(d), before);

    // One point spread by its own sigma: the sum of values is kept, centred on the point.
    const std::vector<double> sigmas(9, 1.5);
    distribution spread = d;
    spread.FoldWithVariableGauss(sigmas.data(), nullptr, false);
    EXPECT_NEAR(spread.Sum(), 2.0, 1e-12);
    EXPECT_NEAR(spread.Mean(), 4.0, 1e-9);
    EXPECT_NEAR(spread.GetXMin(), 4 - 6.0, 1e-12);
    EXPECT_NEAR(spread.GetXMax(), 4 + 6.0, 1e-12);
    EXPECT_NEAR(spread.Sigma(), 1.5, 0.05);

    // One-sided: -3 left sigmas .. +1 right sigma.
    distribution oneSided = d;
    oneSided.FoldWithVariableGauss(sigmas.data(), nullptr, true);
    EXPECT_NEAR(oneSided.GetXMin(), 4 - 4.5, 1e-12);
    EXPECT_NEAR(oneSided.GetXMax(), 4 + 1.5, 1e-12);
    // With right sigmas the spread is asymmetric.
    const std::vector<double> right(9, 3.0);
    distribution asymmetric = d;
    asymmetric.FoldWithVariableGauss(sigmas.data(), right.data(), false);
    EXPECT_NEAR(asymmetric.GetXMax(), 4 + 12.0, 1e-12);
    EXPECT_GT(asymmetric.Mean(), 4.5);
}

TEST(DistributionFold, VariableGaussIsTheSumOfEveryPointsGaussian)
{
    // The long way: every positive point's Gaussian laid on n intervals as a distribution of its own
    // (SetAsymmetricGauss with normalised halves, or SetGauss), their sum with the points' values as
    // weights (SumOf, straight lines). The fold makes only the Gaussians' points it needs: the values must
    // be those of the long way bit for bit, with sigmas from below a step to wider than the range, one-
    // and two-sided, points of zero weight and a falling range among them.
    std::mt19937 random(5);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    for (int n : {16, 64, 65}) {
        for (int kind = 0; kind < 6; ++kind) {
            SCOPED_TRACE(testing::Message() << "n " << n << " kind " << kind);
            const bool falling = kind == 5;
            const auto value = [&](double x) { return x > 14.0 && x < 25.0 ? uniform(random) : 0.0; };
            distribution d = SampleDistribution(falling ? 30.0 : 10.0, falling ? 10.0 : 30.0, n, value);
            const double step = std::fabs(d.GetStep());
            std::vector<double> left(static_cast<std::size_t>(n) + 1), right(left.size());
            for (std::size_t i = 0; i < left.size(); ++i) {
                left[i] = (kind == 4 ? 40.0 : 3.0) * step * uniform(random);
                right[i] = -(kind == 4 ? 0.5 : 4.0) * step * uniform(random);   // the magnitude counts
            }
            const bool asymmetric = kind % 2 == 1, oneSided = kind == 2 || kind == 3;

            distribution longWay = d;
            std::vector<distribution> spreads;
            spreads.reserve(left.size());
            std::vector<distribution*> list(left.size(), nullptr);
            const std::vector<double> weights = ValuesOf(d);
            for (int i = 0; i <= n; ++i) {
                const auto at = static_cast<std::size_t>(i);
                if (weights[at] <= 0.0)
                    continue;
                const double l = std::max(std::fabs(left[at]), step / 2.0);
                const double r = std::max(std::fabs(asymmetric ? right[at] : left[at]), step / 2.0);
                spreads.emplace_back(0.0, 1.0, n);
                const double from = oneSided ? -3.0 * l : -4.0 * l, to = oneSided ? r : 4.0 * r;
                if (asymmetric)
                    spreads.back().SetAsymmetricGauss(from, to, d.GetX(i), l, r, true);
                else
                    spreads.back().SetGauss(from, to, d.GetX(i), l);
                list[at] = &spreads.back();
            }
            longWay.SumOf(n + 1, list.data(), 2, false, weights.data(), 0);

            d.FoldWithVariableGauss(left.data(), asymmetric ? right.data() : nullptr, oneSided);
            ASSERT_EQ(d.GetNumberOfBins(), longWay.GetNumberOfBins());
            EXPECT_TRUE(sameBits(d.GetXMin(), longWay.GetXMin()));
            EXPECT_TRUE(sameBits(d.GetXMax(), longWay.GetXMax()));
            for (int i = 0; i <= n; ++i)
                ASSERT_TRUE(sameBits(d.GetBin(i), longWay.GetBin(i))) << i;
            EXPECT_GT(d.Sum(), 0.0);
        }
    }
}
