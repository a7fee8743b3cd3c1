#include "beamline/MatrixKinem.h"

#include "nucdata/Compound.h"
#include "nucdata/kinematics.h"
#include "nucdata/range_energy.h"
#include "numerics/DistributionDebugLog.h"
#include "numerics/NumericServices.h"
#include "numerics/distribution.h"
#include "numerics/distribution2.h"
#include "numerics/histogram_text.h"
#include "options/Options.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace zefo {

namespace {

constexpr int kWeightLayer[2] = {0, 1};
// The narrowest energy spread of a grid square: 1/2.9 of the energy step, so that every square reaches
// at least the neighbouring bins.
constexpr double kNarrowestSpreadInSteps = 0.3448275862068966;
constexpr int kWindowBins = 256;
constexpr double kNarrowestWindowPercent = 0.5;
constexpr double kPassAll = 0.9999;
constexpr double kLowestStripperEnergy = 0.001;   // MeV/u

// The branches a selector takes: [first, last] of 0 (branch 1) and 1 (branch 2).
int firstBranch(int selector) { return selector == 1 ? 1 : 0; }
int lastBranch(int selector) { return selector == 0 ? 0 : 1; }

const char* spectrumStem(int layer)
{
    static constexpr const char* kStems[MatrixKinem::kLayers] = {"minten", "minten_b", "menergy", "menergy_b"};
    return kStems[layer];
}

// Equal bit for bit (a value and its negative zero, or two NaNs of different payload, differ).
bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool sameBits(const std::vector<double>& a, const std::vector<double>& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

std::string numberedName(const char* stem, int number, const char* extension)
{
    char name[64];
    std::snprintf(name, sizeof name, "%s%02d%s", stem, number, extension);
    return name;
}

} // namespace

MatrixKinem::MatrixKinem() = default;

MatrixKinem::~MatrixKinem() { Free(); }

void MatrixKinem::Allocate(int n)
{
    if (n == m_n)
        return;
    Free();
    if (n <= 0)
        return;
    m_n = n;
    const auto cells = static_cast<std::size_t>(n + 1) * static_cast<std::size_t>(n + 1);
    for (auto& layer : m_layers)
        layer.assign(cells, 0.0);
    const auto make = [n] { return std::make_unique<distribution>(0.0, 1.0, n); };
    m_energySpread = make();
    m_beamAngle = {make(), make()};
    m_energy = make();
    m_axis = {make(), make()};
    m_gaussScratch.assign(static_cast<std::size_t>(n) + 1, 0.0);
}

void MatrixKinem::Free()
{
    m_n = 0;
    m_lastRebuild.valid = false;
    m_rebuildWaiting = false;
    for (auto& layer : m_layers) {
        layer.clear();
        layer.shrink_to_fit();
    }
    m_energySpread.reset();
    m_beamAngle = {};
    m_energy.reset();
    m_axis = {};
    m_gaussScratch.clear();
}

double MatrixKinem::xStep() const { return m_axis[0]->GetStep(); }
double MatrixKinem::yStep() const { return m_axis[1]->GetStep(); }

double MatrixKinem::LayerIntegral(int layer) const
{
    if (m_n <= 0 || layer < 0 || layer >= kLayers)
        return -777.0;
    double sum = 0.0;
    for (double v : grid(layer))
        sum += v;
    return sum * xStep() * yStep();
}

void MatrixKinem::ScaleLayer(int layer, double target, double current)
{
    settle();
    if (m_n <= 0 || layer < 0 || layer >= kLayers)
        return;
    if (current <= 0.0)
        current = LayerIntegral(layer);
    if (current <= 0.0)
        return;
    const double f = target / current;
    for (double& v : grid(layer))
        v *= f;
}

int MatrixKinem::SetEnergyCell(int energyLayer, int cell, double energy)
{
    settle();
    if (energyLayer != 2 && energyLayer != 3)
        return -1;
    if (energy >= 0.0) {
        grid(energyLayer)[static_cast<std::size_t>(cell)] = energy;
        return 1;
    }
    grid(energyLayer)[static_cast<std::size_t>(cell)] = 0.0;
    grid(energyLayer - 2)[static_cast<std::size_t>(cell)] = 0.0;
    return 0;
}

distribution* MatrixKinem::Project(int layer, int axis, bool accumulate, bool smooth, bool flatten)
{
    if (m_n <= 0 || layer < 0 || layer >= kLayers)
        return nullptr;
    distribution& d = *m_axis[axis ? 1 : 0];
    if (!accumulate)
        d.Clear();
    const std::vector<double>& cells = grid(layer);
    double* values = d.GetValues();
    for (int j = 0; j <= m_n; ++j)
        for (int i = 0; i <= m_n; ++i) {
            double& bin = values[axis ? j : i];
            bin = std::max(0.0, bin + cells[static_cast<std::size_t>(CellIndex(i, j))]);
        }
    d.ResetStatistics();
    if (smooth || flatten)
        SmoothAndFlatten(d, smooth, flatten);
    return &d;
}

void MatrixKinem::SmoothAndFlatten(distribution& f, bool smooth, bool flatten) const
{
    if (!smooth && !flatten)
        return;
    const int n = m_n;
    f.GaussSmooth(1, n - 1, 1.0);
    if (!flatten)
        return;
    const int middle = n / 2;
    // The rising run from each edge towards the middle.
    int iL = 0;
    double previous = -1.0;
    for (int i = 0; i <= middle; ++i) {
        if (f.GetBin(i) < previous)
            break;
        iL = i;
        previous = f.GetBin(i);
    }
    int iR = n;
    previous = -1.0;
    for (int i = n; i >= middle; --i) {
        if (f.GetBin(i) < previous)
            break;
        iR = i;
        previous = f.GetBin(i);
    }
    const double vL = f.GetBin(iL), vR = f.GetBin(iR);
    // Only a central dip between two rims is levelled.
    if (!(vL > 0.0 && vR > 0.0 && middle > iL && middle < iR))
        return;
    double sum = 0.0;
    for (int i = iL; i <= iR; ++i)
        sum += f.GetBin(i);
    const double average = sum / (iR - iL + 1);
    double* values = f.GetValues();
    for (int i = 0; i <= n; ++i)
        if ((i >= iL && i <= iR) || values[i] > average)
            values[i] = average;
    f.ResetStatistics();
}

void MatrixKinem::SubdivideCell(const double corners[4], double sub[16])
{
    // corners: (i, j), (i + 1, j), (i, j + 1), (i + 1, j + 1); sub-grid point (a, b) at a/3, b/3.
    for (int b = 0; b < 4; ++b) {
        const double v = b / 3.0;
        for (int a = 0; a < 4; ++a) {
            const double u = a / 3.0;
            sub[a + 4 * b] = (1.0 - u) * (1.0 - v) * corners[0] + u * (1.0 - v) * corners[1] +
                             (1.0 - u) * v * corners[2] + u * v * corners[3];
        }
    }
}

void MatrixKinem::CellEnergyMoments(const double w[16], const double e[16], double& mean, double& sigma,
                                    double& probability) const
{
    double sum = 0.0, first = 0.0;
    for (int k = 0; k < 16; ++k)
        if (w[k] > 0.0) {
            sum += w[k];
            first += w[k] * e[k];
        }
    const double S = std::max(sum, 1e-50);
    mean = first / S;
    double second = 0.0;
    for (int k = 0; k < 16; ++k)
        if (w[k] > 0.0)
            second += w[k] * (e[k] - mean) * (e[k] - mean);
    sigma = std::sqrt(second / S);
    if (sigma > 1e100)
        sigma = 1e50;
    probability = S / 16.0 * xStep() * yStep();
}

void MatrixKinem::spreadOverEnergy(double probability, double mean, double sigma)
{
    distribution& E = *m_energy;
    const int n = E.GetNumberOfBins();
    const double stepE = std::max(E.GetStep(), 1e-10);
    sigma = std::max(sigma, stepE * kNarrowestSpreadInSteps);
    // Indices are bounded in floating point first: a far-off mean or a huge sigma must not overflow an int.
    const double cD = std::trunc((mean - E.GetXMin()) / stepE);
    const double hD = std::trunc(3.0 * sigma / stepE);
    const int c = static_cast<int>(std::clamp(cD, -2.0 * n - 2.0, 2.0 * n + 2.0));
    const int h = static_cast<int>(std::min(hD, 2.0 * n + 2.0));
    const int lo = std::max(c - h, 0), hi = std::min(c + h, n);
    double* g = m_gaussScratch.data();
    double G = 0.0;
    if (lo <= hi && std::fabs(sigma) < 1e10) {
        // exp(-(d + k s)^2 / 2 sigma^2) on the even grid by its ratios: three exponentials per square instead
        // of one per bin. Within 3 sigma (sigma >= s / 2.9) neither factor leaves the range of a double.
        const double s = E.GetStep();
        const double d = E.GetX(lo) - mean;
        const double twoVar = 2.0 * sigma * sigma;
        double value = std::exp(-d * d / twoVar);
        double ratio = std::exp(-(2.0 * d * s + s * s) / twoVar);
        const double q = std::exp(-s * s / (sigma * sigma));
        for (int i = lo; i <= hi; ++i) {
            g[i] = std::fabs(E.GetX(i) - mean) >= 1e10 ? 0.0 : value;
            G += g[i];
            value *= ratio;
            ratio *= q;
        }
    }
    double* values = E.GetValues();
    if (G > 0.0) {
        const double f = probability / G;
        for (int i = lo; i <= hi; ++i)
            values[i] = std::max(0.0, values[i] + f * g[i]);
    } else if (cD >= 0.0 && cD <= n) {
        values[c] = std::max(0.0, values[c] + probability);
    }
}

int MatrixKinem::ApplyToDistribution(int branch, bool smooth, bool flatten, bool zoom)
{
    settle();   // its zoom sets the grid this rebuild starts from
    return rebuild(branch, smooth, flatten, zoom, true);
}

int MatrixKinem::rebuild(int branch, bool smooth, bool flatten, bool zoom, bool keep)
{
    if (!validBranch(branch))
        return -777;
    if (m_n <= 0)
        return -779;
    if (!m_energy || m_energy->GetNumberOfBins() != m_n)
        return -778;
    distribution& E = *m_energy;
    E.Clear();
    const int n = m_n;
    if (takeLastRebuild(branch))
        return finishRebuild(smooth, flatten, zoom);
    double w[4], e[4], ws[16], es[16];
    for (int b = firstBranch(branch); b <= lastBranch(branch); ++b) {
        const std::vector<double>& weights = grid(kWeightLayer[b]);
        const std::vector<double>& energies = grid(kWeightLayer[b] + 2);
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                const int corner[4] = {CellIndex(i, j), CellIndex(i + 1, j), CellIndex(i, j + 1),
                                       CellIndex(i + 1, j + 1)};
                double total = 0.0;
                for (int k = 0; k < 4; ++k) {
                    e[k] = energies[static_cast<std::size_t>(corner[k])];
                    w[k] = e[k] > 0.0 ? weights[static_cast<std::size_t>(corner[k])] : 0.0;
                    total += w[k];
                }
                if (total <= 0.0)
                    continue;
                SubdivideCell(w, ws);
                SubdivideCell(e, es);
                double mean = 0.0, sigma = 0.0, probability = 0.0;
                CellEnergyMoments(ws, es, mean, sigma, probability);
                spreadOverEnergy(probability, mean, sigma);
            }
    }
    E.ResetStatistics();
    if (keep)
        keepRebuild(branch);
    return finishRebuild(smooth, flatten, zoom);
}

bool MatrixKinem::takeLastRebuild(int branch)
{
    const LastRebuild& last = m_lastRebuild;
    const distribution& E = *m_energy;
    if (!last.valid || last.branch != branch || !sameBits(last.energyLow, E.GetXMin())
        || !sameBits(last.energyStep, E.GetStep()) || !sameBits(last.xStep, xStep())
        || !sameBits(last.yStep, yStep()))
        return false;
    // The energies first: the operations between two rebuilds move them more often than the weights.
    for (int layer : {2, 3, 0, 1})
        if (!sameBits(last.layers[static_cast<std::size_t>(layer)], grid(layer)))
            return false;
    std::copy(last.values.begin(), last.values.end(), m_energy->GetValues());
    m_energy->ResetStatistics();
    return true;
}

void MatrixKinem::keepRebuild(int branch)
{
    LastRebuild& last = m_lastRebuild;
    const distribution& E = *m_energy;
    last.branch = branch;
    last.energyLow = E.GetXMin();
    last.energyStep = E.GetStep();
    last.xStep = xStep();
    last.yStep = yStep();
    for (int layer = 0; layer < kLayers; ++layer)
        last.layers[static_cast<std::size_t>(layer)] = grid(layer);
    last.values.assign(E.GetValues(), E.GetValues() + E.GetNumberOfBins() + 1);
    last.valid = true;
}

int MatrixKinem::finishRebuild(bool smooth, bool flatten, bool zoom)
{
    distribution& E = *m_energy;
    const int n = m_n;
    if (zoom) {
        int empty = 0;
        for (int i = 0; i <= n; ++i)
            if (E.GetBin(i) <= 0.0)
                ++empty;
        if (n < 2 * empty) {
            double low = 0.0, high = 0.0;
            E.SignificantRange(low, high);
            if (2.0 * (high - low) < std::fabs(E.GetXMax() - E.GetXMin())) {
                if (E.MaxValue() > 0.0)
                    E.TrimToSignificantRange(2, false);
                else
                    return 0;
            }
        }
    }
    if (smooth || flatten)
        SmoothAndFlatten(E, smooth, flatten);
    return 1;
}

double MatrixKinem::ApplyAngularAcceptance(int branch, int axis, distribution& transmission, bool wantRatio)
{
    settle();
    if (m_n <= 0 || !validBranch(branch))
        return -777.0;
    const int n = m_n;
    const distribution& angles = *m_axis[axis ? 1 : 0];
    double before = 0.0;
    if (wantRatio)
        for (int b = firstBranch(branch); b <= lastBranch(branch); ++b)
            before += LayerIntegral(kWeightLayer[b]);
    for (int b = firstBranch(branch); b <= lastBranch(branch); ++b) {
        std::vector<double>& weights = grid(kWeightLayer[b]);
        for (int s = 0; s <= n; ++s) {
            const double g = std::max(0.0, transmission.Interpolate(angles.GetX(s), 2, false));
            if (g > kPassAll)
                continue;
            for (int k = 0; k <= n; ++k)
                weights[static_cast<std::size_t>(axis ? CellIndex(k, s) : CellIndex(s, k))] *= g;
        }
    }
    // The share that passed, also when only one axis bin transmits: a cut is never reported as no loss.
    if (!wantRatio || before <= 0.0)
        return 0.0;
    double after = 0.0;
    for (int b = firstBranch(branch); b <= lastBranch(branch); ++b)
        after += LayerIntegral(kWeightLayer[b]);
    return after / before;
}

double MatrixKinem::ApplyEnergyAcceptance(int branch, double E0, double halfWidthPercent)
{
    settle();
    if (m_n <= 0 || !validBranch(branch))
        return -777.0;
    const double d = std::max(halfWidthPercent, kNarrowestWindowPercent);
    const double lo = E0 * (1.0 - 0.01 * d), hi = E0 * (1.0 + 0.01 * d);
    // The production spread moves and widens the window; a spread never filled counts as none rather than
    // as its missing-value mean.
    distribution& spread = *m_energySpread;
    double spreadMean = spread.Mean(), spreadSigma = spread.Sigma();
    if (spreadMean == -777.0) {
        spreadMean = 0.0;
        spreadSigma = 0.0;
    }
    distribution window(0.0, 1.0, kWindowBins);
    window.SetSmearedRectangle(std::fabs(hi - lo), (lo + hi) / 2.0 - spreadMean,
                               spreadSigma + 0.5 * std::fabs(m_energy->GetStep()), true);
    double before = 0.0, after = 0.0;
    for (int b = firstBranch(branch); b <= lastBranch(branch); ++b) {
        std::vector<double>& weights = grid(kWeightLayer[b]);
        const std::vector<double>& energies = grid(kWeightLayer[b] + 2);
        for (std::size_t c = 0; c < weights.size(); ++c) {
            if (weights[c] <= 0.0)
                continue;
            before += weights[c];
            weights[c] *= std::max(0.0, window.Interpolate(energies[c], 3, false));
            after += weights[c];
        }
    }
    return before > 1e-50 ? after / before : 0.0;
}

int MatrixKinem::ShiftEnergyAxis(double dE)
{
    settle();
    if (m_n <= 0)
        return 0;
    m_energy->ShiftX(dE);
    m_fill.referenceEnergy += dE;
    if (m_energy->GetXMin() >= 0.0)
        return 0;
    m_fill.referenceEnergy = m_energy->GetXMax() / 2.0;
    ApplyEnergyAcceptance(2, m_fill.referenceEnergy, m_fill.referenceEnergy);
    return 1;
}

void MatrixKinem::ShiftEnergies(double dE)
{
    settle();
    if (m_n <= 0)
        return;
    for (int layer = 2; layer <= 3; ++layer) {
        const int cells = static_cast<int>(grid(layer).size());
        for (int c = 0; c < cells; ++c)
            SetEnergyCell(layer, c, grid(layer)[static_cast<std::size_t>(c)] + dE);
    }
}

int MatrixKinem::PassStripper(const Options& options, NuclearData& nuclear, const Celement& ion, double E,
                              const Compound& stripper)
{
    if (m_n <= 0)
        return -779;
    m_rebuildWaiting = false;   // the spectrum gets a grid of its own below, then its rebuild
    const double t = stripper.GetThicknessUnit3();
    const auto behind = [&](double energy) {
        return EnergyBeforeMaterial(options, nuclear, ion, energy, stripper, t);
    };
    m_fill.referenceEnergy += behind(E) - E;
    double smallest = 1e300, largest = -1e300;
    for (int layer = 2; layer <= 3; ++layer) {
        const int cells = static_cast<int>(grid(layer).size());
        for (int c = 0; c < cells; ++c) {
            const double after = behind(grid(layer)[static_cast<std::size_t>(c)]);
            SetEnergyCell(layer, c, after);
            smallest = std::min(smallest, after);
            largest = std::max(largest, after);
        }
    }
    m_energy->SetRange(std::max(smallest, kLowestStripperEnergy), largest);
    return rebuild(2, false, false, true, false);
}

int MatrixKinem::CarryEnergies(const double* from, const double* to, int count, bool carryGrid, Rebuild when)
{
    if (m_n <= 0)
        return -779;
    settle();
    if (count < 1)
        return rebuild(2, false, false, true, false);
    const auto carry = [&](double e) {
        if (e <= from[0])
            return to[0];
        if (e >= from[count - 1])
            return to[count - 1];
        // from[k - 1] <= e < from[k]
        const int k = static_cast<int>(std::upper_bound(from, from + count, e) - from);
        const double f = (e - from[k - 1]) / (from[k] - from[k - 1]);
        return to[k - 1] + f * (to[k] - to[k - 1]);
    };
    double smallest = 1e300, largest = -1e300;
    for (int layer = 2; layer <= 3; ++layer) {
        std::vector<double>& energies = grid(layer);
        const int cells = static_cast<int>(energies.size());
        for (int c = 0; c < cells; ++c) {
            const double e = energies[static_cast<std::size_t>(c)];
            if (!(e > 0.0))
                continue;
            const double carried = carry(e);
            SetEnergyCell(layer, c, carried > 0.0 ? carried : -1.0);   // a negative energy clears the weight
            if (carried > 0.0) {
                smallest = std::min(smallest, carried);
                largest = std::max(largest, carried);
            }
        }
    }
    if (!(largest >= smallest))
        return rebuild(2, false, false, true, false);
    const double reference = carry(m_fill.referenceEnergy);
    m_fill.referenceEnergy = reference > 0.0 ? reference : smallest;
    const double low = carry(m_energy->Low()), high = carry(m_energy->High());
    if (carryGrid && high > low)
        m_energy->SetRange(low, high);
    else
        m_energy->SetRange(smallest, largest > smallest ? largest : smallest + 1e-6 * std::max(smallest, 1.0));
    if (when == Rebuild::kWhenRead) {
        m_rebuildWaiting = true;
        return 1;
    }
    return rebuild(2, false, false, true, false);
}

int MatrixKinem::RemapEnergies(const Options& options, NuclearData& nuclear, const Celement& ion,
                               const double* before, const double* after)
{
    if (m_n <= 0)
        return -779;
    m_rebuildWaiting = false;   // the spectrum gets a grid of its own below, then its rebuild
    distribution2 table(0.0, 1.0, m_n);
    for (int k = 0; k <= m_n; ++k)
        table.SetPoint(k, EnergyPerNucleonFromMomentum(options, nuclear, ion, before[k], 0.0),
                       EnergyPerNucleonFromMomentum(options, nuclear, ion, after[k], 0.0));
    table.SyncRange();
    table.EnsureAscending();
    double smallest = 1e300, largest = -1e300;
    for (int layer = 2; layer <= 3; ++layer) {
        const int cells = static_cast<int>(grid(layer).size());
        for (int c = 0; c < cells; ++c) {
            const double e = table.ValueAtOrEdge(grid(layer)[static_cast<std::size_t>(c)], 4, false, true);
            SetEnergyCell(layer, c, e);
            smallest = std::min(smallest, e);
            largest = std::max(largest, e);
        }
    }
    if (std::fabs(largest) > 1e10)
        largest = 100.0;
    if (std::fabs(smallest) > 1e10)
        smallest = 80.0;
    if (largest <= smallest)
        largest = smallest + 10.0;
    m_energy->SetRange(smallest, largest);
    return rebuild(2, false, false, true, false);
}

bool MatrixKinem::WriteSpectrumFile(const std::string& folder, int& counter, int layer, bool scale) const
{
    if (layer < 0 || layer >= kLayers || m_n <= 0)
        return false;
    const std::filesystem::path path =
        std::filesystem::path(folder) / numberedName(spectrumStem(layer), counter++, ".spa");
    return WriteSpectrum2D(path.string(), 0, grid(layer).data(), m_n + 1, m_n + 1, -m_fill.thetaMax, m_fill.thetaMax,
                           scale) == kSpectrumWritten;
}

bool MatrixKinem::WriteEnergyFile(const std::string& folder, int& counter)
{
    settle();
    if (m_n <= 0)
        return false;
    const std::filesystem::path path = std::filesystem::path(folder) / numberedName("denergy", counter++, ".txt");
    return WriteDistributionText(path.string(), *m_energy);
}

void MatrixKinem::WriteSpectrumFile(const Options& options, NumericServices& numerics, int layer,
                                    bool scale) const
{
    if (DistributionDebugOn(options, numerics))
        WriteSpectrumFile(options.paths.folderSpectra, numerics.kinematicsSpectrumCounter, layer, scale);
}

void MatrixKinem::WriteEnergyFile(const Options& options, NumericServices& numerics)
{
    if (DistributionDebugOn(options, numerics))
        WriteEnergyFile(options.paths.folderSpectra, numerics.kinematicsEnergyCounter);
}

void MatrixKinem::ClearSummaryMinima(int count)
{
    for (int mode = 0; mode < std::min(count, kModes); ++mode)
        m_fill.summaries[static_cast<std::size_t>(mode)].minEnergy = 0.0;
}

} // namespace zefo
