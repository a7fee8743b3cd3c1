// The plot options without their dialog: the block lists the line gives, the references stored on OK,
// the TOF blocks put in order, the yield-gate position that the result plots find again, the Monte Carlo
// list entries and the "Make default" mark.
#include "beamline/line_in_force.h"
#include "dialogs/plotoptions/plot_options_model.h"

#include "beamline/BLOCK.h"
#include "beamline/BeamLine.h"
#include "beamline/CreateBlock.h"
#include "beamline/block_kinds.h"
#include "options/Options.h"
#include "options/option_groups.h"
#include "session/Session.h"
#include "transport/block_rates.h"
#include "transport/transport_in_force.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zefo;

namespace {

std::vector<std::string> names(const BlockChoiceList& list)
{
    std::vector<std::string> out;
    for (const auto& e : list.entries)
        out.push_back(e.name);
    return out;
}

// Target and stripper, then a material detector, a fitting constraint, a dipole, a second material
// detector (named like a dipole), a disabled material block and a Faraday cup.
class PlotOptionsLine : public testing::Test {
protected:
    PlotOptionsLine()
    {
        first = CreateBlock(line(), blockkind::kMaterial, "Si front", line().tail());
        fit = CreateBlock(line(), blockkind::kFit, "Fit", line().tail());
        dipole = CreateBlock(line(), blockkind::kDipole, "Dipole", line().tail());
        second = CreateBlock(line(), blockkind::kMaterial, "D7", line().tail());
        disabled = CreateBlock(line(), blockkind::kMaterial, "Off", line().tail());
        disabled->SetEnabled(false);
        cup = CreateBlock(line(), blockkind::kFaradayCup, "Cup", line().tail());
    }
    BeamLine& line() { return *session.state().lineSetup.line; }
    Options& options() { return session.state().options; }

    ScopedSession session;
    BLOCK *first, *fit, *dipole, *second, *disabled, *cup;
};

} // namespace

TEST_F(PlotOptionsLine, ListsOfferTheBlocksOfTheirKindInLineOrder)
{
    const PlotOptionsModel model(options(), line());
    EXPECT_EQ(names(model.yieldGate), (std::vector<std::string>{"Si front", "Dipole", "D7", "Cup"}));
    EXPECT_EQ(names(model.brhoPlot), (std::vector<std::string>{"Dipole"}));
    EXPECT_EQ(names(model.tofStart), (std::vector<std::string>{"Target", "Si front", "D7", "Cup"}));
    EXPECT_EQ(names(model.dEDetector), (std::vector<std::string>{"Si front", "D7", "Cup"}));
}

TEST_F(PlotOptionsLine, ChosenBlocksAreStoredByKindLetterAndNumberWhateverTheirNames)
{
    struct Row {
        BlockChoiceList PlotOptionsModel::*list;
        int entry;
        std::string s_plot_detectors::*field;
        const char* stored;
    };
    const Row rows[] = {
        {&PlotOptionsModel::dEDetector, 1, &s_plot_detectors::dE, "M2"},    // "D7" is the second material block
        {&PlotOptionsModel::dEDetector, 2, &s_plot_detectors::dE, "A1"},    // the Faraday cup
        {&PlotOptionsModel::tkeDetector, 0, &s_plot_detectors::tke, "M1"},
        {&PlotOptionsModel::brhoPlot, 0, &s_plot_detectors::brhoPlot, "D1"},
        {&PlotOptionsModel::x2Detector, 1, &s_plot_detectors::x2, "M2"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.stored);
        PlotOptionsModel model(options(), line());
        (model.*row.list).selected = row.entry;
        model.Store(options());
        EXPECT_EQ(options().plotDetectors.*row.field, row.stored);
    }
}

TEST_F(PlotOptionsLine, StoredReferencesSelectTheirBlocksAndUnknownOnesTheFirst)
{
    options().plotDetectors.dE = "M2";
    options().plotDetectors.y = "M9";     // no such block
    options().plotDetectors.brhoPlot = "S4";
    const PlotOptionsModel model(options(), line());
    EXPECT_EQ(model.dEDetector.selected, 1);
    EXPECT_EQ(model.yDetector.selected, 0);
    EXPECT_EQ(model.brhoPlot.selected, 0);
}

TEST_F(PlotOptionsLine, TofStartChosenAfterTheStopIsStoredSwapped)
{
    struct Row {
        int start, stop;
        const char *storedStart, *storedStop;
    };
    const Row rows[] = {
        {0, 2, "T1", "M2"},   // in order
        {2, 0, "T1", "M2"},   // start after stop: swapped
        {3, 1, "M1", "A1"},
        {1, 1, "M1", "M1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.start << " " << row.stop);
        PlotOptionsModel model(options(), line());
        model.tofStart.selected = row.start;
        model.tofStop.selected = row.stop;
        model.Store(options());
        EXPECT_EQ(options().plotDetectors.tofStart, row.storedStart);
        EXPECT_EQ(options().plotDetectors.tofStop, row.storedStop);
    }
}

TEST_F(PlotOptionsLine, YieldGateStoredIsTheBlockTheResultPlotsFind)
{
    // The fitting constraint lies before the dipole: both sides must count without it.
    for (BLOCK* chosen : {dipole, second, cup}) {
        SCOPED_TRACE(chosen->GetName());
        PlotOptionsModel model(options(), line());
        const auto& entries = model.yieldGate.entries;
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i].block == chosen)
                model.yieldGate.selected = static_cast<int>(i);
        model.detectors.UseCondition = 1;
        model.Store(options());
        EXPECT_EQ(FindReferenceBlock(line(), options().plotDetectors, first), chosen)
            << options().plotDetectors.conditionBlock;
    }
    // A stored position beyond the list opens on its last entry; one that is no position on the first.
    options().plotDetectors.conditionBlock = "A40";
    EXPECT_EQ(PlotOptionsModel(options(), line()).yieldGate.selected, 3);
    options().plotDetectors.conditionBlock = "Z";
    EXPECT_EQ(PlotOptionsModel(options(), line()).yieldGate.selected, 0);
}

TEST_F(PlotOptionsLine, MonteCarloListsOpenOnTheirEntryAndStoreItsValue)
{
    struct Row {
        int transform, pixels;
        int transformEntry, pixelEntry;
        int storedTransform, storedPixels;
    };
    const Row rows[] = {
        {8, 1, 3, 0, 8, 1},
        {3, 30, 1, 29, 2, 30},    // 3 is not a power of two: "2"
        {16, 45, 4, 29, 16, 30},  // too many pixels: the last entry
        {1, 0, 0, 0, 1, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.transform);
        options().values.Plots_MCtransform = row.transform;
        options().values.Plots_MCpixel = row.pixels;
        const PlotOptionsModel model(options(), line());
        EXPECT_EQ(model.compressionIndex, row.transformEntry);
        EXPECT_EQ(model.pixelIndex, row.pixelEntry);
        model.Store(options());
        EXPECT_EQ(options().values.Plots_MCtransform, row.storedTransform);
        EXPECT_EQ(options().values.Plots_MCpixel, row.storedPixels);
    }
}

TEST_F(PlotOptionsLine, OnlyMakeDefaultMarksThePlotGroupForTheOptionFile)
{
    const OptionGroup plots{GroupMask::Option, 1};
    PlotOptionsModel model(options(), line());
    model.Store(options());
    EXPECT_FALSE(IsGroupMarked(options(), plots));
    model.makeDefault = true;
    model.Store(options());
    EXPECT_TRUE(IsGroupMarked(options(), plots));
}

TEST(PlotOptionsModel, ALineWithoutDetectorsKeepsTheReferencesButWritesTheYieldGate)
{
    ScopedSession session;   // target and stripper only
    Options& options = session.state().options;
    const s_plot_detectors before = options.plotDetectors;
    const PlotOptionsModel model(options, *session.state().lineSetup.line);
    EXPECT_TRUE(model.yieldGate.empty());
    EXPECT_TRUE(model.dEDetector.empty());
    EXPECT_EQ(model.tofStart.entries.size(), 1u);   // the target
    model.Store(options);
    EXPECT_EQ(options.plotDetectors.dE, before.dE);
    EXPECT_EQ(options.plotDetectors.brhoPlot, before.brhoPlot);
    EXPECT_EQ(options.plotDetectors.tofStart, "T1");
    EXPECT_EQ(options.plotDetectors.conditionBlock, "A-1");
}
