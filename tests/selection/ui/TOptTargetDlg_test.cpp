// The target-optimisation options as the user sets them: the number of points within 4..2000 (refused
// outside with the dialog kept open and nothing stored), the search mode, the smoothing, "Make default",
// and a mode of no radio that stays as it was. Grabbed once to show it is laid out.
#include "selection/ui/TOptTargetDlg.h"

#include "base/installed.h"
#include "options/Options.h"
#include "platform/ui/controls.h"
#include "platform/user_hooks.h"
#include "support/screenshot.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace zefo;
using zefo::test::InkIn;
using zefo::test::Screenshot;

namespace {

struct OptTargetDialogTest : ::testing::Test {
    Options options;
    ScopedInstall<Options> installed{options};
    ScriptedUserHooks hooks;
    ScopedUserHooks hooked{hooks};

    void typePoints(TOptTargetDlg& dialog, const char* text)
    {
        auto* cell = dialog.control<QLineEdit>(TOptTargetDlg::kPoints);
        cell->setFocus();
        cell->selectAll();
        QTest::keyClicks(cell, text);
    }
    // At the left end, where a check box's indicator is (a wide box takes no click beyond its text).
    void click(TOptTargetDlg& dialog, int id)
    {
        QWidget* w = dialog.control(id);
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(8, w->height() / 2));
    }
};

} // namespace

TEST_F(OptTargetDialogTest, PointsAreTakenOnlyFromFourToTwoThousand)
{
    struct Row {
        const char* typed;
        bool accepted;
    };
    for (const Row row : {Row{"4", true}, Row{"2000", true}, Row{"3", false}, Row{"2001", false}}) {
        SCOPED_TRACE(row.typed);
        options.values.TargetOptimization_NPforOptimalTargetPlot = 32;
        options.option.TargetOptimization_Mode = 2;
        hooks.messages.clear();
        TOptTargetDlg dialog(nullptr, options);
        dialog.show();
        EXPECT_EQ(CellText(&dialog, TOptTargetDlg::kPoints), "32");
        EXPECT_TRUE(IsChecked(&dialog, TOptTargetDlg::kFirstMode + 2));
        typePoints(dialog, row.typed);
        click(dialog, TOptTargetDlg::kFirstMode + 3);
        click(dialog, IDOK);
        EXPECT_EQ(dialog.isVisible(), !row.accepted);
        EXPECT_EQ(hooks.messages.size(), row.accepted ? 0u : 1u);
        EXPECT_EQ(options.values.TargetOptimization_NPforOptimalTargetPlot, row.accepted ? std::atoi(row.typed) : 32);
        EXPECT_EQ(options.option.TargetOptimization_Mode, row.accepted ? 3 : 2);
        if (!row.accepted)
            dialog.reject();
    }
}

TEST_F(OptTargetDialogTest, SmoothingAndMakeDefaultOnOkOnly)
{
    for (const int button : {IDCANCEL, IDOK}) {
        SCOPED_TRACE(button);
        options.option.TargetOptimization_Spline_for_Optimal_Target_plot = 0;
        options.OptionGroupMask = 0;
        TOptTargetDlg dialog(nullptr, options);
        dialog.show();
        click(dialog, TOptTargetDlg::kSmoothing);
        click(dialog, TOptTargetDlg::kMakeDefault);
        click(dialog, button);
        EXPECT_EQ(options.option.TargetOptimization_Spline_for_Optimal_Target_plot, button == IDOK ? 1 : 0);
        EXPECT_EQ(options.OptionGroupMask != 0, button == IDOK);
        EXPECT_EQ(options.OptionGroupMask, button == IDOK ? 1u << TOptTargetDlg::kOptionGroup : 0u);
    }
}

TEST_F(OptTargetDialogTest, ModeWithoutARadioStaysAsItWas)
{
    options.option.TargetOptimization_Mode = 9;   // no radio stands for it
    TOptTargetDlg dialog(nullptr, options);
    dialog.show();
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(IsChecked(&dialog, TOptTargetDlg::kFirstMode + i)) << i;
    click(dialog, IDOK);
    EXPECT_EQ(options.option.TargetOptimization_Mode, 9);

    TOptTargetDlg shown(nullptr, options);
    shown.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown));
    const QImage shot = Screenshot(shown, "target_optimisation_options");
    ASSERT_FALSE(shot.isNull());
    EXPECT_GT(shot.width(), 250);
    EXPECT_GT(InkIn(shot, QRect(0, 0, shot.width(), shot.height()), shot.pixelColor(2, 2)), 500);
    shown.reject();
}
