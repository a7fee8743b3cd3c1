// The fission-barrier dialog's rules without its window, on made-up models whose numbers the texts must
// show exactly: the texts of one nucleus, the fallbacks between the two vanishing angular momenta, the
// live settings and what OK and Cancel leave.
#include "dialogs/fission/FissionBarrierPanel.h"

#include "nucdata/Celement.h"
#include "options/Options.h"
#include "options/option_groups.h"

#include <gtest/gtest.h>

#include <string>

using namespace zefo;

namespace {

// Model m at L gives 5.5 - m - L / 10 (models 3 and 5 have no table entry, 6 none above 0); Sierk's fit
// as given.
BarrierModels madeUp(BarFitValues fit, double rotatingVanishingL)
{
    BarrierModels m;
    m.barFit = [fit](int, int, int) { return fit; };
    m.barrier = [](const Celement&, int L, int model) {
        return model == 3 || model == 5 ? 0.0 : 5.5 - model - L / 10.0;
    };
    m.rotatingVanishingL = [rotatingVanishingL](double, double) { return rotatingVanishingL; };
    m.rotatingYrast = [](double, double, double L) { return L / 4.0; };
    return m;
}

const Celement kNucleus(92, 146, 92, 0);

} // namespace

TEST(FissionBarrierPanel, TextsOfOneNucleus)
{
    Options options;
    options.calculators.BarrierAngularMomentum = 20;
    FissionBarrierPanel panel(options, madeUp({4.0, 1.25, 70.4}, 80.0));
    EXPECT_EQ(panel.LxText(), "20");
    EXPECT_EQ(panel.FactorText(), "1.000");
    EXPECT_EQ(panel.DeltaNText(), "2.50");
    EXPECT_EQ(panel.DeltaZText(), "9.00");
    const BarrierInfo info = panel.UpdateBarrierInfo(kNucleus);
    // Two decimals, tidied; a model without a barrier shows "-".
    EXPECT_EQ(info.atZero, (std::array<std::string, 7>{"5.5", "4.5", "3.5", "-", "1.5", "-", "-"}));
    EXPECT_EQ(info.zivevAtLx, "3.5");
    EXPECT_EQ(info.rotatingAtLx, "2.5");
    EXPECT_EQ(info.zivevGroundState, "1.25");
    EXPECT_EQ(info.rotatingGroundState, "5");
    EXPECT_EQ(info.vanishingL, "70");   // the fit's, while it has one
    EXPECT_TRUE(info.versusLEnabled);
    EXPECT_TRUE(info.deltasEnabled);
    EXPECT_EQ(info.modelZeroCaption, FissionBarrierModelNames()[0]);
    EXPECT_EQ(info.infoCaption, "Zivev barrier information");
    EXPECT_DOUBLE_EQ(panel.zivevVanishingL(), 70.4);
    EXPECT_DOUBLE_EQ(panel.rotatingVanishingL(), 80.0);
}

TEST(FissionBarrierPanel, WhereTheFitHasNoValue)
{
    struct Row {
        const char* what;
        BarFitValues fit;
        double rotatingL;
        const char* atLx;
        const char* groundState;
        const char* vanishing;
        bool plot;
        const char* info;
    };
    const Row rows[] = {
        {"invalid fit, the drop's vanishing L", {-1.0, 2.0, 0.0}, 61.0, " ", " ", "61", true,
         "Vadov barrier information"},
        {"neither vanishes", {-1.0, 2.0, 0.0}, 0.0, " ", " ", "0", false, "Vadov barrier information"},
        // A barrier of exactly 0: the value at Lx is shown, its ground state is not.
        {"a fit barrier of 0", {0.0, 2.0, 30.0}, 61.0, "4.5", " ", "30", true, "Vadov barrier information"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Options options;
        options.calculators.BarrierAngularMomentum = 10;
        FissionBarrierPanel panel(options, madeUp(row.fit, row.rotatingL));
        const BarrierInfo info = panel.UpdateBarrierInfo(kNucleus);
        EXPECT_EQ(info.zivevAtLx, row.atLx);
        EXPECT_EQ(info.zivevGroundState, row.groundState);
        EXPECT_EQ(info.vanishingL, row.vanishing);
        EXPECT_EQ(info.versusLEnabled, row.plot);
        EXPECT_EQ(info.infoCaption, row.info);
        EXPECT_EQ(info.modelZeroCaption, "0 - \"Barfit\" -> invalid for this istope(A,Z)");
    }
}

TEST(FissionBarrierPanel, LiveSettingsOkAndCancel)
{
    Options options;
    options.option.FissionBarrier_Mode = 4;
    options.option.FissionBarrier_ModeForUser = 0;
    const s_option before = options.option;
    const double deltaN = options.values.FissionBarrier_DeltaOddEven_N;
    const double deltaZ = options.values.FissionBarrier_DeltaOddEven_Z;
    FissionBarrierPanel panel(options, madeUp({4.0, 1.0, 70.0}, 80.0));

    panel.FactorChanged("1.25e0");
    panel.DeltasChanged("abc", "7.5");   // not a number: 0
    panel.CorrectionsSwitched(false, false);
    panel.TableChoiceChanged(1);
    panel.TableChoiceChanged(-1);        // no radio selected: kept
    panel.AngularMomentumChanged("33 hbar");
    EXPECT_DOUBLE_EQ(options.option.FissionBarrier_Factor, 1.25);
    EXPECT_DOUBLE_EQ(options.values.FissionBarrier_DeltaOddEven_N, 0.0);
    EXPECT_DOUBLE_EQ(options.values.FissionBarrier_DeltaOddEven_Z, 7.5);
    EXPECT_EQ(options.option.FissionBarrier_Shell, 0);
    EXPECT_EQ(options.option.FissionBarrier_OddEven, 0);
    EXPECT_EQ(options.option.FissionBarrier_InOutMax, 1);
    EXPECT_EQ(options.calculators.BarrierAngularMomentum, 33);
    EXPECT_FALSE(panel.UpdateBarrierInfo(kNucleus).deltasEnabled);

    // OK without a selected model keeps Mode; "Make default" marks the group.
    panel.Ok(-1, 2, false);
    EXPECT_EQ(options.option.FissionBarrier_Mode, 4);
    EXPECT_EQ(options.option.FissionBarrier_ModeForUser, 2);
    EXPECT_FALSE(IsGroupMarked(options, {GroupMask::Option, FissionBarrierPanel::kOptionGroup}));
    panel.Ok(6, 1, true);
    EXPECT_EQ(options.option.FissionBarrier_Mode, 6);
    EXPECT_TRUE(IsGroupMarked(options, {GroupMask::Option, FissionBarrierPanel::kOptionGroup}));

    // Cancel puts back the six live settings only.
    panel.Cancel();
    EXPECT_DOUBLE_EQ(options.option.FissionBarrier_Factor, before.FissionBarrier_Factor);
    EXPECT_EQ(options.option.FissionBarrier_Shell, before.FissionBarrier_Shell);
    EXPECT_EQ(options.option.FissionBarrier_OddEven, before.FissionBarrier_OddEven);
    EXPECT_EQ(options.option.FissionBarrier_InOutMax, before.FissionBarrier_InOutMax);
    EXPECT_DOUBLE_EQ(options.values.FissionBarrier_DeltaOddEven_N, deltaN);
    EXPECT_DOUBLE_EQ(options.values.FissionBarrier_DeltaOddEven_Z, deltaZ);
    EXPECT_EQ(options.option.FissionBarrier_Mode, 6);
    EXPECT_EQ(options.calculators.BarrierAngularMomentum, 33);
}
