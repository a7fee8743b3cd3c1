// The optics plots along the line as the user opens them in the started program on the sample document:
// the envelope of the setting fragment (one recording transport, cancelled or not, its six frames grabbed
// and checked for the zero line and the block markers), the matrix-element choice dialog and the window
// it leads to, and the beam half-widths of both beams. The transport is a stand-in that leaves known
// envelope triples in every block.
#include "app/TMainWindow.h"
#include "app/app_fixture.h"
#include "beamline/BLOCK.h"
#include "beamline/BeamLine.h"
#include "beamline/CalcBlock.h"
#include "beamline/LineSetup.h"
#include "options/Options.h"
#include "options/s_paths.h"
#include "platform/ProfileFile.h"
#include "platform/ui/CommandTarget.h"
#include "platform/ui/ScreenMetrics.h"
#include "plot/TMyPlot.h"
#include "plot/ui/TGraph.h"
#include "resultplots/optics_along_line.h"
#include "resultplots/ui/TMatrixEnvelopeDlg.h"
#include "resultplots/ui/optics_plot_commands.h"
#include "session/Session.h"
#include "support/sample_document.h"
#include "support/screenshot.h"
#include "support/test_support.h"
#include "transport/CalculationState.h"
#include "transport/FragmentTransport.h"
#include "transport/transport_in_force.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

using namespace zefo;
using namespace zefo::test;

namespace {

// A click on a button's indicator: a radio stretched across its box does not take clicks right of its text.
template <class Button>
void clickIndicator(Button* button)
{
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

// Leaves in block k of the line X and Y triples (-(k+2), 0.5, k+2), momenta around 9000 MeV/c and
// energies around 40 MeV/u; notes whether envelopes were being recorded.
class EnvelopeTransport : public FragmentTransport {
public:
    EnvelopeTransport(BeamLine& line, CalculationState& state) : m_line(line), m_state(state) {}
    int TransportFragmentWithOwnSettings(Ccalc&, int) override { return 0; }
    TransportStepEnergies TransportStep(const Creglage&, int) override { return {}; }
    double TransportFragment(Ccalc&, ObmenStruct*, distrFour*, int, int, int) override
    {
        ++calls;
        recording = m_state.EnvelopeCalculationFlag;
        int k = 0;
        for (BLOCK* b = m_line.head(); b; b = b->GetNext(), ++k) {
            BlockEnvelope& e = b->Envelope();
            for (EnvelopeTriple& t : e.values)
                t = {-(k + 2.0), 0.5, k + 2.0};
            e[BlockEnvelope::kMomentumIn] = e[BlockEnvelope::kMomentumOut] = {8900.0, 9000.0, 9100.0};
            e[BlockEnvelope::kEnergyIn] = e[BlockEnvelope::kEnergyOut] = {39.0, 40.0, 41.0};
        }
        return 0.5;
    }
    int calls = 0;
    bool recording = false;

private:
    BeamLine& m_line;
    CalculationState& m_state;
};

struct Sample {
    StartedProgram p;
    Session& s = p.session();
    EnvelopeTransport* transport = nullptr;
    std::unique_ptr<FragmentTransport> previous;
    std::vector<std::string> captions;

    Sample()
    {
        EXPECT_TRUE(test::ReadSampleDocument(s));
        auto t = std::make_unique<EnvelopeTransport>(p.line(), s.calculation);
        transport = t.get();
        previous = InstallFragmentTransport(std::move(t));
    }
    ~Sample() { InstallFragmentTransport(std::move(previous)); }

    OpticsPlotSteps steps(int nucleusAnswer = 1, int matrixAnswer = 1)
    {
        OpticsPlotSteps st;
        st.chooseNucleus = [this, nucleusAnswer](const std::string& caption) {
            captions.push_back(caption);
            return nucleusAnswer;
        };
        st.chooseMatrixElements = [matrixAnswer] { return matrixAnswer; };
        return st;
    }
};

} // namespace

TEST(OpticsPlotCommands, EnvelopeRecordsOnceAndDrawsSixFramesWithZeroLineAndMarkers)
{
    ScopedScreenMetrics screen({1600, 1200, 23});
    Sample sample;
    TGraph* graph = RunEnvelopePlot(sample.p.window(), sample.s, sample.steps());
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(sample.captions, std::vector<std::string>{"Choose nucleus"});
    EXPECT_EQ(sample.transport->calls, 1);
    EXPECT_TRUE(sample.transport->recording) << "the transport ran with envelope recording";
    EXPECT_FALSE(sample.s.calculation.EnvelopeCalculationFlag) << "and the flag is clear afterwards";
    EXPECT_EQ(graph->plotTitle.rfind("Envelope for ", 0), 0u) << graph->plotTitle;
    ASSERT_EQ(graph->plotCount(), 6);
    EXPECT_EQ(graph->Plot(2)->title, "x space");
    EXPECT_EQ(graph->Plot(2)->xTitle, "Length [m]");
    EXPECT_EQ(graph->Plot(2)->yTitle, "X (mm)");

    graph->resize(1200, 800);
    graph->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(graph));
    const QImage shot = Screenshot(*graph, "optics-envelope");
    const OpticsWalk walk = LineWalkForOptics(sample.p.line(), false, false);
    const BlockPlotPosition* dipole = nullptr;
    for (const BlockPlotPosition& m : walk.markers)
        if (m.kind == 5 && !dipole)
            dipole = &m;
    ASSERT_NE(dipole, nullptr) << "the sample line has dipoles";
    const auto isZeroLine = [](const QColor& c) { return c == QColor(0, 255, 0); };
    const auto isDipole = [](const QColor& c) { return c == QColor(159, 223, 235); };
    std::vector<QRect> boxes;
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const TMyPlot& plot = *graph->Plot(i);
        const Rect& box = plot.boxOnDevice;
        ASSERT_GT(box.right - box.left, 100);
        ASSERT_GT(box.bottom - box.top, 60);
        const QRect frame(box.left, box.top, box.right - box.left, box.bottom - box.top);
        for (const QRect& other : boxes)
            EXPECT_FALSE(frame.intersects(other)) << "six separate frames";
        boxes.push_back(frame);
        const auto device = [&](double x, double y) {
            const Point pt = plot.plotMapping().toDevice({plot.XToLogical(x), plot.YToLogical(y)});
            return QPoint(pt.x, pt.y);
        };
        if (i <= 3) {
            // The line at 0 runs across the frame.
            const QPoint zeroLeft = device(-0.3, 0.0), zeroRight = device(walk.lineLength, 0.0);
            const QRect zeroRow(zeroLeft.x(), zeroLeft.y() - 1, zeroRight.x() - zeroLeft.x(), 3);
            EXPECT_GT(PixelsIn(shot, zeroRow, isZeroLine), zeroRow.width() / 4);
        }
        // The dipole's marker stands at the pixels of its extent and not beyond.
        const double yLow = plot.scale.y0, ySpan = plot.scale.y1 - plot.scale.y0;
        const double xMid = 0.5 * (dipole->xLow + dipole->xHigh);
        const QPoint inside = device(xMid, yLow + 0.1 * ySpan);
        EXPECT_GT(PixelsIn(shot, QRect(inside.x() - 2, inside.y() - 2, 5, 5), isDipole), 5);
        const QPoint before = device(dipole->xLow - 0.3, yLow + 0.1 * ySpan);
        EXPECT_EQ(PixelsIn(shot, QRect(before.x() - 2, before.y() - 2, 3, 5), isDipole), 0);
    }
    graph->close();
}

TEST(OpticsPlotCommands, CancelledQuestionsMakeNoWindowAndLeaveTheFlagClear)
{
    Sample sample;
    EXPECT_EQ(RunEnvelopePlot(sample.p.window(), sample.s, sample.steps(0)), nullptr);
    EXPECT_EQ(sample.transport->calls, 0);
    EXPECT_FALSE(sample.s.calculation.EnvelopeCalculationFlag);
    EXPECT_EQ(RunFirstOrderMatrixPlot(sample.p.window(), sample.s, sample.steps(1, 0)), nullptr);
}

TEST(OpticsPlotCommands, MatrixWindowFollowsTheChoice)
{
    ScopedScreenMetrics screen({1600, 1200, 23});
    Sample sample;
    s_option& o = sample.s.options.option;
    o.MatrixEnvelope_L = 1;
    o.MatrixEnvelope_Dimension = 1;
    TGraph* graph = RunFirstOrderMatrixPlot(sample.p.window(), sample.s, sample.steps());
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->plotTitle, "First order matrix elements");
    ASSERT_EQ(graph->plotCount(), 9);
    EXPECT_EQ(graph->Plot(1)->yTitle, "A/R (mrad/cm)");
    EXPECT_TRUE(graph->isMaximized());
    graph->close();
}

TEST(OpticsPlotCommands, BeamSigmasOfBothBeams)
{
    ScopedScreenMetrics screen({1600, 1200, 23});
    Sample sample;
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        TGraph* graph = RunBeamSigmaPlot(sample.p.window(), sample.s, mode);
        ASSERT_NE(graph, nullptr);
        EXPECT_EQ(graph->plotTitle, BeamSigmaTitle(mode));
        ASSERT_EQ(graph->plotCount(), 2);
        ASSERT_TRUE(graph->labels[2].has_value());
        EXPECT_EQ(*graph->labels[2], mode == 2 ? "Optimization Beam Sigmas ase used [#2]"
                                               : "Primary Beam Sigmas ase used [#1]");
        graph->close();
    }
}

TEST(MatrixEnvelopeDialog, ShowsEditsAndKeepsTheChoices)
{
    Options options;
    s_option& o = options.option;
    o.MatrixEnvelope_XY = 1, o.MatrixEnvelope_L = 1, o.MatrixEnvelope_Matrix = 2, o.MatrixEnvelope_Dimension = 1,
    o.MatrixEnvelope_Diagonal = 0;
    {
        TMatrixEnvelopeDlg dialog(nullptr, options);
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), "Envelope of First order matrix elements");
        EXPECT_TRUE(IsChecked(&dialog, TMatrixEnvelopeDlg::kYY));
        EXPECT_TRUE(IsChecked(&dialog, TMatrixEnvelopeDlg::kLRow));
        EXPECT_TRUE(IsChecked(&dialog, TMatrixEnvelopeDlg::kGlobalLocal));
        EXPECT_TRUE(IsChecked(&dialog, TMatrixEnvelopeDlg::kCm));
        EXPECT_TRUE(IsChecked(&dialog, TMatrixEnvelopeDlg::kDiagonal));
        const QImage shot = Screenshot(dialog, "matrix-envelope-dialog");
        EXPECT_FALSE(InkBounds(shot, shot.pixelColor(1, 1)).isEmpty());
        // Quit leaves every setting as it was.
        clickIndicator(dialog.control<QRadioButton>(TMatrixEnvelopeDlg::kXX));
        QTest::mouseClick(dialog.control<QPushButton>(IDCANCEL), Qt::LeftButton);
        EXPECT_EQ(dialog.result(), IDCANCEL);
        EXPECT_EQ(o.MatrixEnvelope_XY, 1);
    }
    TMatrixEnvelopeDlg dialog(nullptr, options);
    dialog.show();
    clickIndicator(dialog.control<QRadioButton>(TMatrixEnvelopeDlg::kBoth));
    clickIndicator(dialog.control<QCheckBox>(TMatrixEnvelopeDlg::kLRow));
    clickIndicator(dialog.control<QRadioButton>(TMatrixEnvelopeDlg::kLocal));
    clickIndicator(dialog.control<QRadioButton>(TMatrixEnvelopeDlg::kMm));
    clickIndicator(dialog.control<QRadioButton>(TMatrixEnvelopeDlg::kAll));
    QTest::mouseClick(dialog.control<QPushButton>(TMatrixEnvelopeDlg::kPlot), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), IDOK);
    EXPECT_EQ(o.MatrixEnvelope_XY, 2);
    EXPECT_EQ(o.MatrixEnvelope_L, 0);
    EXPECT_EQ(o.MatrixEnvelope_Matrix, 1);
    EXPECT_EQ(o.MatrixEnvelope_Dimension, 0);
    EXPECT_EQ(o.MatrixEnvelope_Diagonal, 2);
}

// "Make it default" writes the choices into the settings file at once; without it the file is left alone.
TEST(MatrixEnvelopeDialog, OnlyMakeItDefaultWritesTheSettingsFile)
{
    for (const bool makeDefault : {false, true}) {
        SCOPED_TRACE(makeDefault);
        TempDir dir;
        Options options;
        options.paths.userFolder = dir.path().string() + "/";
        TMatrixEnvelopeDlg dialog(nullptr, options);
        dialog.show();
        clickIndicator(dialog.control<QRadioButton>(TMatrixEnvelopeDlg::kYY));
        clickIndicator(dialog.control<QRadioButton>(TMatrixEnvelopeDlg::kOffDiagonal));
        if (makeDefault)
            clickIndicator(dialog.control<QCheckBox>(TMatrixEnvelopeDlg::kMakeDefault));
        QTest::mouseClick(dialog.control<QPushButton>(TMatrixEnvelopeDlg::kPlot), Qt::LeftButton);
        EXPECT_EQ(dialog.result(), IDOK);
        EXPECT_EQ(options.option.MatrixEnvelope_XY, 1);
        EXPECT_EQ(options.option.MatrixEnvelope_Diagonal, 1);
        ASSERT_EQ(std::filesystem::exists(dir / kSettingsFileName), makeDefault);
        if (makeDefault) {
            ProfileFile file;
            ASSERT_TRUE(file.load(dir / kSettingsFileName));
            EXPECT_EQ(file.getInt("MatrixEnvelope", "XY", -1), 1);
            EXPECT_EQ(file.getInt("MatrixEnvelope", "Diagonal", -1), 1);
        }
    }
}

TEST(OpticsPlotCommands, BeamSigmaCommandsReachTheirHandlerWithTheirMode)
{
    ScopedScreenMetrics screen({1600, 1200, 23});
    Sample sample;
    for (const auto& [id, title] : {std::pair{18880, "Beam Sigmas [#1]"}, std::pair{18879, "Beam Sigmas [#2]"}}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(SendCommand(sample.p.frame(), id));
        EXPECT_TRUE(sample.p.messages().empty());
        TGraph* made = nullptr;
        for (TGraph* g : sample.p.window()->findChildren<TGraph*>())
            if (g->plotTitle == title)
                made = g;
        ASSERT_NE(made, nullptr);
        made->close();
    }
}
