// A channel's population on the daughter's excitation axis, and the spectrum of the emitted particle.
#include "reactions/prefragment/AbraAbla.h"

#include "numerics/growing_step_grid.h"
#include "reactions/evaporation/EvaporationRun.h"
#include "reactions/evaporation/level_density.h"

#include <algorithm>
#include <cmath>

namespace zefo {

namespace {

// The daughter's excitation starts at least this high, MeV.
constexpr double kLowestExcitation_MeV = 0.001;
// The quality option reaches down this many daughter temperatures below the populated excitations.
constexpr double kTemperaturesBelow = 20.0;
// The populations end this far below the energy available above the threshold.
constexpr double kBelowAvailable = 0.999;
// A parent cell holding less than this is not spread, mb.
constexpr double kSmallestCell_mb = 1e-40;
// The spread's running value is rescaled by kRescale before it passes kLargest.
constexpr double kLargest = 1e280;
constexpr double kRescale = 1e-200;
// Spectra reach at most this kinetic energy, MeV.
constexpr double kHighestKinetic_MeV = 100.0;
// A kinetic energy that comes out negative takes the previous one times this.
constexpr double kNegativeKineticStep = 1.0001;
// The value given to an empty last point after two populated ones, relative to the one before.
constexpr double kUpperEdgeShare = 0.001;
// A parent cell's spread reaches this many daughter temperatures below its available energy: the kinetic
// energy spectrum eps exp(-eps / T) holds less than 1e-7 of its particles beyond.
constexpr double kSpreadTemperatures = 20.0;

// W over the daughter's excitation U for the available energy Emax: the particle's kinetic energy
// eps = Emax - U times the daughter's level-density factor exp(2 sqrt(a U)).
void fillSpread(distribution& W, double Emax, const Celement& daughter, const LevelDensitySettings& settings)
{
    const int n = W.GetNumberOfBins();
    double scale = 1.0;
    for (int j = 0; j <= n;) {
        const double U = W.GetX(j);
        const double eps = Emax - U;
        double value = 0.0;
        if (eps > 0.0 && eps < Emax) {
            const double a = LevelDensityParameter(settings, daughter, U, false, true);
            // Ref: Phys. Rev. 52 (1937) 295: the evaporation spectrum eps sigma_inv(eps)
            // rho(U), with rho ~ exp(2 sqrt(a U)) of the Fermi gas and a constant inverse cross section.
            value = scale * eps * std::exp(2.0 * std::sqrt(a * U));
            if (value > kLargest) {
                scale *= kRescale;
                j = 0;
                continue;
            }
        }
        W.SetBinNonNegative(j, value);
        ++j;
    }
}

// The integral of W (linear between its points) from its lower end up to x, with below[i] that integral up
// to point i.
double spreadIntegralBelow(const distribution& W, const std::vector<double>& below, double x)
{
    const int n = W.GetNumberOfBins();
    const double xmin = W.GetXMin(), step = (W.GetXMax() - xmin) / n;
    if (!(x > xmin) || !(step > 0.0))
        return 0.0;
    if (x >= W.GetXMax())
        return below[static_cast<std::size_t>(n)];
    const int i = std::min(static_cast<int>((x - xmin) / step), n - 1);
    const double xi = W.GetX(i), f = (x - xi) / step;
    const double vx = W.GetBin(i) + f * (W.GetBin(i + 1) - W.GetBin(i));
    return below[static_cast<std::size_t>(i)] + (x - xi) * (W.GetBin(i) + vx) / 2.0;
}

// Adds the spread W, whose whole integral becomes population, to out as the mean density over the cell of
// each point of out (midpoints to its neighbours): what falls between two points is kept, not lost.
void addSpreadByCells(distribution2& out, const distribution& W, std::vector<double>& below, double population)
{
    const int n = W.GetNumberOfBins();
    below[0] = 0.0;
    for (int i = 1; i <= n; ++i)
        below[static_cast<std::size_t>(i)] =
            below[static_cast<std::size_t>(i) - 1] + (W.GetX(i) - W.GetX(i - 1)) * (W.GetBin(i) + W.GetBin(i - 1)) / 2.0;
    const double whole = below[static_cast<std::size_t>(n)];
    if (!(whole > 0.0))
        return;
    const double scale = population / whole;
    const int NP = out.GetNumberOfBins();
    for (int j = 0; j <= NP; ++j) {
        const double x = out.GetGridX(j);
        const double low = j > 0 ? (out.GetGridX(j - 1) + x) / 2.0 : x;
        const double high = j < NP ? (x + out.GetGridX(j + 1)) / 2.0 : x;
        if (!(high > low))
            continue;
        const double inCell = spreadIntegralBelow(W, below, high) - spreadIntegralBelow(W, below, low);
        if (inCell > 0.0)
            out.AddToBinNonNegative(j, scale * inCell / (high - low));
    }
}

} // namespace

void AbraAbla::ShapeDaughterPopulation(int k, double f)
{
    EvaporationRun& run = *manager;
    const EvaporationRunSettings& settings = run.settings;
    const int NP = settings.NP();
    const bool watched = run.isWatched(*this);
    daughterCS[k] *= f;
    distribution2& out = *outputs[k];
    int jlo = -1, jhi = -1;
    if (daughterCS[k] >= run.fineThreshold()) {
        for (int i = 0; i <= NP && jlo < 0; ++i)
            if (out.GetBin(i) > 0.0)
                jlo = i;
        for (int i = NP; i >= 0 && jhi < 0; --i)
            if (out.GetBin(i) > 0.0)
                jhi = i;
        if (watched)
            run.watched.channelDistributions[k] = std::make_unique<distribution2>(out);
    }
    if (daughterCS[k] < run.fineThreshold() || k == kChannelFission || k == kChannelBreakup || jlo < 0) {
        emptyOutput(k);   // no daughter population: fission and break-up are only counted
        return;
    }

    const double* U = channelExcitation[k];
    const double* E = channelAvailable[k];
    const Celement daughter(GetZ() - kChannelDeltaZ[k], GetN() - kChannelDeltaN[k], 0, 0);
    const LevelDensitySettings& levelDensity = settings.decay.levelDensity;
    const bool quality = settings.evaporationVelocity == 0;
    const double V = coulombBarrier(k);

    // The daughter's excitation range: the effective excitations of the populated points (fast), or
    // everything from 20 temperatures below up to the available energy (quality).
    double Ulo = std::max(U[jlo], kLowestExcitation_MeV);
    double Uhi = U[jhi];
    if (quality) {
        Uhi = kBelowAvailable * E[jhi];
        const double Tlo = NuclearTemperature(levelDensity, daughter, Ulo, false);
        const double Thi = NuclearTemperature(levelDensity, daughter, Uhi, false);
        Ulo = std::max(std::min(Ulo - kTemperaturesBelow * Tlo, Uhi - kTemperaturesBelow * Thi),
                       kLowestExcitation_MeV);
    }
    CascadeWorkspace& work = run.workspace();
    SolveGrowingStepGrid(work.grid.data(), NP + 1, Uhi, Ulo, false);

    // The available energy over the daughter's excitation.
    distribution2& available = work.availableMap;
    const bool mapped = quality || watched;
    if (mapped) {
        for (int i = 0; i <= NP; ++i)
            available.SetPoint(i, U[i], E[i]);
        available.SyncRange();
    }

    // Each parent point moves to the daughter's effective excitation, the population of each interval kept.
    std::copy(U, U + NP + 1, work.mapping.begin());
    out.ChangeVariable(work.mapping.data(), 2, work.grid.data(), true);

    distribution2* spectrum = nullptr;
    if (watched) {
        std::unique_ptr<distribution2>& kept = run.watched.particleSpectra[k];
        if (!quality) {
            // Kinetic energy of each point: what was available minus what the daughter keeps.
            kept = std::make_unique<distribution2>(out);
            double previous = 0.0;
            for (int m = 0; m <= NP; ++m) {
                const double x = out.GetGridX(m);
                double eps = available.ValueAtOrEdge(x, 4, false, false) - x + V;
                if (eps < 0.0)
                    eps = kNegativeKineticStep * previous;
                kept->SetX(m, eps);
                previous = eps;
            }
            kept->SyncRange();
        } else {
            const double low = V + kLowestExcitation_MeV;
            const double high = std::min(out.GetXMax() - out.GetXMin() + V, kHighestKinetic_MeV);
            kept = std::make_unique<distribution2>(low, high, out.GetNumberOfBins(), out.GetTitle(), "particle");
            SolveGrowingStepGrid(work.grid.data(), NP + 1, high, low, true);
            kept->SetGrid(work.grid.data());
        }
        spectrum = kept.get();
    }

    if (quality) {
        // Every parent cell is spread over the daughter's excitations below its available energy with the
        // weight of the emitted particle's kinetic-energy spectrum.
        double* cells = work.cells.data();
        const bool logCells = out.GetNumberOfBins() >= 32;
        for (int m = 0; m <= NP; ++m)
            cells[m] = out.PointIntegral(m, logCells);
        out.Clear();
        if (spectrum)
            spectrum->Clear();
        distribution& W = work.spread;
        distribution& mirrored = work.mirrored;
        const double xmin = out.GetXMin();
        for (int m = 0; m <= NP; ++m) {
            if (!(cells[m] > kSmallestCell_mb))
                continue;
            const double Emax = available.ValueAtOrEdge(out.GetGridX(m), 3, false, false);
            if (xmin >= Emax)
                continue;
            // The spread covers the kinetic energies the particle takes (a few temperatures), sampled finely
            // enough to resolve them; each daughter point takes what falls into its cell, so that a narrow
            // spread between two coarse points at high excitation is neither lost nor pushed to the fine
            // points at low excitation by the normalisation.
            const double T = std::max(NuclearTemperature(levelDensity, daughter, Emax, false), 0.01);
            W.SetRange(std::max(xmin, Emax - kSpreadTemperatures * T), kBelowAvailable * Emax);
            fillSpread(W, Emax, daughter, levelDensity);
            W.NormalizeTo(cells[m]);
            addSpreadByCells(out, W, work.spreadBelow, cells[m]);
            if (spectrum) {
                // Excitation U of the daughter is kinetic energy xmax - U + V of the particle.
                mirrored.Assign(W);
                mirrored.ShiftX(-W.GetXMin());
                mirrored.ScaleX(-1.0, false);
                mirrored.ShiftX(W.GetXMax() - W.GetXMin() + V);
                for (int j = 0; j <= NP; ++j) {
                    const double v = mirrored.Interpolate(spectrum->GetGridX(j), 3, true);
                    if (v > 0.0)
                        spectrum->AddToBinNonNegative(j, v);
                }
            }
        }
    }

    if (!(out.GetBin(NP) > 0.0) && out.GetBin(NP - 1) > 0.0 && out.GetBin(NP - 2) > 0.0)
        out.SetBin(NP, kUpperEdgeShare * out.GetBin(NP - 1));
    out.ScaleToIntegral(daughterCS[k], true, false);
    if (daughterCS[k] > m_largestDaughterCS) {
        m_largestDaughterCS = daughterCS[k];
        m_mainDaughterChannel = k;
    }
    if (spectrum)
        spectrum->ScaleToIntegral(daughterCS[k], true, false);
}

} // namespace zefo
