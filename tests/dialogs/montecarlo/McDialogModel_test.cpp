// The Monte Carlo dialog's rules without widgets: quantity kinds from the radios, which controls of an axis
// or a gate are usable, the gate lines, the block lists and the check of the settings before a run, on the
// fragment separator (target, stripper, drift, D1, slit drift, wedge, drift, D2, slit drift, Faraday cup).
#include "dialogs/montecarlo/McDialogModel.h"

#include "beamline/BLOCK.h"
#include "beamline/BLOCK_D.h"
#include "beamline/BLOCK_Drift.h"
#include "beamline/BLOCK_FC.h"
#include "beamline/BLOCK_Wedge.h"
#include "beamline/BeamLine.h"
#include "beamline/LineSetup.h"
#include "options/monte_carlo_memory.h"
#include "session/Session.h"
#include "support/separator_fixture.h"

#include <gtest/gtest.h>

#include <string>

using namespace zefo;
using namespace zefo::mckind;

TEST(McDialogModel, RadioAndBoxChoiceGiveTheKindAndBack)
{
    struct Row { int radio, velocity, ion, kind; };
    constexpr Row rows[] = {
        {0, 4, 8, kX},           {14, 0, 0, kEnvelope},      {17, 2, 2, kLength},
        {18, 0, 5, kVelocity},   {18, 4, 0, kVelocityXY},    {19, 0, 3, kN},
        {19, 0, 8, kAminus3q},   {18, 9, 0, kVelocityXY},    // a choice outside the box is cut to its end
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.radio);
        EXPECT_EQ(McQuantityKind(r.radio, r.velocity, r.ion), r.kind);
    }
    for (int kind = 0; kind < kCount; ++kind) {
        SCOPED_TRACE(kind);
        const McQuantityRadio radio = McRadioOfKind(kind);
        EXPECT_EQ(McQuantityKind(radio.index, radio.velocity, radio.ion), kind);
    }
    EXPECT_EQ(McRadioOfKind(40).index, 0);
}

TEST(McDialogModel, AxisControlsFollowTheQuantities)
{
    MonteCarloDialogMemory memory;
    McDialogModel model(memory);
    // The remembered start: X against Y, both with their own block after it.
    EXPECT_EQ(model.Kind(McDialogModel::kX), kX);
    EXPECT_EQ(model.Kind(McDialogModel::kY), kY);
    EXPECT_FALSE(model.FollowsOther(McDialogModel::kY));
    EXPECT_TRUE(model.ToFileShown());

    struct Row { const char* what; int x, y; bool rf; int axis; bool blockEnabled, follows, stopEnabled;
                 const char* caption; bool captionShown; };
    const Row rows[] = {
        {"X envelope: Y takes X's block", kEnvelope, kY, false, McDialogModel::kY, false, true, false,
         kMcAfterBlock, true},
        {"another X quantity frees Y", kDpP, kY, false, McDialogModel::kY, true, false, false, kMcAfterBlock, true},
        {"Y deposition: X follows and reads into", kX, kDeposition, false, McDialogModel::kX, false, true, false,
         kMcIntoBlock, true},
        {"energy loss is taken into the block", kEnergyLoss, kY, false, McDialogModel::kX, true, false, false,
         kMcIntoBlock, true},
        {"time of flight: START and STOP", kTimeOfFlight, kY, false, McDialogModel::kX, false, false, true,
         kMcAfterBlock, false},
        {"time of flight on the RF signal: no STOP", kTimeOfFlight, kY, true, McDialogModel::kX, false, false,
         false, kMcAfterBlock, false},
        {"length keeps STOP with RF checked", kLength, kY, true, McDialogModel::kX, false, false, true,
         kMcAfterBlock, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        model.ChooseQuantity(McDialogModel::kX, r.x);
        model.ChooseQuantity(McDialogModel::kY, r.y);
        const McAxisView v = model.View(r.axis, r.rf);
        EXPECT_EQ(v.blockEnabled, r.blockEnabled);
        EXPECT_EQ(model.FollowsOther(r.axis), r.follows);
        EXPECT_EQ(v.stopEnabled, r.stopEnabled);
        EXPECT_STREQ(v.caption, r.caption);
        EXPECT_EQ(v.captionShown, r.captionShown);
    }
    // The choices are the program's memory: the next dialog starts with them.
    model.ChooseQuantity(McDialogModel::kX, 19);
    model.ChooseIonParameter(McDialogModel::kX, 6);
    EXPECT_EQ(memory.xQuantity, 19);
    EXPECT_EQ(McDialogModel(memory).Kind(McDialogModel::kX), kAoverQ);
    model.ChooseQuantity(McDialogModel::kY, kEnvelope);
    EXPECT_FALSE(model.ToFileShown());
}

TEST(McDialogModel, GateControlsAreOffWhileTheGateIsAbsent)
{
    const McGateView off = McGateViewOf(o_gate::kOff, kTimeOfFlight, false);
    EXPECT_FALSE(off.controlsEnabled || off.blockEnabled || off.startStopEnabled || off.stopEnabled ||
                 off.velocityEnabled || off.ionEnabled);
    const McGateView tof = McGateViewOf(o_gate::kAcceptInside, kTimeOfFlight, true);
    EXPECT_TRUE(tof.controlsEnabled && tof.startStopEnabled && tof.rfShown);
    EXPECT_FALSE(tof.stopEnabled || tof.blockEnabled || tof.captionShown);
    const McGateView range = McGateViewOf(o_gate::kRejectInside, kRange, false);
    EXPECT_STREQ(range.caption, kMcIntoBlock);
    EXPECT_TRUE(range.blockEnabled);
    EXPECT_TRUE(McGateViewOf(o_gate::kAcceptInside, kVelocityY, false).velocityEnabled);
    EXPECT_TRUE(McGateViewOf(o_gate::kAcceptInside, kZminusQ, false).ionEnabled);
}

TEST(McDialogModel, GateLinesNameConditionWindowQuantityAndBlocks)
{
    test::SeparatorFixture separator;
    const LineSetup& setup = separator.state().lineSetup;
    const auto ref = [&setup](BLOCK* b) { return BlockRef(setup, b); };

    o_gate gate;
    gate.SetShown(1);
    EXPECT_EQ(McGateTexts(gate, &setup).first, "no gate");
    EXPECT_FALSE(McGateTexts(gate, &setup).secondShown);

    gate.SetMode(o_gate::kAcceptInside);
    gate.SetBounds(-3.0, 12.5);
    gate.Component() = TransPlot_component(kX, ref(separator.D1), ref(separator.D1), ref(separator.D1));
    McGateLines lines = McGateTexts(gate, &setup);
    EXPECT_EQ(lines.first, "\"AND\"      [-3, 12.5]");
    EXPECT_EQ(lines.second, std::string("< ") + McQuantityOf(kX).title + " >  after  " + separator.D1->GetName());
    EXPECT_TRUE(lines.firstEnabled && lines.secondEnabled && lines.secondShown);

    BLOCK* stripper = setup.line->StripperAsBlock();
    gate.SetMode(o_gate::kRejectInside);
    gate.SetBounds(0.5, 250.0);
    gate.Component() = TransPlot_component(kTimeOfFlight, ref(stripper), ref(stripper), ref(separator.wedge));
    lines = McGateTexts(gate, &setup);
    EXPECT_EQ(lines.first, "\"NOT\"      [0.5, 250]");
    EXPECT_EQ(lines.second, std::string("< ") + McQuantityOf(kTimeOfFlight).title + " >  between  " +
                                stripper->GetName() + " and " + separator.wedge->GetName());

    gate.Component() = TransPlot_component(kEnergyLoss, ref(separator.wedge), ref(stripper), ref(stripper));
    EXPECT_NE(McGateTexts(gate, &setup).second.find(">  into  "), std::string::npos);

    // A gate in use but not set: its first line is greyed, the second still usable.
    gate.SetShown(0);
    lines = McGateTexts(gate, &setup);
    EXPECT_FALSE(lines.firstEnabled);
    EXPECT_FALSE(lines.secondEnabled);

    // A kind from a file outside the table is repaired to X; a block the line no longer has turns the
    // gate off.
    gate.SetShown(1);
    gate.Component().kind = 40;
    EXPECT_EQ(McGateTexts(gate, &setup).second.rfind(std::string("< ") + McQuantityOf(kX).title + " >", 0), 0u);
    EXPECT_EQ(gate.Component().kind, 0);
    gate.Component().SetBlock(TransPlot_component::kBlock, BlockRef());
    EXPECT_EQ(McGateTexts(gate, &setup).first, "no gate");
    EXPECT_EQ(gate.Mode(), o_gate::kOff);
}

TEST(McDialogModel, BlockListsRunFromTheStripperToTheCup)
{
    test::SeparatorFixture separator;
    const BeamLine& line = *separator.state().lineSetup.line;
    const std::vector<BLOCK*> blocks = McPlotBlocks(line);
    ASSERT_FALSE(blocks.empty());
    EXPECT_EQ(blocks.front(), line.StripperAsBlock());
    EXPECT_EQ(blocks.back(), separator.cup);
    const std::vector<BLOCK*> matter = McMatterBlocks(line);
    for (const BLOCK* b : matter)
        EXPECT_TRUE(b->IsMatter()) << b->GetName();
    EXPECT_NE(std::find(matter.begin(), matter.end(), separator.wedge), matter.end());

    // Place 1 is the stripper; place 2 the next block; a place beyond the line the last block.
    EXPECT_EQ(McInitialBlock(line, 1), line.StripperAsBlock());
    EXPECT_EQ(McInitialBlock(line, 2), blocks[1]);
    EXPECT_EQ(McInitialBlock(line, 500), separator.cup);
    // A disabled block is not listed: the list shows the next one.
    separator.D1->SetEnabled(false);
    const std::vector<BLOCK*> without = McPlotBlocks(line);
    EXPECT_EQ(std::find(without.begin(), without.end(), separator.D1), without.end());
    EXPECT_EQ(without[static_cast<std::size_t>(McListIndexAtOrAfter(without, separator.D1))],
              separator.dispersiveSlits);
    // The STOP box of a non-matter block starts at the first matter block after it.
    EXPECT_EQ(matter[static_cast<std::size_t>(McListIndexAtOrAfter(matter, separator.dispersiveSlits))],
              separator.wedge);
}

TEST(McDialogModel, CheckSettingsRefusesWhatTheRunCannotPlot)
{
    test::SeparatorFixture separator;
    const LineSetup& setup = separator.state().lineSetup;
    BLOCK* stripper = setup.line->StripperAsBlock();
    const auto axis = [&setup](int kind, BLOCK* block, BLOCK* start = nullptr, BLOCK* stop = nullptr) {
        return TransPlot_component(kind, BlockRef(setup, block), BlockRef(setup, start ? start : block),
                                   BlockRef(setup, stop ? stop : block));
    };
    const TransPlot_component plain = axis(kY, separator.D1);
    struct Row { const char* what; TransPlot_component x; const char* message; };
    const Row rows[] = {
        {"X after a dipole", axis(kX, separator.D1), nullptr},
        {"energy loss in a wedge", axis(kEnergyLoss, separator.wedge), nullptr},
        {"time of flight between two blocks", axis(kTimeOfFlight, stripper, stripper, separator.wedge), nullptr},
        {"time of flight between one block", axis(kTimeOfFlight, stripper, separator.wedge, separator.wedge),
         "START and STOP\nare identical blocks!"},
        {"X after the cup", axis(kX, separator.cup),
         "It is impossible to\nset this paramater after\nthe Faraday cup!"},
        {"energy loss in a dipole", axis(kEnergyLoss, separator.D1),
         "Energy loss, Range,\nEnergy Deposition\noptions should apply\nonly for MATERIAL blocks!\n"},
        {"range in the stripper", axis(kRange, stripper), "Sorry!\nNo range plot for \ntarget or stripper!"},
        {"deposition in the stripper", axis(kDeposition, stripper),
         "Sorry!\nNo Energy deposition plot\nfor target or stripper!"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const auto refusal = McCheckSettings(r.x, plain, McAxisFlags::Of(r.x.kind, plain.kind), stripper);
        if (r.message) {
            ASSERT_TRUE(refusal.has_value());
            EXPECT_EQ(*refusal, r.message);
        } else {
            EXPECT_FALSE(refusal.has_value()) << *refusal;
        }
    }
    // With a deposition axis the cup may carry the other quantity.
    const TransPlot_component afterCup = axis(kX, separator.cup);
    const TransPlot_component deposition = axis(kDeposition, separator.wedge);
    EXPECT_FALSE(McCheckSettings(afterCup, deposition, McAxisFlags::Of(kX, kDeposition), stripper).has_value());
}
