/*
 * Collects the gamma rays of calculated isomers and turns them into a spectrum or a text table.
 * CountedIsomerRays copies what it needs out of the store into plain records, so the two later
 * steps work without the store. Both of them take a ray's gamma rate as product times fragment
 * rate. In the spectrum, curves, labels and weights run in parallel, one entry per ray in ray
 * order and the reference at the end.
 */
#include "resultplots/isomer_gamma.h"

#include "base/number_text.h"
#include "nucdata/Celement.h"
#include "numerics/distribution_bin_scaling.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/Ccalc.h"
#include "transport/Cisomer.h"
#include "transport/s_gamma_detector.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

namespace zefo {

namespace {

// The 12 sigma of a line in 32 bins give steps of 0.375 sigma. A distribution of n bins is
// addressed here at indices 0 to n, so the last point of a line is kLineBins itself.
constexpr int kLineBins = 32;
constexpr double kLineHalfWidth_sigma = 6.0;
constexpr int kReferenceBins = 500;
// 4000 keV over 500 bins puts a reference point every 8 keV.
constexpr double kReferenceTop_keV = 4000.0;
// Reference gammas per fragment and microsecond of gate: GammaPerFragment x 0.00025 x gate.
constexpr double kReferenceLevelPerGate_us = 0.00025;

// Searches in store order and returns the first match, or null when the nucleus was not
// calculated. The pointer is borrowed: the store keeps ownership.
const Ccalc* firstEntryOf(const CalculatedFragmentStore& store, const Celement& nucleus)
{
    for (const auto& entry : store.fragments)
        if (entry->SameNucleus(nucleus))
            return entry.get();
    return nullptr;
}

} // namespace

std::vector<IsomerGammaRay> CountedIsomerRays(const CalculatedFragmentStore& store, const Celement* filter)
{
    std::vector<IsomerGammaRay> rays;
    for (const auto& isomer : store.isomers) {
        if (filter && !isomer->SameNucleus(*filter))
            continue;
        const Ccalc* fragment = firstEntryOf(store, *isomer);
        if (!fragment)
            continue;
        for (int i = 0; i < isomer->GetCount(); ++i) {
            const one_isomer_state& state = isomer->State(i);
            // Written as a negated comparison so that a NaN product is skipped too, along with
            // zero and negative ones.
            if (!(state.GetProduct() > 0.0))
                continue;
            IsomerGammaRay ray;
            ray.name = isomer->Name(0);
            ray.plotName = isomer->Name(10);
            ray.A = isomer->GetA();
            ray.Z = isomer->GetZ();
            ray.energy_keV = state.GetGammaEnergy_keV();
            ray.halfLife_us = state.GetHalfLife_us();
            ray.ratioTimesIntensity = state.GetRatioTimesIntensity();
            ray.efficiency = state.GetEfficiency();
            ray.gateFraction = state.GetGateFraction();
            ray.product = state.GetProduct();
            // Rays of one isomer all carry the same nucleus rate; what sets them apart is the
            // product.
            ray.fragmentRate_pps = fragment->GetValue(Ccalc::kRateAllReactions);
            rays.push_back(std::move(ray));
        }
    }
    return rays;
}

// At 1000 keV this gives 0.31623 + 0.6401 = 0.956 keV.
double IsomerGammaSigma_keV(double energy_keV) { return std::max(0.1, 0.00031623 * energy_keV + 0.6401); }

IsomerGammaSpectrum BuildIsomerGammaSpectrum(const std::vector<IsomerGammaRay>& rays, s_gamma_detector& detector,
                                             double runningSum, const std::function<void(int)>& progress)
{
    IsomerGammaSpectrum spectrum;
    // The count includes the reference curve, so progress stays below 100: three rays report 0, 25
    // and 50.
    const int n = static_cast<int>(rays.size()) + 1;
    spectrum.curves.reserve(static_cast<std::size_t>(n));
    for (std::size_t t = 0; t < rays.size(); ++t) {
        if (progress)
            progress(static_cast<int>(100 * t / static_cast<std::size_t>(n)));
        const IsomerGammaRay& ray = rays[t];
        const double sigma = IsomerGammaSigma_keV(ray.energy_keV);
        const double rate = ray.product * ray.fragmentRate_pps;
        spectrum.gammaRate += rate;
        // Peak of a Gaussian of area `rate`: rate / (sqrt(2 pi) sigma), in 1/s/keV.
        const double height = rate / std::sqrt(2.0 * std::numbers::pi) / sigma;
        spectrum.yLow = std::min(spectrum.yLow, height);
        spectrum.yHigh = std::max(spectrum.yHigh, height);
        distribution line(ray.energy_keV - kLineHalfWidth_sigma * sigma, ray.energy_keV + kLineHalfWidth_sigma * sigma,
                          kLineBins);
        line.SetGauss(-kLineHalfWidth_sigma * sigma, kLineHalfWidth_sigma * sigma, ray.energy_keV, sigma);
        // Both end points shrink by a factor of 1e-10, which closes the line near zero without
        // making a positive value exactly zero.
        ScaleDistributionBin(line, 0, 1e-10);
        ScaleDistributionBin(line, kLineBins, 1e-10);
        spectrum.curves.push_back(std::move(line));
        spectrum.labels.push_back(StringPrintf("%s: %4.0f", ray.plotName.c_str(), ray.energy_keV));
        spectrum.weights.push_back(height);
    }

    distribution reference(0.0, kReferenceTop_keV, kReferenceBins);
    // The level is the same at all energies; the efficiency in the loop gives the curve its shape.
    // A runningSum of 1e6 with GammaPerFragment 1 and gate 1 gives 1e6 x 0.00025 x 1e-6 = 2.5e-4.
    const double level = runningSum * detector.GammaPerFragment * kReferenceLevelPerGate_us * detector.gate * 1e-6;
    for (int i = 0; i <= kReferenceBins; ++i) {
        const double value = level * GammaDetectorEfficiency(detector, reference.GetX(i));
        reference.SetBin(i, value);
        // Points of zero efficiency are left out of the extent, as one of them would pull yLow
        // down to 0.
        if (value > 0.0) {
            spectrum.yLow = std::min(spectrum.yLow, value);
            spectrum.yHigh = std::max(spectrum.yHigh, value);
        }
    }
    // Done after the loop so that the tiny end value does not enter yLow, and before the integral,
    // which therefore includes the reduced point.
    ScaleDistributionBin(reference, kReferenceBins, 1e-10);
    spectrum.referenceRate = reference.IntegralSimpson();
    spectrum.curves.push_back(std::move(reference));
    spectrum.labels.emplace_back("  reference");
    spectrum.weights.push_back(1.0);
    return spectrum;
}

std::string IsomerGammaFileText(const std::vector<IsomerGammaRay>& rays)
{
    // The two header lines and the row format below share one column order, so a column has to be
    // changed in all three places. The last column is not stored in the ray but multiplied out per
    // row; its sum is the spectrum's gammaRate.
    std::string text =
        "A,Z\t  A   Z  \t E_gamma \t  T12    \t  ITrt&Ig\t Efficien\tg-AcqGate\t Product\tFragmRate\tGammaRate\n"
        "   \t         \t   KeV   \t  [mks]  \t    A    \t    B    \t    C    \t  A*B*C \t    1/s  \t    1/s  \n";
    for (const IsomerGammaRay& ray : rays)
        text += StringPrintf("%s \t %3d %3d \t%6.1f \t%8.3e\t  %6.1e\t% 7.2e\t% 7.2e\t% 7.2e\t% 7.2e\t% 7.2e\n",
                             ray.name.c_str(), ray.A, ray.Z, ray.energy_keV, ray.halfLife_us, ray.ratioTimesIntensity,
                             ray.efficiency, ray.gateFraction, ray.product, ray.fragmentRate_pps,
                             ray.product * ray.fragmentRate_pps);
    return text;
}

} // namespace zefo
