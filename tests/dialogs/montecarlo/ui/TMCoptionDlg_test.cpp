// The Monte Carlo options as the user meets them: the sigma cells take widths in their range only, the optics order follows
// the line's highest order, a fission reaction couples the momentum switch to the angular one, OK writes
// every control, and Cancel leaves only what opening the dialog changed.
#include "dialogs/montecarlo/ui/TMCoptionDlg.h"

#include "mc_dialog_driving.h"
#include "options/Options.h"
#include "options/option_groups.h"
#include "platform/user_hooks.h"

#include <QAbstractButton>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zefo;
using namespace zefo::test;

namespace {

// An id that is missing, or that belongs to something other than a button, reads as unchecked.
bool checked(const QWidget& dialog, int id)
{
    const auto* b = FindControl<QAbstractButton>(&dialog, id);
    return b && b->isChecked();
}

// The [MC_options] values, to compare two records.
std::vector<double> mcOptions(const s_option& o)
{
    // Switches and widths alike become doubles so that one vector comparison covers them all. A
    // field left out of this list is not compared, so a new option has to be added here for the
    // refusal and Cancel tests to watch it.
    return {double(o.MC_options_strag_ang), double(o.MC_options_strag_ene), double(o.MC_options_strag_lat),
            double(o.MC_options_resolution), double(o.MC_options_XYresolution), double(o.MC_options_MC_RadialSign),
            double(o.MC_options_defect), double(o.MC_options_charge), double(o.MC_options_loss_reaction),
            double(o.MC_options_reaction_ang), double(o.MC_options_reaction_mom), double(o.MC_options_ang_acceptance),
            double(o.MC_options_HighOrder), double(o.MC_options_CS_use), double(o.MC_options_Envelope_show),
            double(o.MC_options_Use_bore), double(o.MC_options_XY_orientation), o.MC_options_AZQ_Xsigma,
            o.MC_options_AZQ_Ysigma, double(o.MC_options_outside_cikl), double(o.MC_options_outside_sigma)};
}

} // namespace

// A width is taken as typed, exponents and all, when it lies in the plotted range; any other text is
// refused at OK with the field and the range named, and nothing is written (no width is clamped into the
// range without a word).
TEST(TMCoptionDlg, SigmaCellsTakeWidthsInTheirRangeOnly)
{
    // A null refusal marks a row that must be accepted. The two expected widths are read for such
    // rows alone, which is why the refused ones carry zeros.
    struct Row { const char* x; const char* y; double xSigma, ySigma; const char* refusal; };
    // Both ends of the range belong to it: 0.5 and 1E-3 are accepted. 1e400 is too large for a
    // double, so it is refused as not finite. Each refused row has one bad cell, so the message
    // must name exactly that one.
    constexpr Row rows[] = {
        {"0.2", "0.5", 0.2, 0.5, nullptr},
        {"2e-1", "1E-3", 0.2, 0.001, nullptr},
        {"0.7", "0.2", 0, 0, "x-sig \"0.7\" is not accepted: type a finite number from 0.001 to 0.5."},
        {"1e400", "0.2", 0, 0, "x-sig \"1e400\" is not accepted: type a finite number from 0.001 to 0.5."},
        {"0.2", "-0.1", 0, 0, "y-sig \"-0.1\" is not accepted: type a finite number from 0.001 to 0.5."},
        {"0.2", "", 0, 0, "y-sig is empty: type a finite number from 0.001 to 0.5."},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.x + std::string(" ") + r.y);
        // Hooks, options and dialog are new for each row, so that a message or a width from one
        // row cannot satisfy the checks of the next.
        ScriptedUserHooks hooks;
        ScopedUserHooks installed(hooks);
        Options options;
        // After the options come the line's highest order, whether the reaction is a fission, and
        // the source mode.
        TMCoptionDlg dialog(nullptr, options, 3, false, 0);
        dialog.show();
        // Taken after the dialog is shown, because opening may itself correct some options. A copy
        // made earlier could differ from the later one without OK having written anything.
        const std::vector<double> before = mcOptions(options.option);
        typeInto(dialog, TMCoptionDlg::kXSigma, r.x);
        typeInto(dialog, TMCoptionDlg::kYSigma, r.y);
        EXPECT_EQ(CellText(&dialog, TMCoptionDlg::kXSigma), r.x) << "every typed character is kept";
        dialog.accept();
        if (!r.refusal) {
            EXPECT_TRUE(hooks.messages.empty());
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_DOUBLE_EQ(options.option.MC_options_AZQ_Xsigma, r.xSigma);
            EXPECT_DOUBLE_EQ(options.option.MC_options_AZQ_Ysigma, r.ySigma);
            continue;
        }
        ASSERT_EQ(hooks.messages.size(), 1u);
        EXPECT_EQ(hooks.messages[0].caption, "Error!");
        EXPECT_EQ(hooks.messages[0].text, r.refusal);
        // A refused OK leaves the dialog open with the typed text, so the row has to end with a
        // reject.
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(mcOptions(options.option), before);
        dialog.reject();
    }
}

TEST(TMCoptionDlg, OrderFollowsTheLinesHighestOrder)
{
    Options options;
    // The stored order 3 is above the 2 this line allows. Opening the dialog lowers it to 2 in the
    // options at once, before OK is pressed.
    options.option.MC_options_HighOrder = 3;
    TMCoptionDlg dialog(nullptr, options, 2, false, 0);
    dialog.show();
    EXPECT_EQ(CellText(&dialog, TMCoptionDlg::kHighestOrder), "2");
    EXPECT_EQ(options.option.MC_options_HighOrder, 2);
    // The order buttons have consecutive ids starting at order 1, so order 2 is kFirstOrder + 1.
    EXPECT_TRUE(checked(dialog, TMCoptionDlg::kFirstOrder + 1));
    // Of the five buttons, those for orders 1 and 2 (i = 0 and 1) can be used; the three above the
    // line's order are disabled.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(enabledId(dialog, TMCoptionDlg::kFirstOrder + i), i < 2) << i;
    clickId(dialog, TMCoptionDlg::kFirstOrder);
    dialog.accept();
    EXPECT_EQ(options.option.MC_options_HighOrder, 1);
}

TEST(TMCoptionDlg, FissionCouplesMomentumToAngular)
{
    Options options;
    // The pair starts out unequal so that the coupling shows: under fission the momentum switch
    // takes the value of the angular one, here from 1 down to 0, as soon as the dialog opens.
    options.option.MC_options_reaction_ang = 0;
    options.option.MC_options_reaction_mom = 1;
    TMCoptionDlg dialog(nullptr, options, 1, true, 0);
    dialog.show();
    EXPECT_EQ(options.option.MC_options_reaction_mom, 0);
    EXPECT_FALSE(enabledId(dialog, TMCoptionDlg::kReactionMom));
    // The disabled momentum box still follows: turning the angular switch on checks it too, and OK
    // stores both as 1.
    clickId(dialog, TMCoptionDlg::kReactionAng);
    EXPECT_TRUE(checked(dialog, TMCoptionDlg::kReactionMom));
    dialog.accept();
    EXPECT_EQ(options.option.MC_options_reaction_ang, 1);
    EXPECT_EQ(options.option.MC_options_reaction_mom, 1);

    // Without fission the two switches are independent.
    TMCoptionDlg plain(nullptr, options, 1, false, 0);
    plain.show();
    EXPECT_TRUE(enabledId(plain, TMCoptionDlg::kReactionMom));
    // The angular switch was stored as 1 above, so this click turns it off. If the two were still
    // coupled, momentum would go off with it.
    clickId(plain, TMCoptionDlg::kReactionAng);
    EXPECT_TRUE(checked(plain, TMCoptionDlg::kReactionMom));
    plain.reject();
}

TEST(TMCoptionDlg, OkWritesEveryControlAndMakeDefaultMarksTheGroup)
{
    Options options;
    // A reference into options, not a copy, so the checks after OK read what the dialog wrote.
    s_option& o = options.option;
    // Each of these four starts at the opposite of the value expected after OK, so a control that
    // was not written would fail its check. CS_use runs against its box: 1 is unchecked, and
    // checking it stores 0.
    o.MC_options_CS_use = 1;
    o.MC_options_XY_orientation = 0;
    o.MC_options_MC_RadialSign = 1;
    o.MC_options_defect = 1;
    TMCoptionDlg dialog(nullptr, options, 1, false, 2);
    dialog.show();
    EXPECT_FALSE(checked(dialog, TMCoptionDlg::kCrossSections));   // CS_use 1: unchecked
    EXPECT_TRUE(enabledId(dialog, TMCoptionDlg::kCrossSections));  // mode 2 offers it
    clickId(dialog, TMCoptionDlg::kCrossSections);
    clickId(dialog, TMCoptionDlg::kLocal);
    clickId(dialog, TMCoptionDlg::kAlwaysPositive);
    clickId(dialog, TMCoptionDlg::kDefect);
    clickId(dialog, TMCoptionDlg::kMakeDefault);
    dialog.accept();
    EXPECT_EQ(o.MC_options_CS_use, 0);
    EXPECT_EQ(o.MC_options_XY_orientation, 1);
    EXPECT_EQ(o.MC_options_MC_RadialSign, 0);
    EXPECT_EQ(o.MC_options_defect, 0);
    // The group's bit is 28. Cancel leaves the mask at 0 even after the same click, so the mark is
    // made at OK and not when the box is clicked.
    EXPECT_NE(options.OptionGroupMask & (1u << 28), 0u);
}

TEST(TMCoptionDlg, SourceModesDisableTheirBoxes)
{
    struct Row { int mode; bool losses, charges, crossSections; };
    // Mode 1 is the opposite of modes 0 and 3: it offers cross sections but neither losses nor
    // charges. Mode 2 offers all three.
    constexpr Row rows[] = {{0, true, true, false}, {1, false, false, true}, {2, true, true, true},
                            {3, true, true, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.mode);
        Options options;
        TMCoptionDlg dialog(nullptr, options, 1, false, r.mode);
        dialog.show();
        EXPECT_EQ(enabledId(dialog, TMCoptionDlg::kLossReaction), r.losses);
        EXPECT_EQ(enabledId(dialog, TMCoptionDlg::kCharge), r.charges);
        EXPECT_EQ(enabledId(dialog, TMCoptionDlg::kCrossSections), r.crossSections);
        dialog.reject();
    }
}

TEST(TMCoptionDlg, CancelKeepsOnlyWhatOpeningChanged)
{
    Options options;
    s_option& o = options.option;
    o.MC_options_HighOrder = 4;
    o.MC_options_strag_lat = 1;
    o.MC_options_reaction_ang = 1;
    o.MC_options_reaction_mom = 0;
    // Copied before the dialog exists, then given the three corrections that opening makes: order
    // 4 is lowered to the line's 2, strag_lat goes from 1 to 0, and momentum follows the angular
    // switch from 0 to 1 because this is a fission.
    s_option expected = o;
    expected.MC_options_HighOrder = 2;
    expected.MC_options_strag_lat = 0;
    expected.MC_options_reaction_mom = 1;

    TMCoptionDlg dialog(nullptr, options, 2, true, 0);
    dialog.show();
    // These changes touch switches, a choice, the default mark and a typed width, so that Cancel
    // has something of each kind to drop.
    clickId(dialog, TMCoptionDlg::kStragAng);
    clickId(dialog, TMCoptionDlg::kFirstOrder);
    clickId(dialog, TMCoptionDlg::kLocal);
    clickId(dialog, TMCoptionDlg::kMakeDefault);
    typeInto(dialog, TMCoptionDlg::kXSigma, "0.3");
    dialog.reject();
    EXPECT_EQ(mcOptions(o), mcOptions(expected));
    EXPECT_EQ(options.OptionGroupMask, 0u);
}
