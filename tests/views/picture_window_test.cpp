// The picture window's choice of picture, opening size and zoom steps.
#include "views/picture_window.h"

#include <gtest/gtest.h>

using namespace zefo;

TEST(PictureWindow, NumbersWithoutAPictureShowTheThirdOne)
{
    const std::pair<int, const char*> rows[] = {
        {0, "bin/zefo.bmp"},   {1, "bin/m5678.bmp"},         {2, "bin/r2200.bmp"},      {3, "bin/RIPS.bmp"},
        {5, "bin/GraphTwinsol.bmp"}, {6, "bin/levels4.bmp"}, {7, "bin/ed.bmp"},
        {8, "bin/FitConstraints.bmp"}, {14, "bin/ribf.bmp"}, {15, "bin/frs.bmp"},       {16, "bin/mars.bmp"},
        {4, "bin/r2200.bmp"},  {9, "bin/r2200.bmp"},         {13, "bin/r2200.bmp"},     {17, "bin/r2200.bmp"},
        {-1, "bin/r2200.bmp"},
    };
    for (const auto& [number, file] : rows)
        EXPECT_EQ(PictureFileFor(number), file) << number;
}

TEST(PictureWindow, OpensReducedToFitTheScreenAndCentred)
{
    struct Row {
        const char* what;
        int W, H, screenW, screenH;
        double zoom;
        int left, top, width, height;
    } rows[] = {
        {"fits: natural size", 800, 600, 1024, 768, 1.0, 89, 51, 845, 665},
        {"exactly the screen less the margins", 934, 638, 1024, 768, 1.0, 22, 32, 979, 703},
        {"twice the screen wide: fits the width", 2048, 600, 1024, 768, 934.0 / 2048, 22, 215, 979, 338},
        {"wide and tall: the height decides", 2048, 2552, 1024, 768, 638.0 / 2552, 233, 32, 557, 703},
        {"small picture is never enlarged", 40, 30, 1920, 1080, 1.0, 917, 492, 85, 95},
        {"screen smaller than the margins", 100, 100, 80, 120, 1.0 / 64, 17, 27, 46, 66},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const PictureWindowPlacement p = InitialZoom(row.W, row.H, row.screenW, row.screenH);
        EXPECT_DOUBLE_EQ(p.zoom, row.zoom);
        EXPECT_EQ(p.width, row.width);
        EXPECT_EQ(p.height, row.height);
        EXPECT_EQ(p.left, row.left);
        EXPECT_EQ(p.top, row.top);
    }
}

TEST(PictureWindow, ZoomStepsByTwoWithinBounds)
{
    EXPECT_EQ(ZoomedOut(ZoomedIn(ZoomedIn(1.0))), 2.0);
    double zoom = 1.0;
    for (int step = 0; step < 10; ++step)
        zoom = ZoomedIn(zoom);
    EXPECT_EQ(zoom, kMaxPictureZoom);
    for (int step = 0; step < 20; ++step)
        zoom = ZoomedOut(zoom);
    EXPECT_EQ(zoom, kMinPictureZoom);
    // A zoom between the powers of two keeps its steps; the last one that fits is taken.
    EXPECT_DOUBLE_EQ(ZoomedIn(0.75), 1.5);
    EXPECT_DOUBLE_EQ(ZoomedIn(48.0), 48.0);
    EXPECT_DOUBLE_EQ(ZoomedOut(0.02), 0.02);
    EXPECT_EQ(ZoomedSize(333, 0.5), 166);   // truncated
}
