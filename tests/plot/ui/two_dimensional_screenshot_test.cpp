// Two-dimensional plots in a real plot window: a category chart of ten nuclides with its colour legend,
// and a pixel map of peaks that the user stops with ESC.
#include "base/missing_value.h"
#include "nucdata/nuclide_chains.h"
#include "platform/ui/QtUserHooks.h"
#include "platform/user_hooks.h"
#include "plot/TMyPlot.h"
#include "plot/two_dimensional.h"
#include "plot/ui/TGraph.h"
#include "session/Session.h"
#include "support/patience.h"
#include "support/screenshot.h"
#include "transport/Ccalc.h"

#include <QApplication>
#include <QPointer>
#include <QProgressBar>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace zefo;
using namespace zefo::test;

namespace {

std::filesystem::path WriteFile(const std::string& name, const std::string& content)
{
    const auto path = std::filesystem::temp_directory_path() / ("zefo_chart_" + name);
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

QColor ToQColor(Color c) { return QColor(c.r, c.g, c.b); }

} // namespace

TEST(ChartScreenshot, CategoryCellsSitAtTheirNuclidesWithTheLegendInOrder)
{
    ScopedSession state;
    Session& session = state.state();
    QtUserHooks hooks;
    ScopedUserHooks installed(hooks);

    // Ten light nuclei (N, Z) and their status codes 1..4, which are categories 0..3.
    struct Nuclide {
        int N, Z, status;
    };
    const std::vector<Nuclide> nuclides = {{2, 2, 1}, {3, 2, 2}, {4, 3, 1}, {5, 3, 3}, {4, 4, 2},
                                           {5, 4, 1}, {6, 5, 4}, {7, 5, 3}, {6, 6, 1}, {7, 6, 2}};
    std::vector<std::string> rows(7, std::string(10, '0'));
    for (const Nuclide& n : nuclides)
        rows[static_cast<std::size_t>(n.Z)][static_cast<std::size_t>(n.N)] = static_cast<char>('0' + n.status);
    std::string grid;
    for (const std::string& row : rows)
        grid += row + "\n";
    const auto statusFile = WriteFile("status.iso", grid);
    const Color categoryColors[4] = {{255, 0, 0}, {0, 160, 0}, {0, 0, 255}, {255, 200, 0}};
    std::string categoryText;
    const char* names[4] = {"stable", "beta+", "beta-", "alpha"};
    for (int i = 0; i < 4; ++i)
        categoryText += "\"" + std::string(names[i]) + "\" " + std::to_string(categoryColors[i].colorRef()) + "\n";
    const auto categoryFile = WriteFile("categories.txt", categoryText);

    auto* graph = new TGraph(nullptr, kGraphChart, 1, 0, session.options, session.calculation,
                             session.windows);
    QPointer<TGraph> alive(graph);
    graph->resize(1000, 800);
    graph->CreatePlots(1, false);
    graph->SetTitle("Decay classes");
    TMyPlot& plot = *graph->Plot(0);
    plot.identOptions.identText.Show = 0;   // names in every cell
    plot.identOptions.identText.Color = 0;  // black
    plot.identOptions.valueText.Show = 2;   // no values
    plot.categoryFileName = categoryFile.string();
    plot.statusFileName = statusFile.string();
    std::vector<double> x, y, half(nuclides.size(), 0.5), values(nuclides.size(), 1.0);
    for (const Nuclide& n : nuclides) {
        x.push_back(n.N);
        y.push_back(n.Z);
    }
    plot.AttachPoints(static_cast<int>(nuclides.size()), x.data(), half.data(), y.data(), half.data(),
                      values.data(), true, kPlotCategoryChart, nullptr, nullptr);
    ASSERT_EQ(plot.categories.size(), 4u);
    plot.SetChainKinds(kChainN, kChainZ);
    plot.SetAxisTitles("N", "Z");
    plot.SetFrame(0, 1000, 850, 0, 2, 1.5, 8.5, 1.5, 6.5, false, false, false);
    graph->Create();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(graph));
    const QImage shot = Screenshot(*graph, "chart-plot-categories");

    // Each cell: the category colour near its corners, at the place its N and Z give.
    const Rect& box = plot.boxOnDevice;
    const double pxPerN = (box.right - box.left) / 7.0, pxPerZ = (box.bottom - box.top) / 5.0;
    for (const Nuclide& n : nuclides) {
        SCOPED_TRACE(testing::Message() << "N " << n.N << " Z " << n.Z);
        const double cx = box.left + (n.N - 1.5) * pxPerN, cy = box.bottom - (n.Z - 1.5) * pxPerZ;
        const QColor wanted = ToQColor(categoryColors[n.status - 1]);
        for (const auto& corner : {QPointF(-0.4, -0.4), QPointF(0.4, -0.4), QPointF(-0.4, 0.4), QPointF(0.4, 0.4)}) {
            const QPoint p(static_cast<int>(cx + corner.x() * pxPerN), static_cast<int>(cy + corner.y() * pxPerZ));
            EXPECT_EQ(shot.pixelColor(p), wanted) << p.x() << "," << p.y();
        }
        // The nuclide's name in the cell, upright: the raised mass number at its top left, the symbol's
        // foot to its right (turned or mirrored text would put ink elsewhere).
        const QRect cell(static_cast<int>(cx - 0.45 * pxPerN), static_cast<int>(cy - 0.45 * pxPerZ),
                         static_cast<int>(0.9 * pxPerN), static_cast<int>(0.9 * pxPerZ));
        QRect ink;
        for (int py = cell.top(); py <= cell.bottom(); ++py)
            for (int px = cell.left(); px <= cell.right(); ++px)
                if (QColor(shot.pixel(px, py)).lightness() < 60)
                    ink |= QRect(px, py, 1, 1);
        ASSERT_FALSE(ink.isEmpty());
        const auto dark = [&shot](const QRect& r) {
            return PixelsIn(shot, r, [](const QColor& c) { return c.lightness() < 60; });
        };
        const int w = ink.width(), h = ink.height();
        EXPECT_GT(dark(QRect(ink.left(), ink.top(), w / 2, 3)), 0);                    // top left: mass number
        EXPECT_EQ(dark(QRect(ink.left(), ink.bottom() - h / 5, w / 5, h / 5)), 0);     // nothing under it
        EXPECT_GT(dark(QRect(ink.left() + w / 2, ink.bottom() - h / 5, w / 2, h / 5)), 0);   // the symbol's foot
    }
    // No cell where no nuclide is: (N 2, Z 6) stays white.
    EXPECT_EQ(shot.pixelColor(static_cast<int>(box.left + 0.5 * pxPerN), static_cast<int>(box.bottom - 4.5 * pxPerZ)),
              QColor(Qt::white));

    // The legend right of the box: the four category colours from the bottom up, in their order.
    const Point column = plot.plotMapping().toDevice({10030, 0});
    std::vector<QColor> runs;
    for (int py = std::min(column.y, shot.height() - 1); py > box.top - 50 && py > 0; --py) {
        const QColor c = shot.pixelColor(column.x, py);
        for (const Color& k : categoryColors)
            if (c == ToQColor(k) && (runs.empty() || runs.back() != c))
                runs.push_back(c);
    }
    ASSERT_EQ(runs.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(runs[i], ToQColor(categoryColors[i])) << i;

    delete alive.data();
    std::filesystem::remove(statusFile);
    std::filesystem::remove(categoryFile);
}

TEST(PixelMapScreenshot, EscDuringTheMapStopsItAndKeepsTheRowsDone)
{
    ScopedSession state;
    Session& session = state.state();
    QtUserHooks hooks;
    ScopedUserHooks installed(hooks);

    std::vector<std::unique_ptr<Ccalc>> fragments;
    std::vector<const Ccalc*> store;
    for (int i = 0; i < 3; ++i) {
        fragments.push_back(std::make_unique<Ccalc>(30 + i, 40));
        fragments.back()->SizeValueArray();
        fragments.back()->SetValue(0, 1e3 * (i + 1));
        store.push_back(fragments.back().get());
    }
    // Wide peaks along the bottom of the plot, so that every row from the bottom up has ink.
    const double xm[3] = {2, 5, 8}, xs[3] = {2, 2, 2}, ym[3] = {0, 0, 0}, ys[3] = {8, 8, 8};

    auto* graph = new TGraph(nullptr, kGraphPeakSearch, 1, 0, session.options, session.calculation,
                             session.windows);
    QPointer<TGraph> alive(graph);
    graph->resize(900, 700);
    graph->CreatePlots(1, false);
    graph->SetTitle("Identification");
    TMyPlot& plot = *graph->Plot(0);
    IdentificationPeakContext context;
    plot.AttachNuclidePeaks(3, xm, xs, ym, ys, store.data(), context);
    plot.pixelMap = true;
    plot.peakLabels = false;
    plot.showGrid = false;
    plot.SetFrame(0, 1000, 850, 0, 2, 0, 10, 0, 10, false, false, false);

    int rowsAtEsc = -1;
    graph->pixelMapRowDone = [&](int rowsDone) {
        if (rowsDone == 5) {
            rowsAtEsc = rowsDone;
            QTest::keyClick(graph, Qt::Key_Escape);   // the user presses ESC while row 5 is done
        }
    };
    graph->Create();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(graph));
    // The first paint finds no map and asks for one once it has ended.
    ASSERT_TRUE(QTest::qWaitFor([&] { return plot.pixelMapImage.valid && !plot.PixelMapPending(); },
                                test::kPatience_ms));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(alive.isNull());   // ESC stopped the map, not the window
    EXPECT_EQ(rowsAtEsc, 5);
    EXPECT_TRUE(plot.pixelMapImage.stopped);
    EXPECT_EQ(plot.pixelMapImage.rowsDone, 5);   // the poll after the row saw the key
    EXPECT_FALSE(graph->progressBar()->isVisible());

    const QImage shot = Screenshot(*graph, "pixel-map-stopped");
    const PeakPixelMap& m = plot.pixelMapImage;
    const int bottom = m.origin.y + m.height - 1;
    const auto shaded = [&](int fromRow, int toRow) {
        return PixelsIn(shot, QRect(m.origin.x, bottom - toRow, m.width, toRow - fromRow + 1), [&](const QColor& c) {
            for (const auto& level : (*plot.levelColors)[1])
                if (c == ToQColor(level.color))
                    return true;
            return false;
        });
    };
    EXPECT_GT(shaded(0, 4), m.width);      // the five rows done, shaded across the peaks
    EXPECT_EQ(shaded(5, 200), 0);          // nothing above them

    delete alive.data();
}

TEST(ChartScreenshot, ValueCellsTakeTheirLevelColoursAndTheScaleShowsItsPictures)
{
    ScopedSession state;
    Session& session = state.state();
    auto* graph = new TGraph(nullptr, kGraphChart, 1, 0, session.options, session.calculation,
                             session.windows);
    QPointer<TGraph> alive(graph);
    graph->resize(1100, 800);
    graph->CreatePlots(1, false);
    graph->SetTitle("Cross sections");
    TMyPlot& plot = *graph->Plot(0);
    plot.identOptions.identText.Show = 0;
    plot.identOptions.valueText.Show = 0;
    plot.identOptions.valueText.Color = 5;   // outlined in white and black
    // Four by three cells over five decades.
    std::vector<double> n, z, half, values;
    for (int Z = 10; Z < 13; ++Z)
        for (int N = 10; N < 14; ++N) {
            n.push_back(N);
            z.push_back(Z);
            half.push_back(0.5);
            values.push_back(std::pow(10.0, 0.4 * ((N - 10) + 4 * (Z - 10)) - 3.0));
        }
    plot.AttachPoints(static_cast<int>(n.size()), n.data(), half.data(), z.data(), half.data(), values.data(), true,
                      kPlotChart, nullptr, nullptr);
    plot.SetChainKinds(kChainN, kChainZ);
    plot.SetFrame(0, 1000, 850, 0, 2, 9.5, 13.5, 9.5, 12.5, false, false, false);
    graph->Create();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(graph));
    const QImage shot = Screenshot(*graph, "chart-plot-values");

    const Rect& box = plot.boxOnDevice;
    const double pxPerN = (box.right - box.left) / 4.0, pxPerZ = (box.bottom - box.top) / 3.0;
    const auto& values0 = (*plot.levelColors)[0];
    for (std::size_t i = 0; i < n.size(); ++i) {
        SCOPED_TRACE(i);
        const int level = HighestLevelReached(values0, values[i]);
        ASSERT_GE(level, 0);
        const QColor wanted = ToQColor((*plot.levelColors)[1][static_cast<std::size_t>(level)].color);
        const double cx = box.left + (n[i] - 9.5) * pxPerN, cy = box.bottom - (z[i] - 9.5) * pxPerZ;
        EXPECT_EQ(shot.pixelColor(static_cast<int>(cx - 0.42 * pxPerN), static_cast<int>(cy + 0.42 * pxPerZ)), wanted);
        // Name and value written in the cell: the black name and the value's lighter outlined ink.
        const QRect middle(static_cast<int>(cx - 0.4 * pxPerN), static_cast<int>(cy - 0.4 * pxPerZ),
                           static_cast<int>(0.8 * pxPerN), static_cast<int>(0.8 * pxPerZ));
        EXPECT_GT(PixelsIn(shot, middle, [](const QColor& c) { return c.lightness() < 40; }), 20);
        EXPECT_GT(PixelsIn(shot, middle, [&wanted](const QColor& c) { return c != wanted && c.lightness() >= 40; }), 20);
    }
    // The scale: seventeen boxes in the palette's order from the bottom up, and its two pictures.
    const Point column = plot.plotMapping().toDevice({10230, 0});
    std::vector<QColor> runs;
    for (int py = std::min(column.y, shot.height() - 1); py > 0; --py) {
        const QColor c = shot.pixelColor(column.x, py);
        for (const auto& level : values0)
            if (c == ToQColor(level.color) && (runs.empty() || runs.back() != c))
                runs.push_back(c);
    }
    ASSERT_EQ(runs.size(), 17u);
    for (std::size_t i = 0; i < runs.size(); ++i)
        EXPECT_EQ(runs[i], ToQColor(values0[i].color)) << i;
    const Rect& picture = plot.zScaleButtonHits[0];
    ASSERT_GT(picture.right, picture.left);
    EXPECT_GT(InkIn(shot, QRect(picture.left, picture.top, picture.right - picture.left, picture.bottom - picture.top),
                    Qt::white),
              20);
    delete alive.data();
}
