// Isomeric gamma rays of the calculated fragments: which rays count, the detector resolution, the
// spectrum's lines and reference level, and the ".gamma" text.
#include "resultplots/isomer_gamma.h"

#include "session/Session.h"
#include "support/nuclear_data_fixture.h"
#include "support/test_support.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/Ccalc.h"
#include "transport/Cisomer.h"
#include "transport/s_gamma_detector.h"
#include "transport/transport_in_force.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

using namespace zefo;

namespace {

// 178Hf with three lines (records 1..3), 180Ta with one (record 4); every gamma counted.
class IsomerGamma : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The records' positions matter: isomer() refers to them by number starting at 1. The
        // first number carries A and Z in its leading digits, so 178720001 belongs to A 178, Z 72.
        ASSERT_TRUE(test::InstallIsomerTable(m_dir / "isomer.dbf", {test::IsomerRecord(178720000, "1000", "50", "10", "80"),
                                                                    test::IsomerRecord(178720001, "500", "50", "10", "40"),
                                                                    test::IsomerRecord(178720002, "200", "50", "2", "100"),
                                                                    test::IsomerRecord(180730000, "100", "10", "0.5", "100")}));
        // m_detector is a reference, so these settings land in the object GlobalGammaDetector()
        // returns, the same one isomer() hands to each Cisomer.
        m_detector.UseEnergy = 0;
        m_detector.UseGeom = 0;
    }
    // Adds a calculated nucleus with its total rate. The store takes ownership, and the rate set
    // here is what the rays of a matching isomer report as fragmentRate_pps.
    void store(int Z, int N, double rate)
    {
        auto f = std::make_unique<Ccalc>(Z, N);
        f->SetValue(Ccalc::kRateAllReactions, rate);
        CalculatedFragments().fragments.push_back(std::move(f));
    }
    // Adds an isomer covering count table records from first on. It borrows the table by raw
    // pointer, so SetUp must have installed the table before.
    void isomer(int Z, int N, int first, int count)
    {
        CalculatedFragments().isomers.push_back(std::make_unique<Cisomer>(
            Global().nuclear.isomerTable.get(), m_detector, Celement(Z, N, 0, 0), first, count, 100.0));
    }
    ScopedSession m_state;
    test::TempDir m_dir;
    s_gamma_detector& m_detector = GlobalGammaDetector();
};

} // namespace

TEST(IsomerGammaSigma, DetectorResolution)
{
    const struct { double energy_keV, sigma_keV; } rows[] = {
        {1000.0, 0.95633}, {10.0, 0.64326}, {0.0, 0.6401}, {-3000.0, 0.1},   // the floor acts below -1709 keV
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.energy_keV);
        EXPECT_NEAR(IsomerGammaSigma_keV(row.energy_keV), row.sigma_keV, 5e-6);   // quoted to five decimals
    }
}

TEST_F(IsomerGamma, RaysOfCalculatedNucleiShareTheirRate)
{
    store(72, 106, 40.0);
    isomer(72, 106, 1, 2);   // two isomers of one calculated nucleus
    isomer(72, 106, 3, 1);
    isomer(73, 107, 4, 1);   // 180Ta was not calculated
    const auto rays = CountedIsomerRays(CalculatedFragments(), nullptr);
    // Two lines from the first isomer and one from the second; the 180Ta isomer adds nothing while
    // no fragment with its Z and N is in the store.
    ASSERT_EQ(rays.size(), 3u);
    for (const auto& ray : rays) {
        EXPECT_EQ(ray.fragmentRate_pps, 40.0);
        EXPECT_EQ(ray.A, 178);
        EXPECT_EQ(ray.Z, 72);
        EXPECT_EQ(ray.name, "178Hf");
    }
    // Rays come in the order of the stored isomers: index 0 is record 1, and index 2 is the second
    // isomer's single line, record 3.
    EXPECT_EQ(rays[0].energy_keV, 1000.0);
    EXPECT_EQ(rays[2].energy_keV, 200.0);

    // A filter keeps its nucleus's rays only.
    store(73, 107, 5.0);
    // The 180Ta isomer was stored before its fragment and counts now, so isomers and fragments are
    // matched when the rays are asked for, not when they are added.
    const Celement ta180(73, 107, 0, 0);
    const auto filtered = CountedIsomerRays(CalculatedFragments(), &ta180);
    ASSERT_EQ(filtered.size(), 1u);
    EXPECT_EQ(filtered[0].fragmentRate_pps, 5.0);
}

TEST_F(IsomerGamma, SpectrumLinesAndReference)
{
    store(72, 106, 40.0);
    isomer(72, 106, 1, 3);
    const auto rays = CountedIsomerRays(CalculatedFragments(), nullptr);
    m_detector.gate = 20.0;
    m_detector.GammaPerFragment = 2.0;
    const double runningSum = 1000.0;
    std::vector<int> steps;
    const IsomerGammaSpectrum spectrum =
        BuildIsomerGammaSpectrum(rays, m_detector, runningSum, [&steps](int p) { steps.push_back(p); });
    ASSERT_EQ(spectrum.curves.size(), 4u);
    // Progress is the ray's index over four curves, reference included: 0/4, 1/4 and 2/4. The
    // reference reports no step of its own.
    EXPECT_EQ(steps, (std::vector<int>{0, 25, 50}));
    double G = 0.0;
    for (std::size_t t = 0; t < rays.size(); ++t) {
        SCOPED_TRACE(t);
        const double rate = rays[t].product * 40.0;
        G += rate;
        const double sigma = IsomerGammaSigma_keV(rays[t].energy_keV);
        // The curves peak at 1, so the weight carries the height of a Gaussian whose area is the
        // gamma rate.
        EXPECT_NEAR(spectrum.weights[t], rate / std::sqrt(2.0 * std::numbers::pi) / sigma, 1e-12 * rate);
        const distribution& d = spectrum.curves[t];
        // 32 bins across 12 sigma put the gamma energy exactly on point 16. A plain Gaussian would
        // still be about 1.5e-8 at 6 sigma, hence the separate check of both ends.
        EXPECT_EQ(d.GetNumberOfBins(), 32);
        EXPECT_NEAR(d.GetXMin(), rays[t].energy_keV - 6.0 * sigma, 1e-9);
        EXPECT_NEAR(d.GetXMax(), rays[t].energy_keV + 6.0 * sigma, 1e-9);
        EXPECT_NEAR(d.GetBin(16), 1.0, 1e-12);          // the peak at the gamma energy
        EXPECT_LT(d.GetBin(0), 1e-17);                  // the ends pushed down to nothing
        EXPECT_LT(d.GetBin(32), 1e-17);
    }
    EXPECT_NEAR(spectrum.gammaRate, G, 1e-12 * G);
    EXPECT_EQ(spectrum.labels[0], "$178$Hf: 1000");   // the plot-label form of the name
    EXPECT_EQ(spectrum.labels.back(), "  reference");
    EXPECT_EQ(spectrum.weights.back(), 1.0);
    // With both detector factors off the efficiency is 100 %: a flat level over 0..4000 keV.
    const double level = runningSum * 2.0 * 0.00025 * 20.0 * 1e-6 * 100.0;
    const distribution& reference = spectrum.curves.back();
    EXPECT_EQ(reference.GetNumberOfBins(), 500);
    // The level works out to 1000 x 2 x 0.00025 x 20 x 1e-6 x 100 = 0.001, and over 4000 keV to a
    // rate of 4. One bin of 500 is 0.2 %, which sets the tolerance below.
    EXPECT_NEAR(reference.GetBin(250), level, 1e-15);
    EXPECT_NEAR(spectrum.referenceRate, level * 4000.0, 2e-3 * level * 4000.0);   // the last bin is dropped
    // The reference's weight of 1 is a plain factor, not a height, so it stays out of the maximum;
    // its height enters through level.
    const double highest = *std::max_element(spectrum.weights.begin(), spectrum.weights.end() - 1);
    EXPECT_DOUBLE_EQ(spectrum.yHigh, std::max(level, highest));
}

TEST_F(IsomerGamma, WithoutRaysOnlyTheReference)
{
    // An empty ray list and no progress callback must both be accepted; the reference is still
    // built, at zero height for a running sum of 0.
    const IsomerGammaSpectrum spectrum = BuildIsomerGammaSpectrum({}, m_detector, 0.0);
    ASSERT_EQ(spectrum.curves.size(), 1u);
    EXPECT_EQ(spectrum.gammaRate, 0.0);
    EXPECT_EQ(spectrum.referenceRate, 0.0);
}

TEST(IsomerGammaFileText, HeaderAndRayLinesByteForByte)
{
    IsomerGammaRay ray;
    ray.name = "178Hf";
    ray.A = 178;
    ray.Z = 72;
    ray.energy_keV = 1147.416;
    ray.halfLife_us = 4e6;
    ray.ratioTimesIntensity = 0.4;
    ray.efficiency = 0.0123;
    ray.gateFraction = 0.5;
    // Consistent with the factors above: 0.4 x 0.0123 x 0.5 = 0.00246. The last column of the text
    // is this times the fragment rate, 0.00246 x 20 = 0.0492.
    ray.product = 0.00246;
    ray.fragmentRate_pps = 20.0;
    EXPECT_EQ(IsomerGammaFileText({ray}),
              "A,Z\t  A   Z  \t E_gamma \t  T12    \t  ITrt&Ig\t Efficien\tg-AcqGate\t Product\tFragmRate\tGammaRate\n"
              "   \t         \t   KeV   \t  [mks]  \t    A    \t    B    \t    C    \t  A*B*C \t    1/s  \t    1/s  \n"
              "178Hf \t 178  72 \t1147.4 \t4.000e+06\t  4.0e-01\t 1.23e-02\t 5.00e-01\t 2.46e-03\t 2.00e+01\t 4.92e-02\n");
}
