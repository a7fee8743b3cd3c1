// The convolution settings on fake models: out-of-range cells, the row a change refreshes, the variant in
// force after the rows are shown, OK and Cancel, and an analysis range too large to plot.
#include "dialogs/mechanism/ui/TConvolutionDlg.h"

#include "fragmentation_dialog_support.h"
#include "platform/user_hooks.h"
#include "press_button.h"

#include <gtest/gtest.h>

using namespace zefo;
using namespace zefo::test;
namespace cid = zefo::convolution_ids;

namespace {

struct ConvolutionDialog : ::testing::Test {
    FragmentationFixture f;
    ScriptedUserHooks hooks;
    ScopedUserHooks installed{hooks};
    int analysisPlots = 0;
    TConvolutionDlg::Services services()
    {
        TConvolutionDlg::Services s;
        s.choosePlot = [](QWidget*) { return IDOK; };
        s.analysisPlot = [this](QWidget*, const AnalysisPlotSpec&, const AnalysisRequest&) { ++analysisPlots; };
        return s;
    }
};

bool radiosEnabled(QWidget& dlg)
{
    return FindControl(&dlg, cid::kModes)->isEnabled() && FindControl(&dlg, cid::kModes + 2)->isEnabled();
}

} // namespace

TEST(TConvolutionDlg, OutOfRangeCellsShowErrorAndRefuseOk)
{
    struct Row {
        int id;
        const char* typed;
        bool valid;
    };
    const Row rows[] = {{cid::kCoef + 1, "0.0005", false}, {cid::kCoef + 1, "101", false},
                        {cid::kShift + 1, "-10.5", false}, {cid::kSigmaConv, "0.0001", false},
                        {cid::kSurface, "101", false},    {cid::kCoef + 1, "0.001", true},
                        {cid::kCoef + 1, "100", true},     {cid::kShift + 1, "-10", true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        FragmentationFixture f;
        ScriptedUserHooks hooks;
        ScopedUserHooks installed{hooks};
        TConvolutionDlg dlg(nullptr, f.options(), f.reaction, f.models, {});
        dlg.show();
        if (row.id == cid::kSurface)
            FindControl<QLineEdit>(&dlg, row.id)->setText(row.typed);   // read-only: set as a program would
        else
            typeInto(dlg, row.id, row.typed);
        EXPECT_EQ(dlg.cellsValid(), row.valid);
        EXPECT_EQ(FindControl(&dlg, cid::kError)->isVisible(), !row.valid);
        EXPECT_EQ(radiosEnabled(dlg), row.valid);
        dlg.accept();
        EXPECT_EQ(dlg.isVisible(), !row.valid);
        if (!row.valid) {
            ASSERT_EQ(hooks.messages.size(), 1u);
            EXPECT_EQ(hooks.messages[0].caption, "Check cells!");
            EXPECT_EQ(hooks.messages[0].text, "Error!");
            dlg.reject();
        }
    }
}

TEST_F(ConvolutionDialog, ACoefficientRefreshesOnlyItsRowAndTheModeStaysTheCheckedOne)
{
    f.options().option.Convolution_Method = 1;
    TConvolutionDlg dlg(nullptr, f.options(), f.reaction, f.models, services());
    dlg.show();
    EXPECT_EQ(f.models.convolutionCalls, 3);   // the three rows at set-up
    EXPECT_EQ(f.options().option.Convolution_Method, 1);
    EXPECT_EQ(CellText(&dlg, cid::kSeparation + 2), "12.0");
    typeInto(dlg, cid::kCoef + 1, "2.5");
    EXPECT_EQ(f.options().option.Convolution_Coef1, 2.5);
    EXPECT_EQ(f.models.convolutionCalls, 4);   // row 1 alone, once for the whole typing
    EXPECT_EQ(f.options().option.Convolution_Method, 1);
    typeInto(dlg, cid::kSigmaConv, "80");
    EXPECT_EQ(f.models.convolutionCalls, 7);   // all three rows
    press(dlg, cid::kModes + 2);
    EXPECT_EQ(f.options().option.Convolution_Method, 2);
    EXPECT_TRUE(FindControl<QLineEdit>(&dlg, cid::kCoef + 1)->isReadOnly());
    dlg.reject();
}

TEST_F(ConvolutionDialog, CancelRestoresOkKeeps)
{
    const ConvolutionCells before = ConvolutionCells::From(f.options(), f.models.g);
    {
        TConvolutionDlg dlg(nullptr, f.options(), f.reaction, f.models, services());
        dlg.show();
        press(dlg, cid::kModes);
        typeInto(dlg, cid::kCoef, "5");
        typeInto(dlg, cid::kShift, "0.5");
        typeInto(dlg, cid::kSigmaConv, "70");
        FindControl<QLineEdit>(&dlg, cid::kSurface)->setText("1.2");
        dlg.reject();
    }
    EXPECT_EQ(ConvolutionCells::From(f.options(), f.models.g), before);
    EXPECT_EQ(f.options().option.Convolution_Method, 1);

    RecordingParent parent;
    auto* dlg = new TConvolutionDlg(&parent, f.options(), f.reaction, f.models, services());
    dlg->show();
    typeInto(*dlg, cid::kSigmaConv, "70");
    dlg->accept();
    EXPECT_EQ(f.options().values.Convolution_SigmaConvol, 70.0);
    EXPECT_EQ(parent.log, (std::vector<int>{TConvolutionDlg::kRefreshCalculation, TConvolutionDlg::kClearRates}));
}

TEST_F(ConvolutionDialog, AnalysisOfMoreThan10000NucleiIsRefused)
{
    f.models.chain = {1, 10001};
    f.options().plotRange[s_plot_range::kLower] = f.options().plotRange[s_plot_range::kUpper] = 20;
    TConvolutionDlg dlg(nullptr, f.options(), f.reaction, f.models, services());
    dlg.show();
    const int calls = f.models.convolutionCalls;
    press(dlg, cid::kPlotAnalysis);
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_EQ(hooks.messages[0].text, "The range holds 10001 nuclei; at most 10000 can be plotted.");
    EXPECT_EQ(f.models.convolutionCalls, calls);
    EXPECT_EQ(analysisPlots, 0);

    f.models.chain = {20, 24};
    press(dlg, cid::kPlotAnalysis);
    EXPECT_EQ(analysisPlots, 1);
    EXPECT_EQ(f.models.convolutionCalls, calls + 5);
    dlg.reject();
}
