#include "beamline/line_in_force.h"
#include "settings/ui/TAppendDlg.h"

#include "beamline/BLOCK.h"
#include "beamline/BeamLine.h"
#include "platform/ui/controls.h"
#include "platform/user_hooks.h"
#include "session/Session.h"
#include "session/global_state.h"
#include "support/screenshot.h"
#include "views/ui/TMyButton.h"

#include <QComboBox>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace zefo;

namespace {

// The default line (dipole, wedge, dipole, Wien filter, seven materials) with its wedge disabled.
class AppendDialogFixture : public testing::Test {
protected:
    AppendDialogFixture()
    {
        BuildDefaultBeamLine(line);
        wedge()->SetEnabled(false);
    }
    BLOCK* userBlock(int n)   // n from 1
    {
        BLOCK* b = line.StripperAsBlock();
        for (int i = 0; i < n; ++i)
            b = b->GetNext();
        return b;
    }
    BLOCK* wedge() { return userBlock(2); }

    ScopedSession session;
    BeamLine& line = CurrentBeamLine(session.state().lineSetup);
};

} // namespace

TEST_F(AppendDialogFixture, OffersTheStripperAndTheEnabledBlocksChoosingTheLast)
{
    BLOCK* result = nullptr;
    TAppendDlg dlg(nullptr, result, line);
    dlg.ensureSetup();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Append blocks from a file"));
    EXPECT_EQ(dlg.resourceId(), 8750);
    auto* list = dlg.control<QComboBox>(TAppendDlg::kBlockList);
    ASSERT_NE(list, nullptr);
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        names << list->itemText(i);
    EXPECT_EQ(names, (QStringList{"Stripper", "Dipole 1", "Dipole 2", "Wien", "Material 1", "Material 2", "Material 3",
                                  "Material 4", "Material 5", "Material 6", "Material 7"}));
    EXPECT_EQ(list->currentIndex(), list->count() - 1);
    // The program's own buttons, laid out at their size.
    ASSERT_NE(dlg.control<TMyGlyphButton>(IDOK), nullptr);
    EXPECT_EQ(dlg.control<TMyGlyphButton>(IDOK)->text(), QStringLiteral("OK"));
    EXPECT_EQ(dlg.control<TMyGlyphButton>(IDCANCEL)->text(), QStringLiteral("Quit"));
    EXPECT_EQ(dlg.control<TMyGlyphButton>(IDOK)->size(), QSize(TAppendDlg::kButtonWidth, TAppendDlg::kButtonHeight));
}

TEST_F(AppendDialogFixture, OkStoresTheChosenBlockAndQuitNothing)
{
    struct Row {
        int index;
        int userBlock;   // 0: the stripper
    };
    for (const Row row : {Row{0, 0}, Row{2, 3}, Row{10, 11}}) {
        SCOPED_TRACE(row.index);
        BLOCK* result = nullptr;
        TAppendDlg dlg(nullptr, result, line);
        dlg.ensureSetup();
        dlg.control<QComboBox>(TAppendDlg::kBlockList)->setCurrentIndex(row.index);
        dlg.accept();
        EXPECT_EQ(dlg.result(), IDOK);
        EXPECT_EQ(result, userBlock(row.userBlock));
    }

    BLOCK* kept = wedge();
    TAppendDlg dlg(nullptr, kept, line);
    dlg.ensureSetup();
    dlg.control<QComboBox>(TAppendDlg::kBlockList)->setCurrentIndex(1);
    dlg.reject();
    EXPECT_EQ(dlg.result(), IDCANCEL);
    EXPECT_EQ(kept, wedge());
}

// The buttons as a user meets them: a click on OK ends the dialog once with the chosen block, a click on
// Quit with nothing; the dialog is drawn with its list and both buttons.
TEST_F(AppendDialogFixture, ItsButtonsEndItWhenClicked)
{
    for (const int button : {IDOK, IDCANCEL}) {
        SCOPED_TRACE(button);
        BLOCK* result = nullptr;
        TAppendDlg dlg(nullptr, result, line);
        int finished = 0;
        QObject::connect(&dlg, &QDialog::finished, [&finished] { ++finished; });
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        dlg.control<QComboBox>(TAppendDlg::kBlockList)->setCurrentIndex(1);
        if (button == IDOK) {
            const QImage shot = test::Screenshot(dlg, "append-dialog");
            auto* ok = dlg.control<TMyGlyphButton>(IDOK);
            const QRect okArea = ok->geometry();
            const QRect listArea = dlg.control<QComboBox>(TAppendDlg::kBlockList)->geometry();
            EXPECT_GT(test::InkIn(shot, listArea, shot.pixelColor(1, 1)), 50);
            EXPECT_GT(test::InkIn(shot, okArea, shot.pixelColor(1, 1)), 20);
        }
        QTest::mouseClick(dlg.control<TMyGlyphButton>(button), Qt::LeftButton);
        EXPECT_EQ(finished, 1);
        EXPECT_EQ(dlg.result(), button);
        EXPECT_EQ(result, button == IDOK ? userBlock(1) : nullptr);
    }
}
