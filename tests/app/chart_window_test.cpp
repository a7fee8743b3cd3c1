// The chart of nuclides and its overview map in the started program (offscreen), as the user sees them.
#include "app/app_fixture.h"
#include "nucdata/Creglage.h"
#include "support/screenshot.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/Ccalc.h"
#include "transport/transport_in_force.h"
#include "views/calculation_commands.h"
#include "views/ui/TIsoTable.h"
#include "views/ui/TNavigation.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

namespace zefo::test {
namespace {

TEST(ChartWindow, CellsOverviewAndValuesInTheStartedProgram)
{
    StartedProgram p;
    TIsoTable* chart = p.window()->chart();
    TNavigation* overview = p.window()->overview();
    ASSERT_NE(chart, nullptr);
    ASSERT_NE(overview, nullptr);
    Session& s = p.session();
    const auto status = [&](int code) {
        const Color c = Color::fromColorRef(s.options.scheme.decayBackground[static_cast<std::size_t>(code)]);
        return QColor(c.r, c.g, c.b);
    };
    const auto show = [&](int Z, int N) {
        SelectedFragment(s.lineSetup).AssignFullyStripped(Celement(Z, N, Z, 0));
        EXPECT_TRUE(SendCommand(chart, TIsoTable::kCmRedraw));
    };
    const auto inside = [&](int Z, int N) {   // a point of the cell's background below its name
        return chart->CellOnViewport(Z, N) + QPoint(chart->CellWidth() / 2, chart->CellHeight() * 3 / 4);
    };

    // 48Ca, the beam: its name band in light yellow; the overview shows 208Pb and 132Sn in their colours.
    show(20, 28);
    const QImage beam = Screenshot(*chart->viewport(), "started-chart-48Ca");
    EXPECT_EQ(QColor(beam.pixel(chart->CellOnViewport(20, 28) + QPoint(3, 5))), QColor(255, 255, 0));
    overview->repaint();
    const QImage map = Screenshot(*overview, "started-overview");
    const OverviewLayout& o = overview->Layout();
    const auto mapPoint = [&](int Z, int N) {
        return QPoint(o.x0 + static_cast<int>(N * o.scaleX), o.y0 - static_cast<int>(Z * o.scaleY));
    };
    EXPECT_EQ(QColor(map.pixel(mapPoint(82, 126))), status(1));
    EXPECT_EQ(QColor(map.pixel(mapPoint(50, 82))), status(3));

    // 208Pb: stable, 209Pb beta-, 206Ir not a nucleus (the chart's grey).
    show(82, 126);
    const QImage lead = Screenshot(*chart->viewport(), "started-chart-208Pb");
    EXPECT_EQ(QColor(lead.pixel(inside(82, 126))), status(1));
    EXPECT_EQ(QColor(lead.pixel(inside(82, 127))), status(3));
    EXPECT_EQ(QColor(lead.pixel(inside(77, 129))), QColor(128, 128, 128));

    // After a calculation the cell's value rows have ink.
    const QRect values(chart->CellOnViewport(82, 126) + QPoint(2, chart->CellHeight() / 2),
                       QSize(chart->CellWidth() - 4, chart->CellHeight() / 2 - 8));
    const int before = InkIn(lead, values, status(1));
    Ccalc calculated(82, 126);
    calculated.SizeValueArray();
    calculated.SetValue(Ccalc::kProductionRate, 2.5e4);
    calculated.SetValue(Ccalc::kTotalTransmission, 0.42);
    StoreCalculatedFragment(calculated);
    chart->viewport()->repaint();
    const QImage after = Screenshot(*chart->viewport(), "started-chart-208Pb-calculated");
    EXPECT_GT(InkIn(after, values, status(1)), before + 20);
}

} // namespace
} // namespace zefo::test
