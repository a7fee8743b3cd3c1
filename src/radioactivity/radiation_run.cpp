/*
 * Runs an implantation and decay calculation in two stages that share one integrator wrapper. The
 * first stage integrates the chart chain with raised source rates and collects the codes of the
 * nuclides it reaches. The second integrates a chain built from those codes with the real rates,
 * through the irradiation and then the decay, and fills the result curves. The result structure
 * carries the codes from one stage to the next, so the order is fixed. A code of zero or below
 * ends the run.
 */
#include "radioactivity/radiation_run.h"

#include "base/number_text.h"
#include "nucdata/Radiation.h"
#include "numerics/adams_integrator.h"
#include "numerics/adaptive_runge_kutta.h"
#include "numerics/numerics_in_force.h"
#include "numerics/rkf45.h"
#include "numerics/scoped_restore.h"
#include "options/s_option.h"
#include "platform/user_hooks.h"
#include "radioactivity/implanted_isotope_list.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <cstdlib>
#include <limits>

namespace zefo {

namespace {

constexpr const char* kProgressCaption = "Radioactive decay";
constexpr double kShortestTime_s = 1e-7;        // IT and DT are raised to this
// Lies below kShortestTime_s, so the ratio of last to first output time is at least 10 and the
// geometric steps always grow.
constexpr double kFirstOutputTime_s = 1e-8;
constexpr double kDiscoveryEnd_s = 1e-5;        // the discovery never runs longer (model time)
constexpr double kDiscoveryLooseTolerance = 0.01;
// Put in force by RadiationRun around the discovery, not by DiscoverChain itself; a caller that
// drives the phases one by one sets its own limit.
constexpr int kDiscoveryStepLimit = 200;
constexpr double kDiscoveryLambdaMax = 1e9;     // 1/s: shorter-lived nuclides are eliminated there
constexpr double kDiscoverySingleRate = 1e30;   // pps of a single implanted nucleus in the discovery
constexpr double kDiscoveryLeastRate = 1e15;    // pps a list or detector source is raised to there
// The common success flag: SolveODE and R8_RKF45 work with it directly, and the odeint result is
// translated to it, so callers test one value for every model.
constexpr int kFlagReached = 2;

void errorBox(UserHooks& hooks, const std::string& text) { hooks.messageBox("Error!", text, MB_OK | MB_ICONSTOP); }

// One integration with the integrator of the settings, continued from output time to output time.
class ChainIntegrator {
public:
    // Keeps references to the state and the chain, also inside the derivative function, so both
    // must outlive this object.
    ChainIntegrator(int model, IntegrationState& state, Radiation& chain)
        : m_model(model), m_state(state), m_chain(chain),
          m_f([&chain](double t, const double* y, double* dydt) { chain.DecayChainDerivative(t, y, dydt); })
    {
        // The work arrays are sized once from the chain's count, so the chain must not change size
        // while the integrator is in use. Model 2 takes no work array from here.
        const int n = chain.count;
        if (model == 0)
            m_work.assign(static_cast<std::size_t>(SolveOdeWorkSize(n)), 0.0);
        else if (model == 1)
            m_work.assign(static_cast<std::size_t>(std::max(n, 1)), 0.0);
        m_state.trace.kmax = 0;   // odeint keeps no intermediate points
        m_state.trace.kount = 0;
    }

    // Starts a new integration at t (flag 1).
    void restart(double t)
    {
        m_t = t;
        m_previousTout = t;
        m_flag = 1;
    }

    // Integrates to tout. Returns the flag, with the step limit and stiffness results of the first two
    // integrators taken as success (the next call goes on from where the integration stopped); steps
    // receives the steps or evaluations of the call.
    int advance(double tout, double& relerr, double abserr, int& steps)
    {
        // The populations are integrated in place in the chain's y, so after the call the chain
        // itself holds the state at the reached time, and whatever the caller changes in y between
        // calls enters the next interval.
        const int n = m_chain.count;
        double* y = m_chain.y.data();
        steps = 0;
        switch (m_model) {
        case 0:
            SolveODE(m_state, m_f, n, y, &m_t, tout, relerr, abserr, &m_flag, m_work.data(), m_iwork);
            steps = m_state.workCount;
            // Resetting the flag to 2 makes the next call a continuation. m_t is left where the
            // integrator stopped, so it can be less than tout although the call counts as a
            // success.
            if (m_flag == 4 || m_flag == 5)
                m_flag = kFlagReached;
            break;
        case 1:
            m_flag = R8_RKF45(m_state, m_f, n, y, m_work.data(), &m_t, tout, &relerr, abserr, m_flag);
            steps = m_state.workCount;
            if (m_flag == 4 || m_flag == 7)
                m_flag = kFlagReached;
            break;
        case 2: {
            int good = 0, bad = 0;
            // odeint keeps no position of its own between calls here: each call starts at the
            // previous output time, which is why restart() must set m_previousTout as well as m_t.
            const int r = odeint(m_state, y, n, m_previousTout, tout, relerr, tout, 1e-8, &good, &bad, m_f);
            steps = good + bad;
            // At least one good step is required besides the return value. The 8 is a failure flag
            // made here; in the discovery it gives the code -11 - 80 = -91.
            m_flag = r == kOdeintReached && good > 0 ? kFlagReached : 8;
            if (m_flag == kFlagReached)
                m_t = tout;
            break;
        }
        // After restart() the flag is 1, which is not the success flag, so the caller reports an
        // integrator error: code -21 in the discovery and -22 in the irradiation.
        default:   // the stiff integrators are not offered: the flag stays as it is
            break;
        }
        m_previousTout = tout;
        return m_flag;
    }

    double t() const { return m_t; }

private:
    int m_model;
    IntegrationState& m_state;
    Radiation& m_chain;
    OdeDerivative m_f;
    std::vector<double> m_work;
    int m_iwork[kSolveOdeIntWorkSize] = {};
    double m_t = 0.0;
    double m_previousTout = 0.0;
    int m_flag = 1;
};

// Output times: first 1e-8 s, each next the previous times a constant factor, so that time n is end.
std::vector<double> geometricTimes(double first, double end, int n)
{
    std::vector<double> times(static_cast<std::size_t>(n));
    // With first = 1e-8, end = 1e-5 and n = 5 the factor is 1000^(1/4), about 5.62, giving 1e-8,
    // 5.62e-8, 3.16e-7, 1.78e-6 and 1e-5. A single time has no ratio, hence the separate case that
    // avoids dividing by zero.
    const double factor = n > 1 ? std::exp(std::log(end / first) / (n - 1)) : 1.0;
    double t = first;
    for (int i = 0; i < n; ++i) {
        times[static_cast<std::size_t>(i)] = t;
        t *= factor;
    }
    // The repeated multiplication gathers rounding errors; the last time is set outright so that
    // the phase ends exactly at end.
    if (n > 0)
        times.back() = end;
    return times;
}

// Adds the rates of a stored list to the chain's sources. Returns false only when the list cannot
// be read; total is then left as it was.
bool readListInto(const RadiationRequest& request, Radiation& chain, double leastRate, double& total)
{
    const std::string path = ImplantedListPath(request.listFile, request.filesFolder);
    const std::optional<ImplantedList> list = ReadImplantedIsotopes(path, kListLineCalculation);
    if (!list)
        return false;
    total = 0.0;
    for (const ImplantedRow& row : list->rows) {
        // Rows for nuclei without a slot in this chain are skipped and do not count in total.
        const int slot = chain.SlotOf(row.Z, row.N);
        if (slot < 0)
            continue;
        // With a leastRate of 1e15 a row of 5 pps enters as 1e15, and total sums the raised
        // values. With a leastRate of 0 positive rates pass unchanged and negative ones become 0.
        // Rows naming the same nucleus add up.
        const double rate = std::max(row.rate, leastRate);
        chain.element(slot).rate += rate;
        total += rate;
    }
    return true;
}

std::string fileNameOnly(const std::string& path)
{
    const std::size_t sep = LastSeparator(path);
    return sep == std::string::npos ? path : path.substr(sep + 1);
}

} // namespace

// Finds the nuclides worth following and writes their codes to the result. The chart chain must
// exist. Input errors return before the progress window opens; later failures leave the loop by
// break, so that the window is closed and irradiationEnd is set back in one place.
int DiscoverChain(const RadiationRequest& request, RadiationContexts& contexts, UserHooks& hooks,
                  RadiationResult& result)
{
    Radiation& chart = *contexts.chains.chart;
    const s_option& settings = contexts.settings;
    TakeTimeStamp(result.start);
    chart.ResetRatesAndYields();

    switch (request.mode) {
    case kImplantOneNucleus: {
        if (request.Z < 1 || request.Z > kChainMaxZ) {
            errorBox(hooks, "Wrong implanted isotope\n 0 < Z <= 100 !");
            return -2;
        }
        if (request.N < 0 || request.N > kChainMaxN) {
            errorBox(hooks, "Wrong implanted isotope\n 0 <= N < 200 !");
            return -2;
        }
        const int slot = chart.SlotOf(request.Z, request.N);
        if (slot < 0) {
            errorBox(hooks, "MODE=1 => \nImplanted isotope is unbound!");
            return -1;
        }
        // Only whether a nuclide is reached matters in this phase, so the requested IrrRate is not
        // used here; RunIrradiationAndDecay applies it.
        chart.element(slot).rate = kDiscoverySingleRate;
        break;
    }
    case kImplantListFile: {
        if (request.listFile.empty()) {
            errorBox(hooks, "No implanted isotopes\n in this mode!");
            return -3;
        }
        if (!readListInto(request, chart, kDiscoveryLeastRate, result.listTotalRate)) {
            hooks.messageBox("File open error!", fileNameOnly(ImplantedListPath(request.listFile, request.filesFolder)),
                             MB_OK | MB_ICONSTOP);
            return -4;
        }
        // Since each accepted row counts with at least 1e15 pps, this catches a list in which no
        // row matches a slot of the chart, even when the listed rates are zero.
        if (!(result.listTotalRate > 0.0)) {
            errorBox(hooks, "No implanted isotopes\n in this mode!");
            return -3;
        }
        break;
    }
    default: {
        double total = 0.0;
        // The rates are indexed by chart slot. Entries beyond the chain are ignored, and slots
        // beyond a short vector have no source.
        const std::size_t n = std::min(request.detectorRates.size(), static_cast<std::size_t>(chart.count));
        for (std::size_t slot = 0; slot < n; ++slot)
            if (request.detectorRates[slot] > 0.0) {
                chart.element(static_cast<int>(slot)).rate +=
                    std::max(request.detectorRates[slot], kDiscoveryLeastRate);
                // The total takes the real rates, not the raised ones; it only decides whether
                // there is any source at all.
                total += request.detectorRates[slot];
            }
        if (!(total > 0.0)) {
            errorBox(hooks, "No implanted isotopes\n in this mode!");
            return -3;
        }
        break;
    }
    }

    const double IT = std::max(request.IrrTime, kShortestTime_s);
    // An irradiation of 1 s is explored for 1e-5 s only, while one of 0 s is first raised to 1e-7
    // s and explored for that long.
    const double T0 = std::min(IT, kDiscoveryEnd_s);
    chart.irradiationEnd = T0;
    chart.endTime = T0;
    // The larger value wins: a setting of 1e-6 is loosened to 0.01 here, while a setting looser
    // than 0.01 is kept. The settings themselves stay unchanged.
    double relerr = std::max(settings.RadiationRes_RelErr, kDiscoveryLooseTolerance);
    const double abserr = std::max(settings.RadiationRes_AbsErr, kDiscoveryLooseTolerance);
    const int n = std::clamp(settings.RadiationRes_Nimplant, 5, 25);
    result.discoveryPoints = n;
    result.discoveryEnd = T0;
    const std::vector<double> times = geometricTimes(kFirstOutputTime_s, T0, n);

    hooks.progressStart(kProgressCaption);
    hooks.progressSetPercent(0);
    // The chart chain is kept for later runs, so its own limit must come back on every way out of
    // this function.
    ScopedRestore<double> lambdaMax(chart.lambdaMax, kDiscoveryLambdaMax);
    ChainIntegrator integrator(settings.RadiationRes_model, contexts.integration, chart);
    integrator.restart(0.0);
    // The discovery never goes beyond the implantation: its sources stay on to its last output time
    // (a step ending at T0 sees them too).
    chart.irradiationEnd = std::numeric_limits<double>::infinity();
    int code = 1;
    for (int i = 1; i <= n; ++i) {
        const double tout = times[static_cast<std::size_t>(i - 1)];
        int steps = 0;
        const int flag = integrator.advance(tout, relerr, abserr, steps);
        // The cut-off is 0 at the last output time, so that small populations are not dropped by
        // the threshold just before the y > 0 test that selects the reached nuclides.
        chart.ZeroBelow(i == n ? 0.0 : settings.RadiationRes_Y_threshold * 1e-10);
        if (flag != kFlagReached) {
            hooks.messageBox("Integrator Error!", StringPrintf("Return Flag is %d", flag), MB_OK | MB_ICONSTOP);
            // The last digit of the code tells the phase (1 discovery, 2 irradiation, 3 decay) and
            // the tens hold the flag: flag 6 gives -71 here.
            code = -11 - 10 * std::abs(flag);
            break;
        }
        if (hooks.checkEscapeBreak()) {
            code = -500;
            break;
        }
        hooks.progressMessage(StringPrintf("Init-Implantation: %.02e sec (n=%i,s=%i)", tout, i, steps));
        hooks.progressSetPercent((i - 1) * 100 / n);
    }
    chart.irradiationEnd = T0;
    if (code == 1) {
        // The reached nuclides; every source is kept too, so that an implanted nucleus eliminated here
        // still has a slot through which its rate reaches its daughters.
        result.residueCodes.clear();
        for (int i = 0; i < chart.count; ++i)
            if (chart.y[static_cast<std::size_t>(i)] > 0.0 || chart.element(i).rate > 0.0)
                result.residueCodes.push_back(chart.CodeOf(i));
        chart.CollectResidues();
        if (result.residueCodes.empty())
            code = -11;
    }
    hooks.progressStop();
    return code;
}

// Integrates the residue chain with the real rates and fills the curves. It needs the residue
// chain and the codes left in result by DiscoverChain, and in detector mode also the chart chain,
// whose slots index the rates.
int RunIrradiationAndDecay(const RadiationRequest& request, RadiationContexts& contexts, UserHooks& hooks,
                           RadiationResult& result)
{
    Radiation& chain = *contexts.chains.residue;
    const Radiation& chart = *contexts.chains.chart;
    const s_option& settings = contexts.settings;
    chain.ResetRatesAndYields();

    int sourceSlot = kNoSlot;
    switch (request.mode) {
    case kImplantOneNucleus:
        // A nucleus without a slot is no error here: no rate is set, the run goes on without that
        // source, and yieldAtIT keeps its value.
        sourceSlot = chain.SlotOf(request.Z, request.N);
        if (sourceSlot >= 0)
            chain.element(sourceSlot).rate = request.IrrRate;
        break;
    case kImplantListFile: {
        double total = 0.0;
        if (!readListInto(request, chain, 0.0, total)) {
            hooks.messageBox("File open error!", fileNameOnly(ImplantedListPath(request.listFile, request.filesFolder)),
                             MB_OK | MB_ICONSTOP);
            return -14;
        }
        break;
    }
    default: {
        const std::size_t n = std::min(request.detectorRates.size(), static_cast<std::size_t>(chart.count));
        for (std::size_t slot = 0; slot < n; ++slot) {
            const double rate = request.detectorRates[slot];
            // The two chains number their slots differently, so a chart slot is translated through
            // the nuclide code before its rate is added.
            const int target = chain.SlotOfCode(chart.CodeOf(static_cast<int>(slot)));
            if (rate > 0.0 && target >= 0)
                chain.element(target).rate += rate;
        }
        break;
    }
    }

    const double IT = std::max(request.IrrTime, kShortestTime_s);
    const double DT = std::max(request.DecayTime, kShortestTime_s);
    chain.irradiationEnd = IT;
    chain.endTime = IT + DT;
    // Not const: it is handed to the integrators by reference, and a value changed by one call
    // stays in force for the following ones.
    double relerr = settings.RadiationRes_RelErr;
    const double abserr = settings.RadiationRes_AbsErr;
    // At least two points per phase, so that the irradiation grid has both its first output time
    // and IT.
    const int nI = std::max(settings.RadiationRes_Nimplant, 2);
    const int nD = std::max(settings.RadiationRes_Nfinal, 2);
    result.irradiationPoints = nI;
    result.decayPoints = nD;
    result.relErrUsed = relerr;
    result.absErrUsed = abserr;

    // The result grid: point 0 at 0, points 1..nI the irradiation times (nI at IT), then nD decay times.
    const std::vector<double> irradiationTimes = geometricTimes(kFirstOutputTime_s, IT, nI);
    std::vector<double> decayTimes(static_cast<std::size_t>(nD));
    {
        // The decay times grow geometrically from IT, which is itself not repeated. With IT = 1,
        // DT = 100 and nD = 2 the factor is the square root of 101, about 10.05, and the times are
        // 10.05 and 101 s.
        const double factor = std::exp(std::log((IT + DT) / IT) / nD);
        double t = IT;
        for (int i = 0; i < nD; ++i) {
            t *= factor;
            decayTimes[static_cast<std::size_t>(i)] = t;
        }
        decayTimes.back() = IT + DT;
    }
    // Counts the intervals, so the points run from 0 to this value: nI = 10 and nD = 20 give 30,
    // with IT at point 10 and the end at point 30.
    const int points = nI + nD;
    result.residueCurves.clear();
    result.residueCurves.reserve(result.residueCodes.size());
    for (const std::int16_t code : result.residueCodes) {
        const std::string name = StringPrintf("%d", code);
        result.residueCurves.emplace_back(0.0, IT + DT, points, nullptr, name.c_str());
    }
    result.activity = std::make_unique<distribution2>(0.0, IT + DT, points, nullptr, "Activity");
    // Slots looked up once, in the same order as residueCodes and residueCurves, so that index k
    // means the same nuclide in all three. A code without a slot gets a curve of zeros.
    std::vector<int> curveSlot;
    curveSlot.reserve(result.residueCodes.size());
    for (const std::int16_t code : result.residueCodes)
        curveSlot.push_back(chain.SlotOfCode(code));
    // Writes the time to all curves and the atom numbers to the residue curves. The activity value
    // is set separately by the caller.
    const auto storePoint = [&](int point, double t) {
        result.activity->SetX(point, t);
        for (std::size_t k = 0; k < curveSlot.size(); ++k) {
            distribution2& curve = result.residueCurves[k];
            curve.SetX(point, t);
            curve.SetBinNonNegative(point, curveSlot[k] >= 0 ? chain.y[static_cast<std::size_t>(curveSlot[k])] : 0.0);
        }
    };
    storePoint(0, 0.0);
    result.activity->SetBin(0, 0.0);

    hooks.progressStart(kProgressCaption);
    hooks.progressSetPercent(0);
    ChainIntegrator integrator(settings.RadiationRes_model, contexts.integration, chain);
    const int limit = contexts.integration.workLimit;

    // One phase over its output times; returns 1, or the phase's error code.
    const auto phase = [&](const std::vector<double>& times, int firstPoint, int stiffFrom, int& stiffStep,
                           std::string& stiffLine, int errorBase, int breakCode, const char* line) {
        const int count = static_cast<int>(times.size());
        for (int i = 1; i <= count; ++i) {
            const double tout = times[static_cast<std::size_t>(i - 1)];
            int steps = 0;
            const int flag = integrator.advance(tout, relerr, abserr, steps);
            // A step limit or stiffness stop leaves t short of tout: the point is stored where it was reached.
            const double reached = flag == kFlagReached ? integrator.t() : tout;
            // Only the first output step that uses up the step limit is recorded, counted from 0.
            // The decay passes stiffFrom = 1, so its first output interval after the restart is
            // not considered.
            if (i - 1 >= stiffFrom && steps >= limit && stiffStep < 0) {
                stiffStep = i - 1;
                stiffLine = StringPrintf("Stiffness starts @ %d step", stiffStep);
            }
            chain.ZeroBelow(settings.RadiationRes_Y_threshold);
            // The irradiation passes firstPoint 0 and fills points 1 to nI; the decay passes nI
            // and continues right after it.
            const int point = firstPoint + i;
            // Done before the flag and ESC are checked, so a phase that ends early still has the
            // activity of its last point, while the residue curves stop one point before.
            result.activity->SetX(point, reached);
            result.activity->SetBin(point, chain.Activity());
            if (flag != kFlagReached) {
                hooks.messageBox("Integrator Error!", StringPrintf("Return Flag is %d", flag), MB_OK | MB_ICONSTOP);
                return errorBase - 10 * std::abs(flag);
            }
            if (hooks.checkEscapeBreak())
                return breakCode;
            storePoint(point, reached);
            hooks.progressMessage(StringPrintf(line, tout, i, steps));
            hooks.progressSetPercent((firstPoint + i - 1) * 100 / points);
        }
        const double end = times.back();
        // The relative margin keeps mere rounding at the last output time from being reported as
        // an early stop.
        if (stiffStep >= 0 && integrator.t() < end * (1.0 - 1e-12))
            stiffLine += StringPrintf(", stopped at t = %.3g s", integrator.t());
        return 1;
    };

    // The end of the implantation is a step of the right-hand side: each phase integrates a smooth problem
    // of its own. During the irradiation the sources stay on up to and past IT, so that a step ending at IT
    // (or going past it and interpolated back) sees no step; the decay then starts anew at IT without them.
    integrator.restart(0.0);
    chain.irradiationEnd = std::numeric_limits<double>::infinity();
    int code = phase(irradiationTimes, 0, 0, result.stiffnessIrradiation, result.stiffnessLineIrradiation, -12,
                     -501, "Implantation: %.02e sec  (n=%i,s=%i)");
    // Set back before the decay begins; left at infinity, the sources would have no end in the
    // second phase.
    chain.irradiationEnd = IT;
    // Read between the phases, since the decay overwrites y. It is taken even when the irradiation
    // failed, and a slightly negative integrator result is raised to 0.
    if (request.mode == kImplantOneNucleus && sourceSlot >= 0)
        result.yieldAtIT = std::max(chain.y[static_cast<std::size_t>(sourceSlot)], 0.0);
    if (code == 1) {
        // The rates stop at IT: the decay starts a new integration there, so that no step straddles the
        // end of the implantation.
        integrator.restart(integrator.t());
        code = phase(decayTimes, nI, 1, result.stiffnessDecay, result.stiffnessLineDecay, -13, -502,
                     "Decay : %.02e sec  (n=%i,s=%i)");
    }
    // Replaces the value noted at the start, because an integrator may have changed the tolerance
    // on the way.
    result.relErrUsed = relerr;
    for (distribution2& curve : result.residueCurves)
        curve.SyncRange();
    result.activity->SyncRange();
    hooks.progressStop();
    return code;
}

void KeepHalfLifeBounds(s_option& settings)
{
    // Both bounds come from one call and are stored together, so the pair in the settings stays
    // consistent.
    std::tie(settings.RadiationRes_T12min,
             settings.RadiationRes_T12max) = Radiation::HalfLifeBounds(settings);
}

RadiationResult RadiationRun(const RadiationRequest& request, RadiationContexts& contexts, UserHooks& hooks)
{
    // Must come before the chains are built or updated, as they take their half-life bounds from
    // these settings.
    KeepHalfLifeBounds(contexts.settings);
    RadiationResult result;
    RadiationChains& chains = contexts.chains;
    // Dropped first, so that a discovery that fails does not leave the residue chain of an earlier
    // run beside the new result.
    chains.residue.reset();
    if (!chains.chart)
        chains.chart = std::make_unique<Radiation>(nullptr, contexts.sources, contexts.settings);
    {
        ScopedRestore<int> stepLimit(contexts.integration.workLimit, kDiscoveryStepLimit);
        // An existing chart chain is reused with its old bounds, so they are refreshed for each
        // run.
        chains.chart->SetHalfLifeBounds(contexts.settings);
        result.code = DiscoverChain(request, contexts, hooks, result);
    }
    if (result.code <= 0)
        return result;
    // Built after the scope above has closed, so the residue chain is integrated with the caller's
    // own step limit again.
    chains.residue = std::make_unique<Radiation>(result.residueCodes, contexts.sources, contexts.settings);
    result.code = RunIrradiationAndDecay(request, contexts, hooks, result);
    // On this way out ready stays false and the end time is not taken, but the curves filled so
    // far are returned and the residue chain stays in the contexts.
    if (result.code <= 0)
        return result;
    TakeTimeStamp(result.end);
    ElapsedTime(result.start, result.end, result.elapsed);
    result.ready = true;
    chains.residue->CollectResidues();
    return result;
}

} // namespace zefo
