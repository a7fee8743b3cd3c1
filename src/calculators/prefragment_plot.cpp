/*
 * Finds which nuclei left by abrasion end up, after evaporation, as one chosen final nucleus, and
 * with what cross section. BuildPrefragmentPlot walks the rectangle of nuclei from the projectile
 * down to the final one; a cell with a positive abrasion cross section and a window from
 * PrefragmentWindowOf gets one abrasion-ablation run, and what that run leaves in the final
 * nucleus is stored. The ranking, the label, the log and the chart then only read the filled plot.
 * All cells share one Fireball, which must be current for the beam and target before the first is
 * calculated.
 */
#include "calculators/prefragment_plot.h"

#include "base/number_text.h"
#include "nucdata/Compound.h"
#include "nucdata/Cproj.h"
#include "nucdata/nuclide_chains.h"
#include "plot/TMyPlot.h"
#include "reactions/evaporation/abrasion_removal.h"
#include "reactions/prefragment/AbraAbla.h"
#include "reactions/prefragment/Fireball.h"
#include "reactions/prefragment/ManagementAbrationAblation.h"
#include "reactions/prefragment/excitation_models.h"
#include "reactions/prefragment/prefragment_in_force.h"
#include "transport/CalculationContext.h"
#include "transport/evaporation_reaction.h"
#include "views/remaining_time.h"

#include <algorithm>
#include <chrono>
#include <memory>

namespace zefo {

namespace {

constexpr int kPrefragmentFirstEstimate = 3;   // the remaining time is told from this calculated cell on
constexpr int kPrefragmentPlotNameKind = 10;   // plot-label markup

std::string prefragmentName(int Z, int N) { return Celement(Z, N, Z, 0).Name(kPrefragmentPlotNameKind); }

// The text ends the title of a refused plot. A new status needs a case here, or the title stops
// after its colon.
const char* prefragmentRefusal(PrefragmentPlotStatus status)
{
    switch (status) {
    case PrefragmentPlotStatus::kFinalBeyondProjectile:
        return "the final nucleus has more protons or neutrons than the projectile";
    case PrefragmentPlotStatus::kFinalIsProjectile:
        return "the final nucleus is the projectile";
    case PrefragmentPlotStatus::kNoReaction:
        return "no beam, target or abrasion model";
    default:
        return "";
    }
}

} // namespace

std::optional<PrefragmentExcitationWindow> PrefragmentWindowOf(const EvaporationRunSettings& settings,
                                                               Fireball& fireball, const Celement& projectile,
                                                               const Celement& prefragment)
{
    const bool thermalize = settings.thermalization != 0;
    ExcitationMoments m;
    switch (settings.excitationMethod) {
    case 1:
        m = PrefragmentExcitationGaimard(projectile, fireball, prefragment, settings.holeDepth_MeV, thermalize);
        break;
    case 2:
        m = PrefragmentExcitationParametrised(projectile, fireball, prefragment, settings.excitationCoefficients,
                                              thermalize);
        break;
    case 3:
        m = PrefragmentExcitationExponential(projectile, fireball, prefragment, settings.meanTemperature_MeV,
                                             thermalize);
        break;
    default:
        // The geometric model gives only its mean; the width is that of the distribution it fills, so that
        // this model gets a window like the others.
        m.mean = fireball.PrefragmentExcitation(prefragment.GetA(), true, true, thermalize);
        // This must follow the call above, which fills the distribution that the width is taken
        // from.
        m.sigma = fireball.ExcitationDistribution().RecomputeSigma();
        break;
    }
    // Written as negations so that a mean or sigma that is not a number is refused as well. A
    // sigma of 0 is allowed and gives a window of zero width.
    if (!(m.mean > 0.0) || !(m.sigma >= 0.0))
        return std::nullopt;
    PrefragmentExcitationWindow w;
    w.mean = m.mean;
    w.sigma = m.sigma;
    w.lower = std::max(m.mean - kPrefragmentHalfWidthSigmas * m.sigma, 0.0);
    w.upper = m.mean + kPrefragmentHalfWidthSigmas * m.sigma;
    return w;
}

// n must be above 1, or the division is by zero. For 12 cells, n = 4 and 6 s the formula gives (12
// - 4) x 6 / 3 = 16 s.
std::string PrefragmentRemainingTime(int cells, int n, double elapsed_s)
{
    // RemainingTimeText(points, done, t) is (points - done + 1) t / done: with done = n - 1 cells timed
    // and points = cells - 2 it reads (cells - n) t / (n - 1).
    return RemainingTimeText(cells - 2, n - 1, elapsed_s);
}

// Fills the identity of the nuclei first, so that a refused plot still has its title and numbers,
// then the grid, then the averages. The initial nucleus is only stored for the bands of the chart
// and takes no part in the calculation.
PrefragmentPlot BuildPrefragmentPlot(const CalculationContext& calc, const Celement& finalNucleus,
                                     const Celement& initial, const PrefragmentPlotControl& control)
{
    PrefragmentPlot plot;
    plot.finalZ = finalNucleus.GetZ();
    plot.finalN = finalNucleus.GetN();
    plot.initialZ = initial.GetZ();
    plot.initialN = initial.GetN();
    const std::string finalName = prefragmentName(plot.finalZ, plot.finalN);

    const EvaporationDriverContext context = EvaporationDriverContextOf(calc, nullptr, false);
    const Cproj* beam = context.reaction.partners.beam;
    Compound* target = context.reaction.partners.target;
    Fireball* fireball = context.reaction.prefragments;
    if (beam) {
        plot.projectileZ = beam->GetZ();
        plot.projectileN = beam->GetN();
    }
    const auto refuse = [&](PrefragmentPlotStatus status) {
        plot.status = status;
        plot.title = StringPrintf("Initial Prefragments Plot for %s: %s", finalName.c_str(), prefragmentRefusal(status));
        return plot;
    };
    if (!beam || !target || !fireball || target->CountIngredients() < 1)
        return refuse(PrefragmentPlotStatus::kNoReaction);
    if (plot.finalN > plot.projectileN || plot.finalZ > plot.projectileZ)
        return refuse(PrefragmentPlotStatus::kFinalBeyondProjectile);
    plot.nZ = plot.projectileZ - plot.finalZ + 1;
    plot.nN = plot.projectileN - plot.finalN + 1;
    const int cellCount = plot.nZ * plot.nN;
    // A single cell is the projectile itself. From here on a refusal leaves nZ and nN set but
    // cells empty, so status has to be checked before the cells are indexed.
    if (cellCount < 2)
        return refuse(PrefragmentPlotStatus::kFinalIsProjectile);
    if (!fireball->ensureCurrent(context.reaction.partners))
        return refuse(PrefragmentPlotStatus::kNoReaction);
    plot.status = PrefragmentPlotStatus::kDrawn;

    // i counts removed protons and k removed neutrons, with i running fastest: for nZ = 3, cell 7
    // is i = 1, k = 2. Cell 0 is the projectile and the last cell the final nucleus. Cells that
    // are skipped, or left over after an escape, keep the value 0.
    plot.cells.resize(static_cast<std::size_t>(cellCount));
    for (int k = 0; k < plot.nN; ++k)
        for (int i = 0; i < plot.nZ; ++i)
            plot.cells[static_cast<std::size_t>(i + k * plot.nZ)] = {plot.projectileZ - i, plot.projectileN - k, 0.0};

    const auto start = std::chrono::steady_clock::now();
    const auto elapsed = [&] {
        if (control.elapsed_s)
            return control.elapsed_s();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    const double targetA = target->GetElementValue(0);
    const double targetZ = target->GetElementZ(0);
    double sumDZ = 0.0, sumDN = 0.0;
    int n = 0;   // position among the calculated cells
    std::unique_ptr<ManagementAbrationAblation> engine;
    for (int i = 0; i < plot.nZ && !plot.escaped; ++i) {
        for (int k = plot.nN - 1; k >= 0; --k) {
            const int index = i + k * plot.nZ;
            if (index == 0)
                continue;   // the projectile itself
            // The break leaves only the inner loop; the outer one stops on plot.escaped. Sum,
            // means and title then cover just the cells done so far, while status stays kDrawn.
            if (control.escape && control.escape()) {
                plot.escaped = true;
                break;
            }
            // Reported before the cell is worked on, with n still the count of cells passed,
            // skipped ones included, so the percentage stays below 100.
            if (n >= kPrefragmentFirstEstimate && control.progress)
                control.progress(n * 100 / cellCount, PrefragmentRemainingTime(cellCount, n, elapsed()));
            ++n;
            PrefragmentCell& cell = plot.cells[static_cast<std::size_t>(index)];
            const Celement prefragment(cell.Z, cell.N, cell.Z, 0);
            double excitationAbove = 0.0, excitation = 0.0;
            // The abrasion cross section is asked for by mass number alone; the removal
            // probability brings in the Z of the cell. The negated test below drops zero and
            // not-a-number products before they cost a run.
            const double cs =
                fireball->AbrasionCrossSection(prefragment.GetA(), excitationAbove, excitation) *
                static_cast<double>(AbrasionRemovalProbability(prefragment.GetA(), cell.Z, beam->GetA(),
                                                               beam->GetZ(), targetA, targetZ));
            if (!(cs > 0.0))
                continue;
            const std::optional<PrefragmentExcitationWindow> window =
                PrefragmentWindowOf(context.settings, *fireball, *beam, prefragment);
            if (!window)
                continue;

            EvaporationRunRequest request;
            request.nucleus = prefragment;
            request.mode = 1;
            request.lowestZ = plot.finalZ;
            request.excitationLow = window->lower;
            request.excitationHigh = window->upper;
            request.initialCS = AbraAbla::kAbrasionPrefragmentCS;   // the run makes the prefragment itself
            request.defaultShape = 0;
            request.watched = &finalNucleus;
            // Frees the former engine before the next is built; the assignment alone would hold
            // two at a time.
            engine.reset();
            engine = std::make_unique<ManagementAbrationAblation>(context, request);
            ++plot.runs;

            // Null means that this prefragment does not lead to the final nucleus. Each run starts
            // from one prefragment, so what it leaves there is the contribution of this cell
            // alone.
            AbraAbla* const reached = engine->FindOrAdd(plot.finalZ, plot.finalN, false);
            if (!reached)
                continue;
            cell.value_mb = reached->residualCS;
            plot.sum_mb += cell.value_mb;
            sumDN += (cell.N - plot.finalN) * cell.value_mb;
            sumDZ += (cell.Z - plot.finalZ) * cell.value_mb;
            // Strictly greater, so the first calculated of equal cells stays, and a value of 0
            // never makes a most probable cell.
            if (cell.value_mb > (plot.mostProbable ? plot.mostProbable->value_mb : 0.0))
                plot.mostProbable = cell;
        }
    }
    // The means are weighted by contribution: 3 mb from one neutron above the final nucleus and 1
    // mb from three above give (3 + 3) / 4 = 1.5.
    if (plot.sum_mb > 0.0) {
        plot.meanDZ = sumDZ / plot.sum_mb;
        plot.meanDN = sumDN / plot.sum_mb;
    }
    plot.title = StringPrintf("Initial Prefragments Plot for %s (%.2e mb)", finalName.c_str(), plot.sum_mb);
    return plot;
}

// The stable sort keeps equal values in cell order, so ties do not change places between calls.
std::vector<PrefragmentCell> RankedPrefragments(const PrefragmentPlot& plot)
{
    std::vector<PrefragmentCell> ranked;
    for (const PrefragmentCell& c : plot.cells)
        if (c.value_mb > 0.0)
            ranked.push_back(c);
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const PrefragmentCell& a, const PrefragmentCell& b) { return a.value_mb > b.value_mb; });
    return ranked;
}

// Without a contributing cell the label says "none" with 0 mb.
std::string PrefragmentLabel(const std::string& former, const PrefragmentPlot& plot)
{
    const std::string name =
        plot.mostProbable ? prefragmentName(plot.mostProbable->Z, plot.mostProbable->N) : std::string("none");
    const double value = plot.mostProbable ? plot.mostProbable->value_mb : 0.0;
    return StringPrintf("%s: more probable %s(%.2e mb); <-dZ>=%.2f <-dN>=%.2f", former.c_str(), name.c_str(), value,
                        plot.meanDZ, plot.meanDN);
}

std::vector<std::string> PrefragmentLog(const PrefragmentPlot& plot, const std::array<std::string, 3>& labels)
{
    const std::string rule(32, '-');
    std::vector<std::string> lines{plot.title};
    for (const std::string& label : labels)
        if (!label.empty())
            lines.push_back(label);
    lines.push_back(rule);
    lines.push_back(" ~  |  A  |  Z |  N |   CS,mb   |");
    lines.push_back(rule);
    int rank = 0;
    for (const PrefragmentCell& c : RankedPrefragments(plot))
        lines.push_back(StringPrintf("%3d| %3d | %2d | %2d | %8.3e |", ++rank, c.Z + c.N, c.Z, c.N, c.value_mb));
    lines.push_back(rule);
    return lines;
}

// Every cell goes in, the zero ones and the projectile included. The half widths of 0.5 make each
// a unit square centred on its whole N and Z.
void ApplyPrefragmentPlot(TMyPlot& plot, const PrefragmentPlot& chart)
{
    plot.SetUnits("mb");
    plot.SetFrame(0, 1000, 900, 0, 2, chart.xMin(), chart.xMax(), chart.yMin(), chart.yMax(), false, true, false);
    std::vector<double> x, y, value;
    for (const PrefragmentCell& c : chart.cells) {
        x.push_back(c.N);
        y.push_back(c.Z);
        value.push_back(c.value_mb);
    }
    const std::vector<double> half(x.size(), 0.5);
    plot.AttachPoints(static_cast<int>(x.size()), x.data(), half.data(), y.data(), half.data(), value.data(), true,
                      kPlotChart, nullptr, nullptr);
    plot.SetAxisTitles("Neutrons (N)", "Protons (Z)");
    plot.SetChainKinds(kChainN, kChainZ);
    plot.SetXBand(0.5, chart.initialN);
    plot.SetYBand(0.5, chart.initialZ);
}

} // namespace zefo
