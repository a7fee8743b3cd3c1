#include "montecarlo/TransPlot_component.h"
#include "montecarlo/o_gate.h"
#include "montecarlo/ray_file_fields.h"
#include "options/s_RayFileData.h"

#include "beamline/BLOCK.h"
#include "beamline/BeamLine.h"
#include "beamline/CreateBlock.h"
#include "beamline/block_kinds.h"
#include "session/Session.h"

#include "montecarlo_fixture.h"

#include <gtest/gtest.h>

#include <string>

using namespace zefo;

namespace {

TransPlot_component withTexts(const char* block, const char* start, const char* stop)
{
    TransPlot_component c;
    c.SetBlockText(TransPlot_component::kBlock, block);
    c.SetBlockText(TransPlot_component::kStart, start);
    c.SetBlockText(TransPlot_component::kStop, stop);
    return c;
}

} // namespace

TEST(TransPlot_component, ResolvesBlockTextsAlongTheLine)
{
    ScopedSession state;
    LineSetup& setup = state.state().lineSetup;
    BLOCK* stripper = setup.line->StripperAsBlock();
    BLOCK* dipoles[12] = {};
    for (int i = 0; i < 12; ++i) {
        test::AddBlock(setup, blockkind::kDrift);
        if (i % 4 == 0)
            test::AddBlock(setup, blockkind::kFit);   // fitting constraints are passed over
        dipoles[i] = test::AddBlock(setup, blockkind::kDipole);
    }
    dipoles[5]->SetEnabled(false);   // disabled blocks count too
    BLOCK* drift3 = stripper;
    while (drift3->GetKind() != blockkind::kDrift || drift3->IndexAmongKind(nullptr) != 3)
        drift3 = drift3->GetNext();

    struct Row {
        const char* text;
        BLOCK* expected;
    };
    const Row rows[] = {
        {"D12", dipoles[11]}, {"D6", dipoles[5]}, {"D1", dipoles[0]}, {"S3", drift3},
        {"Q3", stripper},     {"", stripper},     {"D13", stripper},  {"D", stripper},
        {"R1", stripper},     {"T1", stripper},   // the walk starts at the stripper: the target is not found
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        TransPlot_component c = withTexts(row.text, row.text, "");
        c.ResolveBlocks(setup);
        EXPECT_EQ(c.Block(TransPlot_component::kBlock), row.expected);
        EXPECT_EQ(c.Block(TransPlot_component::kStart), row.expected);
        EXPECT_EQ(c.Block(TransPlot_component::kStop), stripper);
    }

    // Texts keep at most five characters; clearing empties all three.
    TransPlot_component c = withTexts("D123456", "S1", "D2");
    EXPECT_STREQ(c.BlockTextOf(TransPlot_component::kBlock), "D1234");
    c.ClearBlockTexts();
    for (int which = 0; which < 3; ++which)
        EXPECT_STREQ(c.BlockTextOf(which), "");
}

TEST(o_gate, WindowHoldsItsEdges)
{
    o_gate gate;
    EXPECT_EQ(gate.Lower(), -100.0);
    EXPECT_EQ(gate.Upper(), 100.0);
    EXPECT_FALSE(gate.IsSet());
    gate.SetBounds(-2.5, 4.0);
    EXPECT_TRUE(gate.Inside(-2.5));
    EXPECT_TRUE(gate.Inside(4.0));
    EXPECT_FALSE(gate.Inside(4.0000001));
    EXPECT_FALSE(gate.Inside(-2.5000001));

    gate.SetShown(1);
    EXPECT_FALSE(gate.IsSet());   // shown, but off
    gate.SetMode(o_gate::kRejectInside);
    EXPECT_TRUE(gate.IsSet());
    gate.SetShown(-1);
    EXPECT_TRUE(gate.IsSet());    // any non-zero flag sets the gate, only a positive one shows it
    EXPECT_FALSE(gate.IsShown());
}

TEST(o_gate, RepairSwitchesOffWhatItCannotMeasure)
{
    ScopedSession state;
    LineSetup& setup = state.state().lineSetup;
    BLOCK* stripper = setup.line->StripperAsBlock();
    BLOCK* d1 = test::AddBlock(setup, blockkind::kDipole);
    BLOCK* d2 = test::AddBlock(setup, blockkind::kDipole);
    BLOCK* cup = test::AddBlock(setup, blockkind::kFaradayCup);
    BLOCK* behindCup = test::AddBlock(setup, blockkind::kDrift);
    BLOCK* disabled = test::AddBlock(setup, blockkind::kDrift);
    disabled->SetEnabled(false);

    struct Row {
        const char* what;
        int kind;
        BLOCK* block;
        BLOCK* start;
        BLOCK* stop;
        int mode;           // after repair
        int kindAfter;
        bool blockIsStripper, startIsStripper, stopIsStripper;
    };
    const Row rows[] = {
        {"kind 16 without STOP", 16, d1, d1, nullptr, 0, 16, false, false, true},
        {"kind 5 without START keeps its mode", 5, d1, nullptr, d2, 1, 5, false, true, false},
        {"kind 40 becomes 0", 40, d1, d1, d1, 1, 0, false, false, false},
        {"kind 0 without block", 0, nullptr, d1, d1, 0, 0, true, false, false},
        {"block behind the Faraday cup", 2, behindCup, d1, d1, 0, 2, true, false, false},
        {"the Faraday cup itself", 2, cup, d1, d1, 1, 2, false, false, false},
        {"disabled block", 7, disabled, d1, d1, 0, 7, true, false, false},
        {"START disabled for kind 17", 17, d1, disabled, d2, 0, 17, false, true, false},
        {"STOP disabled for kind 3: not needed", 3, d1, d1, disabled, 1, 3, false, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        o_gate gate;
        gate.SetShown(1);
        gate.SetMode(o_gate::kAcceptInside);
        const auto ref = [&](BLOCK* b) { return b ? BlockRef(setup, b) : BlockRef(); };
        gate.Component() = TransPlot_component(row.kind, ref(row.block), ref(row.start), ref(row.stop));
        EXPECT_EQ(gate.Normalize(false), o_gate::kAcceptInside);   // without repair: just the mode
        EXPECT_EQ(gate.Normalize(true, &setup), row.mode);
        EXPECT_EQ(gate.Mode(), row.mode);
        EXPECT_EQ(gate.Component().kind, row.kindAfter);
        const bool stripperIs[3] = {row.blockIsStripper, row.startIsStripper, row.stopIsStripper};
        for (int which = 0; which < 3; ++which)
            EXPECT_EQ(gate.Component().Block(which) == stripper, stripperIs[which]) << "reference " << which;
    }

    o_gate badMode;
    badMode.SetMode(7);
    badMode.Component() = TransPlot_component(0, BlockRef(setup, d1), BlockRef(setup, d1), BlockRef(setup, d1));
    EXPECT_EQ(badMode.Normalize(true, &setup), 0);
}

TEST(o_gate, RemovedBlockIsNotTakenForItsSuccessor)
{
    ScopedSession state;
    LineSetup& setup = state.state().lineSetup;
    BLOCK* old = test::AddBlock(setup, blockkind::kDipole);
    o_gate gate;
    gate.SetShown(1);
    gate.SetMode(o_gate::kAcceptInside);
    gate.Component() = TransPlot_component(0, BlockRef(setup, old), BlockRef(setup, old), BlockRef(setup, old));
    delete old;
    // The allocator usually hands the freed memory to the next block of the same size: a plain pointer would
    // then name the new dipole.
    BLOCK* successor = test::AddBlock(setup, blockkind::kDipole);
    SCOPED_TRACE(successor == old ? "memory reused" : "memory not reused");
    EXPECT_EQ(gate.Component().Block(TransPlot_component::kBlock), nullptr);
    EXPECT_EQ(gate.Normalize(true, &setup), o_gate::kOff);
    EXPECT_EQ(gate.Component().Block(TransPlot_component::kBlock), setup.line->StripperAsBlock());
}

TEST(s_RayFileData, ModeForcesTheInputRaysLayout)
{
    s_RayFileData user;
    user.Nfields = 4;
    user.Nlocations = 2;
    user.WriteRays = 1;
    user.Unit = 1;
    user.order[0] = 9;

    s_RayFileData zero = user;
    zero.SetMode(0);
    EXPECT_EQ(zero, user);   // user mode leaves the fields as they are

    s_RayFileData two = user;
    two.Mode = 2;
    two.SetMode(-1);         // a negative mode keeps mode 2 and still forces the layout
    EXPECT_EQ(two.Mode, 2);
    EXPECT_EQ(two.Nlocations, 1);
    EXPECT_EQ(two.Nfields, 15);
    EXPECT_EQ(two.order, (std::array<int, 15>{25, 26, 27, 0, 32, 1, 32, 2, 32, 3, 32, 7, 32, 13, 32}));
    EXPECT_EQ(two.WriteRays, 0);
    EXPECT_EQ(two.Unit, 0);
    EXPECT_EQ(two.Ncolumn, 0);

    s_RayFileData three = user;
    three.SetMode(3);
    EXPECT_EQ(three.Mode, 3);
    EXPECT_EQ(three.order, two.order);

    s_RayFileData copy;
    s_RayFileData wild = user;
    wild.order[5] = 99;
    wild.Separator = -1;
    copy.Assign(wild);       // a copy is brought into the tables
    EXPECT_EQ(copy.order[5], 32);
    EXPECT_EQ(copy.Separator, 0);
    EXPECT_EQ(copy.order[0], 9);
}

TEST(RayFileFieldName, NamesTheUnitOfTheValues)
{
    struct Row {
        int index, unit;
        const char* name;
    };
    const Row rows[] = {
        {0, 0, "X [mm]"},        {0, 1, "X [cm]"},         {2, 0, "Y [mm]"},
        {5, 1, "Radial [cm]"},   {15, 0, "Range (mm)"},    {15, 1, "Range (cm)"},
        {1, 1, "X'(Theta) [mrad]"}, {9, 0, "Momentum [GeV/c]"}, {32, 0, "0 (empty)"},
        {33, 0, ""},             {-1, 1, ""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(RayFileFieldName(row.index, row.unit), row.name) << row.index << " unit " << row.unit;
}
