// The two "Choose a range to calculate" dialogs as a run meets them: modal, driven by control ids from
// inside their event loop, with scripted message boxes and the timer shortened to 50 ms; then the
// evaporation range question of a sweep answered by the dialog through the program's user hooks.
#include "calculators/ui/TLastZDlg.h"
#include "calculators/ui/TLastZ_SR_Dlg.h"
#include "calculators/ui/range_registrations.h"

#include "nucleus_dialog_fixture.h"
#include "nucdata/CSfile.h"
#include "nucdata/Compound.h"
#include "nucdata/Cproj.h"
#include "nucdata/NuclearData.h"
#include "nucdata/ReactionPartners.h"
#include "nucdata/s_mass.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/QtUserHooks.h"
#include "reactions/ReactionCaches.h"
#include "reactions/cross_section_branches.h"
#include "reactions/prefragment/ManagementAbrationAblation.h"
#include "reactions/prefragment/Fireball.h"
#include "support/screenshot.h"
#include "support/ui_test_support.h"
#include "transport/CalculationState.h"
#include "transport/transport_in_force.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include <memory>
#include <string>

using namespace zefo;
using test::NucleusDialogTest;

namespace {

constexpr int kShortPeriod_ms = 50;

// Message boxes that stay up for a while, as a user reads them, and note whether the dialog beneath was
// still open when the box closed.
struct SlowBoxes : ScriptedUserHooks {
    QWidget* beneath = nullptr;
    bool openWhenClosed = false;
    int messageBox(const std::string& caption, const std::string& text, unsigned style) override
    {
        QTest::qWait(6 * kShortPeriod_ms);
        openWhenClosed = beneath && beneath->isVisible();
        return ScriptedUserHooks::messageBox(caption, text, style);
    }
};

struct RangeDialogsTest : NucleusDialogTest {
    RangeDialogsTest()
    {
        state().lineSetup.projectile = std::make_unique<Cproj>(20, 28, 20, 140.0, 1.0, Cproj::kPnA);   // 48Ca
        RangeDialog::SetAttendedPeriodForTests(kShortPeriod_ms);
        runState() = 1;
        stop() = false;
        caches().batchMode = false;
        caches().batchLastZ = 1;
    }
    ~RangeDialogsTest() override { RangeDialog::SetAttendedPeriodForTests(0); }

    int& runState() { return state().calculation.abrasionRange.callerMode; }
    bool& stop() { return state().calculation.StopFlag; }
    ReactionCaches& caches() { return state().calculation.reactionCaches; }
    CSfile& file()
    {
        if (!state().nuclear.crossSectionFile)
            state().nuclear.crossSectionFile = std::make_unique<CSfile>();
        return *state().nuclear.crossSectionFile;
    }

    // The evaporation question for 45Ca with kind 0; the user acts from inside the dialog.
    int askCalcium(const std::function<void(TLastZDlg&)>& act = {})
    {
        if (act)
            test::WhenModalShows([act](QWidget* modal) {
                auto* dlg = qobject_cast<TLastZDlg*>(modal);
                ASSERT_NE(dlg, nullptr);
                act(*dlg);
            });
        TLastZDlg dlg(nullptr, state(), Celement(20, 25, 20, 0), kind, lastZ);
        return dlg.Execute();
    }
    int kind = 0;
    int lastZ = 0;
};

void typeInto(QWidget& dlg, int id, const char* text)
{
    auto* cell = FindControl<QLineEdit>(&dlg, id);
    ASSERT_NE(cell, nullptr);
    cell->setFocus();
    cell->selectAll();
    QTest::keyClicks(cell, text);
}

} // namespace

// Left alone, each closes by its timer, which runs the attended period (here the short one, not 5 s), and
// chooses all nuclei.
TEST_F(RangeDialogsTest, LeftAloneBothChooseAllNuclei)
{
    {
        TLastZDlg dlg(nullptr, state(), Celement(20, 25, 20, 0), kind, lastZ);
        EXPECT_EQ(dlg.TimerPeriod_ms(), kShortPeriod_ms);
        EXPECT_EQ(dlg.Execute(), IDOK);
    }
    EXPECT_EQ(lastZ, 1);
    EXPECT_EQ(kind, 0);

    Celement limit(15, 16, 15, 0);
    runState() = 2;
    TLastZ_SR_Dlg sr(nullptr, state(), limit);
    EXPECT_EQ(sr.TimerPeriod_ms(), kShortPeriod_ms);
    EXPECT_EQ(sr.Execute(), IDOK);
    EXPECT_EQ(limit.GetZ(), 1);
    EXPECT_EQ(limit.GetN(), 0);
    EXPECT_EQ(runState(), 3);
}

TEST_F(RangeDialogsTest, SetUpShowsTheProposalAndTheCalculation)
{
    caches().batchLastZ = 12;
    kind = 1;
    test::WhenModalShows([this](QWidget* modal) {
        auto& dlg = *static_cast<TLastZDlg*>(modal);
        EXPECT_EQ(dlg.windowTitle(), "Choose a range to calculate");
        EXPECT_EQ(CellText(&dlg, RangeDialog::kCalculation), "Fusion -> Residual");
        EXPECT_EQ(CellText(&dlg, RangeDialog::kZ), "12");
        EXPECT_EQ(dlg.Mode(), 1);
        EXPECT_FALSE(FindControl<QLineEdit>(&dlg, RangeDialog::kZ)->isReadOnly());
        EXPECT_EQ(CellText(&dlg, TLastZDlg::kNucleusName), Celement(20, 25, 20, 0).Name());
        EXPECT_TRUE(dlg.control(TLastZDlg::kInputValue)->isEnabled());
        // "All nuclei" makes the Z cell read-only.
        test::ClickButtonBox(dlg.control<QAbstractButton>(RangeDialog::kAllNuclei));
        EXPECT_EQ(dlg.Mode(), 0);
        EXPECT_TRUE(FindControl<QLineEdit>(&dlg, RangeDialog::kZ)->isReadOnly());
        const QImage shot = test::Screenshot(dlg, "range-dialog-evaporation");
        const QColor background = dlg.palette().color(QPalette::Window);
        for (const int id : {RangeDialog::kCalculation, RangeDialog::kCalculate, int(IDCANCEL)}) {
            QWidget* w = dlg.control(id);
            EXPECT_GT(test::InkIn(shot, QRect(w->mapTo(&dlg, QPoint(0, 0)), w->size()), background), 20) << id;
        }
        dlg.reject();
    });
    TLastZDlg dlg(nullptr, state(), Celement(20, 25, 20, 0), kind, lastZ);
    EXPECT_EQ(dlg.Execute(), IDCANCEL);
    EXPECT_EQ(caches().batchLastZ, 12);   // remembered as proposed
}

TEST_F(RangeDialogsTest, CalculateTakesTheTypedZAndEndsTheSweepsQuestion)
{
    runState() = 2;
    EXPECT_EQ(askCalcium([](TLastZDlg& dlg) {
                  typeInto(dlg, RangeDialog::kZ, "14");
                  test::click(dlg, RangeDialog::kCalculate);
              }),
              IDOK);
    EXPECT_EQ(lastZ, 14);
    EXPECT_EQ(caches().batchLastZ, 14);
    EXPECT_EQ(runState(), 3);
    EXPECT_FALSE(stop());
}

TEST_F(RangeDialogsTest, AnIllegalZKeepsTheDialogOpenAndTheTimerWaitsForTheBox)
{
    SlowBoxes boxes;
    ScopedUserHooks slow(boxes);
    runState() = 2;
    EXPECT_EQ(askCalcium([&boxes](TLastZDlg& dlg) {
                  boxes.beneath = &dlg;
                  typeInto(dlg, RangeDialog::kZ, "21");   // above the projectile's 20
                  test::click(dlg, RangeDialog::kCalculate);
                  // The box stood six periods: the dialog is still there and its timer runs again.
                  EXPECT_TRUE(dlg.isVisible());
                  EXPECT_TRUE(dlg.windowTimerActive(RangeDialog::kTimer));
              }),
              IDOK);
    ASSERT_EQ(boxes.messages.size(), 1u);
    EXPECT_EQ(boxes.messages[0].caption, "Error!");
    EXPECT_EQ(boxes.messages[0].text, "Illegal value has been input!");
    EXPECT_TRUE(boxes.openWhenClosed);
    EXPECT_EQ(lastZ, 1);   // the timer chose "All nuclei" afterwards
}

TEST_F(RangeDialogsTest, CancelAsksTheRunToBreak)
{
    struct Row { int before, after; };
    for (const Row row : {Row{2, 0}, Row{1, 1}}) {
        SCOPED_TRACE(row.before);
        runState() = row.before;
        stop() = false;
        EXPECT_EQ(askCalcium([](TLastZDlg& dlg) { test::click(dlg, IDCANCEL); }), IDCANCEL);
        EXPECT_TRUE(stop());
        EXPECT_EQ(runState(), row.after);
    }
    // A break already requested cancels at once: the dialog is never shown.
    runState() = 2;
    TLastZDlg dlg(nullptr, state(), Celement(20, 25, 20, 0), kind, lastZ);
    EXPECT_EQ(dlg.Execute(), IDCANCEL);
    EXPECT_EQ(dlg.windowHandle(), nullptr);
    EXPECT_EQ(runState(), 0);
}

TEST_F(RangeDialogsTest, TypedCrossSectionIsStoredOrRefused)
{
    state().options.option.Mechanism_Reaction = 0;
    state().options.option.Display_CrossSection_FitFile = 0;
    runState() = 2;
    bool refusedStayedOpen = false;
    EXPECT_EQ(askCalcium([this, &refusedStayedOpen](TLastZDlg& dlg) {
                  typeInto(dlg, TLastZDlg::kCrossSection, "0");
                  test::click(dlg, TLastZDlg::kInputValue);
                  refusedStayedOpen = dlg.isVisible();
                  ASSERT_EQ(hooks.messages.size(), 1u);
                  EXPECT_EQ(hooks.messages[0].caption, "Attention!");
                  EXPECT_EQ(hooks.messages[0].text, "Cross section\n\rinput value\n\ris invalid");
                  typeInto(dlg, TLastZDlg::kCrossSection, "1.5e2");
                  test::click(dlg, TLastZDlg::kInputValue);
              }),
              IDOK);
    EXPECT_TRUE(refusedStayedOpen);
    EXPECT_EQ(kind, -1);
    EXPECT_DOUBLE_EQ(file().CrossSectionOf(Celement(20, 25, 20, 0), 0), 150.0);
    EXPECT_EQ(state().options.option.Display_CrossSection_FitFile, 1);
    EXPECT_TRUE(stop());
    EXPECT_EQ(runState(), 0);

    // While the values dialog is open, typing is left to it.
    state().options.calculators.CrossSectionValuesOpen = 1;
    stop() = false;
    askCalcium([](TLastZDlg& dlg) {
        EXPECT_FALSE(dlg.control(TLastZDlg::kInputValue)->isEnabled());
        EXPECT_FALSE(dlg.control(TLastZDlg::kCrossSection)->isEnabled());
        dlg.reject();
    });
}

TEST_F(RangeDialogsTest, EnterActsByTheCellThatHasTheFocus)
{
    // In the cross-section cell: "Input  value".
    EXPECT_EQ(askCalcium([](TLastZDlg& dlg) {
                  typeInto(dlg, TLastZDlg::kCrossSection, "2e1");
                  QTest::keyClick(dlg.control(TLastZDlg::kCrossSection), Qt::Key_Return);
              }),
              IDOK);
    EXPECT_EQ(kind, -1);
    EXPECT_TRUE(stop());   // the typed value asks the run to break: the next question would cancel at once
    // In the Z cell: "Calculate". On a button: nothing (the timer ends it with "All nuclei").
    stop() = false;
    kind = 0;
    EXPECT_EQ(askCalcium([](TLastZDlg& dlg) {
                  typeInto(dlg, RangeDialog::kZ, "9");
                  QTest::keyClick(dlg.control(RangeDialog::kZ), Qt::Key_Enter);
              }),
              IDOK);
    EXPECT_EQ(lastZ, 9);
    bool stayed = false;
    EXPECT_EQ(askCalcium([&stayed](TLastZDlg& dlg) {
                  typeInto(dlg, RangeDialog::kZ, "9");
                  dlg.control(IDCANCEL)->setFocus();
                  QTest::keyClick(dlg.control(IDCANCEL), Qt::Key_Return);
                  stayed = dlg.isVisible();
              }),
              IDOK);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(lastZ, 1);
    EXPECT_EQ(kind, 0);

    // The secondary-reaction dialog: Enter anywhere is "Calculate", with N of the left-most isotope in mode 2.
    runState() = 1;
    Celement limit(15, 16, 15, 0);
    test::WhenModalShows([](QWidget* modal) {
        auto& dlg = *static_cast<TLastZ_SR_Dlg*>(modal);
        EXPECT_EQ(CellText(&dlg, TLastZ_SR_Dlg::kN), "16");
        test::ClickButtonBox(dlg.control<QAbstractButton>(RangeDialog::kLeftMostIsotope));
        QTest::keyClick(&dlg, Qt::Key_Return);
    });
    TLastZ_SR_Dlg sr(nullptr, state(), limit);
    EXPECT_EQ(sr.Execute(), IDOK);
    EXPECT_EQ(limit.GetZ(), 15);
    EXPECT_EQ(limit.GetN(), 0);
}

TEST_F(RangeDialogsTest, UnattendedAndAnsweredRunsAreNotKeptWaiting)
{
    // Unattended: closes after 1 ms even with the full period otherwise.
    RangeDialog::SetAttendedPeriodForTests(0);
    caches().batchMode = true;
    {
        TLastZDlg dlg(nullptr, state(), Celement(20, 25, 20, 0), kind, lastZ);
        EXPECT_EQ(dlg.TimerPeriod_ms(), 1);
        EXPECT_EQ(dlg.Execute(), IDOK);
    }
    EXPECT_EQ(lastZ, 1);

    // The secondary reactions outside a sweep that asks: accepted at once, never shown.
    caches().batchMode = false;
    for (const int state : {0, 3}) {
        SCOPED_TRACE(state);
        runState() = state;
        Celement limit(50, 70, 50, 0);   // beyond the 48Ca projectile: held to its Z and N
        TLastZ_SR_Dlg sr(nullptr, this->state(), limit);
        EXPECT_EQ(sr.Execute(), IDOK);
        EXPECT_EQ(sr.windowHandle(), nullptr);   // never shown
        EXPECT_EQ(limit.GetZ(), 20);
        EXPECT_EQ(limit.GetN(), 28);
        EXPECT_EQ(runState(), state);
    }
}

// A plot sweep (run state 2) over calcium isotopes through the program's hooks: the question is asked by the
// dialog once, the answer holds for the next nucleus.
TEST_F(RangeDialogsTest, ASweepAsksOnceThroughTheProgramsHooks)
{
    DialogRegistry registry;
    RegisterRangeDialogs(registry);
    QtUserHooks qtHooks;
    int asked = 0;
    qtHooks.evaporationRange = [&](const EvaporationRangeFragment& fragment, int& kindAsked, int& lowest) {
        ++asked;
        return AskEvaporationRangeByDialog(registry, state(), nullptr, fragment, kindAsked, lowest);
    };
    ScopedUserHooks program(qtHooks);

    // 48Ca on 9Be at 140 MeV/u, abrasion-ablation in the fast mode.
    Session& s = state();
    Cproj& beam = *s.lineSetup.projectile;
    Compound target(LayerDefaults{}, 4, 1000.0, 0);
    target.SetIngredientName(0, "9Be", true);
    Fireball fireball(FireballParametersFromOptions(s.options.values));
    ReactionCaches caches;
    bool aborted = false;
    CrossSectionBranchContext c;
    ReactionPartners partners;
    partners.beam = &beam;
    partners.target = &target;
    partners.targetNucleus = Celement(4, 5, 4, 0);
    c.options = &s.options;
    c.nuclear = &s.nuclear;
    c.caches = &caches;
    c.partners = partners;
    c.targetThickness_mgcm2 = 1000.0;
    c.prefragments = &fireball;
    c.crossSectionFile = &file();
    c.massTableCode = s.nuclear.mass ? s.nuclear.mass->Code() : -1;
    c.windowControl = EvaporationRunControl{false, &aborted};
    c.hasWindow = true;
    c.range = &s.calculation.abrasionRange;
    s.options.option.Mechanism_Reaction = 0;
    s.options.values.AA_fast = 1;
    runState() = 2;

    test::WhenModalShows([](QWidget* modal) {
        typeInto(*modal, RangeDialog::kZ, "19");
        test::click(*modal, RangeDialog::kCalculate);
    });
    EXPECT_GT(AbrasionAblationCrossSection(c, 47, 20, 48, 20, 9, 4), 1.0);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(runState(), 3);
    ASSERT_NE(caches.evaporationManagers[0], nullptr);
    EXPECT_EQ(caches.evaporationManagers[0]->lowestZ, 19);
    // The next nucleus of the sweep needs a new run: it is not asked again.
    caches.evaporationManagers[0].reset();
    EXPECT_GT(AbrasionAblationCrossSection(c, 46, 20, 48, 20, 9, 4), 0.0);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(aborted);
}
