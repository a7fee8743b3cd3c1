#include "resultplots/target_wedge_scan.h"

#include "base/file_support.h"
#include "base/missing_value.h"
#include "base/number_text.h"
#include "views/remaining_time.h"

#include <algorithm>
#include <cmath>

namespace zefo {

namespace {

constexpr double kTinyRate = 1e-50;
constexpr double kHugeRate = 1e50;
constexpr std::size_t kMaxBlockLetters = 26;

double gridStep(double min, double max, int n)
{
    const double step = (max - min) / std::max(n - 1, 1);
    return step < 1e-10 ? 1.0 : step;
}

} // namespace

const char* TargetWedgeModeName(int mode) { return mode == 1 ? "Wedge1 & Wedge2" : "Target & Wedge"; }

TargetWedgeGrid TargetWedgeGridOf(const s_datatw_options& s, bool wedge1Present, bool wedge2Present)
{
    TargetWedgeGrid g;
    g.mode = s.mode == 1 ? 1 : 0;
    if (g.mode == 0) {
        g.xName = "Target";
        g.yName = "Wedge";
        g.xmin = s.Tmin;
        g.xmax = s.Tmax;
        g.nx = std::max(s.T_N, 1);
        g.ymin = s.Wmin;
        g.ymax = s.Wmax;
        g.ny = wedge1Present ? std::max(s.W_N, 1) : 1;
    } else {
        g.xName = "Wedge1";
        g.yName = "Wedge2";
        g.xmin = s.Wmin;
        g.xmax = s.Wmax;
        g.nx = wedge1Present ? std::max(s.W_N, 1) : 1;
        g.ymin = s.W2min;
        g.ymax = s.W2max;
        g.ny = wedge2Present ? std::max(s.W2_N, 1) : 1;
    }
    g.sx = gridStep(g.xmin, g.xmax, g.nx);
    g.sy = gridStep(g.ymin, g.ymax, g.ny);
    return g;
}

ScanRectangle TargetWedgeRectangle(int Z, int N, int dP, int dN, int referenceZ, int referenceN, int margin)
{
    ScanRectangle r;
    r.Zmax = std::min(Z + dP, referenceZ + margin);
    r.Nmax = std::min(N + dN, referenceN + margin);
    r.Zmin = std::max(Z - dP, 1);
    r.Nmin = std::max(N - dN, 1);
    return r;
}

std::optional<double> TargetWedgePointAngle(const WedgeAngleInput& in)
{
    if (in.shapeMode != 0 || (in.angleMode != 0 && in.angleMode != 1))
        return std::nullopt;
    if (in.angleOption == 0) {
        const double computed = in.angleMode == 0 ? in.achromatic_mrad : in.monochromatic_mrad;
        return IsMissing(computed) ? 0.0 : computed;
    }
    if (in.angleMode == 0 && in.initialThickness_mgcm2 > 0.0)
        return in.initialAngle_mrad * in.thickness_mgcm2 / in.initialThickness_mgcm2;
    return in.initialAngle_mrad;
}

TargetWedgeResult TargetWedgeScan(const TargetWedgeRequest& request, TargetWedgeServices& services,
                                  const ScanHooks& hooks)
{
    TargetWedgeResult r;
    r.grid = request.grid;
    const TargetWedgeGrid& g = r.grid;
    const int n = g.Points();
    const auto size = static_cast<std::size_t>(n);
    for (std::vector<double>* v : {&r.x, &r.y, &r.xErr, &r.yErr, &r.angle, &r.total})
        v->assign(size, 0.0);
    for (std::vector<double>* v : {&r.rate, &r.purity, &r.IP, &r.combined})
        v->assign(size, kMissingValue);

    const auto stopped = [&hooks] { return hooks.escapePressed && hooks.escapePressed(); };
    const double start = hooks.clockSeconds ? hooks.clockSeconds() : 0.0;
    const double t = std::max(kTinyRate, request.threshold);
    if (hooks.progress)
        hooks.progress(0, std::string());
    int c = 0;
    for (int ix = 0; ix < g.nx && !r.stopped; ++ix) {
        for (int iy = 0; iy < g.ny; ++iy, ++c) {
            if (c > 0 && hooks.progress) {
                const double elapsed = std::fabs((hooks.clockSeconds ? hooks.clockSeconds() : 0.0) - start);
                hooks.progress(100 * c / n, RemainingTimeText(n, c, elapsed));
            }
            const int k = ix * g.ny + iy;
            const auto K = static_cast<std::size_t>(k);
            const double x = g.X(ix);
            const double y = g.Y(iy);
            r.x[K] = x;
            r.y[K] = y;
            r.xErr[K] = g.sx / 2;
            r.yErr[K] = g.sy / 2;

            if (g.mode == 0) {
                services.SetTargetThickness(x);
                if (request.wedge1)
                    services.SetWedgeThickness(1, y);
            } else {
                if (request.wedge1)
                    services.SetWedgeThickness(1, x);
                if (request.wedge2)
                    services.SetWedgeThickness(2, y);
            }
            // A point that cannot be calculated keeps rate -777; ESC meanwhile still ends the scan here.
            if (request.chargeStateOptimisation) {
                if (services.OptimizeChargeStates() > request.threshold) {
                    services.AcceptChargeStates();
                } else {
                    if (stopped()) {
                        r.stopped = true;
                        break;
                    }
                    continue;
                }
            }
            if (!services.TuneLine()) {
                if (stopped()) {
                    r.stopped = true;
                    break;
                }
                continue;
            }
            r.angle[K] = services.AdjustWedgeAngles();
            services.CalculateArea();
            if (stopped()) {
                r.stopped = true;
                break;
            }
            if (request.primaryBeam) {
                services.CalculatePrimaryBeam();
                if (stopped()) {
                    r.stopped = true;
                    break;
                }
            }
            const TargetWedgeRates rates = services.ReadRates();
            r.total[K] = rates.total;
            if (rates.fragment && rates.total > t && *rates.fragment > t && *rates.fragment < kHugeRate)
                r.rate[K] = *rates.fragment;
            if (r.rate[K] > t) {
                r.purity[K] = r.rate[K] / rates.total;
                r.extremes[kTwRate].Update(r.rate[K], x, y, k);
                r.extremes[kTwPurity].Update(r.purity[K], x, y, k);
                r.extremes[kTwTotal].Update(rates.total, x, y, k);
            }
        }
    }

    const double maxRate = r.extremes[kTwRate].maximum;
    const double maxPurity = r.extremes[kTwPurity].maximum;
    r.valid = maxRate > kTinyRate && maxPurity > kTinyRate;
    if (r.stopped || !r.valid)
        return r;
    for (std::size_t k = 0; k < size; ++k) {
        if (!(r.rate[k] > 0.0))
            continue;
        const double Ir = std::log10(10.0 * r.rate[k] / maxRate);
        const double Pn = r.purity[k] / maxPurity;
        r.IP[k] = Ir * Pn;
        r.combined[k] = request.WIP * r.IP[k] + request.WP * Pn + request.WI * Ir;
        r.extremes[kTwIP].Update(r.IP[k], r.x[k], r.y[k], static_cast<int>(k));
        r.extremes[kTwCombined].Update(r.combined[k], r.x[k], r.y[k], static_cast<int>(k));
    }
    return r;
}

void WriteTargetWedgeFile(std::FILE* file, const TargetWedgeResult& r)
{
    if (!file || !r.valid)
        return;
    const char* xName = r.grid.xName.c_str();
    const char* yName = r.grid.yName.c_str();
    const double maxRate = r.extremes[kTwRate].maximum;
    const double maxPurity = r.extremes[kTwPurity].maximum;
    if (!r.stopped) {
        std::fprintf(file,
                     "N\t%s       \t%s          \tRate        \tTotal        \tPurity       \tRateN       "
                     "\tPurityN      \tIP_N      \tCombined  \tWedgeAngle\n",
                     xName, yName);
        for (std::size_t k = 0; k < r.rate.size(); ++k) {
            if (!(r.rate[k] > 0.0))
                continue;
            const double Ir = std::log10(10.0 * r.rate[k] / maxRate);
            const double Pn = r.purity[k] / maxPurity;
            std::fprintf(file,
                         "%d\t%-10.3e\t%-10.3e\t%-10.3e\t%-10.3e\t%-10.3e\t%-10.3e\t%-10.3e\t%-10.3e\t%-10.3e\t"
                         "%-10.3e\n",
                         static_cast<int>(k), r.x[k], r.y[k], r.rate[k], r.total[k], r.purity[k], Ir, Pn, r.IP[k],
                         r.combined[k], r.angle[k]);
        }
    }
    std::fputs("\n=============== statistics ==================\n\n", file);
    std::fprintf(file, "model    \tmaximum     \t%s    \t%s      \tindex\n", xName, yName);
    static constexpr const char* kRows[4] = {"Intensity\t%-10.3e\t%-10.3e\t%-10.3e\t%d\n",
                                             "Purity   \t%-10.3e\t%-10.3e\t%-10.3e\t%d\n",
                                             "IP       \t%-10.3e\t%-10.3e\t%-10.3e\t%d\n",
                                             "Combined \t%-10.3e\t%-10.3e\t%-10.3e\t%d\n"};
    for (int i = 0; i < 4; ++i) {
        const s_scan_extremes& e = r.extremes[static_cast<std::size_t>(i)];
        std::fprintf(file, kRows[i], e.maximum, e.xAtMaximum, e.yAtMaximum, e.indexAtMaximum);
    }
    // A stopped scan has no combination: its best point does not exist.
    const int best = r.extremes[kTwCombined].indexAtMaximum;
    if (best < 0 || best >= static_cast<int>(r.rate.size()))
        return;
    const auto b = static_cast<std::size_t>(best);
    std::fputs("\n\n=============== for combined plot ==================\n\n", file);
    std::fputs("model    \tIntensity     \tPurity     \tIP\n", file);
    std::fprintf(file, "Combined \t%-10.3e\t%-10.3e\t%-10.3e\n", r.rate[b], r.purity[b], r.IP[b]);
}

std::string TargetWedgeFileName(const std::string& lastName, bool documentUnnamed, const std::string& documentName)
{
    if (documentUnnamed || documentName.empty())
        return lastName;
    return StripPathAndExtension(documentName, 0) + "_TW.fit";
}

std::string TargetWedgeFilePath(std::string name, const std::string& resultsFolder)
{
    MakeFullPath(name, resultsFolder);
    return name;
}

std::array<std::string, 3> TargetWedgeLabels(const TargetWedgeLabelInput& in, const TargetWedgeGrid& grid,
                                             const s_datatw_options& s)
{
    std::array<std::string, 3> labels;
    std::string letters = in.blockLetters.substr(0, kMaxBlockLetters);
    if (in.blockLetters.size() > kMaxBlockLetters)
        letters += "...";
    labels[0] = "T & W optimization: " + StringPrintf("%s +", in.projectile.c_str())
                + StringPrintf("%s", in.targetElement.c_str()) + StringPrintf(" -> %s", in.fragment.c_str())
                + (in.chargeStateOptimisation ? " $optimization$" : "") + "    Config: " + letters;
    labels[1] = StringPrintf("NofT=%d;  NofW=%d;      dP=%d;  dN=%d;      Weights: %.2f  %.2f  %.2f", grid.nx,
                             grid.ny, s.dP, s.dN, s.coef0, s.coef1, s.coef2);
    labels[2] = StringPrintf("dp/p=%.2f%%   SecReact: \"%s\"    Wedge: %s", in.momentumAcceptance_percent,
                             in.secondaryReactions ? "on" : "off",
                             in.wedgeName.empty() ? "no" : in.wedgeName.c_str());
    if (!in.keepBlockName.empty())
        labels[2] += StringPrintf("    Keep values for the block: %s (%.4fTm)", in.keepBlockName.c_str(),
                                  in.keepBlockRigidity_Tm);
    return labels;
}

} // namespace zefo
