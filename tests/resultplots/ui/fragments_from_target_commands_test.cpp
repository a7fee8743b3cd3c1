#include "nucdata/nuclear_data_in_force.h"
#include "resultplots/ui/fragments_from_target_commands.h"

#include "app/app_fixture.h"
#include "beamline/BLOCK_Cible.h"
#include "beamline/CalcBlock.h"
#include "beamline/LineSetup.h"
#include "nucdata/Compound.h"
#include "nucdata/Cproj.h"
#include "nucdata/Creglage.h"
#include "nucdata/range_energy.h"
#include "numerics/distribution.h"
#include "platform/ui/CommandTarget.h"
#include "platform/ui/ScreenMetrics.h"
#include "platform/ui/controls.h"
#include "platform/ui/ui_test_support.h"
#include "plot/TMyPlot.h"
#include "plot/ui/TGraph.h"
#include "reactions/secondary/SecondaryReactionStores.h"
#include "resultplots/fragments_from_target.h"
#include "session/Session.h"
#include "support/sample_document.h"
#include "support/screenshot.h"
#include "transport/CalculationState.h"
#include "views/calculation_commands.h"

#include <QLineEdit>
#include <QPointer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cmath>

using namespace zefo;
using namespace zefo::test;

namespace {

// The sample document (48Ca at 140 MeV/u on beryllium) read into the started program, with a fake thick-
// target calculation that leaves known profiles and parents.
struct Sample {
    StartedProgram p;
    Session& s = p.session();
    int asked = 0, calculated = 0;
    int answer = 1;                 // of the nucleus question
    Celement chosen{18, 26, 18, 0}; // 44Ar
    int square = 42;                // what the calculation returns
    bool stopInCalculation = false; // the user stops it (ESC)
    std::vector<Ccross> parents;    // what it leaves
    Celement calculatedFor{0, 0, 0, 0};

    Sample()
    {
        EXPECT_TRUE(test::ReadSampleDocument(s));
        parents = {{Celement(18, 26, 18, 0), 0.0, 0.0, 0},
                   {Celement(19, 26, 19, 0), 4e-4, 0.0, 0},
                   {Celement(19, 27, 19, 0), 2e-4, 0.0, 0},
                   {Celement(20, 27, 20, 0), 1e-5, 0.0, 0},
                   {Celement(18, 27, 18, 0), 1e-31, 0.0, 0}};
    }
    Compound& target() { return s.lineSetup.line->TargetBlock()->Material(); }

    FragmentsFromTargetServices services()
    {
        FragmentsFromTargetServices v;
        v.chooseNucleus = [this](const std::string& caption) {
            EXPECT_EQ(caption, kChooseFragmentCaption);
            ++asked;
            SelectedFragment(s.lineSetup).SetNucleusFullyStripped(chosen.GetZ(), chosen.GetN(), 1);
            return answer;
        };
        v.calculate = [this](const Celement& fragment, const Compound& material, int* listSize) {
            ++calculated;
            calculatedFor = fragment;
            fillProfiles(material.GetThicknessUnit3());
            s.calculation.secondaryContributions = parents;
            s.calculation.StopFlag = stopInCalculation;
            *listSize = static_cast<int>(parents.size());
            return square;
        };
        return v;
    }

    // Profiles over the thickness: the fragment's rise and saturate, the sums are ten times larger; bin 8
    // (the target exit with 16 points) holds values of its own.
    void fillProfiles(double t)
    {
        auto& stores = s.calculation.secondaryReactions;
        CreateBaseSR(stores, s.options.values.SecReactions_NPsecondary_reactions, false);
        for (int set = 0; set < 2; ++set)
            for (int k = 0; k < kFragmentsOutputCurves; ++k) {
                distribution& d = stores.profiles[set][static_cast<std::size_t>(k)];
                d.SetRange(0.0, t);
                for (int i = 0; i <= d.GetNumberOfBins(); ++i)
                    d.SetBin(i, (set == 0 ? 1e-4 : 1e-3) * (k + 1) * (1.0 - std::exp(-0.3 * i)));
            }
        for (int k = 0; k < kFragmentsOutputCurves; ++k)
            stores.profiles[0][static_cast<std::size_t>(k)].SetBin(8, kExit[k]);
    }
    static constexpr double kExit[kFragmentsOutputCurves] = {6e-4, 5e-4, 1e-4, 2e-5, 7e-4};
};

bool IsCurveColour(const QColor& c) { return c.saturation() > 120 && c.value() > 60; }
bool IsBandGreen(const QColor& c) { return c.red() < 60 && c.green() > 200 && c.blue() < 60; }

QRect Inside(const Rect& box, int margin = 4)
{
    return QRect(box.left + margin, box.top + margin, box.right - box.left - 2 * margin,
                 box.bottom - box.top - 2 * margin);
}

int DeviceX(const TMyPlot& plot, double x) { return plot.plotMapping().toDevice({plot.XToLogical(x), 0}).x; }

// The green pixels of a column three pixels wide around device x, over the height of the plot box.
int GreenColumn(const QImage& shot, const Rect& box, int x)
{
    return PixelsIn(shot, QRect(x - 1, box.top + 2, 3, box.bottom - box.top - 4), IsBandGreen);
}

} // namespace

TEST(FragmentsFromTargetCommand, TwoWindowsOnTheCalculatedProfiles)
{
    ScopedScreenMetrics screen({1600, 1200, 23});
    Sample sample;
    Session& s = sample.s;
    s.options.values.SecReactions_NPsecondary_reactions = 16;
    s.options.option.Mechanism_Reaction = 0;
    // A target thick enough to hold both ranges, so that the range lines fall inside the frame.
    const Celement projectile(20, 28, 20, 0), fragment(18, 26, 18, 0);
    const double Rp = RangeInMaterial(projectile, 140.0, sample.target());
    const double Rf = RangeInMaterial(fragment, 140.0, sample.target());
    ASSERT_GT(Rp, 0.0);
    ASSERT_GT(Rf, 0.0);
    sample.target().SetThickness(1.25 * std::max(Rp, Rf), 3);
    const double thickness = sample.target().GetThicknessUnit3();

    const FragmentsFromTargetWindows windows = RunFragmentsFromTarget(sample.p.window(), s, sample.services());
    ASSERT_NE(windows.output, nullptr);
    ASSERT_NE(windows.parents, nullptr);
    EXPECT_EQ(sample.asked, 1);
    EXPECT_TRUE(sample.calculatedFor.HasZA(44, 18));
    EXPECT_TRUE(SelectedFragment(s.lineSetup).HasZA(44, 18));   // the chosen fragment stays the current one
    // The parent list is consumed.
    EXPECT_TRUE(s.calculation.secondaryContributions.empty());
    EXPECT_EQ(s.calculation.secondaryContributions.capacity(), 0u);

    TGraph& output = *windows.output;
    EXPECT_EQ(output.plotTitle, kFragmentsOutputTitle);
    ASSERT_EQ(output.plotCount(), 2);
    const TMyPlot& own = *output.Plot(0);
    const TMyPlot& sum = *output.Plot(1);
    EXPECT_EQ(own.count(), kFragmentsOutputCurves);
    EXPECT_EQ(sum.count(), kFragmentsOutputCurves);
    EXPECT_EQ(own.dataSets[3].name, "DX * [d(LostFragments)/dx]");
    EXPECT_EQ(own.title, fragment.Name(10));
    EXPECT_EQ(sum.title, "Sum of all calculated");
    EXPECT_NEAR(own.xMax, 1.01 * thickness, 1e-9 * thickness);
    EXPECT_NEAR(own.xMin, 0.99 * thickness / 8, 1e-9 * thickness);
    EXPECT_NE(output.GetLabel(0)->find("   (NPsec=16)"), std::string::npos);
    EXPECT_EQ(output.GetLabel(1)->rfind("Ranges of ", 0), 0u);
    EXPECT_EQ(*output.GetLabel(2), "Number of nuclei in secondary reactions calculations: 5    Square: 42");

    // The chart: the parents above 1e-30, labels at the full thickness (bin 8 of 16 points).
    TGraph& chart = *windows.parents;
    EXPECT_EQ(chart.plotTitle, kParentNucleiTitle);
    ASSERT_EQ(chart.plotCount(), 1);
    EXPECT_EQ(chart.Plot(0)->kind, kPlotChart);
    EXPECT_EQ(*chart.GetLabel(0), *output.GetLabel(0));
    EXPECT_EQ(*chart.GetLabel(1),
              fragment.Name(10) + " fragment output =>   Total: 6.00e-04     Primary: 5.00e-04     Secondary: 1.00e-04");
    EXPECT_EQ(*chart.GetLabel(2),
              "Total / Primary: 1.20e+00      Lost fragments: 2.00e-05      Without corrections: 7.00e-04");

    ASSERT_TRUE(QTest::qWaitForWindowExposed(&output));
    const QImage shot = Screenshot(output, "fragments-from-target");
    ASSERT_GT(own.boxOnDevice.right - own.boxOnDevice.left, 200);
    ASSERT_GT(sum.boxOnDevice.right - sum.boxOnDevice.left, 200);
    EXPECT_LT(own.boxOnDevice.right, sum.boxOnDevice.left);
    EXPECT_GT(PixelsIn(shot, Inside(own.boxOnDevice), IsCurveColour), 50);
    EXPECT_GT(PixelsIn(shot, Inside(sum.boxOnDevice), IsCurveColour), 50);
    // The two range lines, dashed over the height of the left plot; none in the right one.
    const int height = own.boxOnDevice.bottom - own.boxOnDevice.top;
    for (const double range : {Rp, Rf}) {
        SCOPED_TRACE(range);
        EXPECT_GT(GreenColumn(shot, own.boxOnDevice, DeviceX(own, range)), height / 4);
    }
    EXPECT_LT(GreenColumn(shot, sum.boxOnDevice, DeviceX(sum, Rp)), height / 8);
    delete windows.parents;
    delete windows.output;
}

TEST(FragmentsFromTargetCommand, EndsWithoutAWindowAndStillFreesTheParents)
{
    Sample sample;
    Session& s = sample.s;
    auto windowsOpen = [&] { return sample.p.window()->findChildren<TGraph*>().size(); };
    const std::size_t before = windowsOpen();

    // A cancelled question, and an unknown nucleus: no calculation.
    sample.answer = 0;
    EXPECT_EQ(RunFragmentsFromTarget(sample.p.window(), s, sample.services()).output, nullptr);
    sample.answer = 1;
    sample.chosen = Celement(60, 10, 60, 0);
    EXPECT_EQ(RunFragmentsFromTarget(sample.p.window(), s, sample.services()).output, nullptr);
    EXPECT_EQ(sample.asked, 2);
    EXPECT_EQ(sample.calculated, 0);

    // A calculation that gives less than 1 (0, or -1 when it was stopped): no window, the list freed, and
    // the stop taken back so that the next command runs.
    sample.chosen = Celement(18, 26, 18, 0);
    for (const int square : {0, -1}) {
        SCOPED_TRACE(square);
        sample.square = square;
        sample.stopInCalculation = square < 0;
        const FragmentsFromTargetWindows windows = RunFragmentsFromTarget(sample.p.window(), s, sample.services());
        EXPECT_EQ(windows.output, nullptr);
        EXPECT_EQ(windows.parents, nullptr);
        EXPECT_TRUE(s.calculation.secondaryContributions.empty());
        EXPECT_FALSE(s.calculation.StopFlag);
    }
    EXPECT_EQ(windowsOpen(), before);

    // No parent above 1e-30: only the thickness plots.
    sample.square = 12;
    sample.parents.erase(sample.parents.begin() + 1, sample.parents.end());
    sample.parents.emplace_back(Celement(19, 26, 19, 0), 1e-30, 0.0, 0);
    const FragmentsFromTargetWindows windows = RunFragmentsFromTarget(sample.p.window(), s, sample.services());
    ASSERT_NE(windows.output, nullptr);
    EXPECT_EQ(windows.parents, nullptr);
    delete windows.output;
}

// The command through the main window, as the secondary-reactions dialog sends it: the program's own
// question and the program's thick-target calculation.
TEST(FragmentsFromTargetCommand, ThroughTheMainWindowWithTheProgramsCalculation)
{
    Sample sample;
    Session& s = sample.s;
    s.options.values.SecReactions_NPsecondary_reactions = 16;
    bool asked = false;
    WhenModalShows([&asked](QWidget* modal) {
        asked = true;
        EXPECT_EQ(modal->windowTitle(), "Choose Fragment");
        for (const auto& [id, text] : {std::pair{531, "Ar"}, std::pair{530, "44"}}) {
            auto* cell = FindControl<QLineEdit>(modal, id);
            ASSERT_NE(cell, nullptr) << id;
            cell->setFocus();
            cell->selectAll();
            QTest::keyClicks(cell, text);
        }
        QTest::mouseClick(FindControl(modal, IDOK), Qt::LeftButton);
    });
    EXPECT_TRUE(SendCommand(sample.p.frame(), kCmFragmentsFromTarget));
    EXPECT_TRUE(asked);
    EXPECT_TRUE(sample.p.messages().empty());
    QPointer<TGraph> output, chart;
    for (TGraph* graph : sample.p.window()->findChildren<TGraph*>()) {
        if (graph->plotTitle == kFragmentsOutputTitle)
            output = graph;
        else if (graph->plotTitle == kParentNucleiTitle)
            chart = graph;
    }
    ASSERT_TRUE(output);
    ASSERT_EQ(output->plotCount(), 2);
    // 44Ar is made from the beam, and in several steps through its heavier neighbours.
    const distribution& primary = s.calculation.secondaryReactions.profiles[0][1];
    EXPECT_GT(primary.LastValue(), 0.0);
    EXPECT_EQ(output->Plot(0)->count(), kFragmentsOutputCurves);
    ASSERT_TRUE(chart);
    EXPECT_GT(chart->Plot(0)->count(), 0);
    EXPECT_TRUE(s.calculation.secondaryContributions.empty());
    delete chart.data();
    delete output.data();
}
