// Printouts drawn on page images as a printer would draw them: lists in pages, windows in a part of the page.
#include "views/ui/TListPrintout.h"

#include "platform/ui/QtCanvas.h"
#include "platform/ui/Window.h"
#include "platform/ui/printing.h"
#include "support/screenshot.h"

#include <QPainter>
#include <QPrinter>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace zefo;

namespace {

constexpr int kDpi = 150;

// A printed line at kDpi: its height (the printing font's cell plus its internal leading) and the font's
// average character width.
struct PrintedLine { int step, averageWidth; };
PrintedLine printedLine()
{
    QImage probe(1, 1, QImage::Format_RGB32);
    probe.setDotsPerMeterX(static_cast<int>(std::lround(kDpi / 0.0254)));
    probe.setDotsPerMeterY(static_cast<int>(std::lround(kDpi / 0.0254)));
    QPainter painter(&probe);
    QtCanvas dc(painter);
    const Font font = TListPrintout::PrintingFont(kDpi);
    dc.setFont(font);
    const TextMetrics metrics = dc.textMetrics();
    return {metrics.height + (metrics.height - std::abs(font.height)), metrics.averageCharWidth};
}

std::vector<std::string> numberedLines(int n)
{
    std::vector<std::string> lines;
    for (int i = 0; i < n; ++i)
        lines.push_back("line " + std::to_string(i) + " $x$");
    return lines;
}

// Fills its client with red and notes whether it painted for paper.
class RedWindow : public Window {
public:
    std::vector<bool> printing;
protected:
    void Paint(Canvas& dc) override
    {
        printing.push_back(PrintingWindow());
        dc.fillRect({0, 0, width(), height()}, {255, 0, 0});
    }
};

bool red(const QColor& c) { return c == QColor(255, 0, 0); }

QRect redBounds(const QImage& page)
{
    QRect bounds;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (red(page.pixelColor(x, y)))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

} // namespace

TEST(TListPrintout, PrintsFiftyLinesAPageInsideTheMargins)
{
    const auto [step, averageWidth] = printedLine();
    ASSERT_GT(step, 5);
    const QSize page(1200, 50 * step + step / 2);   // room for 50 lines and a half
    const std::vector<std::string> lines = numberedLines(120);
    TListPrintout printout("rates.txt", ApplicationPrinter(), 120, lines);
    EXPECT_EQ(printout.title(), "rates.txt");
    const std::vector<QImage> pages = test::RenderPages(printout, page, kDpi);
    EXPECT_EQ(printout.pagination().linesPerPage, 50);
    ASSERT_EQ(pages.size(), 3u);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(i + 1);
        test::SaveScreenshot(pages[i], "list-printout-page-" + std::to_string(i + 1));
        const QRect ink = test::InkBounds(pages[i], Qt::white);
        ASSERT_FALSE(ink.isEmpty());
        const int lineCount = i < 2 ? 50 : 20;
        // From five average characters in, within the page's lines; markup characters are printed too.
        EXPECT_GE(ink.left(), 5 * averageWidth);
        EXPECT_LT(ink.left(), 6 * averageWidth);
        EXPECT_LT(ink.right(), 5 * averageWidth + 15 * averageWidth);   // "line 119 $x$": 12 characters
        EXPECT_GE(ink.top(), 0);
        EXPECT_LE(ink.bottom(), lineCount * step);
        EXPECT_GT(ink.bottom(), (lineCount - 1) * step);
    }

    const std::vector<std::string> none;
    TListPrintout empty("", ApplicationPrinter(), 0, none);
    const std::vector<QImage> blank = test::RenderPages(empty, page, kDpi);
    ASSERT_EQ(blank.size(), 1u);   // one empty page
    EXPECT_TRUE(test::InkBounds(blank[0], Qt::white).isEmpty());

    // More lines counted than given: the printout stops at the last one.
    const std::vector<std::string> ten = numberedLines(10);
    TListPrintout shortList("", ApplicationPrinter(), 60, ten);
    EXPECT_EQ(test::RenderPages(shortList, page, kDpi).size(), 2u);
}

TEST(TListPrintout, OffersThePagesOfThePrinter)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageOrientation(QPageLayout::Portrait);
    const std::vector<std::string> lines = numberedLines(500);
    TListPrintout printout("", printer, 500, lines);
    int minPage = -1, maxPage = -1, fromPage = -1, toPage = -1;
    printout.GetDialogInfo(minPage, maxPage, fromPage, toPage);
    EXPECT_EQ(minPage, 1);
    EXPECT_EQ(fromPage, 1);
    EXPECT_GT(maxPage, 1);
    EXPECT_EQ(toPage, maxPage);
    EXPECT_EQ(printout.pageCount(), maxPage);
    // About 60 to 110 lines of 7 points on a portrait page.
    EXPECT_GT(printout.pagination().linesPerPage, 60);
    EXPECT_LT(printout.pagination().linesPerPage, 110);
}

TEST(TWindowPrintout, PaintsTheWindowIntoThePartOfThePageItsLayoutChooses)
{
    RedWindow window;
    window.resize(200, 100);
    const QSize page(800, 600);
    struct Row { const char* what; int layout; int mapMode; bool scaling; QRect red; };
    const Row rows[] = {
        {"whole page less the margins", 0, TWindowPrintout::MM_ANISOTROPIC, true, QRect(QPoint(20, 15), QPoint(779, 584))},
        {"upper-left quarter", 3, TWindowPrintout::MM_ANISOTROPIC, true, QRect(QPoint(20, 15), QPoint(379, 284))},
        // 740 x 270 pixels for 200 x 100: the smaller scale, 2.7, both ways.
        {"upper half, proportions kept", 2, TWindowPrintout::MM_ISOTROPIC, true, QRect(20, 15, 540, 270)},
        {"unscaled: the window's own pixels", 3, TWindowPrintout::MM_ANISOTROPIC, false, QRect(0, 0, 200, 100)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TWindowPrintout printout("Calculation", &window);
        printout.SetPrintLayout(row.layout);
        printout.SetMapMode(row.mapMode);
        printout.SetScaling(row.scaling);
        int minPage = -1, maxPage = -1, fromPage = -1, toPage = -1;
        printout.GetDialogInfo(minPage, maxPage, fromPage, toPage);
        EXPECT_EQ(minPage + maxPage + fromPage + toPage, 0);
        window.printing.clear();
        const std::vector<QImage> pages = test::RenderPages(printout, page, 96);
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_EQ(redBounds(pages[0]), row.red);
        EXPECT_EQ(window.printing, std::vector<bool>{true});
        EXPECT_FALSE(window.PrintingWindow());
    }
    TWindowPrintout printout("Calculation", &window);
    printout.SetPrintLayout(3);
    test::SaveScreenshot(test::RenderPages(printout, page, 96)[0], "window-printout-layout-3");
}
