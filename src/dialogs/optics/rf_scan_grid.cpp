/*
 * Scans a grid of separator settings and ranks the points by the fragment's rate and purity.
 * RfScanGrid first visits each point, writing the setting into the block and letting the services
 * calculate with it. A second pass normalises by the largest rate and purity, so it can start only
 * when all points are known. The figures share one index per point, which the extremes and the log
 * also use to refer back to it. The remaining functions prepare the ranges beforehand and turn the
 * result into text.
 */
#include "dialogs/optics/rf_scan_grid.h"

#include "base/file_support.h"
#include "base/missing_value.h"
#include "base/number_text.h"
#include "beamline/BLOCK_Kicker.h"
#include "views/remaining_time.h"

#include <algorithm>
#include <cmath>

namespace zefo {

namespace {

// Serves both as the floor of the rate limit and as the threshold a maximum must pass for a valid
// scan.
constexpr double kRfTinyValue = 1e-50;
constexpr double kRfHugeRate = 1e50;
constexpr std::size_t kRfMaxBlockLetters = 26;
// Indexed by RfScanFigure, as are the rows in RfScanLogText, so a change to that enum must be
// carried into both.
constexpr const char* kRfFigureNames[kRfFigures] = {"Intensity", "Purity", "log10(I)*P", "Combined"};
constexpr const char* kRfTuningOptions[6] = {"0 (+/-)", "0 (-/+)", "Minimum", "Maximum", "manually (+/-)",
                                             "manually (-/+)"};

// From -10 to 10 with 5 points the step is 20 / 4 = 5. A single point has max = min and would get
// 0; the 1 returned instead keeps its map cell from having no extent.
double rfGridStep(double min, double max, int n)
{
    const double step = (max - min) / std::max(n - 1, 1);
    return step < 1e-10 ? 1.0 : step;
}

const char* rfColumnTitle(int tuningMode) { return tuningMode == 1 ? "Center(mm)" : "Phase(deg)"; }

// Gives the separator back its phase shift and the slit of its deflection plane however the scan ends.
class SeparatorSettingKept {
public:
    // A null block is accepted and the guard then does nothing, which lets RfScanGrid run without
    // a separator.
    explicit SeparatorSettingKept(BLOCK_Kicker* block) : m_block(block)
    {
        if (m_block)
            m_block->SaveSetting();
    }
    ~SeparatorSettingKept()
    {
        if (m_block)
            m_block->RestoreSetting();
    }
    SeparatorSettingKept(const SeparatorSettingKept&) = delete;
    SeparatorSettingKept& operator=(const SeparatorSettingKept&) = delete;

private:
    BLOCK_Kicker* m_block;
};

} // namespace

RfScanGridSpec RfScanGridOf(const s_datatw_options& s, int tuningMode)
{
    RfScanGridSpec g;
    // Any mode other than 1 is taken as the phase scan.
    g.tuningMode = tuningMode == 1 ? 1 : 0;
    g.tMin = s.Tmin;
    g.tMax = s.Tmax;
    g.nT = std::max(s.T_N, 1);
    g.wMin = s.Wmin;
    g.wMax = s.Wmax;
    g.nW = std::max(s.W_N, 1);
    // A single point lies at the minimum.
    if (g.nT == 1)
        g.tMax = g.tMin;
    if (g.nW == 1)
        g.wMax = g.wMin;
    g.dT = rfGridStep(g.tMin, g.tMax, g.nT);
    g.dW = rfGridStep(g.wMin, g.wMax, g.nW);
    return g;
}

// Stops at the first bad cell, so one message is given at a time, and accepted stays false.
RfScanRangeCheck CheckRfScanRanges(const RfScanRangeInput& in, int tuningMode)
{
    RfScanRangeCheck c;
    c.ranges = in;
    RfScanRangeInput& r = c.ranges;
    const char* firstName = tuningMode == 1 ? "Slits center (mm)" : "Phase shift (deg)";
    if (r.tMax < r.tMin) {
        c.badCell = StringPrintf("%s: maximum", firstName);
        return c;
    }
    if (r.nT < 1) {
        c.badCell = StringPrintf("%s: number of points", firstName);
        return c;
    }
    if (r.wMax < r.wMin) {
        c.badCell = "Slits width (mm): maximum";
        return c;
    }
    if (r.nW < 1) {
        c.badCell = "Slits width (mm): number of points";
        return c;
    }
    // Equal ends are widened before a count of 1 is handled, and the order matters: 5 to 5 with 3
    // points becomes 5 to 6, while with 1 point it goes to 6 and back to 5.
    if (r.tMax == r.tMin)
        r.tMax = r.tMin + 1.0;
    if (r.wMax == r.wMin)
        r.wMax = r.wMin + 1.0;
    if (r.nT == 1)
        r.tMax = r.tMin;
    if (r.nW == 1)
        r.wMax = r.wMin;
    c.accepted = true;
    return c;
}

// For Z = 2 and dP = 3 the range is 1 to 5, since the lower end of -1 is raised to 1.
ScanRectangle RfScanRectangle(int Z, int N, int dP, int dN)
{
    ScanRectangle r;
    r.Zmax = std::max(Z + dP, 1);
    r.Nmax = std::max(N + dN, 1);
    r.Zmin = std::max(Z - dP, 1);
    r.Nmin = std::max(N - dN, 1);
    return r;
}

RfScanResult RfScanGrid(const RfScanSettings& settings, RfScanServices& services, const ScanHooks& hooks)
{
    RfScanResult r;
    r.grid = settings.grid;
    const RfScanGridSpec& g = r.grid;
    const int n = g.Points();
    const auto size = static_cast<std::size_t>(n);
    for (std::vector<double>* v : {&r.first, &r.width, &r.firstHalf, &r.widthHalf})
        v->assign(size, 0.0);
    // Figures start as missing rather than zero, so points without a usable rate stay
    // recognisable. The later tests for a positive rate depend on the missing value not being
    // positive.
    for (std::vector<double>* v : {&r.rate, &r.purity, &r.IP, &r.combined, &r.rateN, &r.purityN})
        v->assign(size, kMissingValue);

    BLOCK_Kicker* block = settings.block;
    // Must stand before the loop, which overwrites the slit and the phase; it lasts until the
    // function returns.
    SeparatorSettingKept kept(block);
    // Each hook is optional: without an escape hook the scan runs to its end, and without a clock
    // the elapsed time stays 0.
    const auto escape = [&hooks] { return hooks.escapePressed && hooks.escapePressed(); };
    const auto now = [&hooks] { return hooks.clockSeconds ? hooks.clockSeconds() : 0.0; };
    const double start = now();
    const double limit = std::max(kRfTinyValue, settings.rateLimit);
    if (hooks.progress)
        hooks.progress(0, std::string());

    int c = 0;
    for (int iT = 0; iT < g.nT && !r.stopped; ++iT) {
        for (int iW = 0; iW < g.nW; ++iW, ++c) {
            // The first point is left out because no point is finished yet to estimate the
            // remaining time from. With 50 points, c = 25 reports 50 percent.
            if (c > 0 && hooks.progress)
                hooks.progress(100 * c / n, RemainingTimeText(n, c, std::fabs(now() - start)));
            // With nW = 5, iT = 2 and iW = 3 this is point 13.
            const int k = iT * g.nW + iW;
            const auto K = static_cast<std::size_t>(k);
            const double first = g.First(iT);
            const double width = g.Width(iW);
            r.first[K] = first;
            r.width[K] = width;
            // Half the step on either side of the point: a phase step of 10 degrees gives 5.
            r.firstHalf[K] = g.dT / 2;
            r.widthHalf[K] = g.dW / 2;

            if (block) {
                // The services take no arguments, so a point's setting reaches them only through
                // the block and has to be in place before Tune.
                s_slit_one& slit = block->Plane(block->GetDeflectionPlane()).Slit();
                slit.SetWidthAbout(width);
                if (g.tuningMode == 0)
                    block->Rf().SetPhaseShift(first);
                else
                    slit.CenterAt(first);
            }
            services.Tune();
            services.CalculateArea();
            // An interrupted calculation may be incomplete, so its rates are not read and the
            // point stays missing. The break leaves only the inner loop; r.stopped ends the outer
            // one.
            if (escape()) {
                r.stopped = true;
                break;
            }
            if (settings.primaryBeam) {
                services.CalculatePrimaryBeam();
                if (escape()) {
                    r.stopped = true;
                    break;
                }
            }
            const TargetWedgeRates rates = services.ReadRates();
            // The fragment may have no rate at all. Requiring the total to exceed the positive
            // limit also keeps the purity division below away from zero.
            if (rates.fragment && limit < rates.total && *rates.fragment > limit && *rates.fragment < kRfHugeRate)
                r.rate[K] = *rates.fragment;
            if (r.rate[K] > limit) {
                // A fragment rate of 200 in a total of 1000 gives a purity of 0.2.
                r.purity[K] = r.rate[K] / rates.total;
                r.extremes[kRfIntensity].Update(r.rate[K], first, width, k);
                r.extremes[kRfPurity].Update(r.purity[K], first, width, k);
            }
        }
    }

    const double maxRate = r.extremes[kRfIntensity].maximum;
    const double maxPurity = r.extremes[kRfPurity].maximum;
    r.valid = maxRate > kRfTinyValue && maxPurity > kRfTinyValue;
    // A stopped scan leaves here with its raw rates and their extremes, but with the normalised
    // figures still missing.
    if (r.stopped || !r.valid)
        return r;
    // The factor 10 puts the best rate at 1 after the logarithm. With a maximum of 1000, a rate of
    // 100 gives 0 and a rate of 10 gives -1, so weak points count against a setting.
    const double normI = 10.0 / maxRate;
    const double normP = 1.0 / maxPurity;
    for (std::size_t k = 0; k < size; ++k) {
        if (!(r.rate[k] > 0.0))
            continue;
        r.rateN[k] = std::log10(r.rate[k] * normI);
        r.purityN[k] = r.purity[k] * normP;
        r.IP[k] = r.rateN[k] * r.purityN[k];
        // With weights 1, 1 and 0.1, a point with RateN 1 and PurityN 0.5 has IP 0.5 and scores 1
        // + 0.5 + 0.05 = 1.55.
        r.combined[k] = settings.WI * r.rateN[k] + settings.WP * r.purityN[k] + settings.WIP * r.IP[k];
        r.extremes[kRfCombined].Update(r.combined[k], r.first[k], r.width[k], static_cast<int>(k));
        r.extremes[kRfIP].Update(r.IP[k], r.first[k], r.width[k], static_cast<int>(k));
    }
    return r;
}

std::string RfScanLogText(const RfScanResult& r)
{
    std::string out;
    if (!r.valid)
        return out;
    const char* column = rfColumnTitle(r.grid.tuningMode);
    // After a stop the normalised columns hold no values, so the table of points is left out.
    if (!r.stopped) {
        out += StringPrintf("N\t%s   \tSlits Width \tRate        \tPurity       \tRateN       \tPurityN      \tIP_N      "
                            "\tCombined\n",
                            column);
        // The first column is the grid index, not a running number. It has gaps where points had
        // no rate, and it matches the index column of the statistics.
        for (std::size_t k = 0; k < r.rate.size(); ++k) {
            if (!(r.rate[k] > 0.0))
                continue;
            out += StringPrintf("%d\t%-10.3e\t%-10.3e\t%-10.3e\t%-10.3e\t%-10.3e\t%-10.3e\t%-10.3e\t%-10.3e\n",
                                static_cast<int>(k), r.first[k], r.width[k], r.rate[k], r.purity[k], r.rateN[k],
                                r.purityN[k], r.IP[k], r.combined[k]);
        }
    }
    out += "\n=============== statistics ==================\n\n";
    out += StringPrintf("model    \tmaximum     \t%s   \tSlits size  \tindex\n", column);
    static constexpr const char* kRows[kRfFigures] = {"Intensity\t%-10.3e\t%-10.3e\t%-10.3e\t%d\n",
                                                      "Purity   \t%-10.3e\t%-10.3e\t%-10.3e\t%d\n",
                                                      "IP       \t%-10.3e\t%-10.3e\t%-10.3e\t%d\n",
                                                      "Combined \t%-10.3e\t%-10.3e\t%-10.3e\t%d\n"};
    for (int i = 0; i < kRfFigures; ++i) {
        const s_scan_extremes& e = r.extremes[static_cast<std::size_t>(i)];
        out += StringPrintf(kRows[i], e.maximum, e.xAtMaximum, e.yAtMaximum, e.indexAtMaximum);
    }
    // A scan stopped by ESC has no combination, so no best point to report.
    const int best = r.extremes[kRfCombined].indexAtMaximum;
    if (best < 0 || best >= static_cast<int>(r.rate.size()))
        return out;
    const auto b = static_cast<std::size_t>(best);
    out += "\n\n=============== for combined plot ==================\n\n";
    out += "model    \tIntensity     \tPurity     \tIP\n";
    out += StringPrintf("Combined \t%-10.3e\t%-10.3e\t%-10.3e\n", r.rate[b], r.purity[b], r.IP[b]);
    return out;
}

const char* RfScanFigureName(int figure)
{
    return figure >= 0 && figure < kRfFigures ? kRfFigureNames[figure] : "";
}

const char* RfScanAxisTitle(int tuningMode) { return tuningMode == 1 ? "Slits Centre (mm)" : "RF Phase shift(deg)"; }

// Out-of-range options fall on the nearest end: -1 gives the first text and 9 the last.
const char* RfTuningOptionName(int option) { return kRfTuningOptions[std::clamp(option, 0, 5)]; }

std::array<std::string, 3> RfScanLabels(const RfScanLabelInput& in, const RfScanGridSpec& grid,
                                        const s_datatw_options& s)
{
    std::array<std::string, 3> labels;
    // A line of 30 letters is cut to 26 and marked with dots; one of exactly 26 stays as it is.
    std::string letters = in.blockLetters.substr(0, kRfMaxBlockLetters);
    if (in.blockLetters.size() > kRfMaxBlockLetters)
        letters += "...";
    labels[0] = StringPrintf("%s +", in.projectile.c_str()) + in.targetElement
                + StringPrintf(" -> %s", in.fragment.c_str()) + "    Config: " + letters;
    labels[1] = StringPrintf("NofT=%d;  NofW=%d;      dP=%d;  dN=%d;      Weights: %.2f  %.2f  %.2f", grid.nT, grid.nW,
                             s.dP, s.dN, s.coef0, s.coef1, s.coef2);
    // The tuning option is named only when the slit centre is scanned.
    labels[2] = grid.tuningMode == 0
                    ? std::string("Tuning mode: find the POSITION value using the phase shift")
                    : std::string("Tuning mode: find the PHASE SHIFT using the position value: ")
                          + RfTuningOptionName(in.tuningOption);
    return labels;
}

std::string RfScanLogPath(const std::string& name, const std::string& workingFolder)
{
    // MakeFullPath changes its argument in place, hence the copy.
    std::string path = name;
    MakeFullPath(path, workingFolder);
    return path;
}

} // namespace zefo
