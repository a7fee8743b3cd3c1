// The set-up dialog of the range and stopping-power plots, driven offscreen by its control ids: the names
// it shows, the unit it starts with and leaves the material in, the projectile and material dialogs it
// opens, and Cancel.
#include "resultplots/ui/TURangePlotDlg.h"

#include "base/installed.h"
#include "nucdata/Celement.h"
#include "nucdata/Compound.h"
#include "options/Options.h"
#include "platform/user_hooks.h"

#include <QFontMetrics>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace zefo;

namespace {

struct RangeDialogTest : ::testing::Test {
    Options options;
    ScopedInstall<Options> installed{options};   // new materials take the layer defaults
    Celement ion{6, 6, 6, 1};
    Compound material{LayerDefaults{}, 4, 1800.0, 1};
    int projectileCalls = 0, materialCalls = 0;
    RangePlotEditors editors{[this](Celement& edited) {
                                 ++projectileCalls;
                                 edited.SetZNQ(92, 146, 92);   // the user chose 238U
                                 return IDOK;
                             },
                             [this](Compound&) {
                                 ++materialCalls;
                                 return IDCANCEL;
                             }};
};

} // namespace

TEST_F(RangeDialogTest, ShowsTheIonAndTheMaterialAndStartsInMgPerCm2)
{
    TURangePlotDlg dialog(nullptr, ion, material, editors);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Range and Energy Loss Plots");
    // Wide enough for the whole caption beside the title bar's icon and three buttons: a window manager
    // cuts a longer one in the middle.
    const QFontMetrics caption(dialog.font());
    EXPECT_GE(dialog.width(), caption.horizontalAdvance(dialog.windowTitle()) + 4 * caption.height());
    EXPECT_EQ(CellText(&dialog, TURangePlotDlg::kProjectileName), ion.Name());
    EXPECT_EQ(CellText(&dialog, TURangePlotDlg::kMaterialText), material.FormulaText(0));
    EXPECT_TRUE(IsChecked(&dialog, TURangePlotDlg::kMgPerCm2));
    EXPECT_FALSE(IsChecked(&dialog, TURangePlotDlg::kMicron));
    EXPECT_EQ(dialog.unit(), TURangePlotDlg::kUnitMgPerCm2);
}

TEST_F(RangeDialogTest, OkLeavesTheMaterialTenThickInTheChosenUnit)
{
    struct Row { int radio; int unit; };
    for (const Row& row : {Row{TURangePlotDlg::kMicron, 0}, Row{TURangePlotDlg::kMgPerCm2, 1}}) {
        SCOPED_TRACE(row.unit);
        Compound edited(material);
        TURangePlotDlg dialog(nullptr, ion, edited, editors);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        // On its round mark, where a user clicks: the radio spans the widened window, its middle is blank.
        if (auto* micron = dialog.control<QRadioButton>(TURangePlotDlg::kMicron); row.radio == TURangePlotDlg::kMicron)
            QTest::mouseClick(micron, Qt::LeftButton, {}, QPoint(6, micron->height() / 2));
        EXPECT_EQ(dialog.unit(), row.unit);
        QTest::mouseClick(dialog.control<QPushButton>(IDOK), Qt::LeftButton);
        EXPECT_EQ(dialog.result(), IDOK);
        EXPECT_EQ(edited.UnitIndex(), row.unit);
        EXPECT_DOUBLE_EQ(edited.GetThickness(), 10.0);
    }
}

TEST_F(RangeDialogTest, ProjectileAndMaterialButtonsOpenTheirDialogs)
{
    TURangePlotDlg dialog(nullptr, ion, material, editors);
    dialog.show();
    QTest::mouseClick(dialog.control<QPushButton>(TURangePlotDlg::kProjectile), Qt::LeftButton);
    EXPECT_EQ(projectileCalls, 1);
    EXPECT_EQ(ion.GetZ(), 92);
    EXPECT_EQ(CellText(&dialog, TURangePlotDlg::kProjectileName), ion.Name());   // refreshed at once
    QTest::mouseClick(dialog.control<QPushButton>(TURangePlotDlg::kMaterial), Qt::LeftButton);
    EXPECT_EQ(materialCalls, 1);
    EXPECT_EQ(CellText(&dialog, TURangePlotDlg::kMaterialText), material.FormulaText(0));
}

TEST_F(RangeDialogTest, CancelLeavesTheMaterialAlone)
{
    Compound edited(material);
    TURangePlotDlg dialog(nullptr, ion, edited, editors);
    dialog.show();
    QTest::mouseClick(dialog.control<QRadioButton>(TURangePlotDlg::kMicron), Qt::LeftButton);
    QTest::mouseClick(dialog.control<QPushButton>(IDCANCEL), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), IDCANCEL);
    EXPECT_EQ(edited.UnitIndex(), material.UnitIndex());
    EXPECT_DOUBLE_EQ(edited.GetThickness(), 1800.0);
}
