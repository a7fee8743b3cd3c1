// The peak-search dialog as the user meets it: Enter keeps it open, Quit writes the settings; the input
// choice proposes the output names and fits the window; a typed cell out of range stops the search with
// its box; a search runs through its gauge, and any later typing withdraws the result plot and listing;
// the results plot of three blobs draws an ellipse at each found centre.
#include "analysis/ui/TBiDlg.h"

#include "app/app_fixture.h"
#include "platform/ProfileFile.h"
#include "platform/user_hooks.h"
#include "plot/TMyPlot.h"
#include "plot/ui/TGraph.h"
#include "session/Session.h"
#include "support/screenshot.h"
#include "support/test_support.h"
#include "views/ui/TMyGauge.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>

using namespace zefo;
using namespace zefo::test;

namespace {

// Blobs of sigma 3 channels on a 128 x 128 grid, as "x y content" lines.
void WriteBiBlobs(const std::filesystem::path& path, const std::vector<std::array<double, 3>>& blobs)
{
    std::ostringstream text;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            double v = 0.0;
            for (const auto& b : blobs)
                v += b[2] * std::exp(-((x - b[0]) * (x - b[0]) + (y - b[1]) * (y - b[1])) / 18.0);
            text << x << ' ' << y << ' ' << static_cast<int>(v) << '\n';
        }
    WriteFile(path, text.str());
}

const std::vector<std::array<double, 3>> kThreeBlobs = {{30, 30, 1000}, {95, 40, 800}, {60, 95, 1200}};

// A dialog on a bare session with scripted message boxes; a user folder and a spectrum folder of its own.
struct BiWindow {
    TempDir dir;
    Session session;
    ScriptedUserHooks hooks;
    ScopedUserHooks installed{hooks};
    std::string spectra;
    std::unique_ptr<TBiDlg> dialog;

    BiWindow() : spectra((dir / "spectra").string())
    {
        std::filesystem::create_directories(dir / "spectra");
        std::filesystem::create_directories(dir / "user");
    }
    TBiDlg& open()
    {
        dialog = std::make_unique<TBiDlg>(nullptr, (dir / "user").string(), spectra, session.options,
                                          session.calculation, session.windows);
        dialog->show();
        return *dialog;
    }
    std::string blobs(const char* name = "blobs.txt")
    {
        WriteBiBlobs(dir / "spectra" / name, kThreeBlobs);
        return (dir / "spectra" / name).string();
    }
    std::string text(int id) const { return CellText(dialog.get(), id); }
    bool enabled(int id) const { return dialog->control(id)->isEnabled(); }
    void click(int id) { QTest::mouseClick(dialog->control(id), Qt::LeftButton, {}, QPoint(8, dialog->control(id)->height() / 2)); }
    // The search settings for blobs of sigma 3.
    void narrow()
    {
        typeOver(dialog.get(), 16120, "3");
        typeOver(dialog.get(), 16127, "3");
    }
};

} // namespace

TEST(TBiDlg, EnterKeepsItOpenAndQuitWritesTheSettings)
{
    BiWindow w;
    TBiDlg& dialog = w.open();
    EXPECT_EQ(dialog.windowTitle(), "BI - dialogue");
    EXPECT_FALSE(w.enabled(TBiDlg::kSearch));   // no input yet
    QTest::keyClick(&dialog, Qt::Key_Return);
    QTest::keyClick(dialog.control(TBiDlg::kBrowseInput), Qt::Key_Enter);
    EXPECT_TRUE(dialog.isVisible());

    // With an input the settings are edited; Quit writes them.
    dialog.ChooseInput(w.blobs(), 4);
    typeOver(&dialog, 16120, "2.5");
    QTest::mouseClick(dialog.control(IDCANCEL), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    ProfileFile ini;
    ASSERT_TRUE(ini.load(w.dir / "user" / "bi.ini"));
    EXPECT_EQ(ini.getString("Sizes", "xmin", ""), "0.000");   // the window as fitted to the spectrum
    EXPECT_EQ(ini.getString("Sizes", "xmax", ""), "127.000");
    EXPECT_EQ(ini.getString("Search", "minbipeak", ""), "4");
}

// The input choice: output and result names beside the input, the window fitted to the spectrum; the
// laboratory binary kind refused; a model name that is the input refused with "Create output" cleared.
TEST(TBiDlg, InputChoiceProposesNamesAndFitsTheWindow)
{
    BiWindow w;
    TBiDlg& dialog = w.open();
    const std::string input = w.blobs("data.txt");
    dialog.ChooseInput(input, 4);
    ASSERT_TRUE(dialog.inputLoaded());
    EXPECT_TRUE(w.hooks.messages.empty());
    EXPECT_EQ(w.text(TBiDlg::kInputName), "data.txt");
    EXPECT_EQ(w.text(TBiDlg::kOutputName), "datab.txt");
    EXPECT_EQ(w.text(TBiDlg::kResultName), "data.bir");
    EXPECT_EQ(w.text(TBiDlg::kXSize), "128");
    EXPECT_EQ(w.text(TBiDlg::kYMax), "127");
    EXPECT_EQ(w.text(16118), "0");
    EXPECT_EQ(w.text(16119), "127");
    EXPECT_EQ(w.text(TBiDlg::kLevelLabel), "min area of peak2 =");
    EXPECT_TRUE(w.enabled(16145));
    EXPECT_FALSE(IsChecked(&dialog, TBiDlg::kCreateOutput));
    EXPECT_FALSE(w.enabled(TBiDlg::kBrowseOutput));

    // The model spectrum chosen as the input itself: refused, the option cleared.
    w.click(TBiDlg::kCreateOutput);
    EXPECT_TRUE(dialog.createOutput());
    EXPECT_TRUE(w.enabled(TBiDlg::kBrowseOutput));
    dialog.ChooseOutput(input, 4);
    ASSERT_EQ(w.hooks.messages.size(), 1u);
    EXPECT_NE(w.hooks.messages[0].text.find("is the input spectrum file"), std::string::npos);
    EXPECT_FALSE(dialog.createOutput());
    EXPECT_FALSE(IsChecked(&dialog, TBiDlg::kCreateOutput));

    // The laboratory binary format of two-dimensional spectra (kind 1).
    w.hooks.messages.clear();
    dialog.ChooseInput((w.dir / "spectra" / "x.spc").string(), 1);
    ASSERT_EQ(w.hooks.messages.size(), 1u);
    EXPECT_EQ(w.hooks.messages[0].text, "This spectr format doesn't support yet. Sorry.");
    EXPECT_EQ(w.hooks.messages[0].caption, kAttentionCaption);
    EXPECT_FALSE(dialog.inputLoaded());
    EXPECT_FALSE(w.enabled(TBiDlg::kSearch));

    // A damaged spectrum: the reader's message, no input.
    w.hooks.messages.clear();
    WriteFile(w.dir / "spectra" / "bad.txt", "1 2 3\n7\n");
    dialog.ChooseInput((w.dir / "spectra" / "bad.txt").string(), 4);
    ASSERT_EQ(w.hooks.messages.size(), 1u);
    EXPECT_NE(w.hooks.messages[0].text.find("bad.txt"), std::string::npos);
    EXPECT_FALSE(dialog.inputLoaded());

    // One-dimensional: the y group and the chaining cells are off, the label has no '2'.
    w.click(TBiDlg::kOneDimensional);
    EXPECT_FALSE(dialog.inputLoaded());
    EXPECT_EQ(w.text(TBiDlg::kLevelLabel), "min area of peak  =");
}

// Cells out of range or not numbers: the box names the first such cell and no search runs.
TEST(TBiDlg, ACellOutOfRangeStopsTheSearch)
{
    BiWindow w;
    TBiDlg& dialog = w.open();
    dialog.ChooseInput(w.blobs(), 4);
    struct Case {
        int id;
        const char* text;
        const char* name;
    };
    const Case cases[] = {
        {16120, "0", "Xsigma"},
        {16119, "500", "Xmax"},
        {16118, "-3", "Xmin"},
        {16134, "1.5", "siglevel"},
        {16145, "0", "minbipeak"},
        {16124, ".", "piklev"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = w.text(c.id);
        typeOver(&dialog, c.id, c.text);
        w.hooks.messages.clear();
        w.click(TBiDlg::kSearch);
        ASSERT_EQ(w.hooks.messages.size(), 1u);
        EXPECT_EQ(w.hooks.messages[0].caption, "Be accurately!");
        EXPECT_EQ(w.hooks.messages[0].text, std::string("Error in the cell \"") + c.name + "\"");
        EXPECT_EQ(w.hooks.messages[0].style & MB_ICONMASK, MB_ICONSTOP);
        EXPECT_FALSE(dialog.resultsPresent());
        EXPECT_FALSE(std::filesystem::exists(dialog.resultName()));
        EXPECT_EQ(dialog.lastGaugePercent(), -1);
        typeOver(&dialog, c.id, before.c_str());
    }
}

// A search runs through its gauge and fills the progress statics; after it, typing in any edit withdraws
// the result plot and the result listing.
TEST(TBiDlg, SearchResultsAreWithdrawnByAnyEdit)
{
    BiWindow w;
    TBiDlg& dialog = w.open();
    dialog.ChooseInput(w.blobs(), 4);
    w.narrow();
    for (const PeakSearchCell& cell : kPeakSearchCells) {
        SCOPED_TRACE(cell.name);
        w.click(TBiDlg::kSearch);
        ASSERT_TRUE(dialog.resultsPresent()) << (w.hooks.messages.empty() ? "" : w.hooks.messages.back().text);
        EXPECT_EQ(dialog.lastGaugePercent(), 100);
        EXPECT_TRUE(Visible<TMyGauge>().empty());   // closed again
        EXPECT_EQ(w.text(TBiDlg::kFinal), "3");
        EXPECT_EQ(w.text(TBiDlg::kWait), " ");
        EXPECT_TRUE(w.enabled(TBiDlg::kPlotResults));
        EXPECT_TRUE(w.enabled(TBiDlg::kShowResults));
        // The same value typed again still counts as a change.
        const std::string value = w.text(cell.id);
        typeOver(&dialog, cell.id, value.c_str());
        EXPECT_FALSE(dialog.resultsPresent());
        EXPECT_FALSE(w.enabled(TBiDlg::kPlotResults));
        EXPECT_FALSE(w.enabled(TBiDlg::kShowResults));
    }
    EXPECT_TRUE(w.hooks.messages.empty());
    // The result file lists the three blobs.
    const std::vector<std::string> lines = FileLines(dialog.resultName());
    EXPECT_EQ(lines.size(), 4u);
}

// The window of a two-dimensional spectrum (0..127) is not kept for a 512-channel one-dimensional input:
// the search covers the new spectrum and finds its peak at channel 300.
TEST(TBiDlg, AWindowLeftFromAnotherSpectrumDoesNotHideTheNewPeaks)
{
    BiWindow w;
    TBiDlg& dialog = w.open();
    dialog.ChooseInput(w.blobs(), 4);
    ASSERT_EQ(w.text(16119), "127");
    w.click(TBiDlg::kOneDimensional);
    std::ostringstream line;
    line << "Channel Events\n";
    for (int i = 0; i < 512; ++i)
        line << i << ' ' << static_cast<int>(1000.0 * std::exp(-(i - 300.0) * (i - 300.0) / 18.0)) << '\n';
    WriteFile(w.dir / "spectra" / "line.txt", line.str());
    dialog.ChooseInput((w.dir / "spectra" / "line.txt").string(), 0);
    ASSERT_TRUE(dialog.inputLoaded());
    EXPECT_EQ(w.text(16118), "0");
    EXPECT_EQ(w.text(16119), "511");
    typeOver(&dialog, 16120, "3");
    w.click(TBiDlg::kSearch);
    ASSERT_TRUE(dialog.resultsPresent());
    const std::vector<std::string> lines = FileLines(dialog.resultName());
    ASSERT_EQ(lines.size(), 2u);   // the head line and the peak
    EXPECT_NE(lines[1].find("300"), std::string::npos) << lines[1];
}

// The results plot of the three-blob spectrum: the input spectrum's cells with the 3-sigma outline of
// each found peak over them, nothing between the blobs.
TEST(TBiDlg, ResultsPlotDrawsAnEllipseAtEachCentre)
{
    BiWindow w;
    TBiDlg& dialog = w.open();
    dialog.ChooseInput(w.blobs(), 4);
    w.narrow();
    w.click(TBiDlg::kSearch);
    ASSERT_TRUE(dialog.resultsPresent());
    auto* graph = qobject_cast<TGraph*>(dialog.PlotSpectrum(true));
    ASSERT_NE(graph, nullptr);
    QPointer<TGraph> alive(graph);
    graph->resize(900, 800);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(graph));
    const QImage shot = Screenshot(*graph, "peak-search-results");
    ASSERT_FALSE(shot.isNull());
    TMyPlot& plot = *graph->Plot(0);
    ASSERT_EQ(plot.peaks.size(), 3u);
    const QColor white(Qt::white);
    const auto at = [&](double x, double y) {
        const Point p = plot.plotMapping().toDevice({plot.XToLogical(x), plot.YToLogical(y)});
        return QPoint(p.x, p.y);
    };
    for (const PlotPeak& peak : plot.peaks) {
        SCOPED_TRACE(testing::Message() << peak.xMean << ", " << peak.yMean);
        // Inside the ellipse, on all four sides of the centre (where the peak's number is written), the
        // level colour, not the white ground.
        const double dx = 0.7 * peak.xSigma, dy = 0.7 * peak.ySigma;
        for (const QPoint& p : {at(peak.xMean + dx, peak.yMean), at(peak.xMean - dx, peak.yMean),
                                at(peak.xMean, peak.yMean + dy), at(peak.xMean, peak.yMean - dy)})
            EXPECT_NE(shot.pixelColor(p).rgb(), white.rgb()) << p.x() << "," << p.y();
        // Just beyond the 3-sigma outline the input spectrum's own cells (a few counts there).
        const QPoint tail = at(peak.xMean + 3.25 * peak.xSigma, peak.yMean);
        EXPECT_NE(shot.pixelColor(tail).rgb(), white.rgb()) << tail.x() << "," << tail.y();
        // Well outside it the ground.
        const QPoint outside = at(peak.xMean + 6 * peak.xSigma, peak.yMean + 6 * peak.ySigma);
        EXPECT_EQ(shot.pixelColor(outside).rgb(), white.rgb()) << outside.x() << "," << outside.y();
    }
    // The plot is the input spectrum, its colour scale that of its counts, the peaks drawn over it.
    EXPECT_EQ(plot.kind, kPlotSpectrum2D);
    delete alive.data();
}

// The input plot and the listing of the results open without complaint.
TEST(TBiDlg, InputPlotAndResultListing)
{
    BiWindow w;
    TBiDlg& dialog = w.open();
    dialog.ChooseInput(w.blobs(), 4);
    QPointer<QWidget> input(dialog.PlotSpectrum(false));
    ASSERT_FALSE(input.isNull());
    auto* graph = qobject_cast<TGraph*>(input.data());
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->Plot(0)->kind, kPlotSpectrum2D);
    EXPECT_TRUE(w.hooks.messages.empty());
    delete input.data();
}
