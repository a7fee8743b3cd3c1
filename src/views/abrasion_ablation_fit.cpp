#include "views/abrasion_ablation_fit.h"

#include "base/missing_value.h"
#include "nucdata/CSfile.h"
#include "nucdata/Celement.h"
#include "nucdata/nuclear_data_in_force.h"
#include "nucdata/nuclide_chains.h"
#include "numerics/fit_quality.h"
#include "views/remaining_time.h"

#include <algorithm>
#include <cmath>

namespace zefo {

namespace {

constexpr double kNegligible_mb = 1e-50;   // cross sections below count as 0
constexpr int kPointWait_ms = 200;

using Sums = ModelDataComparison;

double clampedCrossSection(double value)
{
    if (IsMissing(value) || value < kNegligible_mb)
        return 0.0;
    return value;
}

} // namespace

std::optional<UserCrossSectionComparison> CompareWithUserCrossSections(
    AbrasionAblationFitModel& model, const ComparisonInput& input, const std::function<bool()>& stopRequested)
{
    const int lowestZ = model.LowestZ();
    Sums local;
    for (const int code : input.chainCodes) {
        if (stopRequested && stopRequested())
            return std::nullopt;
        if (IsMissing(code))
            continue;
        const int Z = code / 1000;
        const int N = code % 1000;
        if (Z < lowestZ)
            continue;
        const double m = clampedCrossSection(model.CrossSection(Z + N, Z));
        double s = 0.0;
        if (input.userData) {
            const Celement nucleus(Z, N, Z, 0);
            s = clampedCrossSection(input.userData->CrossSectionOf(nucleus, input.mechanism));
        }
        if (s > 0.0 && m > 0.0)
            local.add(m, s);
    }

    Sums total;
    if (input.total && input.userData) {
        const CSfile& file = *input.userData;
        for (int i = 0; i < file.Count(); ++i) {
            const double s = file.GetCrossSection(i);
            const int Z = file.GetItemZ(i);
            if (!(s > 0.0) || file.GetKind(i) != input.mechanism || Z < lowestZ)
                continue;
            const double m = model.CrossSection(Z + file.GetItemN(i), Z);
            if (m >= kNegligible_mb)
                total.add(m, s);
        }
    }

    UserCrossSectionComparison result;
    if (total.count > 0) {
        result.localCount = local.count;
        result.totalCount = total.count;
        result.localChi2 = local.chi2;
        result.totalChi2 = total.chi2;
        result.localLogDif = local.meanLogDif();
        result.totalLogDif = total.meanLogDif();
    }
    return result;
}

std::vector<int> LocalChainCodes(int chainKind, int chainValue)
{
    int fixedKind = chainKind;
    int runningKind = chainKind == kChainZ ? kChainN : kChainZ;
    NormalizeChainKinds(fixedKind, runningKind);
    NuclideChain chain{fixedKind, runningKind, 0, 0};
    ChainRangeOfKnownNuclides(chain, chainValue, kChainStatusGrid, false);
    std::vector<int> codes;
    for (int v = chain.first; v < chain.end; ++v)
        codes.push_back(NuclideInChain(fixedKind, runningKind, chainValue, v));
    return codes;
}

const char* ChainKindLabel(int chainKind)
{
    static constexpr std::array<const char*, 9> kLabels = {"Z",     "A",         "N",         "N-Z",      "N-2Z",
                                                           "<N>/Z", "sum Z=cst", "sum A=cst", "sum N=cst"};
    return chainKind >= 0 && chainKind < 9 ? kLabels[static_cast<std::size_t>(chainKind)] : "?";
}

double FitGridStep(double min, double max, int n)
{
    const double step = (max - min) / (n >= 2 ? n - 1 : 1);
    return step < 1e-10 ? 1.0 : step;
}

AbrasionAblationFitResult RunAbrasionAblationFit(const s_datafit_options& grid, AbrasionAblationFitModel& model,
                                                 const ComparisonInput& input, const FitScanSteps& steps,
                                                 std::FILE* netFile)
{
    AbrasionAblationFitResult r;
    const int nE = std::max(grid.E_N, 1);
    const int nS = std::max(grid.S_N, 1);
    r.points = nE * nS;
    r.dE = FitGridStep(grid.Emin, grid.Emax, grid.E_N);
    r.dS = FitGridStep(grid.Smin, grid.Smax, grid.S_N);
    const auto n = static_cast<std::size_t>(r.points);
    for (auto* v : {&r.energy, &r.sigma, &r.energyHalf, &r.sigmaHalf})
        v->assign(n, 0.0);
    for (auto& f : r.figures)
        f.assign(n, kMissingValue);
    if (netFile)
        std::fputs("N\tEnergy\tSigma\tNlocal\tChi2_Local\tLogDif_this\tNtotal\tCh2_Total\tLogDif_total\tCombine\n",
                   netFile);

    const auto stop = [&] { return steps.stopRequested && steps.stopRequested(); };
    const double start = steps.clockSeconds ? steps.clockSeconds() : 0.0;
    const std::array<double, 4> weights = {grid.coef0, grid.coef1, grid.coef2, grid.coef3};
    int k = 0;
    for (int iS = 0; iS < nS && !r.stopped; ++iS) {
        for (int iE = 0; iE < nE; ++iE, ++k) {
            if (k >= 1 && steps.progress) {
                const double elapsed = std::fabs((steps.clockSeconds ? steps.clockSeconds() : 0.0) - start);
                steps.progress(k * 100 / r.points, RemainingTimeText(r.points, k, elapsed));
            }
            if (steps.wait)
                steps.wait(kPointWait_ms);
            if (stop()) {
                r.stopped = true;
                break;
            }
            const double E = grid.Emin + iE * r.dE;
            const double S = grid.Smin + iS * r.dS;
            const auto V = static_cast<std::size_t>(iE * nS + iS);
            r.energy[V] = E;
            r.sigma[V] = S;
            r.energyHalf[V] = r.dE * 0.5;
            r.sigmaHalf[V] = r.dS * 0.5;
            model.Recalculate(E, S);
            if (stop()) {
                r.stopped = true;
                break;
            }
            const std::optional<UserCrossSectionComparison> c = CompareWithUserCrossSections(model, input, stop);
            if (!c || stop()) {
                r.stopped = true;
                break;
            }
            const bool divide = grid.Divide > 0;
            const double localDivisor = divide && c->localCount >= 2 ? c->localCount : 1.0;
            const double totalDivisor = divide && c->totalCount >= 2 ? c->totalCount : 1.0;
            if (!(c->localChi2 > 0.0) || !(c->totalChi2 > 0.0))
                continue;   // a bad point: -777 in every figure, no line
            const double lnLocal = std::log(c->localChi2 / localDivisor);
            const double lnTotal = std::log(c->totalChi2 / totalDivisor);
            const std::array<double, 4> raw = {lnLocal, c->localLogDif, lnTotal, c->totalLogDif};
            double combined = 0.0;
            for (std::size_t i = 0; i < 4; ++i) {
                r.figures[i][V] = weights[i] * raw[i];
                combined += r.figures[i][V];
            }
            r.figures[4][V] = combined;
            if (netFile)
                std::fprintf(netFile, "%d\t%.2f\t%.2f\t%d\t%8.4e\t%8.4e\t%d\t%8.4e\t%8.4e\t%8.4e\n", k + 1, E, S,
                             c->localCount, lnLocal, c->localLogDif, c->totalCount, lnTotal, c->totalLogDif,
                             combined);
            for (std::size_t i = 0; i < kFitFigures; ++i)
                r.extremes[i].Update(r.figures[i][V], E, S, static_cast<int>(V));
        }
    }
    return r;
}

void WriteFitStatistics(std::FILE* file, const std::array<s_scan_extremes, kFitFigures>& extremes)
{
    static constexpr std::array<const char*, kFitFigures> kRowNames = {"Chi2 L", "LD   L", "Chi2 T", "LD   T",
                                                                       "comb T"};
    std::fputs("model    minimum\tEnergy\tSigma\tmaximum\n", file);
    for (std::size_t i = 0; i < kFitFigures; ++i)
        std::fprintf(file, "%s   %8.3e\t%.2f\t%.2f\t%8.3e\n", kRowNames[i], extremes[i].minimum,
                     extremes[i].xAtMinimum, extremes[i].yAtMinimum, extremes[i].maximum);
}

} // namespace zefo
