#include "platform/RecordingCanvas.h"
#include "platform/ui/QtCanvas.h"

#include "support/font_aliases.h"
#include "support/test_support.h"
#include "support/ui_test_support.h"

#include <QCoreApplication>
#include <QFontInfo>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

using namespace zefo;

namespace {

constexpr Color kRed{255, 0, 0};

QImage whiteImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// A picture with every kind of primitive, drawn in a 1000 x 1000 space with y up.
void drawScene(Canvas& dc, int width, int height)
{
    dc.setMapping(Mapping::yUp(1000, 1000, width, height));
    dc.fillRect({0, 0, 1000, 1000}, {240, 240, 255});
    dc.setPen({{0, 0, 128}, 5});
    dc.setBrush({{255, 255, 0}});
    dc.drawRectangle({100, 900, 400, 600});
    dc.setBrush({{0, 200, 0}, BrushStyle::Null});
    dc.drawEllipse({500, 900, 900, 600});
    const Point zigzag[] = {{50, 100}, {200, 400}, {350, 100}, {500, 400}};
    dc.setPen({{200, 0, 0}, 0, PenStyle::Dash});
    dc.drawPolyline(zigzag);
    const Point triangle[] = {{600, 100}, {750, 400}, {900, 100}};
    dc.setBrush({{0, 0, 255}});
    dc.drawPolygon(triangle);
    dc.setPixel({10, 10}, {0, 0, 0});
    dc.setFont({"Arial", -60});
    dc.setTextAlign(HAlign::Center, VAlign::Baseline);
    dc.setBackgroundTransparent(true);
    dc.drawText({500, 500}, "Transmission");
    dc.setFont({"Times", -50, 0, 700, false, false, false, 900});
    dc.drawText({950, 300}, "Rate (pps)");
    dc.setClipRect({0, 1000, 500, 0});                    // only the left half
    dc.setFont({"Courier New", -40});
    dc.setBackgroundTransparent(false);
    dc.drawText({400, 550}, "clipped text");
}

// The smallest rectangle holding every pixel of image that is not white, or an empty one.
QRect inkBox(const QImage& image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace

TEST(QtCanvas, RecordedDrawingReplaysToTheSameImage)
{
    QImage direct = whiteImage(400, 300);
    {
        QPainter painter(&direct);
        QtCanvas dc(painter);
        drawScene(dc, direct.width(), direct.height());
    }
    RecordingCanvas recording;
    drawScene(recording, 400, 300);
    QImage replayed = whiteImage(400, 300);
    {
        QPainter painter(&replayed);
        QtCanvas dc(painter);
        recording.replay(dc);
    }
    EXPECT_EQ(recording.items().size(), 9u);
    EXPECT_TRUE(direct == replayed);
    // The yellow rectangle sits in the top left quarter: y up puts logical 900..600 near the top.
    EXPECT_EQ(direct.pixel(100, 60), qRgb(255, 255, 0));
    EXPECT_EQ(direct.pixel(100, 200), qRgb(240, 240, 255));
}

TEST(QtCanvas, ClipRectangleLimitsEveryPrimitive)
{
    QImage image = whiteImage(200, 200);
    {
        QPainter painter(&image);
        QtCanvas dc(painter);
        dc.setMapping(Mapping::yUp(1000, 1000, 200, 200));
        dc.setClipRect({0, 1000, 500, 500});              // the top left quarter
        dc.fillRect({0, 0, 1000, 1000}, kRed);
        dc.setBackgroundTransparent(false);
        dc.setBackgroundColor({0, 0, 255});
        dc.setFont({"Courier New", -100});
        dc.drawText({400, 900}, "clipped");
        dc.clearClip();
        dc.setPixel({995, 3}, {0, 255, 0});
    }
    EXPECT_EQ(inkBox(image.copy(0, 0, 200, 199)), QRect(0, 0, 100, 100));
    EXPECT_EQ(image.pixel(199, 199), qRgb(0, 255, 0));   // drawn after the clip was cleared
}

TEST(QtCanvas, FilledRectanglesCoverLeftToRightMinusOne)
{
    // 1000 logical units on 200 pixels: (0,0)-(100,100) are the 20 x 20 pixels at the bottom left.
    QImage image = whiteImage(200, 200);
    {
        QPainter painter(&image);
        QtCanvas dc(painter);
        dc.setMapping(Mapping::yUp(1000, 1000, 200, 200));
        dc.fillRect({0, 0, 100, 100}, kRed);
        dc.setPen({{}, 0, PenStyle::Null});
        dc.setBrush({kRed});
        dc.drawRectangle({500, 500, 600, 600});           // without a pen: one pixel less each way
        dc.setPen({{0, 0, 0}, 0});
        dc.setBrush({{}, BrushStyle::Null});
        dc.drawRectangle({700, 700, 800, 800});           // outline only
    }
    EXPECT_EQ(inkBox(image.copy(0, 150, 50, 50)), QRect(0, 30, 20, 20));
    EXPECT_EQ(inkBox(image.copy(90, 70, 40, 40)), QRect(10, 10, 19, 19));
    const QRect outline = inkBox(image.copy(130, 30, 40, 40));
    EXPECT_EQ(outline, QRect(10, 10, 20, 20));
    EXPECT_EQ(image.pixel(150, 50), qRgb(255, 255, 255)); // hollow inside
}

TEST(QtCanvas, TextIsPlacedByItsAlignmentAndEscapement)
{
    struct Row { const char* what; HAlign h; VAlign v; int escapement; QRect expected; } rows[] = {
        // Reference point at pixel (100, 100); expected: where the ink must lie, relative to it.
        {"left top", HAlign::Left, VAlign::Top, 0, QRect(100, 100, 100, 40)},
        {"right top", HAlign::Right, VAlign::Top, 0, QRect(0, 100, 101, 40)},
        {"centre baseline", HAlign::Center, VAlign::Baseline, 0, QRect(40, 60, 120, 41)},
        {"left bottom", HAlign::Left, VAlign::Bottom, 0, QRect(100, 60, 100, 41)},
        {"turned up", HAlign::Left, VAlign::Baseline, 900, QRect(60, 0, 41, 101)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        QImage image = whiteImage(200, 200);
        {
            QPainter painter(&image);
            QtCanvas dc(painter);
            dc.setBackgroundTransparent(true);
            Font font{"Arial", -20};
            font.escapement = row.escapement;
            dc.setFont(font);
            dc.setTextAlign(row.h, row.v);
            dc.drawText({100, 100}, "HHHH");
        }
        const QRect ink = inkBox(image);
        ASSERT_FALSE(ink.isEmpty());
        EXPECT_TRUE(row.expected.contains(ink)) << ink.x() << "," << ink.y() << " " << ink.width() << "x" << ink.height();
        if (row.h == HAlign::Center) {
            EXPECT_NEAR(ink.center().x(), 100, 3);
        }
        if (row.escapement == 900) {
            EXPECT_GT(ink.height(), 2 * ink.width());
        }
    }
}

TEST(QtCanvas, MetricsAreInLogicalUnitsWhateverTheScale)
{
    // The same logical font on a small and a large device area measures the same in logical units.
    Size extents[2];
    TextMetrics metrics[2];
    const int sizes[2] = {300, 900};
    for (int i = 0; i < 2; ++i) {
        QImage image = whiteImage(sizes[i], sizes[i]);
        QPainter painter(&image);
        QtCanvas dc(painter);
        dc.setMapping(Mapping::yUp(1000, 1000, sizes[i], sizes[i]));
        dc.setFont({"Arial", -50});
        extents[i] = dc.textExtent("Transmission");
        metrics[i] = dc.textMetrics();
    }
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(sizes[i]);
        EXPECT_GT(extents[i].cx, 200);
        EXPECT_LT(extents[i].cx, 700);
        EXPECT_GE(metrics[i].height, 50);                 // a character height of 50 plus its leading
        EXPECT_LT(metrics[i].height, 80);
        EXPECT_EQ(metrics[i].height, metrics[i].ascent + metrics[i].descent);
        EXPECT_NEAR(extents[i].cy, metrics[i].height, 1);
    }
    // Hinting at small sizes moves glyph widths a little; a missing scale would differ threefold.
    EXPECT_NEAR(extents[0].cx, extents[1].cx, 0.1 * extents[1].cx);
}

TEST(QtFontFor, NamedFacesBecomeInstalledFontsOfTheSameKind)
{
    const QFontInfo arial(QtFontFor({"Arial", -12}, 12));
    const QFontInfo sansSerif(QtFontFor({"MS Sans Serif", -12}, 12));
    const QFontInfo courier(QtFontFor({"Courier New", -12}, 12));
    const QFontInfo times(QtFontFor({"Times", -12, 0, 700}, 12));
    const QFontInfo askedFixed(QtFontFor({"NoSuchFace", -12, 0, 400, false, false, true}, 12));
    EXPECT_FALSE(test::KeepsColumns(QtFontFor({"Arial", -12}, 12)));
    EXPECT_EQ(arial.family(), sansSerif.family());
    EXPECT_TRUE(test::KeepsColumns(QtFontFor({"Courier New", -12}, 12))) << courier.family().toStdString();
    EXPECT_TRUE(test::KeepsColumns(QtFontFor({"NoSuchFace", -12, 0, 400, false, false, true}, 12)))
        << askedFixed.family().toStdString();
    EXPECT_NE(times.family(), arial.family());
    EXPECT_TRUE(times.bold());
    EXPECT_EQ(arial.pixelSize(), 12);
}

// Under the aliases of other machines' font packages fixed-pitch text keeps its columns: what the user sees,
// not the font's flag.
TEST(QtFontFor, FixedPitchTextStaysFixedWhenFontconfigAliasesPointElsewhere)
{
    if (!test::InFontAliasChild()) {
        test::RunThisTestUnderFontAliases(test::DesktopFontAliases());
        return;
    }
    struct Row { const char* what; Font font; };
    const Row rows[] = {
        {"Courier New", {"Courier New", -12}},
        {"Courier", {"Courier", -14}},
        {"fixed pitch asked of an unknown face", {"NoSuchFace", -12, 0, 400, false, false, true}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const QFont font = QtFontFor(row.font, 12);
        EXPECT_TRUE(test::KeepsColumns(font)) << QFontInfo(font).family().toStdString();
    }
    EXPECT_TRUE(test::KeepsColumns(FixedPitchFont())) << FixedPitchFamily().toStdString();
    QFont bold = FixedPitchFont();
    bold.setBold(true);
    bold.setPixelSize(15);
    EXPECT_TRUE(test::KeepsColumns(bold));
    EXPECT_FALSE(test::KeepsColumns(QtFontFor({"Arial", -12}, 12)));
}

TEST(QtCanvas, FontWidthFollowsAChangeOfTheHorizontalScaleAlone)
{
    // A window made wider keeps its vertical scale; a font of given character width must still measure
    // that width in logical units, not the width of the font made for the old scale.
    QImage image = whiteImage(900, 300);
    QPainter painter(&image);
    QtCanvas dc(painter);
    dc.setFont({"Arial", -50, 20});
    Size extents[2];
    const int deviceWidths[2] = {300, 900};
    for (int i = 0; i < 2; ++i) {
        dc.setMapping(Mapping::yUp(1000, 1000, deviceWidths[i], 300));
        extents[i] = dc.textExtent("Transmission");
    }
    EXPECT_GT(extents[0].cx, 12 * 20 / 2);
    EXPECT_LT(extents[0].cx, 12 * 20 * 2);
    EXPECT_NEAR(extents[1].cx, extents[0].cx, 0.15 * extents[0].cx);   // stale: a third of it
}
