// The target-angle calculator opened through the registry and typed into, and the charge-state statistics
// window on a run's counters, both driven by their control ids.
#include "beamline/BeamLine.h"
#include "beamline/LineSetup.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/controls.h"
#include "platform/user_hooks.h"
#include "session/Session.h"
#include "support/installed_session.h"
#include "support/sample_document.h"
#include "support/screenshot.h"
#include "transport/ChargeStateOptimization.h"
#include "utilities/charge_state_stats.h"
#include "utilities/ui/TShowChStOptimDlg.h"
#include "utilities/ui/T_AOZ_DLG.h"
#include "utilities/ui/utility_registrations.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>

using namespace zefo;

namespace {

// Selecting the old text first lets the keys replace it instead of adding to it. The keys arrive
// one at a time, so the dialog reacts to every partial text on the way. A missing control ends
// this helper only; the calling test runs on.
void Type(QWidget* dlg, int id, const char* text)
{
    auto* edit = FindControl<QLineEdit>(dlg, id);
    ASSERT_NE(edit, nullptr) << id;
    edit->selectAll();
    QTest::keyClicks(edit, QString::fromLatin1(text));
}

} // namespace

TEST(T_AOZ_DLG, OpensOnTheLinesRigidityAndRecalculatesAsTyped)
{
    test::InstalledSession installed;
    Session& session = installed.state();
    ScriptedUserHooks hooks;
    ScopedUserHooks scoped(hooks);
    ASSERT_TRUE(test::ReadSampleDocument(session));
    const double lineBrho = session.lineSetup.line->FirstBlockRigidity();

    DialogRegistry registry;
    RegisterUtilityDialogs(registry);
    std::string title, startBrho;
    struct Seen { std::string dp2Angle, dp2Field, dp2Current, m22Field, m22Current; };
    Seen typed, straight;
    bool stillOpen = false;
    std::string badAngle;
    bool recalcEnabled = true;
    // Open() below blocks while the dialog runs, so this work is queued beforehand and executes
    // inside the modal loop. What it reads goes into the locals above, which are compared after
    // the dialog has closed.
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        title = dlg->windowTitle().toStdString();
        startBrho = CellText(dlg, T_AOZ_DLG::kBrho);
        // With a rigidity of 1 the fields can be read as multiples of Brho. The expected pairs
        // keep one ratio: 33.950 / 5.658 and 30.000 / 5.000 are both about 6.
        Type(dlg, T_AOZ_DLG::kBrho, "1");
        Type(dlg, T_AOZ_DLG::kTheta, "10");
        typed = {CellText(dlg, T_AOZ_DLG::kDp2Angle), CellText(dlg, T_AOZ_DLG::kDp2Field),
                 CellText(dlg, T_AOZ_DLG::kDp2Current), CellText(dlg, T_AOZ_DLG::kM22Field),
                 CellText(dlg, T_AOZ_DLG::kM22Current)};
        // Two points are no number: nothing is computed from them and "=" waits.
        Type(dlg, T_AOZ_DLG::kTheta, "1.2.");
        badAngle = CellText(dlg, T_AOZ_DLG::kDp2Angle);
        recalcEnabled = FindControl<QWidget>(dlg, IDOK)->isEnabled();
        // A valid angle has to be back before the "=" click below, because click() on a disabled
        // button does nothing in Qt.
        Type(dlg, T_AOZ_DLG::kTheta, "0");
        straight = {CellText(dlg, T_AOZ_DLG::kDp2Angle), CellText(dlg, T_AOZ_DLG::kDp2Field), "", "", ""};
        FindControl<QAbstractButton>(dlg, IDOK)->click();   // recalculates, does not close
        stillOpen = dlg->isVisible();
        test::Screenshot(*dlg, "angle-on-target");
        // Cancel is what ends the modal loop; its id comes back as the result of Open().
        FindControl<QAbstractButton>(dlg, IDCANCEL)->click();
    });
    EXPECT_EQ(registry.Open(T_AOZ_DLG::kResource, {nullptr, session}), IDCANCEL);

    EXPECT_EQ(title, "Calculation of angle on the ZEFO3 target");
    // The cell holds rounded text, so the rigidity is compared within a tolerance and not exactly.
    EXPECT_NEAR(std::stod(startBrho), lineBrho, 1e-4);
    EXPECT_EQ(typed.dp2Angle, "33.950");
    EXPECT_EQ(typed.dp2Field, "5.658");
    EXPECT_EQ(typed.dp2Current, "291.1");
    EXPECT_EQ(typed.m22Field, "6.308");
    EXPECT_EQ(typed.m22Current, "195.22");
    EXPECT_EQ(badAngle, "---");
    EXPECT_FALSE(recalcEnabled);
    EXPECT_EQ(straight.dp2Angle, "30.000");
    EXPECT_EQ(straight.dp2Field, "5.000");   // 5 x Brho
    EXPECT_TRUE(stillOpen);
}

TEST(TShowChStOptimDlg, ShowsCountsAndShares)
{
    struct Case {
        int all, good, zero, last;
        const char *removed, *goodPct, *removedPct;
    };
    // Removed is what is left of all after good, zero and last: 200 - 50 - 100 - 10 = 40, which is
    // 20 percent of 200, while good is 50 / 200 = 25 percent. In the second row 0 - 2 - 1 - 0 =
    // -3, and dividing by 1 instead of 0 gives 200 and -300 percent.
    const Case cases[] = {
        {200, 50, 100, 10, "40", "25", "20"},
        {0, 2, 1, 0, "-3", "200", "-300"},   // N all below 2: the counts over 1; N removed may be negative
    };
    for (const Case& c : cases) {
        ChargeStateOptimization run(0, 2);
        run.combinations = c.all;
        run.transmitted = c.good;
        run.skipped = c.zero;
        run.lost = c.last;
        TShowChStOptimDlg dlg(nullptr, ChargeStateStatsOf(run), "40Ar18+");
        dlg.show();
        EXPECT_EQ(dlg.windowTitle().toStdString(), "Charge state optimization statistics");
        EXPECT_EQ(CellText(&dlg, TShowChStOptimDlg::kAll), std::to_string(c.all));
        EXPECT_EQ(CellText(&dlg, TShowChStOptimDlg::kRemoved), c.removed);
        EXPECT_EQ(CellText(&dlg, TShowChStOptimDlg::kGoodPercent), c.goodPct);
        EXPECT_EQ(CellText(&dlg, TShowChStOptimDlg::kRemovedPercent), c.removedPct);
        EXPECT_EQ(CellText(&dlg, TShowChStOptimDlg::kFragment), "40Ar18+");
        const QImage shot = test::Screenshot(dlg, "charge-state-statistics");
        // The two-pixel inset keeps the cell's frame from counting as ink. The background colour
        // is sampled at the top middle of the cell, clear of the digits. geometry() is relative to
        // the parent widget, so it fits the shot as long as the cell sits directly in the dialog.
        const QRect cell = FindControl(&dlg, TShowChStOptimDlg::kAll)->geometry();
        EXPECT_GT(test::InkIn(shot, cell.adjusted(2, 2, -2, -2), shot.pixelColor(cell.center().x(), cell.top() + 2)),
                  5)
            << "the count is drawn in its cell";
        dlg.close();
    }
}
