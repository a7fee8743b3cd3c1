// The listings of the line's optics and the debug table as the user meets them in the started program:
// the menu command opens a text window holding the listing's lines, drawn on screen; fast optics editing
// opens on the line from its menu item.
#include "app/TFrame.h"
#include "app/app_fixture.h"
#include "beamline/BeamLine.h"
#include "beamline/LineSetup.h"
#include "dialogs/beamline/fast_optics_columns.h"
#include "dialogs/beamline/ui/TMListWindow.h"
#include "dialogs/beamline/ui/TSetupQuadDlg.h"
#include "platform/ui/CommandTarget.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/MainMenu.h"
#include "support/sample_document.h"
#include "support/screenshot.h"
#include "support/ui_test_support.h"
#include "views/optics_listings.h"
#include "views/ui/TListWin.h"

#include <QAction>
#include <QApplication>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

using namespace zefo;
using namespace zefo::test;

namespace {

TListWin* newestList(TMainWindow* window, std::size_t before)
{
    const QList<TListWin*> lists = window->findChildren<TListWin*>();
    return static_cast<std::size_t>(lists.size()) > before ? lists.back() : nullptr;
}

} // namespace

TEST(ReportCommands, ListingsOpenInTextWindowsWithTheirCaptions)
{
    StartedProgram p;
    const struct {
        int command;
        const char* caption;
        std::vector<std::string> lines;
        bool maximised;
    } rows[] = {
        {18881, "First order matrix elements", FirstOrderMatrixListing(p.line(), "noname"), false},
        {28880, "Quads & Dipoles settings", OpticsSettingsListing(p.line(), "noname"), true},
        {11853, "Debug Information (for last calculation)", DebugInformationListing(p.line()), true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.caption);
        const std::size_t before = static_cast<std::size_t>(p.window()->findChildren<TListWin*>().size());
        p.menu().action(row.command)->trigger();
        QCoreApplication::processEvents();
        EXPECT_TRUE(p.messages().empty());
        TListWin* list = newestList(p.window(), before);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->windowTitle().toStdString(), row.caption);
        ASSERT_EQ(list->lines().count(), static_cast<int>(row.lines.size()));
        for (std::size_t i = 0; i < row.lines.size(); ++i)
            EXPECT_EQ(list->lines().lines()[i], row.lines[i].empty() ? " " : row.lines[i]) << i;
        if (row.maximised) {
            EXPECT_TRUE(list->isMaximized());
        }
    }
    // The default line lists its dipoles; the debug table shows zeros before any calculation.
    EXPECT_NE(rows[0].lines[4].find("Block \"Dipole 1\": Dipole"), std::string::npos) << rows[0].lines[4];
    EXPECT_TRUE(rows[2].lines[9].starts_with("| Stripper     |    0.00 |    0.00 |  0.00 |  0.00 |     0 |"))
        << rows[2].lines[9];
}

TEST(ReportCommands, TheMatrixListingIsDrawn)
{
    StartedProgram p;
    p.menu().action(18881)->trigger();
    QCoreApplication::processEvents();
    TListWin* list = newestList(p.window(), 0);
    ASSERT_NE(list, nullptr);
    list->resize(900, 400);
    const QColor background = list->palette().color(QPalette::Base);
    const QImage shot = Screenshot(*list->viewport(), "first-order-matrix-listing");
    const ListScroller& s = list->scroller();
    const ListTextMetrics& m = list->textMetrics();
    ASSERT_GT(s.yUnit, 0);
    // The title line and the dash line are drawn where the first two lines stand; the dash line is a band
    // of ink across the window, the line below the header shows the same dashes.
    const auto band = [&](int line) { return QRect(0, s.lineTop(m, line), 600, s.yUnit); };
    EXPECT_GT(InkIn(shot, band(0), background), 100);
    EXPECT_GT(InkIn(shot, band(1), background), 100);
    EXPECT_EQ(shot.copy(band(1)), shot.copy(band(3)));
    EXPECT_NE(shot.copy(band(0)), shot.copy(band(1)));
}

TEST(ReportCommands, FastEditingOpensOnTheLineAndTellsTheMainWindowWhenItCloses)
{
    StartedProgram p;
    ASSERT_TRUE(ReadSampleDocument(p.session()));
    p.frame()->UpdateToolBar();
    // By its menu item and by the optics tool button.
    const std::function<void()> routes[] = {
        [&p] {
            QAction* item = p.menu().action(28881);
            ASSERT_NE(item, nullptr);
            ASSERT_TRUE(item->isEnabled());
            item->trigger();
        },
        [&p] {
            QToolButton* button = nullptr;
            for (QAction* action : p.frame()->toolBar()->actions())
                if (CommandIdOf(action) == 28881)
                    button = qobject_cast<QToolButton*>(p.frame()->toolBar()->widgetForAction(action));
            ASSERT_NE(button, nullptr);
            ASSERT_TRUE(button->isEnabled());
            QTest::mouseClick(button, Qt::LeftButton);
        },
    };
    for (const auto& route : routes) {
        p.window()->dialogs.clear();
        route();
        ASSERT_EQ(p.window()->dialogs.size(), 1u);
        EXPECT_EQ(p.window()->dialogs[0], std::make_pair(29550, 0));
        EXPECT_TRUE(p.messages().empty()) << "no \"not built yet\" box";
    }

    // The program's registry makes the dialog on the session's line.
    int rows = -1;
    bool editorFlag = false;
    WhenModalShows([&](QWidget* modal) {
        auto* dialog = dynamic_cast<TSetupQuadDlg*>(modal);
        ASSERT_NE(dialog, nullptr);
        rows = dialog->List()->GetItemCount();
        editorFlag = p.session().lineSetup.LineEditorOpen;
        dialog->accept();
    });
    p.window()->dialogRegistry().Open(29550, {p.window(), p.session(), 0});
    EXPECT_EQ(rows, static_cast<int>(FastOpticsRows(p.line()).size()));
    EXPECT_GT(rows, 0);
    EXPECT_TRUE(editorFlag);
    EXPECT_FALSE(p.session().lineSetup.LineEditorOpen);
}
