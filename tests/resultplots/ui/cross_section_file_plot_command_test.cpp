/*
 * Drives the plot of an evaporation-code result file from the menu command to the drawn chart, and
 * the plotting function on its own. The first test starts the program, prepares an answer for the
 * modal file dialog, sends the command and then looks for the graph among the main window's
 * children. The answer has to be prepared before the command, which does not return while the
 * dialog is open. The second test skips the dialog and passes paths directly, to reach a missing
 * file, a file with nothing to show and a file without a marker line.
 */
#include "resultplots/ui/cross_section_file_plot_command.h"

#include "app/app_fixture.h"
#include "nucdata/CSfile.h"
#include "platform/ui/CommandTarget.h"
#include "platform/ui/ScreenMetrics.h"
#include "platform/ui/ui_test_support.h"
#include "plot/TMyPlot.h"
#include "plot/ui/TGraph.h"
#include "resultplots/cross_section_file_plot.h"
#include "session/Session.h"
#include "support/screenshot.h"

#include <QFileDialog>
#include <QPointer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <filesystem>

using namespace zefo;
using namespace zefo::test;

namespace {

constexpr int kCmEvaporationCodePlot = 14756;

// A PACE4 result for the compound nucleus 52Cr: fusion-residue cross sections (kind 1) and one item of
// another reaction, which the chart leaves out.
constexpr const char* kPaceFile = "! 40Ar + 12C at 10 MeV/u\n"
                                  "!PACE4 24 28 80.5 950.0 2 41.5\n"
                                  "! Z N CS(mb)\n"
                                  "22 26 120.0 0 R1\n"
                                  "23 26 85.0 0 R1\n"
                                  "23 25 40.0 0 R1\n"
                                  "22 25 15.0 0 R1\n"
                                  "21 24 2.5 0 R1\n"
                                  "20 24 0.8 0 R1\n"
                                  "10 10 5.0 0 R0\n";

// Answers the next modal window, which must be a file dialog: the path, or cancel when it is empty.
void AnswerFileDialog(const std::string& path, std::string* caption = nullptr, QStringList* filters = nullptr)
{
    // The handler runs after this function has returned, hence the captures by value; caption and
    // filters must still exist when the dialog appears.
    WhenModalShows([path, caption, filters](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog) {
            ADD_FAILURE() << "a " << modal->metaObject()->className() << " instead of a file dialog";
            // A wrong window is closed as well as reported, otherwise its modal loop would keep
            // the test waiting.
            modal->close();
            return;
        }
        if (caption)
            *caption = dialog->windowTitle().toStdString();
        if (filters)
            *filters = dialog->nameFilters();
        if (path.empty()) {
            dialog->reject();
            return;
        }
        dialog->selectFile(QString::fromStdString(path));
        // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so the
        // file dialog's own version still runs.
        static_cast<QDialog*>(dialog)->accept();
    });
}

QList<TGraph*> Charts(StartedProgram& p) { return p.window()->findChildren<TGraph*>(); }

// Saturation rules out white, grey and black, so the frame, axes and text in such colours do not
// count as cells.
bool IsCellColour(const QColor& c) { return c.saturation() > 100 && c.value() > 60; }

} // namespace

TEST(EvaporationCodePlot, ChosenFileOnTheChart)
{
    ScopedScreenMetrics screen({1600, 1200, 23});
    StartedProgram p;
    Session& s = p.session();
    // The chart takes the items of the reaction in force: with 1 the six R1 lines are shown and
    // the R0 line is left out.
    s.options.option.Mechanism_Reaction = 1;
    const std::filesystem::path file = p.f.documents / "pace_52Cr.cs4";
    WriteFile(file, kPaceFile);

    // Cancel: nothing.
    std::string caption;
    QStringList filters;
    AnswerFileDialog("", &caption, &filters);
    // True means the command was handled, even though the dialog was cancelled.
    EXPECT_TRUE(SendCommand(p.frame(), kCmEvaporationCodePlot));
    EXPECT_TRUE(Charts(p).empty());
    EXPECT_EQ(caption, "PACE4 & GEMINI calculations plot");
    ASSERT_EQ(filters.size(), 1);
    EXPECT_TRUE(filters[0].contains("*.cs4"));

    AnswerFileDialog(file.string());
    EXPECT_TRUE(SendCommand(p.frame(), kCmEvaporationCodePlot));
    EXPECT_TRUE(p.messages().empty());
    ASSERT_EQ(Charts(p).size(), 1);
    QPointer<TGraph> graph = Charts(p).front();
    EXPECT_EQ(graph->plotTitle, "Cross-sections (PACE4)");
    ASSERT_EQ(graph->plotCount(), 1);
    const TMyPlot& plot = *graph->Plot(0);
    EXPECT_EQ(plot.kind, kPlotChart);
    EXPECT_EQ(plot.count(), 6);   // the kind-0 item is not shown
    // The frame reaches from the lightest residue to the compound nucleus and one beyond.
    EXPECT_DOUBLE_EQ(plot.xMin, 23.4);
    // x is N and y is Z. The margins are 0.6 below the lightest residue and 1.1 above the compound
    // nucleus (Z = 24, N = 28): 24 - 0.6 = 23.4 and 28 + 1.1 = 29.1 for N, 20 - 0.6 = 19.4 and 24
    // + 1.1 = 25.1 for Z.
    EXPECT_DOUBLE_EQ(plot.xMax, 29.1);
    EXPECT_DOUBLE_EQ(plot.yMin, 19.4);
    EXPECT_DOUBLE_EQ(plot.yMax, 25.1);
    // rfind from position 0 tests the beginning only. The labels repeat the marker line: 80.5 is
    // the excitation energy, 950.0 the formation cross section, 2 the mode and 41.5 the spin.
    EXPECT_EQ(graph->GetLabel(0)->rfind("EVAPORATION  -  Compound nucleus ", 0), 0u);
    EXPECT_NE(graph->GetLabel(0)->find(";   Mode 2"), std::string::npos);
    EXPECT_EQ(*graph->GetLabel(1), "Excitation energy 80.5 MeV;   Max.compound nucleus spin 41.5 hbar");
    EXPECT_EQ(*graph->GetLabel(2), "Compound nucleus formation cross section: 9.50e+02 mb");

    ASSERT_TRUE(QTest::qWaitForWindowExposed(graph.data()));
    const QImage shot = Screenshot(*graph, "evaporation-code-plot");
    const Rect& box = plot.boxOnDevice;
    ASSERT_GT(box.right - box.left, 300);
    ASSERT_GT(box.bottom - box.top, 200);
    // The residues are coloured cells inside the frame.
    EXPECT_GT(PixelsIn(shot, QRect(box.left, box.top, box.right - box.left, box.bottom - box.top), IsCellColour), 500);
    // plot and box were taken from this graph, so nothing may use them from here on.
    delete graph.data();

    // The dialog starts where the last file was.
    AnswerFileDialog("");
    EXPECT_TRUE(SendCommand(p.frame(), kCmEvaporationCodePlot));
    // The name is kept without its folder, and the cancelled dialog has not cleared it.
    EXPECT_EQ(p.window()->evaporationCodeFiles.fileName, "pace_52Cr.cs4");
}

TEST(EvaporationCodePlot, MissingFileAndNothingOfTheMechanism)
{
    StartedProgram p;
    Session& s = p.session();
    s.options.option.Mechanism_Reaction = 1;
    const std::filesystem::path absent = p.f.documents / "absent.cs4";
    // Called directly with a path that was never written, so the function's own check is what
    // answers.
    EXPECT_EQ(PlotCrossSectionFile(p.window(), s, absent.string(), kCrossSectionFileValues, false), nullptr);
    ASSERT_EQ(p.messages().size(), 1u);
    EXPECT_EQ(p.messages()[0].caption, kCrossSectionFileAbsentCaption);
    EXPECT_EQ(p.messages()[0].text, "File \"" + absent.string() + "\"is absent!");

    // Only items of another reaction: no plot and no message.
    p.messages().clear();
    const std::filesystem::path other = p.f.documents / "other.cs4";
    WriteFile(other, "! fragmentation only\n10 10 5.0 0 R0\n");
    EXPECT_EQ(PlotCrossSectionFile(p.window(), s, other.string(), kCrossSectionFileValues, false), nullptr);
    // The result is nullptr as for the missing file; only the absence of a message tells the two
    // cases apart.
    EXPECT_TRUE(p.messages().empty());
    EXPECT_TRUE(Charts(p).empty());

    // Without a marker: the file's name and its comment lines; excitation energies in mode 2.
    const std::filesystem::path plain = p.f.documents / "plain.cs4";
    // The two numbers after R1 are absent from kPaceFile; this plot of excitation energies needs
    // them. Of a comment line only the "!" is dropped, so the labels below begin with a space.
    WriteFile(plain, "! residues by hand\n! second line\n22 26 120.0 0 R1 30 40\n23 26 85.0 0 R1 20 30\n");
    QPointer<TGraph> graph(PlotCrossSectionFile(p.window(), s, plain.string(), kCrossSectionFileExcitation, true));
    ASSERT_TRUE(graph);
    EXPECT_EQ(graph->plotTitle, "Excitation energy");
    EXPECT_EQ(*graph->GetLabel(0), "input file: \"plain.cs4\"");
    EXPECT_EQ(*graph->GetLabel(1), " residues by hand");
    EXPECT_EQ(*graph->GetLabel(2), " second line");
    EXPECT_EQ(graph->Plot(0)->count(), 2);
    EXPECT_EQ(graph->Plot(0)->units, "MeV");
    delete graph.data();
}
