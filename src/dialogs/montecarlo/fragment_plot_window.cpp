/*
 * Builds the texts and the 90/180 degree bands of the fragment plot window from the calculator's
 * data, the evaporated reaction and the options. One pass fills a single result: title, reaction
 * label, Q value label, angular label, then the axes. Whether a final fragment is plotted is
 * decided once and steers the title and two of the labels. Nothing passed in is changed.
 */
#include "dialogs/montecarlo/fragment_plot_window.h"

#include "base/number_text.h"
#include "dialogs/montecarlo/fragment_plot_model.h"
#include "nucdata/Compound.h"
#include "options/kinematics_plot_settings.h"
#include "reactions/kinematics/ReactionCinematiqueDistribution.h"

namespace zefo {

namespace {

// Two lines at +-90 degrees of a lateral angle, or at 90 and 180 degrees of the polar angle (mrad).
FragmentBand bandOf(int variable)
{
    if (variable == 4 || variable == 5)
        return {true, 1570.796326794895, 0.0};
    // Centre minus and plus half-width gives the two lines: 2356.2 - 785.4 = 1570.8 mrad (90
    // degrees) and 2356.2 + 785.4 = 3141.6 mrad (180 degrees).
    if (variable == 6)
        return {true, 785.3981633974475, 2356.1944901923425};
    return {};
}

std::string name(const Celement& nucleus) { return nucleus.Name(10); }

} // namespace

FragmentPlotWindowTexts FragmentPlotTexts(const FragmentCalculatorData& calculator,
                                          const ReactionCinematiqueDistribution& k,
                                          const s_kinematics_plot_settings& options)
{
    FragmentPlotWindowTexts w;
    const bool final = options.detectorMode != 0;
    const bool breakUp = calculator.mode == 2;
    const double eA = k.Projectile().GetKineticEnergy(), eB = k.Target().GetKineticEnergy();
    const double eC = k.Ejectile().GetKineticEnergy(), eD = k.Residue().GetKineticEnergy();
    const Celement& c = k.Ejectile();
    // Without an evaporated nucleus the ejectile stands in, so the name is defined in either case.
    const Celement& cFinal = k.ejectileResidue ? *k.ejectileResidue : c;

    if (final)
        w.title = StringPrintf("%s%c fragment kinematics%s", name(cFinal).c_str(), ' ', " (expected final)");
    else
        w.title = StringPrintf("%s%c fragment kinematics%s", name(c).c_str(), eC > 0.0 ? '*' : ' ', "");

    std::string& l0 = w.labels[0];
    l0 = name(k.Projectile());
    if (!breakUp)
        l0 += " + " + name(k.Target());
    l0 += " => ";
    // An excited ejectile C with final nucleus F reads "F(C*)"; if C is not excited, only "C" is
    // written. The closing bracket below must depend on the same two conditions.
    if (final && eC > 0.0)
        l0 += name(cFinal) + "(";
    l0 += name(c);
    if (eC > 0.0)
        l0 += final ? "*)" : "*";
    l0 += " + " + name(k.Residue());
    if (eD > 0.0)
        l0 += "*";
    const bool ion = calculator.beamKind == FragmentCalculatorData::kHeavyIon;
    l0 += StringPrintf("        (Projectile Energy : %.2f MeV%s)", calculator.PlotEnergy(), ion ? "/u" : " ");

    std::string& l1 = w.labels[1];
    // The compound may be null, so it is tested before use; the label then starts at the Q value.
    if (options.targetMode && calculator.targetCompound)
        l1 = StringPrintf("Target: %s;     ", calculator.targetCompound->FormulaText(3).c_str());
    l1 += StringPrintf("Q reaction: %.2f MeV (Excitations ", k.GetQReaction());
    // A break-up has one initial nucleus, hence one excitation before the arrow, as in
    // "0.0=>5.0+2.0".
    l1 += breakUp ? StringPrintf("%.1f=>%.1f+%.1f)", eA, eC, eD) : StringPrintf("%.1f+%.1f=>%.1f+%.1f)", eA, eB, eC, eD);

    w.labels[2] = "Angular Distribution (CM): Isotropic";
    if (final)
        w.labels[2] += StringPrintf(";   %s Ang.Acceptance (mrad): H = %.1f(%.1f); V = %.1f(%.1f)",
                                    options.gateShape == 0 ? "Ellipse" : "Rectangle", options.acceptanceX,
                                    options.acceptanceXSpread, options.acceptanceY, options.acceptanceYSpread);

    // An index outside 0..11 falls back to choice 7, which keeps the table access in range.
    const int choice = options.plotKind >= 0 && options.plotKind < FragmentPlotModel::kPlotChoices ? options.plotKind : 7;
    const FragmentPlotChoice& pair = kFragmentPlotChoices[choice];
    w.xTitle = kFragmentVariableTitles[pair.x];
    w.yTitle = kFragmentVariableTitles[pair.y];
    w.xBand = bandOf(pair.x);
    w.yBand = bandOf(pair.y);
    return w;
}

} // namespace zefo
