/*
 * Turns a reaction and the current options into the texts of a velocity and momentum-width dialog,
 * and works out which controls a chosen model uses. Masses, velocity ratios and widths come from
 * FragmentModelServices; the code here selects among them, converts widths between frames and
 * formats the results. The convolution ties the two model choices together: ModelConsistency makes
 * velocity and width either both use it or both avoid it, and ModelValues takes mean and peak from
 * it when it is the velocity method. FragmentationKept holds a copy of the settings that can be
 * written back.
 */
#include "dialogs/mechanism/FragmentationModel.h"

#include "base/number_text.h"
#include "dialogs/mechanism/fragment_model_services.h"
#include "nucdata/Compound.h"
#include "nucdata/Cproj.h"
#include "nucdata/kinematics.h"
#include "options/Options.h"

#include <cmath>

namespace zefo {

namespace fgid = fragmentation_ids;

namespace {

constexpr double kDegPerRad = 57.2957795130823;
// Velocity and width models are numbered separately: kFriedmanWidth and kGoldhaber are width
// indices, kTwoBodyModel and kDJM velocity indices. Only kConvolutionModel is compared with both.
constexpr int kFriedmanWidth = 2;
constexpr int kTwoBodyModel = 4;
constexpr int kDJM = 5;
constexpr int kGoldhaber = 0;

Celement TargetNucleus(const Compound& material)
{
    // A compound target is represented by its first component alone.
    return Celement(material.GetElementZ(0), material.IngredientN(0), material.GetElementZ(0), 0);
}

} // namespace

std::string FragmentationReactionText(const FragmentationReaction& reaction)
{
    std::string text;
    // A missing projectile simply drops out, while a missing material is spelled out, so the line
    // can be shown for an incomplete reaction.
    if (reaction.projectile)
        text = StringPrintf("%s(%.1f MeV/u) + ", reaction.projectile->Name().c_str(),
                            reaction.projectile->GetEnergy());
    text += reaction.material ? reaction.material->FormulaText(0) + " -> " : std::string("no target -> ");
    text += reaction.fragment.Name();
    if (reaction.fragmentIsBeam)
        text += "[beam]";
    return text;
}

// The settings are spread over two records, option and values. One added here needs its
// counterpart in WriteTo, or restoring the copy would leave that setting changed.
FragmentationKept FragmentationKept::From(const Options& options)
{
    const s_option& o = options.option;
    const ProgramOptionValues& v = options.values;
    FragmentationKept k;
    k.V0 = v.Velocity_V0;
    k.bindingEnergy = v.Velocity_BindingEnergyVV0;
    k.shift = v.Velocity_ShiftVV0;
    k.gSurface = v.Evaporation_Gamma_Surface;
    k.kMorr = o.Velocity_K_Morr;
    k.kMorrHalf = o.Velocity_K_Morr_Half;
    k.velocityMethod = o.Velocity_Method;
    k.ramiPrefragment = o.Velocity_RamiPrefragment;
    k.velocityExceed = v.Velocity_VelocityExceed;
    k.symmetry = o.Velocity_Symmetry;
    k.pfaff = o.Velocity_Pfaff;
    k.chargeExchangePfaff = o.Velocity_ChargeExchange_Pfaff;
    k.asymmetry = o.Momentum_Asymmetry;
    k.widthMethod = o.Momentum_Method;
    k.corrections[0] = o.Momentum_sigma_corr[0];
    k.corrections[1] = o.Momentum_sigma_corr[1];
    k.sigma0 = v.Momentum_Sigma0;
    k.sigmaD = v.Momentum_SigmaD;
    k.sigmaM = v.Momentum_SigmaM;
    k.sigmaConv = v.Convolution_SigmaConvol;
    return k;
}

// Assigns every kept setting whether or not it was edited, so writing back an earlier copy undoes
// the edits made to these settings since.
void FragmentationKept::WriteTo(Options& options) const
{
    s_option& o = options.option;
    ProgramOptionValues& v = options.values;
    v.Velocity_V0 = V0;
    v.Velocity_BindingEnergyVV0 = bindingEnergy;
    v.Velocity_ShiftVV0 = shift;
    v.Evaporation_Gamma_Surface = gSurface;
    o.Velocity_K_Morr = kMorr;
    o.Velocity_K_Morr_Half = kMorrHalf;
    o.Velocity_Method = velocityMethod;
    o.Velocity_RamiPrefragment = ramiPrefragment;
    v.Velocity_VelocityExceed = velocityExceed;
    o.Velocity_Symmetry = symmetry;
    o.Velocity_Pfaff = pfaff;
    o.Velocity_ChargeExchange_Pfaff = chargeExchangePfaff;
    o.Momentum_Asymmetry = asymmetry;
    o.Momentum_Method = widthMethod;
    o.Momentum_sigma_corr[0] = corrections[0];
    o.Momentum_sigma_corr[1] = corrections[1];
    v.Momentum_Sigma0 = sigma0;
    v.Momentum_SigmaD = sigmaD;
    v.Momentum_SigmaM = sigmaM;
    v.Convolution_SigmaConvol = sigmaConv;
}

TwoBodyInformation TwoBodyInfo(const FragmentationReaction& reaction, const Options& options,
                               FragmentModelServices& models)
{
    TwoBodyInformation info;
    // The option is scaled from milliradians to degrees: 50 gives 2.86, shown as 2.9. It is filled
    // before the reaction check, so the angle appears even without a beam or target.
    info.angle_deg = options.option.OpticsBeam_AngleX * 0.001 * kDegPerRad;
    info.angleText = StringPrintf("%.1f", info.angle_deg);
    if (!reaction.projectile || !reaction.material) {
        info.ratioText = "N/A";
        return info;
    }
    const Celement& P = *reaction.projectile;
    const Celement T = TargetNucleus(*reaction.material);
    const Celement& F = reaction.fragment;
    // The residue is what charge and neutron conservation leave over. For 48Ca on 9Be giving 40S,
    // Zr = 20 + 4 - 16 = 8 and Nr = 28 + 5 - 24 = 9, which is 17O.
    const int Zr = P.GetZ() + T.GetZ() - F.GetZ();
    const int Nr = P.GetN() + T.GetN() - F.GetN();
    // When the remainder cannot serve as a nucleus, elastic scattering is computed instead, with
    // projectile and target as the outgoing pair. A fragment of Z = 24 from the same reaction
    // leaves Zr = 0 and takes this path, as does a remainder of neutrons alone.
    info.elastic = Zr < 1 || Zr > 200 || Nr < 0 || Nr > 500;
    info.ejectile = info.elastic ? Celement(P.GetZ(), P.GetN(), P.GetZ(), 0) : F;
    info.residue = info.elastic ? T : Celement(Zr, Nr, Zr, 0);
    info.ratio = models.TwoBodyRatio(P, T, info.ejectile, info.residue, info.angle_deg);
    // A ratio of zero or less counts as no value for the text, though the number itself stays in
    // the record.
    info.ratioText = info.ratio > 0.0 ? StringPrintf("%.3f", info.ratio) : std::string("N/A");
    return info;
}

double CentreOfMassRatio(const FragmentationReaction& reaction, FragmentModelServices& models)
{
    if (!reaction.projectile || !reaction.material)
        return 0.0;
    const double mp = models.BareIonMass(*reaction.projectile);
    const double mt = models.AtomicMass(TargetNucleus(*reaction.material));
    // This is the non-relativistic velocity of the centre of mass over that of the beam: masses of
    // 48 and 9 give 0.842. The sum is tested first so that missing masses cannot cause a division
    // by zero.
    return mp + mt > 0.0 ? mp / (mt + mp) : 0.0;
}

ModelSwitch ModelConsistency(bool velocityChosen, int velocityMethod, int widthMethod)
{
    // Starts from the methods as given, with no message; at most one of the two is then replaced.
    ModelSwitch s{{}, velocityMethod, widthMethod};
    const bool velocityConvolution = velocityMethod == kConvolutionModel;
    const bool widthConvolution = widthMethod == kConvolutionModel;
    // Both on the convolution or both off it is consistent, so the empty message tells the caller
    // that nothing changed.
    if (velocityConvolution == widthConvolution)
        return s;
    // The choice just made stands and the other one follows. Picking the convolution pulls the
    // other model onto it; leaving it sends the other to a fallback, Goldhaber for the width or
    // DJM for the velocity.
    if (velocityChosen && velocityConvolution) {
        s.message = "Momentum width calculation has been changed to the [4]-\"Convolution\" method!";
        s.widthMethod = kConvolutionModel;
    } else if (velocityChosen) {
        s.message = "Momentum width calculation has been changed to the [1]-\"Goldhaber\" method!";
        s.widthMethod = kGoldhaber;
    } else if (widthConvolution) {
        s.message = "Fragment Velocity calculation has been changed to the [C]-\"Convolution\" method!";
        s.velocityMethod = kConvolutionModel;
    } else {
        s.message = "Mean Fragment Velocity calculation has been changed to the [E]-\"DJM\" method!";
        s.velocityMethod = kDJM;
    }
    return s;
}

std::vector<ControlState> VelocityModelControls(int m)
{
    // Each entry pairs a control with whether model m uses it. VelocityExceed works the other way
    // round from the rest: it applies to every model but the two-body one.
    return {{fgid::kV0, m == 0},           {fgid::kBinding, m == 1},
            {fgid::kShift, m == 1},        {fgid::kRamiPrefragment, m == 2},
            {fgid::kKMorr, m == kDJM},     {fgid::kKMorrHalf, m == kDJM},
            {fgid::kVelocityExceed, m != kTwoBodyModel}};
}

std::vector<ControlState> WidthModelControls(int m)
{
    // The Friedman width takes neither correction, in step with ModelValues, which leaves the
    // corrected width blank for it.
    return {{fgid::kSigma0, m == 0},
            {fgid::kSigmaM, m == 1},
            {fgid::kSigmaConv, m == kConvolutionModel},
            {fgid::kAsymmetry, m != kConvolutionModel},
            {fgid::kCorrection0, m != kFriedmanWidth},
            {fgid::kCorrection1, m != kFriedmanWidth}};
}

ShownText BorrelValue(const FragmentationReaction& reaction, FragmentModelServices& models)
{
    if (!reaction.projectile || !reaction.material)
        return {fgid::kBorrel, " "};
    // Asks for model 1 explicitly, whichever velocity method the options select. The space flag in
    // the format reserves a column for the sign.
    return {fgid::kBorrel, StringPrintf("% .3f", models.VelocityRatio(reaction.fragment, 1, false))};
}

std::vector<ShownText> ModelValues(const FragmentationReaction& reaction, const Options& options,
                                   FragmentModelServices& models)
{
    std::vector<ShownText> shown;
    shown.reserve(16);
    // Blanks are sent for the same controls that the full path fills, so numbers of an earlier
    // reaction do not stay on display.
    if (!reaction.projectile || !reaction.material) {
        for (const int id : {fgid::kBorrel, fgid::kRami, fgid::kMorrissey, fgid::kPrefragmentMass, fgid::kRamiExcitation,
                             fgid::kConvolutionPeak, fgid::kMean, fgid::kWidths[0], fgid::kWidths[1], fgid::kWidths[2],
                             fgid::kWidths[3], fgid::kChosenWidth, fgid::kChosenLabWidth, fgid::kCorrectedWidth,
                             fgid::kTransverse, fgid::kPeak})
            shown.push_back({id, " "});
        return shown;
    }
    const s_option& o = options.option;
    const ProgramOptionValues& v = options.values;
    const Celement& fragment = reaction.fragment;
    const double E = reaction.projectile->GetEnergy();

    shown.push_back(BorrelValue(reaction, models));
    shown.push_back({fgid::kRami, StringPrintf("%.3f", models.RamiRatio(fragment))});
    shown.push_back({fgid::kMorrissey, StringPrintf("%.3f", models.MorrisseyRatio(fragment))});

    // The fragment's own mass stands in unless the prefragment option is on. The excitation below
    // takes it as an integer, cut and not rounded: 45.8 is evaluated as 45.
    double M = fragment.GetAValue();
    if (o.Velocity_RamiPrefragment) {
        Celement prefragment;
        M = models.PrefragmentMass(fragment, prefragment);
        shown.push_back({fgid::kPrefragmentMass, StringPrintf("%.1f", M)});
    } else {
        shown.push_back({fgid::kPrefragmentMass, " "});
    }
    shown.push_back({fgid::kRamiExcitation, StringPrintf("%.1f", models.PrefragmentExcitation(static_cast<int>(M)))});

    // Computed once whatever the chosen methods, because its peak is always shown; the mean and
    // the final peak reuse it when the convolution is the velocity method.
    const ConvolutionResult convolution = models.Convolution(fragment);
    shown.push_back({fgid::kConvolutionPeak, StringPrintf("%.3f", convolution.peakVelocityRatio)});

    const bool convolutionVelocity = o.Velocity_Method == kConvolutionModel;
    const double mean = convolutionVelocity ? convolution.meanVelocityRatio : models.VelocityRatioInForce(fragment);
    shown.push_back({fgid::kMean, StringPrintf("%.4f", mean)});

    const double gamma = GammaFromEnergyPerNucleon(E);
    const bool beam = reaction.fragmentIsBeam;
    double chosenLabWidth = 0.0;
    for (int i = 0; i < 4; ++i) {
        const double w = models.MomentumWidth(fragment, i, true, beam);
        // The convolution yields a laboratory width, the other models one in the moving frame, so
        // the conversion by gamma runs in opposite directions. At gamma = 1.15 a width of 200
        // shows as 173.9 for the convolution, while another model keeps 200 and gets a laboratory
        // width of 230.
        const double frame = i == kConvolutionModel ? w / gamma : w;
        const double lab = i == kConvolutionModel ? w : w * gamma;
        const std::string text = StringPrintf("%.1f", frame);
        shown.push_back({fgid::kWidths[i], text});
        if (i == o.Momentum_Method) {
            shown.push_back({fgid::kChosenWidth, text});
            shown.push_back({fgid::kChosenLabWidth, StringPrintf("%.1f*", lab)});
            // Kept for the peak shift after the loop; it stays 0 if the chosen method is not among
            // the four.
            chosenLabWidth = lab;
        }
    }

    const int method = o.Momentum_Method;
    if (o.Momentum_sigma_corr[0] + o.Momentum_sigma_corr[1] >= 1 && method != kFriedmanWidth) {
        // The corrections act on the reference width of the chosen method, and any method other
        // than 0 or 1 takes the convolution's. They are chained: the second call receives the
        // result of the first.
        double reference = method == 0 ? v.Momentum_Sigma0 : method == 1 ? v.Momentum_SigmaM : v.Convolution_SigmaConvol;
        reference = models.CorrectedWidth(0, reference, fragment);
        reference = models.CorrectedWidth(1, reference, fragment);
        shown.push_back({fgid::kCorrectedWidth, StringPrintf("%.1f", reference)});
    } else {
        shown.push_back({fgid::kCorrectedWidth, " "});
    }
    shown.push_back({fgid::kTransverse, StringPrintf("%.1f", models.TransverseWidth(fragment, beam))});

    // The convolution brings its own peak. For the other methods the peak is the mean plus a shift
    // that depends on the chosen laboratory width, so the width loop has to run first.
    const double peak = convolutionVelocity ? convolution.peakVelocityRatio
                                            : mean + models.PeakShift(fragment, chosenLabWidth);
    shown.push_back({fgid::kPeak, StringPrintf("%.4f", peak)});
    return shown;
}

AsymmetryCheck CheckAsymmetry(double typed_percent)
{
    // NaN fails both range comparisons and needs its own test. The limits themselves are accepted:
    // 100 is kept, while 100.5 comes back as 0 with the flag set.
    if (typed_percent < -100.0 || typed_percent > 100.0 || std::isnan(typed_percent))
        return {0.0, true};
    return {typed_percent, false};
}

} // namespace zefo
