// The mode question of the debug distributions: the fission view only for the mechanisms that make
// fission fragments or two-body products, the fission view with the previous class refused, the extra
// plots' box hidden for the fission mechanisms with its flag kept, stored values out of range, Quit.
#include "resultplots/ui/TDebugPlotDlg.h"

#include "options/debug_plot_mode.h"
#include "platform/ui/controls.h"
#include "platform/user_hooks.h"
#include "support/screenshot.h"
#include "support/ui_test_support.h"

#include <QAbstractButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace zefo;
using Debug = TDebugPlotDlg;

namespace {

void clickDebug(Debug& dialog, int id) { test::ClickButtonBox(dialog.control<QAbstractButton>(id)); }

constexpr int kProjectileFragmentation = 0, kFusionResidues = 1, kCoulombFission = 3, kTwoBody = 7, kIsol = 8;

} // namespace

TEST(TDebugPlotDlg, OpeningDependsOnTheMechanismAndTheStoredChoice)
{
    struct Row {
        const char* what;
        int mechanism;
        DebugPlotMode stored;
        int checkedAbscissa, checkedClass;
        bool fissionEnabled, generateShown, generateChecked;
    };
    const Row rows[] = {
        {"fragmentation: no fission view, a stored 6 opens on P", kProjectileFragmentation, {6, 0, 1},
         Debug::kMomentum, Debug::kCurrent, false, true, true},
        {"fusion residues: the same", kFusionResidues, {6, 1, 0}, Debug::kMomentum, Debug::kPrevious, false, true,
         false},
        {"ISOL, past the fission mechanisms", kIsol, {3, 0, 1}, Debug::kYSpace, Debug::kCurrent, false, true, true},
        {"Coulomb fission keeps the fission view", kCoulombFission, {6, 0, 1}, Debug::kFission, Debug::kCurrent, true,
         false, false},
        {"two-body reaction, previous class", kTwoBody, {2, 1, 0}, Debug::kXSpace, Debug::kPrevious, true, false, false},
        {"out of range: the nearest ends", kProjectileFragmentation, {-4, 9, 1}, Debug::kMomentum, Debug::kPrevious,
         false, true, true},
        {"past the fission view with a fission mechanism", kCoulombFission, {40, -2, 1}, Debug::kFission, Debug::kCurrent,
         true, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        DebugPlotMode mode = row.stored;
        Debug dialog(nullptr, mode, row.mechanism);
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), "Debug plot mode");
        EXPECT_TRUE(IsChecked(&dialog, row.checkedAbscissa));
        EXPECT_TRUE(IsChecked(&dialog, row.checkedClass));
        EXPECT_EQ(dialog.control(Debug::kFission)->isEnabled(), row.fissionEnabled);
        EXPECT_EQ(dialog.control(Debug::kGenerate)->isVisible(), row.generateShown);
        if (row.generateShown) {
            EXPECT_EQ(IsChecked(&dialog, Debug::kGenerate), row.generateChecked);
        }
        dialog.reject();
    }
}

TEST(TDebugPlotDlg, OkStoresTheChoiceAndTheGenerateFlagOnlyWithoutFission)
{
    struct Row {
        const char* what;
        int mechanism;
        int abscissa, d4Class;   // radios clicked
        bool toggleGenerate;     // clicked when shown
        DebugPlotMode expected;
    };
    const Row rows[] = {
        {"E, current, extra plots off", kProjectileFragmentation, Debug::kEnergy, Debug::kCurrent, true, {1, 0, 0}},
        {"Y angle, previous, extra plots on", kProjectileFragmentation, Debug::kYAngle, Debug::kPrevious, false, {5, 1, 1}},
        {"fission mechanism: the hidden flag stays", kCoulombFission, Debug::kXAngle, Debug::kPrevious, false, {4, 1, 1}},
        {"fission view, current", kTwoBody, Debug::kFission, Debug::kCurrent, false, {6, 0, 1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        DebugPlotMode mode{0, 0, 1};
        Debug dialog(nullptr, mode, row.mechanism);
        dialog.show();
        clickDebug(dialog, row.abscissa);
        clickDebug(dialog, row.d4Class);
        if (row.toggleGenerate)
            clickDebug(dialog, Debug::kGenerate);
        QTest::mouseClick(dialog.control(IDOK), Qt::LeftButton);
        EXPECT_EQ(dialog.result(), IDOK);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(mode, row.expected);
    }
}

TEST(TDebugPlotDlg, FissionWithThePreviousClassCannotBeConfirmed)
{
    DebugPlotMode mode{0, 0, 1};
    Debug dialog(nullptr, mode, kCoulombFission);
    dialog.show();
    clickDebug(dialog, Debug::kFission);
    clickDebug(dialog, Debug::kPrevious);
    QTest::mouseClick(dialog.control(IDOK), Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), 0);
    // The choice as it stands is kept for the next opening.
    EXPECT_EQ(mode, (DebugPlotMode{6, 1, 1}));

    clickDebug(dialog, Debug::kCurrent);
    QTest::mouseClick(dialog.control(IDOK), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), IDOK);
    EXPECT_EQ(mode, (DebugPlotMode{6, 0, 1}));
}

TEST(TDebugPlotDlg, QuitStoresNothingAndTheWindowIsDrawn)
{
    DebugPlotMode mode{2, 1, 0};
    Debug dialog(nullptr, mode, kProjectileFragmentation);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const QImage shot = test::Screenshot(dialog, "debug-plot-mode");
    const QColor background = dialog.palette().color(QPalette::Window);
    for (const int id : {Debug::kMomentum, Debug::kFission, Debug::kPrevious, Debug::kGenerate}) {
        QWidget* c = dialog.control(id);
        const QRect area(c->mapTo(&dialog, QPoint(0, 0)), c->size());
        EXPECT_GT(test::InkIn(shot, area, background), 20) << id;
    }
    clickDebug(dialog, Debug::kEnergy);
    clickDebug(dialog, Debug::kCurrent);
    clickDebug(dialog, Debug::kGenerate);
    QTest::mouseClick(dialog.control(IDCANCEL), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), IDCANCEL);
    EXPECT_EQ(mode, (DebugPlotMode{2, 1, 0}));
}
