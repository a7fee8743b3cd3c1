#include "beamline/line_in_force.h"
#include "views/dynamic_plot_menu.h"

#include "beamline/BLOCK.h"
#include "beamline/BeamLine.h"
#include "beamline/CreateBlock.h"
#include "beamline/block_kinds.h"
#include "session/Session.h"
#include "views/TDynamicPlotMenuAttr.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace zefo;

TEST(DynamicPlotMenu, IdsFallIntoElevenRangesAboveTheFixedItems)
{
    struct Row { int id; std::optional<int> range; int slot; };
    const Row rows[] = {
        {36301, std::nullopt, 0},   // the fixed "Target" and "Stripper" items are ordinary commands
        {36302, std::nullopt, 0},
        {36303, 0, 0},
        {36796, 0, 493},
        {36797, std::nullopt, 0},   // the end of a range is outside it
        {36802, std::nullopt, 0},
        {36803, 1, 0},
        {40803, 9, 0},              // the debug popup
        {41302, std::nullopt, 0},   // the Monte Carlo popup's fixed item
        {41303, 10, 0},
        {41796, 10, 493},
        {41797, std::nullopt, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(PlotMenuRange(row.id), row.range);
        if (row.range) {
            EXPECT_EQ(PlotMenuSlot(row.id, *row.range), row.slot);
        }
    }
}

TEST(DynamicPlotMenu, BlocksBehindTheStripperButFittingBlocksGetItems)
{
    ScopedSession state;   // target and stripper only
    BeamLine& line = *state.state().lineSetup.line;
    EXPECT_TRUE(PlotMenuBlocks(line).empty());

    BLOCK* dipole = CreateBlock(blockkind::kDipole, "D1", line.tail());
    BLOCK* cup = CreateBlock(blockkind::kFaradayCup, "FC", line.tail());
    BLOCK* material = CreateBlock(blockkind::kMaterial, "Det", line.tail());
    CreateBlock(blockkind::kFit, "Fit", line.tail());
    dipole->SetEnabled(false);
    EXPECT_EQ(PlotMenuBlocks(line), (std::vector<BLOCK*>{dipole, cup, material}));

    // What each item records: a disabled block and one behind an enabled cup are greyed; the cup is not.
    struct Row { BLOCK* block; bool enabled; };
    const Row rows[] = {{dipole, false}, {cup, true}, {material, false}};
    int id = 36303;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.block->GetName());
        const TDynamicPlotMenuAttr item(row.block, id);
        EXPECT_EQ(item.name, row.block->GetName());
        EXPECT_EQ(item.text, std::string(row.block->GetName()) + " selection plot");
        EXPECT_EQ(item.id, id);
        EXPECT_EQ(item.IsEnabled(), row.enabled);
        EXPECT_EQ(item.block, row.block);
        ++id;
    }
    cup->SetEnabled(false);
    EXPECT_TRUE(TDynamicPlotMenuAttr(material, 36305).IsEnabled());
    EXPECT_FALSE(TDynamicPlotMenuAttr(cup, 36304).IsEnabled());
}
