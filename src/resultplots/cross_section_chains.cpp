/*
 * Calculates cross sections along chains of nuclides, one curve per chain and method, and works
 * out the axes to draw them. CrossSectionChains lists the chain values, takes each nuclide's value
 * from the models or the user's file, and then derives the summary curves and the fit quality.
 * These later steps find a curve at position chain x curvesPerChain + method, so the order in
 * which curves are appended must not change. kMissingValue marks bins without a value and has to
 * be tested before any arithmetic. The extremes gathered on the way are what ChainFrame turns into
 * axis limits, so it is called with a finished result.
 */
#include "resultplots/cross_section_chains.h"

#include "base/missing_value.h"
#include "nucdata/CSfile.h"
#include "nucdata/Celement.h"
#include "nucdata/nuclide_chains.h"
#include "numerics/fit_quality.h"
#include "resultplots/cross_section_names.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zefo {

namespace {

// Smaller cross sections become 0, which keeps them out of the minimum that sets the lower end of
// a logarithmic axis.
constexpr double kNegligible_mb = 1e-50;

bool isFission(int mechanism) { return mechanism >= 2 && mechanism <= 6; }
bool isAbrasionFission(int mechanism) { return mechanism >= 4 && mechanism <= 6; }

// The region of an abrasion-fission plot: the mode word (0..3) for mechanisms 4..6.
int regionOf(const CrossSectionChainRequest& r)
{
    // Values 0 to 2 select one region and 3 the sum of several; -1 stands for the mechanisms that
    // have no regions.
    return isAbrasionFission(r.mechanism) ? std::clamp(r.range[s_plot_range::kMode], 0, 3) : -1;
}

// A grid of last - first bins over [first, last]; a single value gets one bin more, marked missing.
distribution chainGrid(int first, int last, const char* dimension, const char* unit)
{
    if (last <= first) {
        distribution d(first, first + 1.0, 1, unit, dimension);
        d.SetBin(1, kMissingValue);
        return d;
    }
    // Bin i stands for first + i: a stretch from 40 to 50 has 10 bins and the 11 points 0 to 10.
    return distribution(first, last, last - first, unit, dimension);
}


} // namespace

bool ChainMap::add(double px, double py, double v)
{
    // Once the map is full the point is dropped and the extremes stay as they are, so the frame
    // covers the stored points.
    if (static_cast<int>(x.size()) >= kMaxCrossSectionMapPoints) {
        full = true;
        return false;
    }
    x.push_back(px);
    y.push_back(py);
    value.push_back(v);
    xMin = std::min(xMin, px);
    xMax = std::max(xMax, px);
    yMin = std::min(yMin, py);
    yMax = std::max(yMax, py);
    return true;
}

ChainPlotFrame ChainMap::frame(int plotType, int functionOf, double yBelow, double yAbove) const
{
    ChainPlotFrame f;
    f.frameBottom = 900;
    f.scaleMode = 2;
    f.yLog = false;
    f.xMin = xMin - 0.4;
    f.xMax = xMax + 0.4;
    f.yMin = yMin - yBelow;
    f.yMax = yMax + yAbove;
    f.xTitle = ChainAxisTitle(plotType);
    f.yTitle = ChainAxisTitle(functionOf);
    return f;
}

std::string AbrasionFissionTitleName(int region)
{
    if (region >= 3)
        return "Abrasion-Fission (Low+Middle+High)";
    // Regions 0, 1 and 2 correspond to mechanisms 4, 5 and 6.
    return CrossSectionMechanismName(4 + std::clamp(region, 0, 2));
}

std::string ChainMethodName(int mechanism, int method, bool userFile, int region)
{
    // Tested ahead of the mechanism, because the user's file carries the same curve name for all
    // of them.
    if (userFile)
        return kUserFileCurveName;
    switch (mechanism) {
    case 0:
        return FragmentationModelName(method);
    case 1:
        return FusionModelName();
    case 2:
        return "Fusion-Fission";
    case 3:
        return "CoulombFission";
    default:
        return AbrasionFissionTitleName(region);
    }
}

std::string ChainRangeLabel(const CrossSectionChainRequest& r, const CrossSectionChainPlot& plot)
{
    char text[64];
    const int lower = r.range[s_plot_range::kLower];
    const int upper = r.range[s_plot_range::kUpper];
    // Several chains are labelled with the limits asked for, a single one with the value really
    // listed. A range of 20 to 21 restricted to odd values leaves one chain, and the label then
    // says 21.
    if (plot.chainValues.size() > 1) {
        std::snprintf(text, sizeof text, "%s=%d-%d", ChainLetter(r.chain.plotType), lower, upper);
        const int selection = r.range[s_plot_range::kSelection];
        return std::string(text) + (selection == 1 ? " odd" : selection == 2 ? " even" : "");
    }
    std::snprintf(text, sizeof text, "%s=%d", ChainLetter(r.chain.plotType),
                  plot.chainValues.empty() ? lower : plot.chainValues.front());
    return text;
}

std::string ChainFitTitle() { return "CS file versus AA-\"ZefFus\""; }

// When stopped, the result holds the curves begun so far, without summaries or fit; the caller has
// to look at stopped first.
CrossSectionChainPlot CrossSectionChains(const CrossSectionChainRequest& request, CrossSectionChainModels& models)
{
    CrossSectionChainPlot out;
    const int mechanism = request.mechanism;
    const int plotType = request.chain.plotType;
    const int functionOf = request.chain.functionOf;
    const int region = regionOf(request);
    const bool initial = request.range[s_plot_range::kStage] > 0;
    // A file that counts no entry for this mechanism is treated as if none had been given.
    const bool useFile = request.userFile && request.userFile->Count(mechanism, 0) > 0;

    // Methods and curves per chain: "All methods" when the method index equals the number of methods.
    out.methods = request.methods + (useFile ? 1 : 0);
    // The file's curve comes after those of the models. With 6 models for mechanism 0 and a file,
    // out.methods is 7: methods 0 to 5 are models, 6 is the file, and a chosen value of 7 means
    // all of them. This needs request.methods to be 6 for mechanism 0 and 1 otherwise.
    const int fileIndex = useFile ? (mechanism == 0 ? 6 : 1) : -1;
    const int chosen = request.range[s_plot_range::kMethod];
    const bool allMethods = chosen == out.methods;
    out.curvesPerChain = allMethods ? out.methods : 1;
    if (fileIndex >= 0 && (allMethods || chosen == fileIndex))
        out.userFileMethod = fileIndex;

    const NuclideRange range{request.range[s_plot_range::kLower], request.range[s_plot_range::kUpper],
                             request.range[s_plot_range::kSelection]};
    ListNuclideRangeMembers(range, out.chainValues, 1);
    const int chains = static_cast<int>(out.chainValues.size());
    const int totalCurves = chains * out.curvesPerChain;
    out.curves.reserve(static_cast<std::size_t>(totalCurves));

    const char* unit = request.coulombDifferential ? "mb/E" : "mb";
    // Leaves out method 0 when it would be one of several curves and is not wanted; chosen on its
    // own it is still calculated. The flag is also raised during the run, and then holds for the
    // remaining chains.
    bool dropAbrasionAblation = mechanism == 0 && out.curvesPerChain > 1 && !request.abrasionAblationShown;
    for (int c = 0; c < chains && !out.stopped; ++c) {
        const int value = out.chainValues[static_cast<std::size_t>(c)];
        const auto [first, last] = models.ChainStretch(plotType, functionOf, value, isFission(mechanism));
        for (int k = 0; k < out.curvesPerChain && !out.stopped; ++k) {
            // The position this curve will take in out.curves, used for the percentage.
            const int flat = c * out.curvesPerChain + k;
            models.Progress(totalCurves > 0 ? 100 * flat / totalCurves : 0);
            const int method = allMethods ? k : chosen;
            const bool fileCurve = method == out.userFileMethod;
            ChainCurve curve;
            curve.chainValue = value;
            curve.method = method;
            curve.userFile = fileCurve;
            // The larger of first and last turns an empty stretch into a grid of one value, so
            // that each chain and method still gets its curve.
            curve.values = chainGrid(first, std::max(first, last), "CS fit", unit);
            if (fileCurve)
                curve.errors = chainGrid(first, std::max(first, last), "CSerror", unit);
            // With one curve per chain the chain value tells the curves apart, otherwise the
            // method does.
            if (out.curvesPerChain == 1) {
                char name[64];
                std::snprintf(name, sizeof name, "%s=%d", ChainLetter(plotType), value);
                curve.name = name;
            } else {
                curve.name = ChainMethodName(mechanism, method, fileCurve, region);
            }
            // -1 makes the loop below run zero times for an empty stretch, while a stretch of one
            // value gives 0 and one pass.
            const int bins = last >= first ? last - first : -1;
            for (int i = 0; i <= bins; ++i) {
                const int coordinate = first + i;
                const int code = NuclideInChain(plotType, functionOf, value, coordinate);
                if (code == kMissingValue) {
                    curve.values.SetBin(i, kMissingValue);
                    continue;
                }
                // The code is 1000 x Z + N: 50082 is split into Z=50 and N=82, so A=132.
                const int Z = code / 1000;
                const int N = code % 1000;
                const int A = Z + N;
                double v = kMissingValue;
                double error = 0.0;
                if (fileCurve) {
                    const Celement nucleus(Z, N, Z, 0);
                    v = request.userFile->CrossSectionOf(nucleus, mechanism);
                    error = request.userFile->SecondValueOf(nucleus, mechanism);
                    // A stop during a file or fission curve ends the whole plot, in contrast to
                    // the model curves of mechanisms 0 and 1, which go on.
                    if (models.StopRequested()) {
                        out.stopped = true;
                        break;
                    }
                } else if (mechanism <= 1) {
                    if (method == 0 && dropAbrasionAblation) {
                        curve.values.SetBin(i, kMissingValue);
                        continue;
                    }
                    v = models.Model(Celement(Z, N, Z, 0), method);
                    if (models.StopRequested()) {
                        // The abrasion-ablation (or fusion) calculation is given up; the others go on.
                        models.ClearStop();
                        out.abrasionAblationGivenUp = true;
                        dropAbrasionAblation = true;
                        curve.values.SetBin(i, kMissingValue);
                        continue;
                    }
                } else {
                    if (isAbrasionFission(mechanism)) {
                        // Starts from 0 and not from the missing value, because the regions are
                        // added up.
                        v = 0.0;
                        for (int r = 0; r < 3; ++r)
                            if (region == r || (region == 3 && (request.abrasionRegionMask >> r & 1)))
                                v += models.AbrasionFission(A, Z, r, initial);
                    } else {
                        v = models.Fission(A, Z, initial);
                    }
                    if (models.StopRequested()) {
                        out.stopped = true;
                        // Leaves the bin loop only; the curve is still appended below, and
                        // out.stopped then ends the two outer loops.
                        break;
                    }
                }
                // The marker is tested first, so that it is not turned into a cross section of 0.
                if (v != kMissingValue && v < kNegligible_mb)
                    v = 0.0;
                if (v != kMissingValue)
                    curve.values.SetBinNonNegative(i, v);
                else
                    curve.values.SetBin(i, kMissingValue);
                if (curve.errors)
                    curve.errors->SetBinNonNegative(i, error < kNegligible_mb ? 0.0 : error);
                // Zeros and missing bins stay out of the extremes, since the axes built from them
                // are mostly logarithmic.
                if (v > 0.0) {
                    out.valueMin = std::min(out.valueMin, v);
                    out.valueMax = std::max(out.valueMax, v);
                    out.coordinateMin = std::min<double>(out.coordinateMin, coordinate);
                    out.coordinateMax = std::max<double>(out.coordinateMax, coordinate);
                    // The map takes the first curve of a chain, so a nuclide is not entered once
                    // per method.
                    if (request.twoDimensional && k == 0)
                        out.map.add(value, coordinate, v);
                }
            }
            // Chains are drawn on a common scale through their weights: each curve at its maximum.
            double maximum = 0.0;
            for (int i = 0; i <= curve.values.GetNumberOfBins(); ++i)
                if (curve.values.GetBin(i) != kMissingValue)
                    maximum = std::max(maximum, curve.values.GetBin(i));
            // For these types the bins are scaled to a peak of 1 and the peak becomes the weight,
            // so the real value is bin x weight: with a maximum of 25 mb, a bin of 5 mb is stored
            // as 0.2. The other types keep their absolute values, which the summaries below need.
            if (plotType <= 4) {
                curve.weight = maximum;
                if (maximum > 0.0) {
                    for (int i = 0; i <= curve.values.GetNumberOfBins(); ++i)
                        if (curve.values.GetBin(i) != kMissingValue)
                            curve.values.SetBin(i, curve.values.GetBin(i) / maximum);
                    if (curve.errors)
                        curve.errors->Scale(1.0 / maximum);
                }
            } else {
                curve.weight = 1.0;
            }
            out.curves.push_back(std::move(curve));
        }
    }
    // Must come before the summaries: a stopped run may hold fewer curves than chains x
    // curvesPerChain, and the positions used below would run past the end.
    if (out.stopped)
        return out;

    // Summary curves over the chains: sums of cross sections or the mean N / Z.
    if (plotType >= 5 && chains > 0) {
        // With a parity selection the listed chain values lie 2 apart.
        const int step = range.parity == 0 ? 1 : 2;
        const int firstValue = out.chainValues.front();
        for (int k = 0; k < out.curvesPerChain; ++k) {
            distribution summary = chainGrid(firstValue, out.chainValues.back(), "CS2 fit", unit);
            // Makes bin c the chain c: for chains 21, 23 and 25 the step is 2, and 2 bins span 21
            // to 25.
            if (chains > 1)
                summary = distribution(firstValue, firstValue + step * (chains - 1.0), chains - 1, unit, "CS2 fit");
            double maximum = 0.0;
            for (int c = 0; c < chains; ++c) {
                const ChainCurve& curve = out.curves[static_cast<std::size_t>(c * out.curvesPerChain + k)];
                double v = 0.0;
                if (plotType == 5) {
                    double weighted = 0.0, sum = 0.0;
                    for (int i = 0; i <= curve.values.GetNumberOfBins(); ++i) {
                        const double y = curve.values.GetBin(i);
                        if (y != kMissingValue && y > 0.0) {
                            // Mean coordinate of the chain, weighted with the cross sections.
                            weighted += y * curve.values.GetX(i);
                            sum += y;
                        }
                    }
                    const double x = firstValue + step * c;
                    // Divided by the chain value to give the ratio: a mean coordinate of 26 in
                    // chain 20 gives 1.3. An empty chain, or a chain value of 0, gives 0 instead
                    // of a division by zero.
                    v = sum > 0.0 && x != 0.0 ? weighted / sum / x : 0.0;
                } else {
                    v = curve.values.Sum();
                }
                summary.SetBin(c, v);
                if (v > 0.0) {
                    out.summaryMin = std::min(out.summaryMin, v);
                    out.summaryMax = std::max(out.summaryMax, v);
                    maximum = std::max(maximum, v);
                }
            }
            // The first chain's curves stand at the front of the list, so index k alone gives the
            // method.
            const ChainCurve& head = out.curves[static_cast<std::size_t>(k)];
            out.summaryNames.push_back(ChainMethodName(mechanism, head.method, head.userFile, region));
            // A summary without a positive value gets weight 0.
            out.summaryWeights.push_back(maximum > 0.0 ? 1.0 : 0.0);
            out.summaries.push_back(std::move(summary));
        }
    }

    // Fit quality of the user's file: item by item against the model, and bin by bin on the first chain.
    if (out.curvesPerChain > 1 && out.userFileMethod >= 0 && !request.twoDimensional) {
        ModelDataComparison items;
        const CSfile& file = *request.userFile;
        // Goes through the whole file, so this part of the fit does not depend on the chains
        // chosen for the plot.
        for (int i = 0; i < file.Count(); ++i) {
            const double f = file.GetCrossSection(i);
            if (file.GetKind(i) != mechanism || !(f > 0.0))
                continue;
            const int Z = file.GetItemZ(i);
            // The arguments are A and Z, with A formed as Z + N. An entry for which the model
            // gives nothing, or nothing positive, is passed over.
            const std::optional<double> m = models.FileComparison(Z + file.GetItemN(i), Z);
            if (m && *m > 0.0)
                items.add(*m, f);
        }
        ModelDataComparison bins;
        if (plotType <= 4) {
            // Position k without a chain offset is the first chain; the comparison is made against
            // method 0.
            const ChainCurve& fileCurve = out.curves[static_cast<std::size_t>(out.userFileMethod)];
            const ChainCurve& modelCurve = out.curves[0];
            for (int i = 0; i <= fileCurve.values.GetNumberOfBins(); ++i) {
                // The weight undoes the scaling to 1, so both sides are compared as cross
                // sections.
                const double f = fileCurve.values.GetBin(i) * fileCurve.weight;
                const double m = modelCurve.values.GetBin(i) * modelCurve.weight;
                if (fileCurve.values.GetBin(i) > 0.0 && modelCurve.values.GetBin(i) > 0.0)
                    bins.add(m, f);
            }
        } else if (!out.summaries.empty()) {
            // Summaries are stored one per method, so the method index is used directly.
            const distribution& fileSum = out.summaries[static_cast<std::size_t>(out.userFileMethod)];
            const distribution& modelSum = out.summaries[0];
            for (int i = 0; i <= fileSum.GetNumberOfBins(); ++i)
                if (fileSum.GetBin(i) > 0.0 && modelSum.GetBin(i) > 0.0)
                    bins.add(modelSum.GetBin(i), fileSum.GetBin(i));
        }
        // The item comparison decides: without a single matching entry no fit is set, even if bins
        // were compared.
        if (items.count > 0)
            out.fit = ChainFitQuality{items.count, bins.count, items.chi2, bins.chi2, items.meanLogDif(), bins.meanLogDif()};
    }
    return out;
}

// Chooses between three frames: the two-dimensional map, curves along a chain for types up to 4,
// and summaries over the chains for the rest. The projectile's coordinates matter to the map of
// mechanism 3 alone.
ChainPlotFrame ChainFrame(const CrossSectionChainRequest& request, const CrossSectionChainPlot& chains,
                          double projectileX, double projectileY)
{
    ChainPlotFrame f;
    const int plotType = request.chain.plotType;
    if (request.twoDimensional) {
        f = chains.map.frame(plotType, request.chain.functionOf, 0.4, 0.4);
        // The axes run up to the projectile with fixed lower ends, whatever points the map holds.
        if (request.mechanism == 3) {
            f.xMin = plotType <= 2 ? 2.0 : plotType == 3 ? -10.0 : -70.0;
            f.xMax = projectileX + 1.0;
            f.yMin = 2.0;
            f.yMax = projectileY + 1.0;
        }
        return f;
    }
    if (plotType <= 4) {
        f.scaleMode = 0;
        f.xMin = chains.coordinateMin - 0.4;
        f.xMax = chains.coordinateMax + 0.6;
        // A factor and not a fixed margin, because the axis is logarithmic and its lower end has
        // to stay above zero.
        f.yMin = 0.9 * chains.valueMin;
        f.yMax = 1.01 * chains.valueMax;
        f.yLog = true;
        f.xTitle = ChainAxisTitle(request.chain.functionOf);
        f.yTitle = request.coulombDifferential ? "d(CS)/d(E) [mb/MeV]" : "Cross Section (mb)";
        return f;
    }
    f.scaleMode = 1;
    // front() and back() must not be called on an empty list, hence the 0 when no chain was
    // listed.
    f.xMin = (chains.chainValues.empty() ? 0 : chains.chainValues.front()) - 0.4;
    f.xMax = (chains.chainValues.empty() ? 0 : chains.chainValues.back()) + 0.6;
    // Type 5 is a ratio on a linear axis and gets a fixed margin of 0.1; the others are
    // logarithmic and are lowered by a factor.
    f.yMin = plotType == 5 ? chains.summaryMin - 0.1 : 0.9 * chains.summaryMin;
    f.yMax = chains.summaryMax;
    f.yLog = plotType != 5;
    f.xTitle = ChainAxisTitle(request.chain.functionOf);
    f.yTitle = ChainAxisTitle(plotType);
    // Type 5 has no dimension, so the unit is added from type 6 on.
    if (plotType >= 6)
        f.yTitle += request.coulombDifferential ? " [mb/MeV]" : " [mb]";
    return f;
}

} // namespace zefo
