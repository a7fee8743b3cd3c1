#pragma once
// The evaporation calculator's initial-prefragment chart, without its window: from which abrasion
// prefragments of the projectile the final nucleus is produced. Every prefragment (Z, N) between the
// projectile (Zp, Np) and the final nucleus (Zf, Nf) gets one evaporation run of its own: its abrasion
// cross section (the geometric ring of impact parameters times the nucleon-removal probability) spread over
// the excitation of the [Excitation] Method in force, followed down to Zf; the final nucleus's residue
// cross section of that run is the prefragment's contribution.
//
// Cross sections in mb, energies in MeV.
#include "nucdata/Celement.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zefo {

class Fireball;
class TMyPlot;
struct CalculationContext;
struct EvaporationRunSettings;

// Mean +- this many sigma spans the full width at half maximum of a Gaussian.
inline constexpr double kPrefragmentHalfWidthSigmas = 1.1775;
inline constexpr const char* kPrefragmentGaugeCaption = "Prefragments Plot";
inline constexpr const char* kPrefragmentLogCaption = "Initial prefragments plots log";

// The excitation of a prefragment by the model of settings.excitationMethod: models 1-3 give their mean and
// sigma; the geometric model 0 its mean excitation and the width of the distribution it fills. The window
// is mean -+ 1.1775 sigma, its lower edge at least 0. Nothing when the mean is not above 0 or the sigma is
// negative.
struct PrefragmentExcitationWindow {
    double mean = 0.0, sigma = 0.0;
    double lower = 0.0, upper = 0.0;
};
std::optional<PrefragmentExcitationWindow> PrefragmentWindowOf(const EvaporationRunSettings& settings,
                                                               Fireball& fireball, const Celement& projectile,
                                                               const Celement& prefragment);

struct PrefragmentCell {
    int Z = 0, N = 0;
    double value_mb = 0.0;   // the final nucleus's cross section from this prefragment
};

enum class PrefragmentPlotStatus {
    kDrawn,                    // the grid was calculated (maybe cut short by ESC)
    kFinalBeyondProjectile,    // the final nucleus has more protons or neutrons than the projectile
    kFinalIsProjectile,        // a grid of one cell: nothing to calculate
    kNoReaction,               // no beam, target or abrasion model
};

struct PrefragmentPlot {
    PrefragmentPlotStatus status = PrefragmentPlotStatus::kNoReaction;
    std::string title;
    int projectileZ = 0, projectileN = 0, finalZ = 0, finalN = 0;
    int initialZ = 0, initialN = 0;   // the calculator's initial nucleus: the chart's bands
    int nZ = 0, nN = 0;
    // nZ x nN cells; index i + k nZ is the prefragment (Zp - i, Np - k); cell 0 (the projectile) is never
    // calculated.
    std::vector<PrefragmentCell> cells;
    int runs = 0;             // evaporation runs made
    bool escaped = false;     // ESC ended the loop before the last cell
    double sum_mb = 0.0;
    double meanDZ = -1.0, meanDN = -1.0;   // cross-section weighted Z - Zf and N - Nf; -1 without any
    std::optional<PrefragmentCell> mostProbable;
    double xMin() const { return finalN - 1.5; }
    double xMax() const { return projectileN + 1.5; }
    double yMin() const { return finalZ - 1.0; }
    double yMax() const { return projectileZ + 1.2; }
    bool drawn() const { return status == PrefragmentPlotStatus::kDrawn; }
};

// What stands for the window while the cells are calculated.
struct PrefragmentPlotControl {
    // Polled before every calculated cell: true (ESC) ends the loop. Empty: never.
    std::function<bool()> escape;
    // From the third calculated cell on: the share done and "it remains %02d:%02d:%02d".
    std::function<void(int percent, const std::string& message)> progress;
    // Seconds since the start; empty: the steady clock.
    std::function<double()> elapsed_s;
};

// The runs for the final nucleus with the calculation context's beam, target, abrasion model and settings.
// The initial nucleus only places the bands; nothing of the caller is changed.
PrefragmentPlot BuildPrefragmentPlot(const CalculationContext& calc, const Celement& finalNucleus,
                                     const Celement& initial, const PrefragmentPlotControl& control = {});

// "it remains %02d:%02d:%02d" of (cells - n) x elapsed / (n - 1) at the calculated cell n (from 0).
std::string PrefragmentRemainingTime(int cells, int n, double elapsed_s);

// The cells above 0 by decreasing value; equal values in cell order.
std::vector<PrefragmentCell> RankedPrefragments(const PrefragmentPlot& plot);

// Label 0 of the chart: "%s: more probable %s(%.2e mb); <-dZ>=%.2f <-dN>=%.2f" after the calculator's own.
std::string PrefragmentLabel(const std::string& former, const PrefragmentPlot& plot);

// The log: the title, the labels that are set, then the ranked table "%3d| %3d | %2d | %2d | %8.3e |"
// (rank, A, Z, N, mb) between lines of 32 '-'.
std::vector<std::string> PrefragmentLog(const PrefragmentPlot& plot, const std::array<std::string, 3>& labels);

// The chart in a plot: frame (value-scaled y mode 2), the cells, axis titles, chain kinds, unit "mb" and
// the bands at the initial nucleus. The chart background of known nuclei is left to the caller.
void ApplyPrefragmentPlot(TMyPlot& plot, const PrefragmentPlot& chart);

} // namespace zefo
