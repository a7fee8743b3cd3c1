// The views the main window opens, as far as they are drawn: the chart shows its grid (the set-up panel
// has its own tests).
#include "platform/ui/CommandTarget.h"
#include "views/ProgramFonts.h"
#include "views/ui/TIsoTable.h"

#include <QColor>
#include <QImage>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace zefo;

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
