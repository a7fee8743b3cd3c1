// The views the main window opens, as far as they are drawn: the set-up panel lists the line, the chart
// shows its grid.
#include "beamline/BeamLine.h"
#include "beamline/CreateBlock.h"
#include "beamline/block_kinds.h"
#include "platform/ui/CommandTarget.h"
#include "session/Session.h"
#include "views/ProgramFonts.h"
#include "views/ui/TIsoTable.h"
#include "views/ui/TShowSetup.h"

#include <QColor>
#include <QImage>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace zefo;

namespace {

// The lowest row holding dark pixels (text), -1 when there is none.
int LowestTextRow(const QImage& image)
{
    for (int y = image.height() - 3; y >= 2; --y)
        for (int x = 2; x < image.width() - 2; ++x)
            if (QColor(image.pixel(x, y)).lightness() < 100)
                return y;
    return -1;
}

} // namespace

TEST(TShowSetup, ListsTheLineSoALoadedLineShows)
{
    ScopedSession state;
    Session& s = state.state();
    const ProgramFonts fonts = MakeProgramFonts(96);
    TShowSetup panel(nullptr, s, fonts);
    panel.resize(280, 400);
    int paints = 0;
    QObject::connect(&panel, &TShowSetup::painted, [&paints] { ++paints; });
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    const int shortLine = LowestTextRow(panel.grab().toImage());   // beam, target, stripper
    EXPECT_GT(shortLine, 20);
    EXPECT_GT(paints, 0);

    for (int i = 0; i < 4; ++i)
        CreateBlock(blockkind::kDrift, nullptr, s.lineSetup.line->tail());
    EXPECT_GT(LowestTextRow(panel.grab().toImage()), shortLine + 40);   // four more lines
}

TEST(TShowSetup, TakesItsRefreshCommandsUnlessACalculationIsBusy)
{
    ScopedSession state;
    Session& s = state.state();
    const ProgramFonts fonts = MakeProgramFonts(96);
    TShowSetup panel(nullptr, s, fonts);
    EXPECT_EQ(panel.windowTitle(), QStringLiteral("ShowSetup"));
    s.calculation.BusyCount = 1;
    for (const int id : {26202, 26209, 26277, 27456})
        EXPECT_TRUE(SendCommand(&panel, id));
    EXPECT_EQ(panel.refreshCount(), 0);
    s.calculation.BusyCount = 0;
    for (const int id : {26202, 26209, 26277, 27456})
        SendCommand(&panel, id);
    EXPECT_EQ(panel.refreshCount(), 4);
}

TEST(TIsoTable, DrawsItsEmptyGridAndTakesTheRedrawCommand)
{
    const ProgramFonts fonts = MakeProgramFonts(96);
    TIsoTable chart(nullptr, fonts);
    EXPECT_EQ(chart.windowTitle(), QStringLiteral("IsoTable"));
    EXPECT_TRUE(SendCommand(&chart, TIsoTable::kCmRedraw));
    chart.resize(400, 300);
    const QImage image = chart.grab().toImage();
    // Grid lines every cell: the column of pixels on a cell edge is mostly grid, between edges mostly white.
    const int edge = 30 + 5 * chart.CellWidth();
    int onEdge = 0, between = 0;
    for (int y = 10; y < 250; ++y) {
        onEdge += QColor(image.pixel(edge, y)) != QColor(Qt::white);
        between += QColor(image.pixel(edge + chart.CellWidth() / 2, y)) != QColor(Qt::white);
    }
    EXPECT_GT(onEdge, 200);
    EXPECT_LT(between, 40);
}
