// The mode question of the optimal-target search on the separator line: "no keep value" first, then the
// blocks with a rigidity of their own behind the stripper; the kept block and the varied quantity on OK,
// the list position remembered for the next opening, the thickness radio checked at every opening.
#include "resultplots/ui/TOptimalPlotDlg.h"

#include "beamline/BLOCK.h"
#include "beamline/BeamLine.h"
#include "beamline/block_walkers.h"
#include "platform/ui/controls.h"
#include "platform/user_hooks.h"
#include "session/Session.h"
#include "support/screenshot.h"
#include "support/separator_fixture.h"

#include <QComboBox>
#include <QRadioButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zefo;
using zefo::test::InkIn;
using zefo::test::Screenshot;

namespace {

std::vector<BLOCK*> rigidityBlocksBehindTheStripper(BeamLine& line)
{
    std::vector<BLOCK*> found;
    for (BLOCK* b = NextEnabledBlock(line.StripperAsBlock()); b; b = NextEnabledBlock(b))
        if (b->IsOpticalElement())
            found.push_back(b);
    return found;
}

} // namespace

TEST(TOptimalPlotDlg, KeptBlockAndVariableWithThePositionRemembered)
{
    test::SeparatorFixture fixture;
    BeamLine& line = *fixture.state().lineSetup.line;
    const std::vector<BLOCK*> blocks = rigidityBlocksBehindTheStripper(line);
    ASSERT_GE(blocks.size(), 2u);
    int remembered = 0;
    BLOCK* kept = blocks.front();
    int mode = 7;

    {   // "no keep value" and OK at once: no block, the thickness varies.
        TOptimalPlotDlg dialog(nullptr, &kept, &mode, line, remembered);
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), "Optimal target calculation mode");
        auto* list = dialog.control<QComboBox>(TOptimalPlotDlg::kList);
        ASSERT_EQ(list->count(), static_cast<int>(blocks.size()) + 1);
        EXPECT_EQ(list->itemText(0), "no keep value");
        EXPECT_EQ(list->itemText(2).toStdString(), blocks[1]->GetName());
        QTest::mouseClick(dialog.control(IDOK), Qt::LeftButton);
        EXPECT_EQ(dialog.result(), IDOK);
        EXPECT_EQ(kept, nullptr);
        EXPECT_EQ(mode, 0);
    }
    {   // The second block kept while the angle varies.
        TOptimalPlotDlg dialog(nullptr, &kept, &mode, line, remembered);
        dialog.show();
        dialog.control<QComboBox>(TOptimalPlotDlg::kList)->setCurrentIndex(2);
        QTest::mouseClick(dialog.control<QRadioButton>(TOptimalPlotDlg::kAngleVaries), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        const QImage shot = Screenshot(dialog, "optimal_target_mode");
        ASSERT_FALSE(shot.isNull());
        EXPECT_GT(InkIn(shot, QRect(0, 0, shot.width(), shot.height()), shot.pixelColor(2, 2)), 300);
        QTest::mouseClick(dialog.control(IDOK), Qt::LeftButton);
        EXPECT_EQ(kept, blocks[1]);
        EXPECT_EQ(mode, 1);
        EXPECT_EQ(remembered, 2);
    }
    {   // Opened again: on the block chosen last, the thickness radio checked again; Quit writes nothing.
        TOptimalPlotDlg dialog(nullptr, &kept, &mode, line, remembered);
        dialog.show();
        EXPECT_EQ(dialog.control<QComboBox>(TOptimalPlotDlg::kList)->currentIndex(), 2);
        EXPECT_TRUE(IsChecked(&dialog, TOptimalPlotDlg::kThicknessVaries));
        EXPECT_FALSE(IsChecked(&dialog, TOptimalPlotDlg::kAngleVaries));
        QTest::mouseClick(dialog.control(IDCANCEL), Qt::LeftButton);
        EXPECT_EQ(dialog.result(), IDCANCEL);
        EXPECT_EQ(kept, blocks[1]);
        EXPECT_EQ(mode, 1);
    }
}
