#include "transport/D2calc.h"

#include "numerics/distribution2.h"
#include "numerics/polynomial_fit.h"
#include "options/Options.h"
#include "options/s_ST_option.h"
#include "transport/P2calc.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace zefo {

P2D::P2D(P2calc* parent_, double rate_, double E_, double dE_, double sigma_, const s_ST_option& options)
    : parent(parent_), E(E_), dE(dE_), rate(rate_), sigma(sigma_), transfer(options, false)
{
}

// Z 14 with N from the element's mean atomic mass.
D2calc::D2calc() : D2calc(Celement(14, -1, 0, 1)) {}

D2calc::D2calc(const Celement& nucleus) : D2calc(nucleus, s_ST_option{}) {}

D2calc::D2calc(int Z, int N) : D2calc(Celement(Z, N, 0, 1)) {}

D2calc::D2calc(const Celement& nucleus, const s_ST_option& options)
    : Celement(nucleus), summed(options, true)
{
}

D2calc& D2calc::Assign(const D2calc& other)
{
    *this = other;
    return *this;
}

bool D2calc::SameNucleus(const D2calc* d, const Celement* nucleus)
{
    return d && nucleus && d->Celement::SameNucleus(*nucleus);
}

double D2calc::SumRates()
{
    double total = 0.0, weighted = 0.0;
    for (const P2D& entry : entries) {
        if (entry.rate <= 0.0)
            continue;
        total += entry.rate;
        weighted += entry.sigma * entry.rate;
    }
    rate = total;
    sigma = total > 0.0 ? weighted / total : 0.0;
    return rate;
}

double D2calc::Summarize(const Options& all, const NuclearData& data, bool rebuild)
{
    const s_ST_option& options = all.secondaryTarget;
    if (rebuild)
        matrix.reset();
    rate = sigma = E_mean = E_sigma = sigma_x = sigma_y = 0.0;
    best = -1;
    // The layout follows the options (a method or bin count changed since the nucleus was made).
    if (summed.Method() != options.method || (summed.set && summed.set->Bins() != options.NPforST))
        summed = Trans2block(options, true);
    if (entries.empty())
        return 0.0;

    if (options.method == Trans2block::kFullSetMethod)
        summarizeFullSets(all, data, rebuild);
    summarizeStatistics(options.method);
    E_mean = summed.Statistics(Trans2block::kEnergy).mean;
    E_sigma = summed.Statistics(Trans2block::kEnergy).sigma;
    if (const P2D* strongest = Best(); strongest && strongest->parent) {
        sigma_x = strongest->parent->sigma_x;
        sigma_y = strongest->parent->sigma_y;
    }
    if (options.method == 0) {
        summarizeDistributions();
        E_mean = summed.Statistics(Trans2block::kEnergy).mean;
        E_sigma = summed.Statistics(Trans2block::kEnergy).sigma;
    }
    return rate;
}

void D2calc::summarizeStatistics(int method)
{
    double total = 0.0, weighted = 0.0, highest = -1.0;
    for (std::size_t e = 0; e < entries.size(); ++e) {
        const P2D& entry = entries[e];
        if (entry.rate <= 0.0)
            continue;
        total += entry.rate;
        weighted += entry.sigma * entry.rate;
        if (entry.rate > highest) {
            highest = entry.rate;
            best = static_cast<int>(e);
        }
    }
    rate = total;
    sigma = total > 0.0 ? weighted / total : 0.0;
    if (total <= 0.0)
        return;

    for (int c = 0; c < Trans2block::kCoordinates; ++c) {
        double mean = 0.0;
        for (const P2D& entry : entries)
            if (entry.rate > 0.0)
                mean += entry.rate * entry.transfer.Statistics(c).mean;
        mean /= total;
        s_distr_stat& out = summed.Statistics(c);
        out.mean = mean;
        if (method != 1 && method != Trans2block::kFullSetMethod)
            continue;
        // The spread of the entries' means and their own widths, added in quadrature.
        double spread = 0.0, width = 0.0;
        double lower = std::numeric_limits<double>::max(), upper = std::numeric_limits<double>::lowest();
        for (const P2D& entry : entries) {
            if (entry.rate <= 0.0)
                continue;
            const s_distr_stat& in = entry.transfer.Statistics(c);
            spread += entry.rate * (in.mean - mean) * (in.mean - mean);
            width += entry.rate * in.sigma * in.sigma;
            lower = std::min(lower, in.lower);
            upper = std::max(upper, in.upper);
        }
        out.sigma = std::hypot(std::sqrt(spread / total), std::sqrt(width / total));
        out.lower = lower;
        out.upper = upper;
    }
}

void D2calc::summarizeDistributions()
{
    std::vector<distribution*> list;
    std::vector<double> weights;
    for (int c = 0; c < Trans2block::kCoordinates; ++c) {
        if (!summed.HasDistribution(c))
            continue;
        list.clear();
        weights.clear();
        for (P2D& entry : entries)
            if (entry.rate > 0.0 && entry.transfer.HasDistribution(c)) {
                list.push_back(&entry.transfer.Distribution(c));
                weights.push_back(entry.rate);
            }
        if (list.empty())
            continue;
        distribution& sum = summed.Distribution(c);
        sum.SumOf(static_cast<int>(list.size()), list.data(), 2, false, weights.data(), 2);
        summed.Statistics(c).Fill(sum);
    }
}

namespace {

// Per entry and axis bin: intensity, energy, lower and upper energy half-widths, off-axis coordinate.
enum Sample { kN = 0, kE, kEd, kEu, kV, kSamples };

// A two-sided Gaussian of integral N (left width sl, right width sr), cut at 3 widths and at 0, added to
// d point by point.
void addTwoSidedGauss(distribution& d, double N, double E, double sl, double sr)
{
    const double amplitude = N * 2.0 / (std::sqrt(2.0 * std::numbers::pi) * (sl + sr));
    const double lo = std::max(E - 3.0 * sl, 0.0), hi = E + 3.0 * sr;
    double* values = d.GetValues();
    for (int j = 0; j <= d.GetNumberOfBins(); ++j) {
        const double e = d.GetX(j);
        if (e < lo || e > hi)
            continue;
        const double s = e < E ? sl : sr;
        values[j] += amplitude * std::exp(-(e - E) * (e - E) / (2.0 * s * s));
    }
}

} // namespace

void D2calc::summarizeFullSets(const Options& all, const NuclearData& data, bool rebuild)
{
    const s_ST_option& options = all.secondaryTarget;
    std::vector<P2D*> used;
    for (P2D& entry : entries) {
        const std::optional<distrFour>& set = entry.transfer.set;
        if (entry.rate > 0.0 && set && set->Spectrum(distrFour::kIntensity).MaxDefined() > 0.0)
            used.push_back(&entry);
    }
    if (used.empty() || !summed.set)
        return;

    // The axis of the first entry's set (X or Y) for the sum; v is the other plane.
    int a = used.front()->transfer.set->AxisCoordinate();
    if (a != distrFour::kX && a != distrFour::kY)
        a = distrFour::kX;
    const int v = a == distrFour::kX ? distrFour::kY : distrFour::kX;
    distrFour& S = *summed.set;
    S.Fragment().Assign(*this);

    double xLo = std::numeric_limits<double>::max(), xHi = std::numeric_limits<double>::lowest();
    double totalRate = 0.0;
    std::vector<distribution*> angles[2];
    std::vector<double> weights;
    for (P2D* entry : used) {
        distrFour& set = *entry->transfer.set;
        if (set.AxisCoordinate() != a)
            set.SetAxis(a, true);
        distribution2& intensity = set.Spectrum(distrFour::kIntensity);
        xLo = std::min(xLo, intensity.LowestNonZeroX(nullptr));
        xHi = std::max(xHi, intensity.HighestNonZeroX(nullptr));
        intensity.ScaleToIntegral(entry->rate, true, false);
        totalRate += entry->rate;
        weights.push_back(entry->rate);
        for (int plane = 0; plane < 2; ++plane) {
            Trans2block& t = entry->transfer;
            angles[plane].push_back(t.HasDistribution(plane) ? &t.Distribution(plane) : nullptr);
        }
    }
    for (int plane = 0; plane < 2; ++plane)
        if (summed.HasDistribution(plane)
            && std::any_of(angles[plane].begin(), angles[plane].end(), [](distribution* d) { return d; }))
            summed.Distribution(plane).SumOf(static_cast<int>(used.size()), angles[plane].data(), 2, false,
                                             weights.data(), 2);

    const int n = S.Bins();
    const double s = 0.01 * (xHi - xLo) / std::max(options.NPforST, 1);
    S.SetAxis(a, false);
    S.Spectrum(a).SetRange(xLo + s, xHi - s);
    S.AlignAll();
    S.ClearAll();

    // Every entry at every axis bin, and the energy range each bin needs.
    const std::size_t stride = static_cast<std::size_t>(n + 1) * kSamples;
    std::vector<double> samples(used.size() * stride, 0.0);
    std::vector<double> eLo(static_cast<std::size_t>(n + 1), std::numeric_limits<double>::max());
    std::vector<double> eHi(static_cast<std::size_t>(n + 1), std::numeric_limits<double>::lowest());
    const int columns[kSamples] = {distrFour::kIntensity, distrFour::kEnergy, distrFour::kEnergyDown,
                                   distrFour::kEnergyUp, v};
    for (std::size_t e = 0; e < used.size(); ++e) {
        distrFour& set = *used[e]->transfer.set;
        for (int i = 0; i <= n; ++i) {
            const double x = S.Spectrum(a).GetGridX(i);
            double* row = &samples[e * stride + static_cast<std::size_t>(i) * kSamples];
            for (int k = 0; k < kSamples; ++k)
                row[k] = set.Spectrum(columns[k]).InterpolateAt(x, 2, false, false);
            // Only bins where the entry has nuclei widen the energy range.
            if (row[kN] > 0.0 && row[kE] > 0.0) {
                eLo[i] = std::min(eLo[i], std::max(row[kE] - 2.0 * row[kEd], 0.0));
                eHi[i] = std::max(eHi[i], row[kE] + 2.0 * row[kEu]);
            }
        }
    }
    double energyLo = std::numeric_limits<double>::max(), energyHi = std::numeric_limits<double>::lowest();
    for (int i = 0; i <= n; ++i)
        if (eLo[i] <= eHi[i]) {
            energyLo = std::min(energyLo, eLo[i]);
            energyHi = std::max(energyHi, eHi[i]);
        }
    if (energyLo > energyHi)
        return;
    if (rebuild)
        matrix.emplace(n, S.Spectrum(a).Low(), S.Spectrum(a).High(), energyLo, energyHi);

    // Per axis bin the energy distribution of all entries: its mean and width, the summed intensity and the
    // intensity-weighted off-axis coordinate.
    distribution bin(0.0, 1.0, options.NPforST, "MeV/u");
    for (int i = 0; i <= n; ++i) {
        if (eLo[i] > eHi[i])
            continue;
        bin.SetRange(eLo[i], eHi[i]);
        bin.Clear();
        const double step = std::fabs(bin.GetStep());
        double N = 0.0, vSum = 0.0;
        for (std::size_t e = 0; e < used.size(); ++e) {
            const double* row = &samples[e * stride + static_cast<std::size_t>(i) * kSamples];
            if (row[kN] <= 0.0 || row[kE] <= 0.0)
                continue;
            // Widths below a grid step would fall between the points.
            addTwoSidedGauss(bin, row[kN], row[kE], std::max(row[kEd], step), std::max(row[kEu], step));
            N += row[kN];
            vSum += row[kN] * row[kV];
        }
        bin.ResetStatistics();
        const double mean = bin.Mean();
        const double width = bin.Sigma();
        S.Spectrum(distrFour::kIntensity).SetBin(i, N);
        S.Spectrum(distrFour::kEnergy).SetBin(i, mean);
        S.Spectrum(distrFour::kEnergyDown).SetBin(i, width);
        S.Spectrum(distrFour::kEnergyUp).SetBin(i, width);
        S.Spectrum(v).SetBin(i, N > 0.0 ? vSum / N : 0.0);
        if (rebuild && matrix)
            for (int j = 0; j <= matrix->Bins(); ++j)
                matrix->Cell(i, j) = std::max(bin.InterpolateLinear(matrix->Energy().GetX(j), false), 0.0);
    }
    if (rebuild && matrix)
        matrix->Normalize(totalRate);

    // Straight lines in the axis coordinate over the populated bins; the energy's scatter about its line
    // goes into the half-widths.
    const double* populated = S.Spectrum(distrFour::kIntensity).GetValues();
    std::vector<double> residuals(static_cast<std::size_t>(n + 1), 0.0);
    FitCoordinateLinear(S.Spectrum(v), 1, nullptr, nullptr, populated);
    FitCoordinateLinear(S.Spectrum(distrFour::kEnergy), 1, nullptr, residuals.data(), populated);
    for (int i = 0; i <= n; ++i) {
        const double r = residuals[static_cast<std::size_t>(i)];
        const int side = r > 0.0 ? distrFour::kEnergyUp : distrFour::kEnergyDown;
        S.Spectrum(side).SetBin(i, S.Spectrum(side).GetBin(i) + std::fabs(r));
    }
    FitCoordinateLinear(S.Spectrum(distrFour::kEnergyDown), 1, nullptr, nullptr, populated);
    FitCoordinateLinear(S.Spectrum(distrFour::kEnergyUp), 1, nullptr, nullptr, populated);
    S.MomentumFromEnergy(all, data, true);
}

int FitCoordinateLinear(distribution& d, int degree, double* coefficients, double* residuals,
                        const double* weights)
{
    const int n = d.GetNumberOfBins();
    const auto* tabulated = dynamic_cast<const distribution2*>(&d);
    std::vector<double> x, y;
    x.reserve(static_cast<std::size_t>(n + 1));
    y.reserve(static_cast<std::size_t>(n + 1));
    for (int i = 0; i <= n; ++i) {
        if (weights && weights[i] <= 0.0)
            continue;
        x.push_back(tabulated ? tabulated->GetGridX(i) : d.GetX(i));
        y.push_back(d.GetBin(i));
    }
    std::vector<double> c(static_cast<std::size_t>(std::max(degree, 0)) + 1, 0.0);
    double relativeError = 0.0, absoluteError = 0.0;
    const int code = PolynomialFit(x.data(), y.data(), nullptr, c.data(), static_cast<int>(x.size()), degree,
                                   kFitLinear, relativeError, absoluteError);
    if (code != 1)
        return code;
    // A line is never left quite flat: its slope serves as a dispersion of the set.
    if (degree == 1 && std::fabs(c[0]) >= 1e-15 && std::fabs(c[1] / c[0]) < 1e-6)
        c[1] = 1e-6 * c[0];
    double* values = d.GetValues();
    for (int i = 0; i <= n; ++i) {
        const double xi = tabulated ? tabulated->GetGridX(i) : d.GetX(i);
        double fit = 0.0;
        for (int k = degree; k >= 0; --k)
            fit = fit * xi + c[static_cast<std::size_t>(k)];
        if (residuals)
            residuals[i] = values[i] - fit;
        values[i] = fit;
    }
    d.ResetStatistics();
    if (coefficients)
        std::copy(c.begin(), c.end(), coefficients);
    return code;
}

D2calc& D2calcArray::Add(const D2calc& d)
{
    m_nuclei.push_back(std::make_unique<D2calc>(d));
    return *m_nuclei.back();
}

D2calc* D2calcArray::Find(const Celement& nucleus)
{
    for (const auto& stored : m_nuclei)
        if (stored->Celement::SameNucleus(nucleus))
            return stored.get();
    return nullptr;
}

P2calc* D2calcArray::FindEntry(const Celement& nucleus, int mechanism)
{
    for (const auto& stored : m_nuclei)
        for (const P2D& entry : stored->entries)
            if (entry.parent && entry.parent->SameNucleus(nucleus)
                && (mechanism == -1 || entry.parent->mechanism == mechanism))
                return entry.parent;
    return nullptr;
}

int D2calcArray::CountParents(const P2calc& nucleus, bool exact) const
{
    int count = 0;
    for (const auto& stored : m_nuclei)
        for (const P2D& entry : stored->entries)
            if (entry.parent
                && (exact ? P2calc::Equals(*entry.parent, nucleus) : entry.parent->SameNucleus(nucleus)))
                ++count;
    return count;
}

int D2calcArray::TotalEntries() const
{
    int count = 0;
    for (const auto& stored : m_nuclei)
        count += stored->GetPointCount();
    return count;
}

double D2calcArray::TotalRate()
{
    double total = 0.0;
    for (const auto& stored : m_nuclei)
        total += stored->SumRates();
    return total;
}

} // namespace zefo
