#include "platform/ui/printing.h"

#include "platform/Canvas.h"
#include "platform/user_hooks.h"
#include "support/test_support.h"

#include <QPageLayout>
#include <QPrinter>

#include <gtest/gtest.h>

#include <filesystem>

using namespace zefo;

namespace {

// Three pages, each with a frame and its number.
class PagesPrintout : public Printout {
public:
    PagesPrintout() : Printout("Results report") {}
    int pageCount() const override { return 3; }
    void printPage(int page, Canvas& dc, const PageInfo& info) override
    {
        printed.push_back(page);
        pages.push_back(info);
        dc.setMapping(Mapping::yUp(1000, 1000, info.width_px, info.height_px));
        dc.setBrush({{}, BrushStyle::Null});
        dc.drawRectangle({10, 990, 990, 10});
        dc.setFont({"Arial", -40});
        dc.drawText({500, 500}, "Page " + std::to_string(page));
    }
    std::vector<int> printed;
    std::vector<PageInfo> pages;
};

} // namespace

TEST(Printing, PdfGetsEveryPageInLandscape)
{
    test::TempDir dir;
    ScriptedUserHooks hooks;
    ScopedUserHooks installed(hooks);
    PagesPrintout printout;
    const auto path = dir / "report.pdf";
    ASSERT_TRUE(PrintToPdf(printout, path.string()));
    EXPECT_EQ(printout.printed, (std::vector<int>{1, 2, 3}));
    ASSERT_FALSE(printout.pages.empty());
    EXPECT_GT(printout.pages[0].width_px, printout.pages[0].height_px);
    EXPECT_GT(printout.pages[0].dpiX, 0);
    const std::string pdf = test::ReadFile(path);
    EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u);
    EXPECT_NE(pdf.find("/Count 3"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir / "report.pdf.printing"));
    EXPECT_TRUE(hooks.messages.empty());

    PagesPrintout portrait;
    ASSERT_TRUE(PrintToPdf(portrait, path.string(), false));   // replaces the earlier file
    EXPECT_LT(portrait.pages[0].width_px, portrait.pages[0].height_px);
}

TEST(Printing, UnwritablePdfIsReportedAndNothingIsDrawn)
{
    test::TempDir dir;
    ScriptedUserHooks hooks;
    ScopedUserHooks installed(hooks);
    PagesPrintout printout;
    const auto path = dir / "no such folder" / "report.pdf";
    EXPECT_FALSE(PrintToPdf(printout, path.string()));
    EXPECT_TRUE(printout.printed.empty());
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_EQ(hooks.messages[0].caption, "Error!");
    EXPECT_NE(hooks.messages[0].text.find(path.string()), std::string::npos);
}

TEST(Printing, ApplicationPrinterStartsInLandscape)
{
    EXPECT_EQ(&ApplicationPrinter(), &ApplicationPrinter());
    EXPECT_EQ(ApplicationPrinter().pageLayout().orientation(), QPageLayout::Landscape);
}

TEST(Printing, PrintParamsComeBeforeThePagesAreCounted)
{
    // A printout that learns its page count from the device, as a list of lines does.
    class DevicePages : public Printout {
    public:
        void SetPrintParams(Canvas& dc, const PageInfo& info) override
        {
            (void)dc;
            m_pages = info.height_px > info.width_px ? 4 : 2;
        }
        int pageCount() const override { return m_pages; }
        void printPage(int page, Canvas&, const PageInfo&) override { printed.push_back(page); }
        std::vector<int> printed;
    private:
        int m_pages = 1;
    };
    test::TempDir dir;
    DevicePages portrait;
    ASSERT_TRUE(PrintToPdf(portrait, (dir / "list.pdf").string(), false));
    EXPECT_EQ(portrait.printed, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(PrintsInProgress(), 0);   // only the print dialog's road counts
}
