// The texts of the fragment scatter plot's window (title, labels, axis titles and bands of the chosen plane)
// and of the fragment information window.
#include "dialogs/montecarlo/conjugate_kinematics.h"
#include "dialogs/montecarlo/fragment_info.h"
#include "dialogs/montecarlo/fragment_plot_window.h"

#include "base/number_text.h"
#include "beamline/MatrixKinem.h"
#include "dialogs/montecarlo/uranium_break_up.h"
#include "options/kinematics_plot_settings.h"
#include "reactions/fission/FissileNucleus.h"
#include "reactions/kinematics/ReactionCinematiqueDistribution.h"
#include "support/installed_session.h"

#include <gtest/gtest.h>

using namespace zefo;

namespace {

const Celement& kUranium = test::kUranium238;
const Celement& kCarbon = test::kCarbon12;
const Celement& kTin = test::kTin132;
const Celement& kMolybdenum = test::kMolybdenum106;

// Labels are searched for parts, because they also hold values that these tests do not fix.
bool holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

} // namespace

// One break-up is described under four sets of plot options, then once more as a two-body
// reaction. Titles and axis titles are compared whole, the long labels only by the parts that
// matter for the row.
TEST(FragmentPlotTexts, TitleLabelsAxesAndBands)
{
    test::InstalledSession installed;
    const auto owned = test::UraniumBreakUp(20.0, 15.0);
    ReactionCinematiqueDistribution& k = *owned;
    k.QValue();
    // 129Sn, three neutrons below the 132Sn fragment, so that the names of the excited and the
    // final nucleus differ and a text that takes the wrong one fails.
    k.ejectileResidue = std::make_unique<Celement>(50, 79, 50, 0);
    const std::string tin = kTin.Name(10), finalTin = Celement(50, 79, 50, 0).Name(10);
    FragmentCalculatorData calculator;
    calculator.mode = 2;
    calculator.projectileEnergy_MeVu = 50.0;

    // plotted goes into detectorMode: 0 is the excited fragment, 1 the expected final one. In the
    // final row the arrow text names both, the final nucleus first and the excited one in
    // brackets. xBand and yBand tell whether an acceptance band belongs to that axis: laboratory
    // angles have one, energies and centre-of-mass velocities do not.
    struct Row {
        const char* what;
        int plotted, plotKind, beamKind;
        std::string title, arrow, energy, xTitle, yTitle;
        bool xBand, yBand;
    } rows[] = {
        {"excited, E && Ax", 0, 7, 0, tin + "* fragment kinematics", " => " + tin + "* + ",
         "(Projectile Energy : 50.00 MeV/u)", "E [Lab-MeV/u]", "Ax [Lab-mrad]", false, true},
        {"final, E && A", 1, 6, 0, finalTin + "  fragment kinematics (expected final)",
         " => " + finalTin + "(" + tin + "*) + ", "(Projectile Energy : 50.00 MeV/u)", "E [Lab-MeV/u]",
         "A [Lab-mrad]", false, true},
        {"gamma beam, Ax && Ay", 0, 2, 2, tin + "* fragment kinematics", " => " + tin + "* + ",
         "(Projectile Energy : 12.00 MeV )", "Ax [Lab-mrad]", "Ay [Lab-mrad]", true, true},
        {"CM plane", 0, 9, 0, tin + "* fragment kinematics", " => ", "MeV/u)", "Vz [CMS-cm/ns]",
         "Vx [CMS-cm/ns]", false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        s_kinematics_plot_settings options;
        options.detectorMode = r.plotted;
        options.plotKind = r.plotKind;
        calculator.beamKind = r.beamKind;
        // Set for every row, but only beamKind 2 may show it. The other rows must still print the
        // projectile's 50 MeV/u, so a mix-up of the two energies shows.
        calculator.beamEnergy = 12.0;
        const FragmentPlotWindowTexts w = FragmentPlotTexts(calculator, k, options);
        EXPECT_EQ(w.title, r.title);
        EXPECT_TRUE(holds(w.labels[0], r.arrow)) << w.labels[0];
        EXPECT_TRUE(holds(w.labels[0], kMolybdenum.Name(10) + "*")) << w.labels[0];
        EXPECT_TRUE(holds(w.labels[0], r.energy)) << w.labels[0];
        EXPECT_FALSE(holds(w.labels[0], " + " + kCarbon.Name(10))) << "a break-up has no target";
        // A break-up starts from one nucleus, so a single excitation stands before the arrow; the
        // two-body case below has two.
        EXPECT_TRUE(holds(w.labels[1], "(Excitations 0.0=>20.0+15.0)")) << w.labels[1];
        // Comparing the search result with the condition checks both directions: the acceptance
        // line must be there for the final fragment and absent for the excited one.
        EXPECT_EQ(holds(w.labels[2], "Rectangle Ang.Acceptance (mrad): H = 3000.0(0.5); V = 3000.0(0.5)"),
                  r.plotted == 1)
            << w.labels[2];
        EXPECT_STREQ(w.xTitle, r.xTitle.c_str());
        EXPECT_STREQ(w.yTitle, r.yTitle.c_str());
        EXPECT_EQ(w.xBand.on, r.xBand);
        EXPECT_EQ(w.yBand.on, r.yBand);
        if (r.plotKind == 6) {   // 90 and 180 degrees of the polar angle
            // The axis is in mrad, so the edges are 1000 times pi/2 and pi. The band is kept as
            // centre and half width, here about 2356.2 and 785.4.
            EXPECT_NEAR(w.yBand.centre - w.yBand.halfWidth, 1570.796326794895, 1e-9);
            EXPECT_NEAR(w.yBand.centre + w.yBand.halfWidth, 3141.592653589793, 1e-9);
        }
    }
    // A two-body reaction names its target and its four excitations.
    calculator.mode = 0;
    // Only the mode has changed since the last row, whose beamKind of 0 still holds; the plot
    // options are the defaults.
    const FragmentPlotWindowTexts w = FragmentPlotTexts(calculator, k, s_kinematics_plot_settings{});
    EXPECT_TRUE(holds(w.labels[0], " + " + kCarbon.Name(10) + " => ")) << w.labels[0];
    EXPECT_TRUE(holds(w.labels[1], "(Excitations 0.0+0.0=>20.0+15.0)")) << w.labels[1];
}

TEST(FragmentInfo, ProjectileWithoutFissileNucleusAndNoCrossSectionPicture)
{
    test::InstalledSession installed;
    MatrixKinem matrix;
    MatrixKinem::FillRecord fill;
    fill.primary = kTin;
    fill.partner = kMolybdenum;
    fill.final = Celement(50, 80, 50, 0);
    fill.E1 = 12.34;
    fill.E2 = 5.0;
    fill.thetaMax = 41.25;
    fill.referenceEnergy = 345.0;
    // The Monte Carlo dialog fills its matrix for the summary alone: the window reads that summary.
    fill.summaries[kConjugateFillMode].maxEnergy = 400.0;
    fill.summaries[kConjugateFillMode].minEnergy = 300.0;
    // Another summary is set to zero on purpose: if the window read this one, the energy limits
    // would come out as 0.0 instead of 300.0 and 400.0.
    fill.summaries[0].maxEnergy = fill.summaries[0].minEnergy = 0.0;
    matrix.SetFillRecord(fill);

    // picture is the expected noCrossSection flag. The 1e-81 row shows that the flag is not a
    // plain comparison with zero: so small a value counts as none, yet its text is still printed
    // as 1.0e-81.
    struct Row { const char* what; double crossSection; bool picture; } rows[] = {
        {"no cross section", 0.0, true}, {"tiny", 1e-81, true}, {"measurable", 2.5e-3, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        matrix.SetCrossSection(r.crossSection);
        // The texts are made again after each SetCrossSection, since they describe the matrix at
        // the time of the call.
        const FragmentInfoTexts info = FragmentInfo(matrix, kUranium);
        EXPECT_EQ(info.noCrossSection, r.picture);
        EXPECT_EQ(info.texts.at(FragmentInfoTexts::kCrossSection), StringPrintf("%.1e", r.crossSection));
    }
    FragmentInfoTexts info = FragmentInfo(matrix, kUranium);
    // The uranium passed as second argument is captioned as the projectile, and its energy is the
    // record's referenceEnergy of 345.
    EXPECT_EQ(info.texts.at(FragmentInfoTexts::kFissileCaption), "Projectile");
    EXPECT_EQ(info.texts.at(FragmentInfoTexts::kEnergyCaption), "Projectile energy =");
    EXPECT_EQ(info.texts.at(FragmentInfoTexts::kFissile), kUranium.Name(0));
    EXPECT_EQ(info.texts.at(FragmentInfoTexts::kEnergy), "345.0");
    EXPECT_EQ(info.texts.at(FragmentInfoTexts::kFragmentExcitation), "12.3");
    EXPECT_EQ(info.texts.at(FragmentInfoTexts::kFinal), Celement(50, 80, 50, 0).Name(0));
    // 41.25 is exact in binary, so rounding to one decimal meets a true tie and goes to the even
    // digit: 41.2, not 41.3.
    EXPECT_EQ(info.texts.at(FragmentInfoTexts::kThetaMax), "41.2");
    // The limits come from the kConjugateFillMode summary set above, not from summary 0.
    EXPECT_EQ(info.texts.at(FragmentInfoTexts::kEnergyMin), "300.0");
    EXPECT_EQ(info.texts.at(FragmentInfoTexts::kEnergyMax), "400.0");
}
