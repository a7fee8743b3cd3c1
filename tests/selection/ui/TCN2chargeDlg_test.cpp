// The optimum-charge-states dialog and the optimal-target search's result dialog as the user meets them:
// calculating, accepting into the line, the charge-state option being switched on, the results dialog's
// timer and its question, and a screenshot of each.
#include "beamline/line_in_force.h"
#include "selection/ui/TCN2chargeDlg.h"

#include "base/missing_value.h"
#include "beamline/BLOCK_Compound.h"
#include "beamline/BLOCK_Stripper.h"
#include "beamline/CalcBlock.h"
#include "fake_charge_search.h"
#include "nucdata/Cproj.h"
#include "nucleus_dialog_fixture.h"
#include "platform/ui/controls.h"
#include "selection/charge_state_optimisation.h"
#include "selection/ui/TOptChargeShowResultsDlg.h"
#include "session/global_state.h"
#include "support/screenshot.h"
#include "transport/CalculatedFragmentStore.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QtTest/QTest>

#include <string>
#include <vector>

using namespace zefo;
using test::NucleusDialogTest;
using test::click;

namespace {

using Lines = std::vector<std::string>;

Lines listLines(const QWidget& dlg, int id)
{
    Lines lines;
    if (auto* list = FindControl<QComboBox>(&dlg, id))
        for (int i = 0; i < list->count(); ++i)
            lines.push_back(list->itemText(i).toStdString());
    return lines;
}

std::string labelText(const QWidget& dlg, int id)
{
    auto* label = FindControl<QLabel>(&dlg, id);
    return label ? label->text().toStdString() : "<none>";
}

bool controlEnabled(const QWidget& dlg, int id)
{
    QWidget* w = FindControl(&dlg, id);
    return w && w->isEnabled();
}

// The fixture's line behind the stripper: D1, a silicon foil, D2; fragments 12C with the fake services'
// fractions and the peaked rates (best 5+ at D1, 4+ at D2).
class ChargeDialogTest : public NucleusDialogTest {
protected:
    ChargeDialogTest()
    {
        line().StripperBlock()->Material().SetThickness(50.0, 1);
        d1 = addDipole(0);
        auto* foil = static_cast<BLOCK_Compound*>(CreateBlock(blockkind::kMaterial, nullptr, line().tail()));
        foil->Material().SetThickness(20.0, 1);
        d2 = addDipole(0);
        state().lineSetup.calcBlock->LineChanged();
        ResizeChargeStateArrays();
        services.rate = test::peakedRate;
    }

    TCN2chargeDlg::ChargeSearch fakeSearch()
    {
        return [this](Creglage& f) { return OptimizeChargeStates(f, services, hooks, false); };
    }

    test::FakeServices services{state()};
    BLOCK_Optic* d1 = nullptr;   // owned by the line
    BLOCK_Optic* d2 = nullptr;
};

TEST_F(ChargeDialogTest, CalculateThenAcceptSetsTheLineToTheOptimum)
{
    state().options.option.Display_ChargeState = 0;
    Creglage fragment(state().options.option, 6, 6, 6);
    fragment.SizeChargeStates();
    TCN2chargeDlg dlg(nullptr, state(), fragment, nullptr, 0, nullptr);
    dlg.SetSearch(fakeSearch());
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), "Optimum charge state combination");
    EXPECT_TRUE(controlEnabled(dlg, TCN2chargeDlg::kCalculateButton));
    EXPECT_FALSE(controlEnabled(dlg, IDOK));
    EXPECT_FALSE(controlEnabled(dlg, TCN2chargeDlg::kOptimumList));
    EXPECT_EQ(labelText(dlg, TCN2chargeDlg::kCurrentText), "6+ 6+ ");
    EXPECT_EQ(labelText(dlg, TCN2chargeDlg::kOptimumText), " ");

    click(dlg, TCN2chargeDlg::kCalculateButton);
    ASSERT_TRUE(dlg.calculated());
    EXPECT_FALSE(controlEnabled(dlg, TCN2chargeDlg::kCalculateButton));
    EXPECT_TRUE(controlEnabled(dlg, IDOK));
    EXPECT_EQ(listLines(dlg, TCN2chargeDlg::kOptimumList), (Lines{"5+   D1", "4+   D2"}));
    EXPECT_EQ(labelText(dlg, TCN2chargeDlg::kOptimumText), "5+ 4+ ");
    EXPECT_EQ(labelText(dlg, TCN2chargeDlg::kCurrentText), "6+ 6+ ");   // nothing applied yet
    EXPECT_EQ(d1->GetChargeState(), 0);
    EXPECT_TRUE(main.log.empty());

    click(dlg, IDOK);
    EXPECT_TRUE(dlg.isVisible());   // the dialog stays open
    EXPECT_EQ(d1->GetChargeState(), 1);
    EXPECT_EQ(d2->GetChargeState(), 2);
    EXPECT_EQ(state().options.option.blockChargeOffsets, (std::vector<int>{1, 2}));
    EXPECT_EQ(state().options.option.Display_ChargeState, 1);
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_EQ(hooks.messages[0].caption, "Option is changed!");
    EXPECT_EQ(hooks.messages[0].text, "Charge state option has been turned on!");
    EXPECT_EQ(main.log, std::vector<int>{kCmSynchroniseState});
    EXPECT_EQ(labelText(dlg, TCN2chargeDlg::kCurrentText), "5+ 4+ ");
    EXPECT_EQ(listLines(dlg, TCN2Dlg::kChargeList), (Lines{"5+   D1", "4+   D2"}));
    EXPECT_FALSE(controlEnabled(dlg, IDOK));
    dlg.reject();
}

TEST_F(ChargeDialogTest, ANewNucleusNeedsANewCalculation)
{
    Creglage fragment(state().options.option, 6, 6, 6);
    fragment.SizeChargeStates();
    TCN2chargeDlg dlg(nullptr, state(), fragment, nullptr, 0, nullptr);
    dlg.SetSearch(fakeSearch());
    dlg.show();
    click(dlg, TCN2chargeDlg::kCalculateButton);
    ASSERT_TRUE(dlg.calculated());
    test::typeOver(dlg, 530, "13");   // 13C
    EXPECT_FALSE(dlg.calculated());
    EXPECT_TRUE(controlEnabled(dlg, TCN2chargeDlg::kCalculateButton));
    EXPECT_FALSE(controlEnabled(dlg, IDOK));
    EXPECT_TRUE(listLines(dlg, TCN2chargeDlg::kOptimumList).empty());
    EXPECT_EQ(labelText(dlg, TCN2chargeDlg::kOptimumText), " ");
    // Accept does nothing until calculated.
    dlg.accept();
    EXPECT_TRUE(main.log.empty());
    dlg.reject();
}

TEST_F(ChargeDialogTest, EscShowsTheBestSoFarAndChangesNothingBeforeAccept)
{
    // ESC at the third leaf: 6+ / 6+ (91 pps) and 6+ / 5+ (97 pps) were tried.
    hooks.escapeAtPoll = 3;
    Creglage fragment(state().options.option, 6, 6, 6);
    fragment.SizeChargeStates();
    TCN2chargeDlg dlg(nullptr, state(), fragment, nullptr, 0, nullptr);
    dlg.SetSearch(fakeSearch());
    dlg.show();
    click(dlg, TCN2chargeDlg::kCalculateButton);
    ASSERT_TRUE(dlg.calculated());
    EXPECT_EQ(labelText(dlg, TCN2chargeDlg::kOptimumText), "6+ 5+ ");
    EXPECT_FALSE(state().calculation.StopFlag);
    EXPECT_EQ(d2->GetChargeState(), 0);
    EXPECT_TRUE(main.log.empty());
    click(dlg, IDOK);
    EXPECT_EQ(d2->GetChargeState(), 1);
    dlg.reject();
}

TEST_F(ChargeDialogTest, NoRateStaysUncalculated)
{
    services.rate = [](const Ccalc&) { return 0.0; };
    Creglage fragment(state().options.option, 6, 6, 6);
    fragment.SizeChargeStates();
    TCN2chargeDlg dlg(nullptr, state(), fragment, nullptr, 0, nullptr);
    dlg.SetSearch(fakeSearch());
    dlg.show();
    click(dlg, TCN2chargeDlg::kCalculateButton);
    EXPECT_FALSE(dlg.calculated());
    EXPECT_TRUE(controlEnabled(dlg, TCN2chargeDlg::kCalculateButton));
    dlg.reject();
}

TEST_F(ChargeDialogTest, Screenshot)
{
    Creglage fragment(state().options.option, 6, 6, 6);
    fragment.SizeChargeStates();
    TCN2chargeDlg dlg(nullptr, state(), fragment, nullptr, 0, nullptr);
    dlg.SetSearch(fakeSearch());
    dlg.show();
    click(dlg, TCN2chargeDlg::kCalculateButton);
    const QImage shot = test::Screenshot(dlg, "optimum-charge-states");
    ASSERT_FALSE(shot.isNull());
    const QColor background = dlg.palette().color(QPalette::Window);
    const auto areaOf = [&](int id) {
        QWidget* w = dlg.control(id);
        return QRect(w->mapTo(&dlg, QPoint(0, 0)), w->size());
    };
    for (const int id : {int(TCN2chargeDlg::kCurrentText), int(TCN2chargeDlg::kOptimumText),
                         int(TCN2chargeDlg::kOptimumList), int(TCN2chargeDlg::kCalculateButton), int(IDOK)}) {
        SCOPED_TRACE(id);
        const QRect area = areaOf(id);
        EXPECT_TRUE(dlg.rect().contains(area));
        EXPECT_GT(test::InkIn(shot, area.adjusted(2, 2, -2, -2), background), 30);
    }
    EXPECT_FALSE(areaOf(TCN2chargeDlg::kCurrentText).intersects(areaOf(TCN2chargeDlg::kOptimumText)));
    EXPECT_FALSE(areaOf(TCN2chargeDlg::kOptimumList).intersects(areaOf(TCN2Dlg::kChargeList)));
    dlg.reject();
}

// The results dialog on the line's combination (6+ 6+) and the search's optimum.
class ResultsDialogTest : public ChargeDialogTest {
protected:
    ResultsDialogTest()
    {
        current.SizeChargeStates();
        optimum.SizeChargeStates();
        optimum.SetChargeState(0, 5);
        optimum.SetChargeState(1, 4);
    }
    Creglage current{state().options.option, 6, 6, 6};
    Creglage optimum{state().options.option, 6, 6, 6};
    int result = 0;
};

TEST_F(ResultsDialogTest, EqualCombinationsHaveNothingToAccept)
{
    optimum.Assign(current);
    TOptChargeShowResultsDlg dlg(nullptr, state(), current, optimum, &result, 3.2e4, 150.0);
    dlg.show();
    EXPECT_TRUE(dlg.accepted());
    EXPECT_FALSE(controlEnabled(dlg, TOptChargeShowResultsDlg::kAcceptButton));
    EXPECT_EQ(labelText(dlg, TOptChargeShowResultsDlg::kRateText), "3.20e+04");
    EXPECT_EQ(labelText(dlg, TOptChargeShowResultsDlg::kThicknessText), "1.50e+02");
    EXPECT_EQ(listLines(dlg, TOptChargeShowResultsDlg::kCurrentList), (Lines{"6+   D1", "6+   D2"}));
    EXPECT_EQ(dlg.timerPeriod(), 5000);
    dlg.reject();
    EXPECT_EQ(result, TOptChargeShowResultsDlg::kResultQuit);
}

TEST_F(ResultsDialogTest, AutomaticUseAcceptsAndAsksForARepeatAfter50ms)
{
    result = kMissingValue;
    TOptChargeShowResultsDlg dlg(nullptr, state(), current, optimum, &result, 1.0, 1.0);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(dlg.timerPeriod(), 50);
    QElapsedTimer clock;
    clock.start();
    const int answer = dlg.Execute();
    EXPECT_GE(clock.elapsed(), 40);   // it waited for its timer (Qt's coarse timers may fire 5 % early)
    EXPECT_EQ(answer, IDOK);
    EXPECT_EQ(result, TOptChargeShowResultsDlg::kResultRepeat);
    EXPECT_TRUE(current.SameChargeStates(state().lineSetup.projectile.get(), optimum));
    EXPECT_EQ(d1->GetChargeState(), 1);
    EXPECT_EQ(d1->GetSavedChargeState(), 1);   // what a running optimisation now puts back
    EXPECT_EQ(d2->GetChargeState(), 2);
    EXPECT_EQ(main.log, std::vector<int>{kCmSynchroniseState});
}

TEST_F(ResultsDialogTest, DecliningToTurnChargeStatesOnChangesNothing)
{
    state().options.option.Display_ChargeState = 0;
    const std::vector<int> electrons = state().options.option.blockChargeOffsets;
    struct Row {
        const char* what;
        int answer;
        int result;
        int d1ZmQ;
        int option;
    };
    const Row rows[] = {{"No", IDNO, 0, 0, 0}, {"Yes", IDYES, 1, 1, 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        hooks.messages.clear();
        hooks.answers = {row.answer};
        result = 0;
        Creglage now = current;
        TOptChargeShowResultsDlg dlg(nullptr, state(), now, optimum, &result, 1.0, 1.0);
        dlg.show();
        click(dlg, TOptChargeShowResultsDlg::kAcceptButton);
        ASSERT_EQ(hooks.messages.size(), 1u);
        EXPECT_EQ(hooks.messages[0].caption, "Turn on ?!");
        EXPECT_EQ(hooks.messages[0].text, "The Charge State option is not turned on!\n\rDo you want to turn that on?");
        EXPECT_EQ(result, row.result);
        EXPECT_EQ(d1->GetChargeState(), row.d1ZmQ);
        EXPECT_EQ(state().options.option.Display_ChargeState, row.option);
        EXPECT_TRUE(dlg.isVisible());   // Accept alone keeps the dialog open
        if (row.answer == IDNO) {
            EXPECT_TRUE(now.SameChargeStates(state().lineSetup.projectile.get(), current));
            EXPECT_EQ(state().options.option.blockChargeOffsets, electrons);
            EXPECT_TRUE(main.log.empty());
        }
        dlg.reject();
    }
}

TEST_F(ResultsDialogTest, Screenshot)
{
    TOptChargeShowResultsDlg dlg(nullptr, state(), current, optimum, &result, 3.2e4, 150.0);
    dlg.show();
    const QImage shot = test::Screenshot(dlg, "optimum-charge-states-results");
    ASSERT_FALSE(shot.isNull());
    const QColor background = dlg.palette().color(QPalette::Window);
    for (const int id : {TOptChargeShowResultsDlg::kReactionText, TOptChargeShowResultsDlg::kRateText,
                         TOptChargeShowResultsDlg::kCurrentText, TOptChargeShowResultsDlg::kOptimumText,
                         TOptChargeShowResultsDlg::kOptimumList, TOptChargeShowResultsDlg::kAcceptButton}) {
        SCOPED_TRACE(id);
        QWidget* w = dlg.control(id);
        const QRect area(w->mapTo(&dlg, QPoint(0, 0)), w->size());
        EXPECT_TRUE(dlg.rect().contains(area));
        EXPECT_GT(test::InkIn(shot, area.adjusted(2, 2, -2, -2), background), 30);
    }
    dlg.reject();
}

} // namespace
