// The questions before a rigidity scan, a gas-pressure scan and the optimal-target search, as the user
// meets them: the scan's range and background rectangle, the separator list, the optimal-target switches,
// and what reaches the caller when OK refuses the nucleus.
#include "beamline/line_in_force.h"
#include "selection/ui/TCNoptimalDlg.h"
#include "selection/ui/TCNpresureDlg.h"
#include "selection/ui/TCNscanDlg.h"
#include "selection/ui/TShowRateDlg.h"

#include "../../platform/ui/ui_test_support.h"
#include "app/dialog_registrations.h"
#include "platform/ui/DialogRegistry.h"
#include "base/missing_value.h"
#include "nucdata/Cproj.h"
#include "nucleus_dialog_fixture.h"
#include "support/screenshot.h"
#include "views/nucleus_choice.h"
#include "transport/CalculationState.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <array>
#include <cstdlib>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace zefo;
using test::NucleusDialogTest;
using test::typeOver;

namespace {

// Checks the three questions asked before a calculation: what they show at the start, which inputs
// OK refuses, and what they write back. The caller passes its settings by reference, the dialog
// edits its own cells, and the values reach the caller when accept() succeeds. The tests therefore
// start from recognisable numbers and look for them again after a refusal or a Cancel. Two plain
// functions are tested first, the scan rectangle and the rule for secondary reactions, since the
// dialogs' starting values follow them. The last test opens the questions through the registry
// with the caller's record. The constant is the cell that holds Z.
constexpr int kZCell = 532;

std::vector<std::string> texts(QWidget& dlg, std::initializer_list<int> ids)
{
    std::vector<std::string> out;
    for (const int id : ids)
        out.push_back(CellText(&dlg, id));
    return out;
}

bool enabled(Dialog& dlg, int id) { return dlg.control(id)->isEnabled(); }

// Clicks near the left end, where a check box has its indicator. The middle of a wide box can lie
// beyond its text, where Qt takes no click.
void clickBox(Dialog& dlg, int id) { QTest::mouseClick(dlg.control(id), Qt::LeftButton, {}, QPoint(6, 6)); }

using Area = ScanArea::Record;

} // namespace

TEST(ScanRectangle, SpansTheCornersInEitherOrder)
{
    // The lower and upper limits are taken for Z and N separately. Corners (82, 126) and (84, 120)
    // give Z 82 to 84 and N 120 to 126, although neither (82, 120) nor (84, 126) was given as a
    // corner.
    struct Row { const char* what; int z1, n1, z2, n2; ScanRectangle expected; } rows[] = {
        {"first corner lower", 82, 120, 84, 126, {82, 120, 84, 126}},
        {"crossed corners", 82, 126, 84, 120, {82, 120, 84, 126}},
        {"second corner lower", 92, 146, 90, 140, {90, 140, 92, 146}},
        {"one nucleus", 50, 70, 50, 70, {50, 70, 50, 70}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(ScanRectangleOf(row.z1, row.n1, row.z2, row.n2), row.expected);
        // The overload for a whole record uses its four corner numbers; the two flags at the end
        // play no part in the rectangle.
        EXPECT_EQ(ScanRectangleOf(Area{row.z1, row.n1, row.z2, row.n2, 0, 0}), row.expected);
    }
}

TEST(OptimalTargetSecondaryReactions, OnAbove200MeVPerNucleon)
{
    // The limit itself does not count: 200.0 leaves the option at 0, while 250.0 turns it on. An
    // option that is already 1 stays 1 at low energy too.
    struct Row { int option; double energy; int expected; } rows[] = {
        {0, 140.0, 0}, {1, 140.0, 1}, {0, 200.0, 0}, {0, 250.0, 1}, {1, 1000.0, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.energy);
        EXPECT_EQ(OptimalTargetSecondaryReactions(row.option, row.energy), row.expected);
    }
}

TEST_F(NucleusDialogTest, ScanShowsTheRectangleAndWritesTheAreaOnlyWithTheBackgroundRate)
{
    struct Row { const char* what; bool background; } rows[] = {{"background rate on", true}, {"off", false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Filled anew for each row with values that no corner here has, so it shows whether OK
        // wrote the area. The first row overwrites it, and the second needs the old numbers back.
        state().windows.previousArea = {WindowFlags::AreaCorner{30, 40}, WindowFlags::AreaCorner{20, 20}};
        Creglage fragment(state().options.option, 20, 28, 20);
        double brhoMin = 2.5, brhoMax = 3.25;
        // The record holds Z and N of the first corner, Z and N of the second, the background-rate
        // flag and the beam-outside flag.
        Area area{82, 126, 84, 120, row.background ? 1 : 0, 0};
        TCNscanDlg dlg(nullptr, state(), fragment, 0, nullptr, brhoMin, brhoMax, area);
        dlg.show();
        EXPECT_EQ(dlg.windowTitle(), "Brho scanning");
        EXPECT_EQ(CellText(&dlg, TCNscanDlg::kMinimum), "2.5");
        EXPECT_EQ(CellText(&dlg, TCNscanDlg::kMaximum), "3.25");
        // The four statics show the sorted rectangle as lower Z, lower N, upper Z, upper N, while
        // the buttons below keep the corners as given: 82 + 126 is 208Pb and 84 + 120 is 204Po.
        EXPECT_EQ(texts(dlg, {7172, 7173, 7174, 7175}), (std::vector<std::string>{"82", "120", "84", "126"}));
        EXPECT_EQ(texts(dlg, {7170, 7171}), (std::vector<std::string>{"208Pb", "204Po"}));
        for (const int id : {TCNscanDlg::kFirstCorner, TCNscanDlg::kSecondCorner, TCNscanDlg::kBeamOutside})
            EXPECT_EQ(enabled(dlg, id), row.background) << id;

        // The box can be clicked with the background rate on and is disabled otherwise, so the
        // last flag is expected to become 1 in the first row and stay 0 in the second.
        if (row.background)
            clickBox(dlg, TCNscanDlg::kBeamOutside);
        typeOver(dlg, TCNscanDlg::kMaximum, "4.1");
        dlg.accept();
        EXPECT_EQ(dlg.result(), IDOK);
        EXPECT_DOUBLE_EQ(brhoMin, 2.5);
        EXPECT_DOUBLE_EQ(brhoMax, 4.1);
        // The corners return in the order given, crossed as they were. Sorting is left to what is
        // shown and to the stored previous area.
        EXPECT_EQ(area, (Area{82, 126, 84, 120, row.background ? 1 : 0, row.background ? 1 : 0}));
        const auto& corners = state().windows.previousArea;
        if (row.background) {   // upper corner first
            EXPECT_EQ(corners[0].Z, 84);
            EXPECT_EQ(corners[0].N, 126);
            EXPECT_EQ(corners[1].Z, 82);
            EXPECT_EQ(corners[1].N, 120);
        } else {
            EXPECT_EQ(corners[0].Z, 30);
            EXPECT_EQ(corners[1].N, 20);
        }
    }
}

TEST_F(NucleusDialogTest, ScanCornerIsChosenInAPlainQuestion)
{
    Creglage fragment(state().options.option, 20, 28, 20);
    double brhoMin = 1.0, brhoMax = 2.0;
    Area area{82, 126, 84, 120, 1, 0};
    TCNscanDlg dlg(nullptr, state(), fragment, 0, nullptr, brhoMin, brhoMax, area);
    dlg.show();
    QString caption;
    // Starts as true, so the check below fails if the question does not open and the callback does
    // not run.
    bool chartButtonShown = true;
    // Set up before the click, which blocks until the question is closed. The locals captured by
    // reference are therefore still alive when the callback runs.
    test::WhenModalShows([&](QWidget* question) {
        caption = question->windowTitle();
        chartButtonShown = FindControl(question, TCNSDlg::kChartButtonClose)->isVisible();
        typeOver(*question, kZCell, "80");   // Z 80 keeps A 208: 208Hg
        static_cast<QDialog*>(question)->accept();
    });
    QTest::mouseClick(dlg.control(TCNscanDlg::kFirstCorner), Qt::LeftButton);
    EXPECT_EQ(caption, "Choose nucleus");
    EXPECT_FALSE(chartButtonShown);
    EXPECT_EQ(CellText(&dlg, TCNscanDlg::kFirstCorner), "208Hg");
    // 208Hg has N = 208 - 80 = 128, so the corners are now (80, 128) and (84, 120), and the
    // rectangle grows to Z 80 to 84 and N 120 to 128.
    EXPECT_EQ(texts(dlg, {7172, 7173, 7174, 7175}), (std::vector<std::string>{"80", "120", "84", "128"}));

    // A cancelled question keeps the corner.
    test::WhenModalShows([](QWidget* question) { static_cast<QDialog*>(question)->reject(); });
    QTest::mouseClick(dlg.control(TCNscanDlg::kSecondCorner), Qt::LeftButton);
    EXPECT_EQ(CellText(&dlg, TCNscanDlg::kSecondCorner), "204Po");
    dlg.accept();
    // Just the first corner differs from the start: the accepted question changed it, and the
    // cancelled one left the second alone.
    EXPECT_EQ(area, (Area{80, 128, 84, 120, 1, 0}));
}

TEST_F(NucleusDialogTest, PressureListsTheGasFilledSeparatorsBehindTheStripper)
{
    // The stored number is the index in the list shown, not the position on the line. GFS3 is the
    // third separator but the second enabled one, so choosing it stores 1. An empty list stores
    // -1.
    struct Row { const char* what; std::vector<bool> separators; std::vector<std::string> list; int stored; } rows[] = {
        {"no separator", {}, {}, -1},
        {"two enabled, one disabled between them", {true, false, true}, {"GFS1", "GFS3"}, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The separators are appended to the session's line, so the state is built again for each
        // row, in the same order as in the fixture's constructor. Without this, blocks from one
        // row would appear in the next.
        BuildGlobalState(state(), LineAtStart::PermanentBlocksOnly);
        InitStartupTables(state());
        int number = 0;
        for (const bool on : row.separators) {
            BLOCK* gfs = CreateBlock(blockkind::kGasFS, nullptr, line().tail());
            // The number counts disabled separators too, so the gap between GFS1 and GFS3 in the
            // expected list shows which one was left out.
            gfs->SetName(("GFS" + std::to_string(++number)).c_str(), true);
            gfs->SetEnabled(on);
        }
        Creglage fragment(state().options.option, 20, 28, 20);
        double pMin = 1.5, pMax = 9.0;
        // 7 is neither of the expected results, so both rows show that OK really writes the index,
        // even when there is nothing to choose.
        int separator = 7;
        TCNpresureDlg dlg(nullptr, state(), fragment, 0, nullptr, pMin, pMax, separator);
        dlg.show();
        EXPECT_EQ(dlg.windowTitle(), "Gas pressure in gas-filled dipole");
        auto* list = FindControl<QComboBox>(&dlg, TCNpresureDlg::kSeparatorList);
        std::vector<std::string> shown;
        for (int i = 0; i < list->count(); ++i)
            shown.push_back(list->itemText(i).toStdString());
        EXPECT_EQ(shown, row.list);
        if (list->count() > 1)
            list->setCurrentIndex(1);
        // The maximum is not touched, so its 9.0 has to come back unchanged beside the new
        // minimum.
        typeOver(dlg, TCNpresureDlg::kMinimum, "2");
        dlg.accept();
        EXPECT_EQ(dlg.result(), IDOK);
        EXPECT_EQ(separator, row.stored);
        EXPECT_DOUBLE_EQ(pMin, 2.0);
        EXPECT_DOUBLE_EQ(pMax, 9.0);
    }
}

// A rigidity or pressure has no sign and a range runs upward: a typed minus sign stays in the cell and is
// refused by the field's name, as is a minimum above the maximum; the cell at fault takes the focus and
// the caller keeps its range. Equal limits are accepted (the scan then runs one unit up).
TEST_F(NucleusDialogTest, ScanRangeRefusesANegativeLimitOrAMinimumAboveTheMaximumByName)
{
    struct Row {
        const char* what;
        bool pressure;
        const char *typedMin, *typedMax;
        const char* message;   // empty: accepted
        int wrongCell;
    } rows[] = {
        {"negative Brho min", false, "-3", "5", "Brho min = -3 Tm is negative", TCNscanDlg::kMinimum},
        {"negative Brho max", false, "2", "-4.5", "Brho max = -4.5 Tm is negative", TCNscanDlg::kMaximum},
        {"Brho min above max", false, "5", "1", "Brho min = 5 Tm lies above Brho max = 1 Tm", TCNscanDlg::kMinimum},
        {"equal Brho limits", false, "3", "3", "", 0},
        {"negative pressure", true, "-1", "10", "P min = -1 Torr is negative", TCNpresureDlg::kMinimum},
        {"pressure min above max", true, "12", "3", "P min = 12 Torr lies above P max = 3 Torr",
         TCNpresureDlg::kMinimum},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Creglage fragment(state().options.option, 20, 28, 20);
        double low = 2.5, high = 3.5;
        Area area{82, 126, 84, 120, 0, 0};
        int separator = 4;
        // The common base lets both dialogs go through the same steps. Both have their range cells
        // under the ids 9666 and 9667.
        std::unique_ptr<TCN2Dlg> dlg;
        if (row.pressure)
            dlg = std::make_unique<TCNpresureDlg>(nullptr, state(), fragment, 0, nullptr, low, high, separator);
        else
            dlg = std::make_unique<TCNscanDlg>(nullptr, state(), fragment, 0, nullptr, low, high, area);
        dlg->show();
        // focusWidget() gives a widget of the active window, so the check for the cell at fault
        // needs the dialog to be active, not merely shown.
        ASSERT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
        typeOver(*dlg, 9666, row.typedMin);
        typeOver(*dlg, 9667, row.typedMax);
        EXPECT_EQ(CellText(dlg.get(), 9666), row.typedMin);   // the minus sign is kept where it was typed
        // Cleared after the typing, so the count below covers what accept() reports and nothing
        // else.
        hooks.messages.clear();
        dlg->accept();
        if (*row.message == '\0') {
            EXPECT_EQ(dlg->result(), IDOK);
            EXPECT_TRUE(hooks.messages.empty());
            EXPECT_DOUBLE_EQ(low, std::atof(row.typedMin));
            EXPECT_DOUBLE_EQ(high, std::atof(row.typedMax));
            continue;
        }
        EXPECT_TRUE(dlg->isVisible());
        ASSERT_EQ(hooks.messages.size(), 1u);
        EXPECT_EQ(hooks.messages[0].caption, "Error!");
        // Searches for the sentence inside the text, so the message may say more around it, while
        // the name, the value and the unit have to match.
        EXPECT_NE(hooks.messages[0].text.find(row.message), std::string::npos) << hooks.messages[0].text;
        EXPECT_EQ(QApplication::focusWidget(), dlg->control(row.wrongCell));
        // Compared exactly, because a refused range must leave the caller's numbers untouched, not
        // just close.
        EXPECT_EQ(low, 2.5);
        EXPECT_EQ(high, 3.5);
        dlg->reject();
    }
}

TEST_F(NucleusDialogTest, OptimalTargetSwitches)
{
    struct Row {
        // The energy decides the secondary box together with the option, as in
        // OptimalTargetSecondaryReactions: 250 ticks it with the option off, 140 does not. The
        // energy-dependent choice is open for mechanism 3 and closed for mechanism 0. A missing
        // charge value disables the charge box, while 0 and 1 set its tick.
        const char* what;
        double energy;
        int option, mechanism, charge;
        bool secondaryTicked, chargeEnabled, chargeTicked, energyDependentEnabled;
    } rows[] = {
        {"250 MeV/u with the option off", 250.0, 0, 0, 0, true, true, false, false},
        {"140 MeV/u with the option off", 140.0, 0, 0, 1, false, true, true, false},
        {"140 MeV/u with the option on", 140.0, 1, 3, 0, true, true, false, true},
        {"charge search not offered", 140.0, 0, 0, kMissingValue, false, false, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        state().lineSetup.projectile->SetEnergy(row.energy);
        state().options.values.SecReactions_SecondaryReactions = row.option;
        state().options.option.Mechanism_Reaction = row.mechanism;
        Creglage fragment(state().options.option, 20, 28, 20);
        // 5 is not a value a switch can return, so it shows both that nothing is written early and
        // that OK writes 0 or 1.
        int secondary = 5, energyDependent = 5, charge = row.charge;
        TCNoptimalDlg dlg(nullptr, state(), fragment, "Optimal target", 0, nullptr, secondary, energyDependent, charge);
        dlg.show();
        EXPECT_EQ(IsChecked(&dlg, TCNoptimalDlg::kSecondaryReactions), row.secondaryTicked);
        EXPECT_EQ(enabled(dlg, TCNoptimalDlg::kChargeCombination), row.chargeEnabled);
        EXPECT_EQ(IsChecked(&dlg, TCNoptimalDlg::kChargeCombination), row.chargeTicked);
        // The question starts at the fixed choice even though the caller passed 5 for the
        // energy-dependent switch.
        EXPECT_TRUE(IsChecked(&dlg, TCNoptimalDlg::kFixed));
        EXPECT_FALSE(IsChecked(&dlg, TCNoptimalDlg::kEnergyDependent));
        EXPECT_EQ(enabled(dlg, TCNoptimalDlg::kEnergyDependent), row.energyDependentEnabled);
        EXPECT_EQ(secondary, 5);   // nothing reaches the caller before OK
        dlg.accept();
        EXPECT_EQ(secondary, row.secondaryTicked ? 1 : 0);
        EXPECT_EQ(energyDependent, 0);
        // A charge search that was not offered comes back as 0, so the caller's missing value does
        // not survive OK.
        EXPECT_EQ(charge, row.chargeTicked ? 1 : 0);
    }
}

TEST_F(NucleusDialogTest, OptimalTargetSetFollowsTheChargeSearch)
{
    // Turns the charge-state option on and puts a dipole on the line, which the charge-state
    // settings behind the Set button need. This comes before the dialogs are built.
    addDipole(0);   // charge states on
    Creglage fragment(state().options.option, 20, 28, 20);
    struct Row { const char* what; int charge; bool setAtStart; } rows[] = {
        {"search off", 0, true}, {"search on", 1, false}, {"search not offered: as the base left it", kMissingValue, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        int secondary = 0, energyDependent = 0, charge = row.charge;
        TCNoptimalDlg dlg(nullptr, state(), fragment, "Optimal target", 0, nullptr, secondary, energyDependent, charge);
        // An editor that cancels at once. The steps below check whether the button is enabled and
        // do not press it, so it is not called here.
        dlg.SetChargeStateEditor([](TCN2Dlg&) { return IDCANCEL; });
        dlg.show();
        EXPECT_EQ(enabled(dlg, TCN2Dlg::kSetButton), row.setAtStart);
        // Ticking the search disables Set and unticking enables it again, which shows that the
        // button follows the box while the dialog is open and not just at the start.
        if (row.charge == 0) {
            clickBox(dlg, TCNoptimalDlg::kChargeCombination);
            EXPECT_FALSE(enabled(dlg, TCN2Dlg::kSetButton));
            clickBox(dlg, TCNoptimalDlg::kChargeCombination);
            EXPECT_TRUE(enabled(dlg, TCN2Dlg::kSetButton));
        }
    }
}

// A nucleus that OK refuses (Z 201) keeps the dialog open; neither that OK nor the Cancel after it changes
// what the caller gave.
TEST_F(NucleusDialogTest, RefusedNucleusThenCancelLeavesTheCallerAsItWas)
{
    // Gathers what the three questions can write, with the defaulted comparison covering each
    // member. One check before and one after Cancel is then enough for whichever dialog the row
    // makes.
    struct Caller {
        double a = 2.5, b = 3.5;
        Area area{82, 126, 84, 120, 1, 0};
        int separator = 4, secondary = 7, energyDependent = 7, charge = 7;
        bool operator==(const Caller&) const = default;
    };
    struct Row {
        const char* what;
        // Takes the Caller by reference, because the dialog is given references to its members. A
        // copy made here would be gone before OK.
        std::function<std::unique_ptr<TCN2Dlg>(Creglage&, Caller&)> make;
        std::function<void(Dialog&)> edit;
    } rows[] = {
        {"rigidity scan",
         [this](Creglage& f, Caller& c) {
             return std::make_unique<TCNscanDlg>(nullptr, state(), f, 0, nullptr, c.a, c.b, c.area);
         },
         [](Dialog& d) {
             typeOver(d, TCNscanDlg::kMinimum, "1.25");
             // Beam outside is clicked before the background rate. The caller starts with the rate
             // on, and switching it off first would disable this box and lose the click.
             clickBox(d, TCNscanDlg::kBeamOutside);
             clickBox(d, TCNscanDlg::kBackgroundRate);
         }},
        {"pressure scan",
         [this](Creglage& f, Caller& c) {
             return std::make_unique<TCNpresureDlg>(nullptr, state(), f, 0, nullptr, c.a, c.b, c.separator);
         },
         [](Dialog& d) { typeOver(d, TCNpresureDlg::kMaximum, "12"); }},
        {"optimal target",
         [this](Creglage& f, Caller& c) {
             return std::make_unique<TCNoptimalDlg>(nullptr, state(), f, "Optimal target", 0, nullptr, c.secondary,
                                                    c.energyDependent, c.charge);
         },
         [](Dialog& d) { clickBox(d, TCNoptimalDlg::kChargeCombination); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        state().windows.previousArea = {WindowFlags::AreaCorner{30, 40}, WindowFlags::AreaCorner{20, 20}};
        Creglage fragment(state().options.option, 20, 28, 20);
        Caller caller;
        const Caller before = caller;
        std::unique_ptr<TCN2Dlg> dlg = row.make(fragment, caller);
        dlg->show();
        row.edit(*dlg);
        // The edits made by the row are valid in themselves, for example 1.25 below the maximum of
        // 3.5, so Z 201 is the one reason for OK to refuse.
        typeOver(*dlg, kZCell, "201");
        hooks.messages.clear();
        dlg->accept();
        EXPECT_TRUE(dlg->isVisible());
        ASSERT_EQ(hooks.messages.size(), 1u);
        // The caption tells this refusal from that of a wrong range, which is headed "Error!".
        EXPECT_EQ(hooks.messages[0].caption, "Check cells!");
        EXPECT_TRUE(caller == before);
        dlg->reject();
        EXPECT_EQ(dlg->result(), IDCANCEL);
        EXPECT_TRUE(caller == before);
        EXPECT_TRUE(fragment.HasZA(48, 20));
        // The previous area is kept in the session and not in the caller, so the comparison above
        // does not cover it. The scan row would change it from 30 if the refused OK had stored its
        // corners.
        EXPECT_EQ(state().windows.previousArea[0].Z, 30);
    }
}

TEST_F(NucleusDialogTest, ScanDialogScreenshot)
{
    Creglage fragment(state().options.option, 20, 28, 20);
    double brhoMin = 2.5, brhoMax = 3.25;
    Area area{82, 126, 84, 120, 1, 0};
    TCNscanDlg dlg(nullptr, state(), fragment, 0, nullptr, brhoMin, brhoMax, area);
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    const QImage shot = test::Screenshot(dlg, "brho-scan-question");
    ASSERT_FALSE(shot.isNull());
    const QColor background = dlg.palette().color(QPalette::Window);
    // Gives a control's area in dialog coordinates, the same as those of the screenshot, so
    // positions of controls with different parents can be compared.
    const auto areaOf = [&](int id) {
        QWidget* w = dlg.control(id);
        return QRect(w->mapTo(&dlg, QPoint(0, 0)), w->size());
    };
    // Each static shows its number, the corner buttons their nuclei, the range cells their values.
    for (const int id : {7170, 7171, 7172, 7173, 7174, 7175, TCNscanDlg::kMinimum, TCNscanDlg::kMaximum}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(dlg.rect().contains(areaOf(id)));
        EXPECT_GT(test::InkIn(shot, areaOf(id).adjusted(2, 2, -2, -2), background), 15);
    }
    // Laid out: the four statics side by side, none over another, below the corner buttons.
    for (int id = 7172; id < 7175; ++id)
        EXPECT_LT(areaOf(id).right(), areaOf(id + 1).left()) << id;
    EXPECT_GT(areaOf(7172).top(), areaOf(7170).bottom());
    EXPECT_GT(areaOf(7170).top(), areaOf(TCNscanDlg::kMinimum).bottom());
}

// The program opens the questions through its dialog registry with the caller's settings; the
// target-optimisation options (9671) come through the registry too, and this build says it has none yet.
TEST_F(NucleusDialogTest, TheRegistryOpensTheQuestionsWithTheCallersSettings)
{
    DialogRegistry registry;
    RegisterProgramDialogs(registry);
    Creglage asked(state().options.option, 20, 28, 20);

    BrhoScanRecord scan{2.0, 3.0, Area{82, 126, 84, 120, 1, 0}};
    NucleusChoice choice;
    choice.nucleus = &asked;
    // The choice holds plain pointers to the nucleus and the record, so both have to outlive the
    // call to Open. The record has to fit the question being opened and is exchanged for the
    // pressure settings further down.
    choice.record = &scan;
    test::WhenModalShows([this](QWidget* modal) {
        EXPECT_EQ(modal->windowTitle(), "Brho scanning");
        hooks.messages.clear();
        // 9671 opens the target-optimisation options over the question; Cancel there keeps it open.
        std::string options;
        // The click on 9671 blocks while the options dialog is open, so a timer running in that
        // inner loop has to find it and cancel it.
        auto* waiting = new QTimer;
        QObject::connect(waiting, &QTimer::timeout, waiting, [waiting, modal, &options] {
            QWidget* top = QApplication::activeModalWidget();
            // Until the options dialog appears the active modal window is the question itself, so
            // the timer goes on waiting and does not cancel the wrong one.
            if (!top || top == modal)
                return;
            waiting->stop();
            // The timer is still inside its own timeout here, so it is deleted later and not at
            // once.
            waiting->deleteLater();
            options = top->windowTitle().toStdString();
            test::click(*top, IDCANCEL);
        });
        waiting->start(5);
        test::click(*modal, TCNscanDlg::kTargetOptions);
        EXPECT_EQ(options, "Target optimization options");
        EXPECT_TRUE(hooks.messages.empty());
        // Typed after the options were cancelled, so the 3.75 read from the record below also
        // shows that the question stayed open and usable.
        typeOver(*modal, TCNscanDlg::kMaximum, "3.75");
        test::click(*modal, IDOK);
    });
    EXPECT_EQ(registry.Open(TCNscanDlg::kResource, {nullptr, state(), 0, &choice}), IDOK);
    EXPECT_DOUBLE_EQ(scan.brhoMax_Tm, 3.75);

    PressureScanRecord pressure{1.0, 5.0, 3};
    choice.record = &pressure;
    test::WhenModalShows([](QWidget* modal) { test::click(*modal, IDOK); });
    EXPECT_EQ(registry.Open(TCNpresureDlg::kResource, {nullptr, state(), 0, &choice}), IDOK);
    // The separator started as 3, so -1 shows that OK replaced an index that no longer stands for
    // anything.
    EXPECT_EQ(pressure.separator, -1);   // the line has no gas-filled separator

    choice.switches = {7, 7, kMissingValue};
    test::WhenModalShows([](QWidget* modal) { test::click(*modal, IDOK); });
    EXPECT_EQ(registry.Open(TCNoptimalDlg::kResource, {nullptr, state(), 0, &choice}), IDOK);
    // The two 7s are replaced by real switch values, and the charge search that was not offered
    // comes back as 0.
    EXPECT_EQ(choice.switches, (std::array<int, 3>{0, 0, 0}));

    // A scan question without the scan's settings says so and opens nothing.
    NucleusChoice bare;
    // The record is left unset. No callback is arranged for a modal window, since Open has to
    // return IDCANCEL without showing one.
    bare.nucleus = &asked;
    hooks.messages.clear();
    EXPECT_EQ(registry.Open(TCNscanDlg::kResource, {nullptr, state(), 0, &bare}), IDCANCEL);
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_EQ(hooks.messages[0].text, "TCNscanDlg was opened without the settings of its scan.");

    // The rate dialog opens once, modelessly, on the setting fragment.
    ASSERT_TRUE(registry.IsRegistered(TShowRateDlg::kResource));
    EXPECT_EQ(registry.Open(TShowRateDlg::kResource, {nullptr, state(), 0}), IDOK);
    Dialog* rates = registry.OpenDialog(TShowRateDlg::kResource);
    ASSERT_NE(rates, nullptr);
    EXPECT_TRUE(rates->isVisible());
    EXPECT_EQ(registry.Open(TShowRateDlg::kResource, {nullptr, state(), 0}), IDOK);
    // The second Open again returns IDOK but brings no second dialog: the registry still gives the
    // same pointer.
    EXPECT_EQ(registry.OpenDialog(TShowRateDlg::kResource), rates);
    rates->reject();
}
