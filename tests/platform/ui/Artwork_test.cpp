#include "platform/ui/Artwork.h"

#include "platform/ui/ScreenMetrics.h"
#include "support/screenshot.h"

#include <QGuiApplication>
#include <QImage>
#include <QScreen>

#include <gtest/gtest.h>

using namespace zefo;

TEST(Artwork, BuiltInPicturesOrLabelledPlaceholders)
{
    ASSERT_TRUE(Artwork::hasBitmap(8903));
    EXPECT_EQ(Artwork::bitmap(8903, QSize(10, 10)).size(), QSize(224, 32));   // the picture's own size

    EXPECT_FALSE(Artwork::hasBitmap(4711));
    const QImage placeholder = Artwork::bitmap(4711, QSize(60, 20)).toImage();
    EXPECT_EQ(placeholder.size(), QSize(60, 20));
    const QColor fill = placeholder.pixelColor(30, 2);
    EXPECT_NE(placeholder.pixelColor(0, 0), fill);                            // a frame
    EXPECT_GT(test::InkIn(placeholder, QRect(5, 3, 50, 14), fill), 10);      // and the number
    EXPECT_EQ(Artwork::bitmap(4711).size(), QSize(32, 32));

    EXPECT_EQ(Artwork::cursor(Artwork::kHandCursor).shape(), Qt::PointingHandCursor);
    EXPECT_EQ(Artwork::cursor(4711).shape(), Qt::ArrowCursor);
}

TEST(ScreenMetrics, TheScreenUnlessReplaced)
{
    const ScreenMetrics real = ScreenMetrics::current();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();   // offscreen: 800 x 800
    EXPECT_EQ(real.screenWidth, screen.width());
    EXPECT_EQ(real.screenHeight, screen.height());
    EXPECT_GT(real.captionHeight, 0);
    {
        ScopedScreenMetrics outer({1024, 768, 20});
        EXPECT_EQ(ScreenMetrics::current(), (ScreenMetrics{1024, 768, 20}));
        {
            ScopedScreenMetrics inner({1920, 1080, 30});
            EXPECT_EQ(ScreenMetrics::current().screenWidth, 1920);
        }
        EXPECT_EQ(ScreenMetrics::current().screenWidth, 1024);
    }
    EXPECT_EQ(ScreenMetrics::current(), real);
}
