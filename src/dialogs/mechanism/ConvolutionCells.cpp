/*
 * Turns a fragmentation reaction and the options into the texts and plots of the convolution
 * model, with the physics asked of FragmentModelServices. ConvolutionCells carries the editable
 * parameters between the options and the cells, and Valid checks their ranges. The text functions
 * fill the top values and one row per convolution mode, while MomentumPlot sets the convolution
 * beside an asymmetric Gaussian and AnalysisPlot follows one result parameter along nuclide
 * chains. Options are shared state: the row function switches the convolution mode in them for one
 * calculation and then puts it back.
 */
#include "dialogs/mechanism/ConvolutionCells.h"

#include "base/missing_value.h"
#include "base/number_text.h"
#include "dialogs/mechanism/fragment_model_services.h"
#include "nucdata/Compound.h"
#include "nucdata/Cproj.h"
#include "nucdata/kinematics.h"
#include "nucdata/nuclide_chains.h"
#include "options/Options.h"
#include "reactions/kinematics/fragment_velocity.h"

#include <algorithm>
#include <cmath>

namespace zefo {

namespace cid = convolution_ids;

namespace {

// Indexed by Convolution_Method, so the order is that of the mode numbers 0 to 2.
constexpr const char* kModeShortNames[] = {"Qg", "dSurface", "Qg+Surface"};
constexpr const char* kWidthNames[] = {"[0] A.S.Goldhaber", "[1] D.J.Morrissey", "[2] W.A.Friedman", "[3] Convolution"};
constexpr const char* kVelocityNames[] = {"Constant",    "Calculation(V.Borrel)", "Calculation(Rami)",
                                          "Convolution", "from 2-body reaction",  "Calculation(DJM)"};
constexpr const char* kKindShortNames[] = {"Z", "A", "N", "N-Z", "N-2Z"};
constexpr const char* kKindAxisTitles[] = {"Protons (Z)", "Mass number (A)", "Neutrons (N)", "Isospin (N-Z)",
                                           "Line (N-2Z)"};

// Taking the names as a reference to an array of exactly five makes a table of another length a
// compile error; a kind outside 0..4 gives an empty text.
const char* KindName(int kind, const char* const (&names)[5]) { return kind >= 0 && kind < 5 ? names[kind] : ""; }

// Both ends belong to the range. NaN fails the comparisons, so Valid rejects it as well.
bool InRange(double x, double lo, double hi) { return x >= lo && x <= hi; }

// Gives a reference into the record, used for reading and for writing. Any index other than 0 and
// 1 lands on the third coefficient, so callers keep i within 0..2.
double& CoefSetting(s_option& o, int i)
{
    return i == 0 ? o.Convolution_Coef0 : i == 1 ? o.Convolution_Coef1 : o.Convolution_Coef2;
}
double& ShiftSetting(s_option& o, int i)
{
    return i == 0 ? o.Convolution_Shift0 : i == 1 ? o.Convolution_Shift1 : o.Convolution_Shift2;
}

std::string Yes(int flag) { return flag ? "Yes" : "No"; }

} // namespace

// The width has a lower limit only, while the coefficients, the shifts and g are limited on both
// sides. A single value out of range rejects the whole set.
bool ConvolutionCells::Valid() const
{
    for (int i = 0; i < 3; ++i)
        if (!InRange(coef[i], 0.001, 100.0) || !InRange(shift[i], -10.0, 100.0))
            return false;
    return sigmaConv >= 0.001 && InRange(g, 0.001, 100.0);
}

ConvolutionCells ConvolutionCells::From(const Options& options, double g)
{
    ConvolutionCells c;
    // A copy, because CoefSetting and ShiftSetting take a record that can be written and options
    // is const here.
    s_option o = options.option;
    for (int i = 0; i < 3; ++i) {
        c.coef[i] = CoefSetting(o, i);
        c.shift[i] = ShiftSetting(o, i);
    }
    c.sigmaConv = options.values.Convolution_SigmaConvol;
    c.g = g;
    return c;
}

// Writes the seven stored parameters without checking them, so Valid has to be asked first. The
// value g is not an option and is not written.
void ConvolutionCells::WriteTo(Options& options) const
{
    for (int i = 0; i < 3; ++i) {
        CoefSetting(options.option, i) = coef[i];
        ShiftSetting(options.option, i) = shift[i];
    }
    options.values.Convolution_SigmaConvol = sigmaConv;
}

ConvolutionResult ConvolutionWithMode(Options& options, FragmentModelServices& models, const Celement& fragment,
                                      int mode)
{
    // The mode reaches the model through the options, not as an argument, so this works only when
    // models reads this same Options object.
    int& setting = options.option.Convolution_Method;
    const int kept = setting;
    setting = mode;
    // The result is held by value before the mode goes back, so it belongs to the requested mode
    // and not to the restored one.
    const ConvolutionResult r = models.Convolution(fragment);
    setting = kept;
    return r;
}

// The convolution is shown next to another model, so when it is itself the chosen velocity method,
// entry 5 of kVelocityNames takes its place. Other methods pass through unchanged.
int ShownVelocityModel(const Options& options)
{
    return options.option.Velocity_Method == kConvolutionModel ? 5 : options.option.Velocity_Method;
}

// Same substitution for the width: with the convolution chosen, entry 1 of kWidthNames is shown,
// otherwise the method as set.
int ShownWidthModel(const Options& options)
{
    return options.option.Momentum_Method == kConvolutionModel ? 1 : options.option.Momentum_Method;
}

// The fragment is given the projectile's energy per nucleon, hence the same velocity. The result
// is the P0 that the velocity ratios of the rows are multiplied by; without a projectile it is 0.
double FragmentMomentumAtBeamVelocity(const FragmentationReaction& reaction, FragmentModelServices& models)
{
    return reaction.projectile ? models.Momentum(reaction.fragment, reaction.projectile->GetEnergy()) : 0.0;
}

std::vector<ShownText> ConvolutionTopValues(const FragmentationReaction& reaction, const Options& options,
                                            FragmentModelServices& models, double P0)
{
    const int width = ShownWidthModel(options);
    std::vector<ShownText> shown{{cid::kP0, StringPrintf("%.0f", P0)},
                                 {cid::kWidthName, width >= 0 && width < 4 ? kWidthNames[width] : ""}};
    // Blanks are still sent for each remaining cell, so values of an earlier reaction do not stay
    // on display.
    if (!reaction.projectile || !reaction.material) {
        shown.push_back({cid::kVelocity, " "});
        shown.push_back({cid::kCorrectedWidth, " "});
        shown.push_back({cid::kLabWidth, " "});
        return shown;
    }
    const Celement& fragment = reaction.fragment;
    shown.push_back({cid::kVelocity,
                     FormatNumber("%.3f", models.VelocityRatio(fragment, ShownVelocityModel(options), true))});
    // Only width models 0 and 1 have a reference width among the options; for the others the cell
    // is blanked.
    if (width == 0 || width == 1) {
        double reference = width == 0 ? options.values.Momentum_Sigma0 : options.values.Momentum_SigmaM;
        // The corrections are chained: the second call works on the width that the first one
        // returned.
        reference = models.CorrectedWidth(0, reference, fragment);
        reference = models.CorrectedWidth(1, reference, fragment);
        shown.push_back({cid::kCorrectedWidth, FormatNumber("%.1f", reference)});
    } else {
        shown.push_back({cid::kCorrectedWidth, " "});
    }
    // The model width is multiplied by the Lorentz factor of the beam to give the laboratory
    // width; at gamma 1.1 a width of 200 MeV/c is shown as 220.
    const double gamma = GammaFromEnergyPerNucleon(reaction.projectile->GetEnergy());
    shown.push_back({cid::kLabWidth, FormatNumber("%.1f", models.MomentumWidth(fragment, width, false, false) * gamma)});
    return shown;
}

std::vector<ShownText> ConvolutionRow(const FragmentationReaction& reaction, Options& options,
                                      FragmentModelServices& models, int row, double P0)
{
    // The row number serves twice, as the convolution mode and as the offset from the first cell
    // id, so the ids of each column must be consecutive and the rows must follow the mode order.
    if (!reaction.projectile || !reaction.material)
        return {{cid::kSeparation + row, " "}, {cid::kTau + row, " "},         {cid::kRowPeak + row, " "},
                {cid::kRowMean + row, " "},    {cid::kYieldMaximum + row, " "}, {cid::kRowWidth + row, " "}};
    const ConvolutionResult r = ConvolutionWithMode(options, models, reaction.fragment, row);
    // The yield maximum is the mean velocity ratio scaled by P0: 0.990 with P0 = 10000 MeV/c shows
    // 9900.
    return {{cid::kSeparation + row, StringPrintf("%.1f", r.slopeEnergy)},
            {cid::kTau + row, StringPrintf("%.1f", r.slope)},
            {cid::kRowPeak + row, StringPrintf("%.3f", r.peakVelocityRatio)},
            {cid::kRowMean + row, StringPrintf("%.3f", r.meanVelocityRatio)},
            {cid::kYieldMaximum + row, StringPrintf("%.0f", r.meanVelocityRatio * P0)},
            {cid::kRowWidth + row, StringPrintf("%.1f", r.sigma)}};
}

MomentumPlotSpec MomentumPlot(const FragmentationReaction& reaction, Options& options, FragmentModelServices& models,
                              int points)
{
    MomentumPlotSpec plot;
    const Celement& fragment = reaction.fragment;
    const double E = reaction.projectile ? reaction.projectile->GetEnergy() : 0.0;
    const int velocityModel = ShownVelocityModel(options);
    const int widthModel = ShownWidthModel(options);
    const double v = models.VelocityRatio(fragment, velocityModel, true);
    const double gamma = GammaFromEnergyPerNucleon(E);
    const double sigma = models.MomentumWidth(fragment, widthModel, true, false) * gamma;
    // The shift is added in units of v/v0, then the shifted ratio is turned into an energy and
    // only then into a momentum. The label further down prints v without this shift.
    const double vPeak = v + models.PeakShift(fragment, sigma);
    const double pPeak = models.Momentum(fragment, EnergyWithVelocityFactor(E, vPeak));
    plot.P0 = models.Momentum(fragment, E);

    // Both curves start on the same window of four widths each side of the peak: a peak at 10000
    // with sigma 100 gives 9600 to 10400 MeV/c.
    plot.convolution = std::make_unique<distribution>(pPeak - 4 * sigma, pPeak + 4 * sigma, points, "MeV/c");
    plot.gauss = std::make_unique<distribution>(pPeak - 4 * sigma, pPeak + 4 * sigma, points, "MeV/c");
    // The calculation comes before the request for its distribution, so that the curve belongs to
    // this fragment. If none is given, the prepared curve stays as made.
    const ConvolutionResult r = models.Convolution(fragment);
    if (const distribution* computed = models.ConvolutionDistribution())
        plot.convolution->Assign(*computed);
    // The asymmetry is in percent and moves width from one side to the other: 10 gives 1.1 and 0.9
    // sigma, and the sum stays 2 sigma.
    const double alpha = options.option.Momentum_Asymmetry;
    plot.gauss->SetAsymmetricGauss(-4 * sigma, 4 * sigma, pPeak, (1 + alpha / 100) * sigma, (1 - alpha / 100) * sigma,
                                   false);
    // The assigned convolution need not share the Gaussian's window, so the frame covers both.
    plot.xmin = std::min(plot.convolution->Low(), plot.gauss->Low());
    plot.xmax = std::max(plot.convolution->High(), plot.gauss->High());

    const double I1 = plot.convolution->IntegralSimpson();
    const double I2 = plot.gauss->IntegralSimpson();
    // The weights bring both curves to the same area, with the smaller one at 100: areas 2 and 4
    // get 100 and 50. If either area is not positive, the weights keep their initial values.
    const double Imin = std::min(I1, I2);
    if (I1 > 0.0 && I2 > 0.0) {
        plot.weights[0] = 100 * Imin / I1;
        plot.weights[1] = 100 * Imin / I2;
    }

    // Goldhaber's reduction sqrt(Af |Ap - Af| / (Ap - 1)): the widths named as reduced widths S0.
    const double Af = fragment.GetAValue();
    const double Ap = reaction.projectile ? reaction.projectile->GetAValue() : Af;
    // At least 1, so a fragment as heavy as the projectile, or a missing projectile, does not make
    // k zero and the division below infinite.
    const double d = std::max(std::fabs(Ap - Af), 1.0);
    const double m = Ap - 1 > 1 ? Ap - 1 : 1.0;
    // For Af = 40 and Ap = 48 this is sqrt(40 * 8 / 47) = 2.61, so a width of 261 MeV/c is named
    // as S0 = 100.
    const double k = std::sqrt(Af * d / m);
    distribution* both[2] = {plot.convolution.get(), plot.gauss.get()};
    const char* kinds[2] = {"Convolution: ", "Gaussian    : "};
    for (int i = 0; i < 2; ++i)
        plot.names[i] = StringPrintf("%sS0(FWHM)=%.0f, S0(right side)=%.0f ", kinds[i],
                                     both[i]->SigmaFromFWHM(nullptr) / k, both[i]->RightSigmaFromHalfWidth() / k);

    const std::string material = reaction.material ? reaction.material->FormulaText(0) : std::string("no target");
    plot.labels[0] = StringPrintf("%s + %s, Settings on ",
                                  reaction.projectile ? reaction.projectile->LabelWithEnergy(1).c_str() : "",
                                  material.c_str()) +
                     fragment.Name();
    plot.labels[1] = StringPrintf("Velocity: Convolution -> v/v0(mean)=%.3f  and  %s -> v/v0=%.3f",
                                  r.meanVelocityRatio, velocityModel >= 0 && velocityModel < 6 ? kVelocityNames[velocityModel] : "",
                                  v);
    if (options.option.Velocity_Method == 1)
        plot.labels[1] += StringPrintf(" BE=%.1f MeV  ShiftVV0=%.3f", options.values.Velocity_BindingEnergyVV0,
                                       options.values.Velocity_ShiftVV0);
    // Tests the method as set, not the shown one. This still agrees with the shown name, since a
    // chosen convolution is shown as model 1, which goes with SigmaM.
    const bool goldhaber = options.option.Momentum_Method == 0;
    // The c_str() pointers of the temporary strings stay valid because temporaries live until the
    // end of the full statement.
    plot.labels[2] = StringPrintf("Momentum width: \"Convolution\" & \"%s\"; %s=%.1f; Correction: %s=%s; %s=%s",
                                  widthModel >= 0 && widthModel < 4 ? kWidthNames[widthModel] : "",
                                  goldhaber ? "Sigma0" : "SigmaM",
                                  goldhaber ? options.values.Momentum_Sigma0 : options.values.Momentum_SigmaM,
                                  "Coulomb energy", Yes(options.option.Momentum_sigma_corr[0]).c_str(),
                                  "Projectile mass", Yes(options.option.Momentum_sigma_corr[1]).c_str());
    return plot;
}

const char* AnalysisParameterName(int index)
{
    // The order must match kUnits and the cases of AnalysisParameter, since one index is used for
    // all three.
    constexpr const char* kNames[] = {"v/v0: mean", "v/v0: peak", "FWHM*g",    "sigma*g",   "sigma",
                                      "PsigmaL*g",  "PsigmaR*g",  "Asymmetry", "SepEnergy", "tau"};
    return index >= 0 && index < kAnalysisParameters ? kNames[index] : "";
}

const char* AnalysisParameterUnit(int index)
{
    constexpr const char* kUnits[] = {"", "", "MeV/c", "MeV/c", "MeV/c", "MeV/c", "MeV/c", "%", "MeV", "MeV/c"};
    return index >= 0 && index < kAnalysisParameters ? kUnits[index] : "";
}

// The names ending in *g are widths that already contain gamma, so they are returned as they are;
// only index 4 divides it out, turning 220 at gamma 1.1 into 200.
double AnalysisParameter(const ConvolutionResult& r, int index, double gamma)
{
    switch (index) {
    case 0: return r.meanVelocityRatio;
    case 1: return r.peakVelocityRatio;
    case 2: return r.fwhm;
    case 3: return r.sigma;
    case 4: return r.sigma / gamma;
    case 5: return r.leftSigma;
    case 6: return r.rightSigma;
    case 7: {
        // Zero for equal sides, positive when the left one is wider: 110 and 90 give 100 * (220 /
        // 200 - 1) = 10 percent. Two zero widths give the missing value instead of a division by
        // zero.
        const double sum = r.leftSigma + r.rightSigma;
        return sum > 0.0 ? 100.0 * (2.0 * r.leftSigma / sum - 1.0) : double(kMissingValue);
    }
    case 8: return r.slopeEnergy;
    case 9: return r.slope;
    default: return kMissingValue;
    }
}

Result<AnalysisPlotSpec> AnalysisPlot(const AnalysisRequest& request, const FragmentationReaction& reaction,
                                      Options& options, FragmentModelServices& models,
                                      const std::function<void(int)>& progress)
{
    AnalysisPlotSpec plot;
    std::vector<int> values;
    ListNuclideRangeMembers({request.first, request.last, request.parity}, values, 1);
    // The first pass only lists the chains and counts their members, so a range that is too large
    // is refused before any convolution is calculated.
    for (const int value : values) {
        const ChainStretch stretch = models.Chain(request.fixedKind, request.runningKind, value);
        AnalysisChain chain;
        chain.value = value;
        chain.lo = stretch.lo;
        chain.hi = stretch.hi;
        chain.name = StringPrintf("%s=%d", KindName(request.fixedKind, kKindShortNames), value);
        // The ends are inclusive, so 20 to 24 counts 5; a stretch with hi below lo counts as
        // empty.
        plot.members += std::max(0, chain.hi - chain.lo + 1);
        plot.chains.push_back(std::move(chain));
    }
    if (plot.members > kMaxAnalysisPoints)
        return {std::nullopt,
                {1, StringPrintf("The range holds %d nuclei; at most %d can be plotted.", plot.members,
                                 kMaxAnalysisPoints)}};

    const double E = reaction.projectile ? reaction.projectile->GetEnergy() : 0.0;
    const double gamma = GammaFromEnergyPerNucleon(E);
    const int mode = options.option.Convolution_Method;
    const char* parameter = AnalysisParameterName(request.parameter);
    plot.title = StringPrintf("Convolution Model: #%d [%s];  Parameter: \"%s\"", mode,
                              mode >= 0 && mode < 3 ? kModeShortNames[mode] : "", parameter);
    if (request.twoDimensional)
        plot.points.reserve(static_cast<std::size_t>(plot.members));

    // Starting with the limits reversed lets the first point set them all, and leaves xmin above
    // xmax when no point was accepted.
    double xmin = 1e300, xmax = -1e300, ymin = 1e300, ymax = -1e300;
    int done = 0;
    for (AnalysisChain& chain : plot.chains) {
        chain.bins.assign(static_cast<std::size_t>(std::max(0, chain.hi - chain.lo + 1)), 0.0);
        // The count done runs on across the chains and sits in the loop header, so members skipped
        // by continue are counted too.
        for (int j = 0; j <= chain.hi - chain.lo; ++j, ++done) {
            // Reported before the calculation in whole percent, so 100 is not reached here: the
            // last of 5 members reports 80.
            if (progress && plot.members > 0)
                progress(100 * done / plot.members);
            const int running = chain.lo + j;
            // The nuclide comes packed as 1000 * Z plus the second number: 20028 is split into 20
            // and 28. Where the chain has no nuclide, the missing value is stored and the model is
            // not asked.
            const int code = NuclideInChain(request.fixedKind, request.runningKind, chain.value, running);
            double value = kMissingValue;
            if (code != kMissingValue) {
                const int Z = code / 1000;
                const Celement nucleus(Z, code % 1000, Z, 0);
                value = AnalysisParameter(models.Convolution(nucleus), request.parameter, gamma);
            }
            // Stored before the skip below, so the bins keep their one-to-one match with lo..hi,
            // missing members included.
            chain.bins[static_cast<std::size_t>(j)] = value;
            // A chain's last member is computed and kept in its distribution but draws no point.
            if (IsMissing(value) || j == chain.hi - chain.lo)
                continue;
            // In two dimensions the axes are the fixed and the running number, with the value as
            // the third coordinate; otherwise the value itself is the vertical axis.
            if (request.twoDimensional) {
                plot.points.push_back({double(chain.value), double(running), value});
                xmin = std::min(xmin, double(chain.value));
                xmax = std::max(xmax, double(chain.value));
                ymin = std::min(ymin, double(running));
                ymax = std::max(ymax, double(running));
            } else {
                xmin = std::min(xmin, double(running));
                xmax = std::max(xmax, double(running));
                ymin = std::min(ymin, value);
                ymax = std::max(ymax, value);
            }
        }
    }
    // This happens, for example, when every chain has a single member, which is also its last one
    // and so draws no point.
    if (xmin > xmax) {   // nothing entered the ranges
        xmin = xmax = ymin = ymax = 0.0;
    }
    if (request.twoDimensional) {
        plot.xmin = xmin - 0.4;
        plot.xmax = xmax + 0.4;
        plot.ymin = ymin;
        plot.ymax = ymax + 0.2;
        plot.xTitle = KindName(request.fixedKind, kKindAxisTitles);
        plot.yTitle = KindName(request.runningKind, kKindAxisTitles);
    } else {
        plot.xmin = xmin - 0.1;
        plot.xmax = xmax + 0.1;
        plot.ymin = ymin - 0.1;
        plot.ymax = ymax + 0.1;
        plot.xTitle = KindName(request.runningKind, kKindShortNames);
        plot.yTitle = parameter;
    }
    // Places the projectile in the same coordinates as the chains; without one the position keeps
    // its initial values.
    if (reaction.projectile) {
        int x0 = 0, y0 = 0;
        ChainCoordinates(reaction.projectile->GetZ(), reaction.projectile->GetN(), request.fixedKind,
                         request.runningKind, request.twoDimensional, x0, y0);
        plot.x0 = x0;
        plot.y0 = y0;
    }

    std::string& label0 = plot.labels[0];
    label0 = reaction.projectile ? reaction.projectile->LabelWithEnergy(1) : std::string();
    if (reaction.material) {
        // Only the first ingredient of the material is named, also for a compound target.
        const int Zt = reaction.material->GetElementZ(0);
        label0 += " + " + Celement(Zt, reaction.material->IngredientN(0), Zt, 0).Name(10);
    }
    label0 += StringPrintf(" -> %s=%d", KindName(request.fixedKind, kKindShortNames), request.first);
    // The parity is added only for a real range: 20 to 28 with parity 2 reads "20-28 even", a
    // single value stands alone.
    if (request.last != request.first) {
        label0 += StringPrintf("-%d", request.last);
        label0 += request.parity == 1 ? " odd" : request.parity == 2 ? " even" : "";
    }
    plot.labels[1] = StringPrintf("Convolution Model: #%d [%s];     Flag of Exceeding : %s;     A~ beam ~/2 symmetry : %s",
                                  mode, mode >= 0 && mode < 3 ? kModeShortNames[mode] : "",
                                  options.values.Velocity_VelocityExceed ? "YES" : "NO",
                                  options.option.Velocity_Symmetry ? "YES" : "NO");
    // Clamped so that a mode outside 0..2 still selects an existing coefficient and shift; the
    // label above prints the mode as set.
    const int m = std::clamp(mode, 0, 2);
    plot.labels[2] = StringPrintf("Sigma~0~$conv $ = %.1f;     Coef$ conv $=%.3f;    Shift$ conv $=%.3f",
                                  options.values.Convolution_SigmaConvol, CoefSetting(options.option, m),
                                  ShiftSetting(options.option, m));
    // The explicit move is needed because a local named inside a braced return value would
    // otherwise be copied, with all its chains and points.
    return {std::move(plot), {}};
}

} // namespace zefo
