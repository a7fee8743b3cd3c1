/*
 * Drives the radiation residue calculator: it collects the inputs, runs the decay-chain
 * calculation and turns the outcome into dialog texts, plots and a report. Setup comes first,
 * since it provides the nuclide chart whose slots index the detector rates. The setters then
 * change mode, nucleus, times, list file or detector, and such a change drops the results.
 * Calculate packs the inputs with Request, hands them to RadiationRun and keeps the outcome in
 * m_result. The views read m_result and the residue chain of the shared chains, which also hold
 * the mode, the list file and the detector index.
 */
#include "radioactivity/RadiationCalculator.h"

#include "base/file_support.h"
#include "base/number_text.h"
#include "beamline/BLOCK.h"
#include "beamline/BeamLine.h"
#include "beamline/block_kinds.h"
#include "beamline/block_walkers.h"
#include "nucdata/Celement.h"
#include "nucdata/Radiation.h"
#include "numerics/distribution2.h"
#include "options/Options.h"
#include "options/s_option.h"
#include "platform/user_hooks.h"
#include "resultplots/cross_section_names.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/Ccalc.h"
#include "transport/block_rates.h"
#include "transport/transport_in_force.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numeric>
#include <utility>

namespace zefo {

namespace {

constexpr double kStableLimit_s = 9e19;        // longer half-lives show as "> 1e+20"
constexpr double kShortestShown_s = 1e-19;
constexpr double kNonexistentLambda = 1e19;    // 1/s: the report says "doesn't exist"
constexpr int kStatusUnboundCode = 15;
constexpr std::size_t kCellCharacters = 15;    // a time or rate cell is read up to here
constexpr double kLeastAxisTime_s = 0.001;

const char* const kModelNames[] = {"ODE", "RFK45", "NR:odeint", "NR:Stiff", "NR:StifBS"};
const char* const kFilterNames[] = {"All isotopes", "only Radioactive", "onle Stable"};

// A cell's number: the first 15 characters, blanks around allowed, nothing else.
std::optional<double> cellNumber(std::string_view text)
{
    // Characters past the fifteenth are ignored, not refused: a cell of 20 digits is read as its
    // first 15.
    text = text.substr(0, std::min(text.size(), kCellCharacters));
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    // from_chars takes a minus sign but refuses a leading plus, so "+5" must lose its sign to be
    // read as 5.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double value = 0.0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be consumed, which refuses "10 s"; isfinite refuses "inf" and "nan",
    // which from_chars accepts.
    if (text.empty() || ec != std::errc{} || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

double curveMaximum(const distribution2& curve)
{
    // Starting at 0 keeps the result non-negative: a curve without a positive bin yields 0, which
    // still ranks above the negative keys that SelectResidueCurves gives to filtered curves.
    double largest = 0.0;
    for (int i = 0; i <= curve.GetNumberOfBins(); ++i)
        largest = std::max(largest, curve.GetBin(i));
    return largest;
}

std::string nuclideName(int code, int nameFormat)
{
    const int Z = ZOfCode(code), N = NOfCode(code);
    return Celement(Z, N, Z, 0).Name(nameFormat);
}

std::string listNameWithoutFolder(const std::string& path)
{
    // Both kinds of separator are looked for; "lists/a.txt" becomes "a.txt", and a bare name is
    // returned as it is.
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

// Collects, in beam order, the enabled matter blocks up to the first Faraday cup. The list holds
// pointers, not copies, so it is usable only while the blocks exist.
std::vector<const BLOCK*> ListDetectorBlocks(const BeamLine& line)
{
    std::vector<const BLOCK*> listed;
    const BLOCK* b = line.head();
    // The walker moves on from the block it is given, so the head itself has to be tested here for
    // being disabled or a fit block.
    if (b && (!b->IsEnabled() || b->GetKind() == blockkind::kFit))
        b = NextEnabledBlockSkipFit(b);
    for (; b; b = NextEnabledBlockSkipFit(b)) {
        if (b->IsMatter())
            listed.push_back(b);
        // This test follows the matter test, so a Faraday cup that is matter is still listed
        // before the walk ends.
        if (b->IsFaradayCup())
            break;
    }
    return listed;
}

std::vector<StoppedFragment> StoppedFragmentsIn(const BlockRateContext& context, const BLOCK& block)
{
    std::vector<StoppedFragment> stopped;
    // Top() is an index, not a count, hence the <=. Fragments with zero rate are passed on too;
    // ComputeDetectorRates drops them.
    for (int i = 0; i <= context.store.Top(); ++i) {
        const Ccalc& fragment = context.store.Entry(i);
        stopped.push_back({fragment.GetZ(), fragment.GetN(), FragmentRateInBlock(context, &block, i)});
    }
    return stopped;
}

// Adds up the stopped rates per chart slot, so that a slot number indexes rates directly. Two
// fragments of the same Z and N with 10 and 5 pps give their slot 15, a total of 15 and a count of
// 1.
DetectorRates ComputeDetectorRates(const Radiation& chart, const std::vector<StoppedFragment>& stopped)
{
    DetectorRates d;
    d.rates.assign(static_cast<std::size_t>(chart.count), 0.0);
    for (const StoppedFragment& f : stopped) {
        // The negated comparison skips NaN along with zero and negative rates.
        if (!(f.rate_pps > 0.0))
            continue;
        const int slot = chart.SlotOf(f.Z, f.N);
        // A nuclide outside the chart is left out of the total as well, so total_pps stays the sum
        // of rates.
        if (slot < 0)
            continue;
        d.rates[static_cast<std::size_t>(slot)] += f.rate_pps;
        d.total_pps += f.rate_pps;
    }
    // Counted after the summing, because several fragments can share one slot.
    d.count = static_cast<int>(std::count_if(d.rates.begin(), d.rates.end(), [](double r) { return r > 0.0; }));
    return d;
}

std::string HalfLifeText(double halfLife_s)
{
    // The limit lies a little under the printed 1e+20, so a value of 1e20 is caught here; 3600 s
    // goes on to print as "3.60e+03".
    if (halfLife_s > kStableLimit_s)
        return "> 1e+20";
    if (halfLife_s >= kShortestShown_s)
        return StringPrintf("%.2e", halfLife_s);
    return "< 1e-19";
}

std::string TidiedNumber(double value) { return FormatNumber("%.3g", value); }

std::string ElapsedTimeText(const TimeStamp& elapsed)
{
    return StringPrintf("Elapsed time is %02d:%02d:%02d.%02d\nor %.2f sec", elapsed.hour, elapsed.minute,
                        elapsed.second, elapsed.hundredths, elapsed.totalSeconds);
}

// A decay constant of exactly 0 stands for a stable nuclide. A filter other than 1 or 2 lets
// everything pass.
bool PassesIsotopeFilter(double lambda, int filter)
{
    if (filter == 1)
        return lambda != 0.0;
    if (filter == 2)
        return lambda == 0.0;
    return true;
}

// Chooses the curves to draw and the y range that fits them. Each curve gets a key: its maximum if
// it passes the filter, a negative number if not. When more curves pass than maxCurves allows, the
// key of rank maxCurves becomes the threshold. With maxima 5, 3 and 8, a filtered curve and
// maxCurves = 2, the keys are 5, 3, 8 and -1; the second largest is 5, so if that is above
// kLeastCurveThreshold the curves with 5 and 8 are shown. Curves that tie at the threshold are all
// shown, even beyond maxCurves.
CurveSelection SelectResidueCurves(const std::vector<const distribution2*>& curves,
                                   const std::vector<double>& lambdas, int maxCurves, int filter)
{
    const std::size_t n = curves.size();
    std::vector<double> keys(n);
    int selected = 0;
    double unselected = 0.0;
    for (std::size_t k = 0; k < n; ++k) {
        // A curve without an entry in lambdas is treated as stable.
        const double lambda = k < lambdas.size() ? lambdas[k] : 0.0;
        if (curves[k] && PassesIsotopeFilter(lambda, filter)) {
            keys[k] = curveMaximum(*curves[k]);
            ++selected;
        } else {
            unselected -= 1.0;   // -1, -2, -3, ... in turn: below every maximum
            keys[k] = unselected;
        }
    }
    CurveSelection s;
    // A maxCurves below 1 sets no cap. Since more than maxCurves curves passed, the ranked key
    // always belongs to one of them and is not negative.
    if (maxCurves >= 1 && selected > maxCurves) {
        std::vector<double> ranked = keys;
        // Only the element at position maxCurves - 1 needs to be in its sorted place, so a full
        // sort is not required. It works on a copy because keys must stay aligned with curves.
        std::nth_element(ranked.begin(), ranked.begin() + (maxCurves - 1), ranked.end(), std::greater<>());
        s.threshold = std::max(kLeastCurveThreshold, ranked[static_cast<std::size_t>(maxCurves - 1)]);
    }
    s.weights.assign(n, kHiddenCurve);
    double smallest = 0.0, largest = 0.0;
    for (std::size_t k = 0; k < n; ++k) {
        if (keys[k] < s.threshold)
            continue;
        s.weights[k] = 1.0;
        ++s.shown;
        // A null curve has a negative key, so this dereference relies on the threshold being above
        // -1.
        const distribution2& c = *curves[k];
        for (int i = 0; i <= c.GetNumberOfBins(); ++i) {
            const double v = c.GetBin(i);
            // Zero in smallest means that nothing was found yet. Empty bins are passed over, so
            // they can't pull the lower limit down to 0.
            if (v > 0.0 && (smallest == 0.0 || v < smallest))
                smallest = v;
            largest = std::max(largest, v);
        }
    }
    // Without a positive bin the range keeps the defaults of CurveSelection. Values from 2 to 100
    // give an axis from 1.8 to 110.
    if (smallest > 0.0) {
        s.yMin = smallest * 0.9;
        s.yMax = largest * 1.1;
    }
    return s;
}

RadiationCalculator::RadiationCalculator(RadiationCalculatorContext context) : m_context(std::move(context)) {}

RadiationCalculator::~RadiationCalculator() = default;

const s_option& RadiationCalculator::settings() const { return m_context.options.option; }

// Prepares a session: the chart is built on first use and then kept in the shared chains, so a
// later Setup reuses it. Detector rates and results start out empty, while the list file's name
// and row count are taken over from the chains.
void RadiationCalculator::Setup(UserHooks& hooks)
{
    RadiationChains& chains = m_context.chains;
    // Runs ahead of the chart, whose constructor receives the same options.
    KeepHalfLifeBounds(m_context.options.option);
    if (!chains.chart) {
        hooks.progressStart("Radiation class init");
        hooks.progressSetPercent(10);
        chains.chart = std::make_unique<Radiation>(nullptr, m_context.sources, m_context.options.option);
        hooks.progressStop();
    }
    m_detector = DetectorRates{};
    m_detector.rates.assign(static_cast<std::size_t>(chains.chart->count), 0.0);
    m_result = RadiationResult{};
    m_hasFile = !chains.list.fileName.empty();
    m_fileIsotopes = m_hasFile ? chains.list.rows : 0;
}

int RadiationCalculator::mode() const { return m_context.chains.implantMode; }

// Returns whether the mode is valid, not whether it changed. Choosing the current mode again keeps
// the results; a new one is stored in the shared chains and drops them.
bool RadiationCalculator::SetMode(int mode)
{
    if (mode < kImplantOneNucleus || mode > kImplantDetector)
        return false;
    if (mode != m_context.chains.implantMode) {
        m_context.chains.implantMode = mode;
        DropResults();
    }
    return true;
}

// Here the return value tells whether the nucleus changed; entering the same one again keeps the
// results.
bool RadiationCalculator::SetNucleus(int Z, int A)
{
    if (Z == m_Z && A == m_A)
        return false;
    m_Z = Z;
    m_A = A;
    DropResults();
    return true;
}

// Reads the three cells and returns a message for the first that is no number, or nullopt on
// success. The results are dropped even when reading fails, but the options are written only after
// all three cells were read, so a bad decay time leaves the old irradiation time and rate in
// place.
std::optional<std::string> RadiationCalculator::ReadTimeCells(std::string_view irradiationTime,
                                                              std::string_view rate, std::string_view decayTime)
{
    DropResults();
    struct Cell {
        std::string_view text;
        const char* what;
        std::optional<double> value;
    };
    Cell cells[] = {{irradiationTime, "IT : Irradiation Time", {}},
                    {rate, "Implantation Rate", {}},
                    {decayTime, "DT : Decay Time", {}}};
    for (Cell& cell : cells) {
        cell.value = cellNumber(cell.text);
        if (!cell.value)
            return StringPrintf("%s must be a number, not \"%s\".", cell.what, std::string(cell.text).c_str());
    }
    ProgramOptionValues& values = m_context.options.values;
    values.RadiationRes_IrrTime = *cells[0].value;
    values.RadiationRes_IrrRate = *cells[1].value;
    values.RadiationRes_DecayTime = *cells[2].value;
    return std::nullopt;
}

// Copies the state of the list file from the shared chains, so it has to be called again after the
// list there changes.
void RadiationCalculator::TakeListFile()
{
    DropResults();
    const ImplantedListState& list = m_context.chains.list;
    m_hasFile = !list.fileName.empty();
    m_fileIsotopes = m_hasFile ? list.rows : 0;
}

// Takes a new choice of detectors and restores the saved selection as far as it fits: a saved
// index of 5 with three blocks becomes 2, a negative one becomes 0. The corrected index is written
// back to the chains.
void RadiationCalculator::SetDetectorBlocks(std::vector<const BLOCK*> blocks)
{
    DropResults();
    m_blocks = std::move(blocks);
    // With no blocks the saved index is left alone, so it can apply again to a later list.
    if (m_blocks.empty()) {
        m_selection = -1;
        return;
    }
    const int saved = std::max(0, m_context.chains.detectorIndex);
    m_selection = std::min(saved, static_cast<int>(m_blocks.size()) - 1);
    m_context.chains.detectorIndex = m_selection;
}

void RadiationCalculator::SelectDetector(int index)
{
    DropResults();
    // An index outside the list keeps the former selection, though the results are already
    // dropped.
    if (index < 0 || index >= static_cast<int>(m_blocks.size()))
        return;
    m_selection = index;
    m_context.chains.detectorIndex = index;
}

const BLOCK* RadiationCalculator::detectorBlock() const
{
    return m_selection >= 0 && m_selection < static_cast<int>(m_blocks.size())
               ? m_blocks[static_cast<std::size_t>(m_selection)]
               : nullptr;
}

// Turns the fragments stopped in the selected block into rates per chart slot. It needs the chart
// from Setup and a selection from SetDetectorBlocks; without a chart the rates are left as a
// default DetectorRates.
void RadiationCalculator::SetDetectorRates(const std::vector<StoppedFragment>& stopped)
{
    DropResults();
    const Radiation* chart = m_context.chains.chart.get();
    if (!chart) {
        m_detector = DetectorRates{};
        return;
    }
    if (!detectorBlock()) {
        // No matter block on the line: no detector, so nothing is implanted in mode 2.
        m_detector = DetectorRates{};
        m_detector.rates.assign(static_cast<std::size_t>(chart->count), 0.0);
        return;
    }
    m_detector = ComputeDetectorRates(*chart, stopped);
}

// Marks the results as outdated without freeing them: the curves stay in m_result, and View relies
// on ready to hide their numbers. A stiffness step of -1 means that none is to be reported.
void RadiationCalculator::DropResults()
{
    m_result.ready = false;
    m_result.stiffnessIrradiation = -1;
    m_result.stiffnessDecay = -1;
}

RadiationRequest RadiationCalculator::Request() const
{
    const ProgramOptionValues& values = m_context.options.values;
    RadiationRequest r;
    r.mode = mode();
    r.Z = m_Z;
    // The dialog works with the mass number, the chains with the neutron number: Z = 6 and A = 14
    // give N = 8.
    r.N = m_A - m_Z;
    r.listFile = m_context.chains.list.fileName;
    r.filesFolder = m_context.filesFolder;
    r.detectorRates = m_detector.rates;
    r.IrrRate = values.RadiationRes_IrrRate;
    r.IrrTime = values.RadiationRes_IrrTime;
    r.DecayTime = values.RadiationRes_DecayTime;
    return r;
}

// Runs the calculation with the present inputs and returns its code. m_result is replaced as a
// whole, which invalidates pointers into its former curves, such as those in a plot from
// ResiduePlot.
int RadiationCalculator::Calculate(UserHooks& hooks)
{
    DropResults();
    RadiationContexts contexts{m_context.options.option, m_context.integration, m_context.chains,
                               m_context.sources};
    m_result = RadiationRun(Request(), contexts, hooks);
    // Only a positive code counts as success; with any other the calculate button stays enabled
    // and the result cells stay blank.
    if (m_result.code <= 0)
        m_result.ready = false;
    return m_result.code;
}

// Looks in the residue chain first and falls back on the full chart. A code found in neither gives
// 0, which PassesIsotopeFilter takes as stable.
double RadiationCalculator::LambdaOfCode(int code) const
{
    for (const Radiation* chain : {m_context.chains.residue.get(), m_context.chains.chart.get()}) {
        if (!chain)
            continue;
        const int slot = chain->SlotOfCode(code);
        if (slot >= 0)
            return chain->element(slot).lambda;
    }
    return 0.0;
}

double RadiationCalculator::NucleusYieldAtEnd() const
{
    const int code = NuclideCode(m_Z, m_A - m_Z);
    // The two vectors run in parallel, and the loop stops at the shorter one. A nucleus without a
    // residue curve has a yield of 0.
    for (std::size_t k = 0; k < m_result.residueCodes.size() && k < m_result.residueCurves.size(); ++k)
        if (m_result.residueCodes[k] == code)
            return std::max(0.0, m_result.residueCurves[k].LastValue());
    return 0.0;
}

double RadiationCalculator::TotalYieldAtEnd() const
{
    double total = 0.0;
    // A negative end value counts as 0, so it can't reduce the sum of the others.
    for (const distribution2& curve : m_result.residueCurves)
        total += std::max(0.0, curve.LastValue());
    return total;
}

int RadiationCalculator::ResiduesAtEnd() const
{
    return static_cast<int>(std::count_if(m_result.residueCurves.begin(), m_result.residueCurves.end(),
                                          [](const distribution2& c) { return c.LastValue() > 0.0; }));
}

// Derives the whole dialog state from the mode, the inputs and m_result, changing nothing itself.
// Calculation and result buttons exclude each other through ready: a finished run disables
// calculating until some input drops the results.
RadiationEntryView RadiationCalculator::View() const
{
    RadiationEntryView v;
    const int m = mode();
    v.modeZeroGroup = m == kImplantOneNucleus;
    v.pictures = {m == kImplantOneNucleus, m != kImplantOneNucleus, m == kImplantListFile, m == kImplantDetector};
    v.ratesGroup = m != kImplantOneNucleus;
    const bool ready = m_result.ready;
    v.calculateEnabled = !ready;
    v.resultButtonsEnabled = ready;
    v.listFileEnabled = m == kImplantListFile;
    v.detectorEnabled = m == kImplantDetector;
    v.fileIsotopes = StringPrintf("N of isotopes = %d", m_fileIsotopes);
    v.detectorIsotopes = StringPrintf("N of isotopes = %d", m_detector.count);
    // Mode 1 takes its rate from the list file. The other modes take the detector's, which matters
    // in mode 2 only, as the rates group is off in mode 0.
    const double totalRate = m == kImplantListFile ? (m_hasFile ? m_context.chains.list.totalRate : 0.0)
                                                   : m_detector.total_pps;
    v.totalRate = StringPrintf("%.3e", totalRate);
    if (ready) {
        v.totalYield = TidiedNumber(TotalYieldAtEnd());
        v.isotopesAtIT = StringPrintf("%d", static_cast<int>(m_result.residueCodes.size()));
        v.isotopesAtFT = StringPrintf("%d", ResiduesAtEnd());
        v.elapsed = ElapsedTimeText(m_result.elapsed);
        // The yields of a single nuclide make sense only when one nucleus is implanted; the other
        // modes show blanks there.
        if (m == kImplantOneNucleus) {
            v.yieldAtFT = TidiedNumber(NucleusYieldAtEnd());
            v.yieldAtIT = TidiedNumber(m_result.yieldAtIT);
        } else {
            v.yieldAtFT = v.yieldAtIT = " ";
        }
    } else {
        v.totalYield = v.isotopesAtIT = v.isotopesAtFT = v.elapsed = v.yieldAtFT = v.yieldAtIT = " ";
    }
    // The half-life depends on the nucleus alone, so it is shown whether or not results are ready.
    // Both lookups are optional callables, tested before they are called.
    if (m == kImplantOneNucleus) {
        const int N = m_A - m_Z;
        int status = m_context.sources.status ? m_context.sources.status(m_Z, N) : 0;
        // Status 15 is replaced by 0 before it is passed on to the half-life lookup.
        if (status == kStatusUnboundCode)
            status = 0;
        const double T = m_context.sources.halfLife ? m_context.sources.halfLife(m_Z, N, status) : -777.0;
        v.halfLife = HalfLifeText(T);
    }
    v.listFileButton = m_hasFile ? "\"" + listNameWithoutFolder(m_context.chains.list.fileName) + "\"" : "no file";
    if (ready && m_result.stiffnessIrradiation >= 0)
        v.stiffnessIrradiation = StringPrintf("Stiffness starts @ %d step", m_result.stiffnessIrradiation);
    if (ready && m_result.stiffnessDecay >= 0)
        v.stiffnessDecay = StringPrintf("Stiffness starts @ %d step", m_result.stiffnessDecay);
    return v;
}

// Builds the three caption lines shared by the plots, the chart and the report: what is implanted,
// the times with the isotope filter, and the solver settings with the tolerances of the last run.
std::array<std::string, 3> RadiationCalculator::PlotLabels() const
{
    const s_option& o = settings();
    const ProgramOptionValues& values = m_context.options.values;
    std::array<std::string, 3> labels;
    switch (mode()) {
    case kImplantOneNucleus:
        labels[0] = "Initial isotope:  " + Celement(m_Z, m_A - m_Z, m_Z, 0).Name(10);
        break;
    case kImplantListFile:
        labels[0] = StringPrintf("Implanted isotopes file : \"%s\"   (%d different isotopes)",
                                 listNameWithoutFolder(m_context.chains.list.fileName).c_str(), m_fileIsotopes);
        break;
    case kImplantDetector: {
        const BLOCK* block = detectorBlock();
        labels[0] = StringPrintf("Implantation detector : \"%s\"   (%d different isotopes)",
                                 block ? block->GetName() : "", m_detector.count);
        break;
    }
    default:
        labels[0] = ".....";
    }

    double IT = values.RadiationRes_IrrTime, DT = values.RadiationRes_DecayTime;
    // Times of the residue chain take precedence over the option values, which may have been
    // edited since the run. An irradiation end of 100 s and an end time of 250 s give IT = 100 and
    // DT = 150.
    if (const Radiation* residue = m_context.chains.residue.get()) {
        IT = residue->irradiationEnd;
        DT = residue->endTime - residue->irradiationEnd;
    }
    labels[1] = StringPrintf("Irradiation Time (IT) = %.2e sec;   Decay Time (DT) = %.2e sec", IT, DT);
    if (mode() == kImplantOneNucleus)
        labels[1] += StringPrintf(";  Irr.Rate = %.2e pps", values.RadiationRes_IrrRate);
    const int filter = o.RadiationRes_IsotopesToPlot;
    // A filter number outside 0..2 is labelled like filter 0, which matches PassesIsotopeFilter
    // letting everything pass.
    labels[1] += StringPrintf(";   Plot %s", filter >= 0 && filter <= 2 ? kFilterNames[filter] : kFilterNames[0]);

    const int model = o.RadiationRes_model;
    labels[2] = StringPrintf("Model=\"%s\", N~Implant~=%d, N~Resid~=%d, Abs.Err=%.1e, Rel.Err=%.1e, "
                             "Threshold=%.1e, T~1/2~$bounds$ =%.1e,%.1e",
                             model >= 0 && model <= 4 ? kModelNames[model] : "", m_result.irradiationPoints,
                             m_result.decayPoints, m_result.absErrUsed, m_result.relErrUsed,
                             o.RadiationRes_Y_threshold, o.RadiationRes_T12min, o.RadiationRes_T12max);
    return labels;
}

// Gathers the residue curves with names, weights and axes. The plot points to curves inside
// m_result, so it must not outlive this object or be used after the next Calculate.
RadiationCurvePlot RadiationCalculator::ResiduePlot() const
{
    RadiationCurvePlot p;
    p.title = "Evolution of Radiation Residue Yield";
    std::vector<double> lambdas;
    // Curves, names and decay constants are pushed together, so one index serves all three and the
    // weights that SelectResidueCurves returns.
    for (std::size_t k = 0; k < m_result.residueCurves.size(); ++k) {
        const int code = k < m_result.residueCodes.size() ? m_result.residueCodes[k] : 0;
        p.curves.push_back(&m_result.residueCurves[k]);
        p.names.push_back(nuclideName(code, 10));
        lambdas.push_back(LambdaOfCode(code));
    }
    const CurveSelection s =
        SelectResidueCurves(p.curves, lambdas, settings().RadiationRes_NdistPlot, settings().RadiationRes_IsotopesToPlot);
    p.weights = s.weights;
    p.yMin = s.yMin;
    p.yMax = s.yMax;
    const Radiation* residue = m_context.chains.residue.get();
    const double end = residue ? residue->endTime : 1.0;
    p.xMin = kLeastAxisTime_s;
    // The time axis runs 10% past the end of the decay period; without a residue chain the end is
    // taken as 1 s.
    p.xMax = end * 1.1;
    p.yTitle = "Number of atomes";
    p.bandIT_s = residue ? residue->irradiationEnd : m_context.options.values.RadiationRes_IrrTime;
    p.labels = PlotLabels();
    return p;
}

// Describes the single activity curve, whose pointer likewise belongs to m_result. Unlike in
// ResiduePlot, the time axis ends exactly at the end time.
RadiationCurvePlot RadiationCalculator::ActivityPlot() const
{
    RadiationCurvePlot p;
    p.title = "Activity";
    double smallest = 0.0, largest = 0.0;
    if (const distribution2* a = m_result.activity.get()) {
        p.curves.push_back(a);
        p.names.push_back(" ");
        p.weights.push_back(1.0);
        for (int i = 0; i <= a->GetNumberOfBins(); ++i) {
            const double v = a->GetBin(i);
            if (v > 0.0 && (smallest == 0.0 || v < smallest))
                smallest = v;
            largest = std::max(largest, v);
        }
    }
    if (largest > smallest && largest > 0.0) {
        p.yMin = smallest * 0.9;
        p.yMax = largest * 1.1;
    } else {
        // With no curve or no positive bin the axis runs from 0 to 1.1.
        p.yMin = 0.0;
        p.yMax = 1.1;
    }
    const Radiation* residue = m_context.chains.residue.get();
    p.xMin = kLeastAxisTime_s;
    p.xMax = residue ? residue->endTime : 1.0;
    p.yTitle = "Activity [disintegration per sec]";
    p.bandIT_s = residue ? residue->irradiationEnd : m_context.options.values.RadiationRes_IrrTime;
    p.bandRate_pps = m_context.options.values.RadiationRes_IrrRate;
    p.labels = PlotLabels();
    return p;
}

// Lists the residue slots that still hold atoms and pass the filter. ResidueChart and ReportLines
// both use it, so they show the same nuclides in the same slot order.
std::vector<int> RadiationCalculator::shownResidueSlots() const
{
    std::vector<int> slots;
    const Radiation* residue = m_context.chains.residue.get();
    if (!residue)
        return slots;
    const int filter = settings().RadiationRes_IsotopesToPlot;
    for (int slot = 0; slot < residue->count; ++slot)
        if (residue->y[static_cast<std::size_t>(slot)] > 0.0 && PassesIsotopeFilter(residue->element(slot).lambda, filter))
            slots.push_back(slot);
    return slots;
}

// Places the remaining residues on a nuclide chart with Z upwards and N - k*Z across. For Z = 6
// and N = 8 the horizontal position is 8, 2 or -4 as k is 0, 1 or 2. Nothing to show gives
// nullopt, so the limits below are always set by at least one nuclide.
std::optional<RadiationChartPlot> RadiationCalculator::ResidueChart() const
{
    const Radiation* residue = m_context.chains.residue.get();
    const std::vector<int> slots = shownResidueSlots();
    if (!residue || slots.empty())
        return std::nullopt;
    const int k = std::clamp(settings().RadiationRes_plot2D, 0, 2);
    RadiationChartPlot c;
    c.chainKind = k + 2;
    double minZ = 1e9, maxZ = -1e9, minX = 1e9, maxX = -1e9;
    for (const int slot : slots) {
        const int code = residue->CodeOf(slot);
        const int Z = ZOfCode(code), N = NOfCode(code);
        const double x = N - k * Z;
        c.x.push_back(x);
        c.y.push_back(Z);
        c.values.push_back(residue->y[static_cast<std::size_t>(slot)]);
        c.names.push_back(nuclideName(code, 0));
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minZ = std::min<double>(minZ, Z);
        maxZ = std::max<double>(maxZ, Z);
    }
    // Half a unit of margin keeps the outermost nuclides, centred on whole numbers, inside the
    // frame. The lower Z limit is held at 0: Z = 0 would otherwise give -0.8.
    c.xMin = minX - 0.5;
    c.xMax = maxX + 0.5;
    c.yMin = std::max(minZ - 0.8, 0.0);
    c.yMax = maxZ + 0.5;
    c.xTitle = ChainAxisTitle(c.chainKind);
    c.labels = PlotLabels();
    return c;
}

// Writes the results as a text table: the caption, the plot labels as lines starting with "!",
// then one row per shown residue. Without a residue chain the table has its header but no rows.
std::vector<std::string> RadiationCalculator::ReportLines(std::string_view caption) const
{
    std::vector<std::string> lines;
    lines.emplace_back(caption);
    for (const std::string& label : PlotLabels())
        if (!label.empty())
            lines.push_back("! " + label);
    lines.emplace_back("!");
    const char* separator = "|-------|-------|-------|---------------|-------------|";
    lines.emplace_back(separator);
    lines.emplace_back("|  A_El |   Z   |   N   | Residue Atoms |  T1/2, sec  |");
    lines.emplace_back(separator);
    if (const Radiation* residue = m_context.chains.residue.get()) {
        for (const int slot : shownResidueSlots()) {
            const int code = residue->CodeOf(slot);
            std::string name = nuclideName(code, 0);
            // Shorter names are padded to 8 characters to keep the columns aligned; longer ones
            // are not cut.
            if (name.size() < 8)
                name.resize(8, ' ');
            const double lambda = residue->element(slot).lambda;
            std::string line = "|  " + name +
                               StringPrintf("|  %3d  |  %3d  |   %8.3e   |", ZOfCode(code), NOfCode(code),
                                            residue->y[static_cast<std::size_t>(slot)]);
            // Zero is tested first, so the division below never sees it. The half-life is ln 2
            // over the decay constant: 0.001 per second gives about 693 s.
            if (lambda == 0.0)
                line += "    stable   |";
            else if (lambda >= kNonexistentLambda)
                line += "doesn't exist|";
            else
                line += StringPrintf("  %8.3e  |", kChainLn2 / lambda);
            lines.push_back(std::move(line));
        }
    }
    lines.emplace_back(separator);
    return lines;
}

} // namespace zefo
