#include "beamline/line_in_force.h"
#include "settings/document_bindings.h"

#include "beamline/BLOCK.h"
#include "beamline/BeamLine.h"
#include "beamline/CreateBlock.h"
#include "beamline/block_kinds.h"
#include "montecarlo/o_gate.h"
#include "session/DocumentTexts.h"
#include "session/Session.h"
#include "settings/DocumentBindings.h"
#include "settings/DocumentSchema.h"
#include "settings/document_context.h"
#include "settings/entry_codec.h"
#include "settings/global_schema.h"

#include <gtest/gtest.h>

#include <string>

using namespace zefo;

namespace {

// The value written for the key of [MC_options]: the text between "= " and the comment.
std::string writtenValue(DocumentSchema& schema, const char* key)
{
    std::string line;
    if (FormatEntryLine(*schema.Find("MC_options")->Find(key), line) != entryline::kLine)
        return "(no line)";
    const std::size_t from = line.find('=') + 1;
    std::string value = line.substr(from, line.find(';', from) - from);
    value.erase(0, value.find_first_not_of(' '));
    value.erase(value.find_last_not_of(' ') + 1);
    return value;
}

// A session whose line holds D1, D2 and M1 after the stripper, with its global schema.
struct GateSession {
    ScopedSession state;
    Session& s = state.state();
    LineSetup& setup = s.lineSetup;
    BLOCK* d1 = CreateBlock(blockkind::kDipole, nullptr, setup.line->tail());
    BLOCK* d2 = CreateBlock(blockkind::kDipole, nullptr, setup.line->tail());
    BLOCK* m1 = CreateBlock(blockkind::kMaterial, nullptr, setup.line->tail());
    DocumentTexts texts;
    DocumentBindings bindings = BindingsOf(s, texts);
    DocumentSchema schema;
    GateSession() { BuildGlobalSchema(schema, globalschema::kAll, bindings); }
};

} // namespace

TEST(MonteCarloGateEntries, DefaultGateAndComponent)
{
    ScopedSession state;
    DocumentTexts texts;
    DocumentBindings bindings = BindingsOf(state.state(), texts);
    DocumentSchema schema;
    BuildGlobalSchema(schema, globalschema::kAll, bindings);
    EXPECT_EQ(writtenValue(schema, "G1_gate"), "0 0 -100.0000 100.0000");
    // A component without blocks names the stripper, the first block after the target.
    EXPECT_EQ(writtenValue(schema, "G4_component"), "0 0,R1,R1,R1");
}

TEST(MonteCarloGateEntries, GatesAndComponentsSurviveWriteAndRead)
{
    std::string gate, component;
    {
        GateSession source;
        o_gate& g = source.s.monteCarloGates[2];
        g.SetShown(1);
        g.SetMode(o_gate::kRejectInside);
        g.SetBounds(-2.5, 12.125);
        g.Component() = TransPlot_component(16, BlockRef(source.setup, source.d2), BlockRef(source.setup, source.d2),
                                            BlockRef(source.setup, source.m1));
        g.Component().rfFlag = 1;
        gate = writtenValue(source.schema, "G3_gate");
        component = writtenValue(source.schema, "G3_component");
    }
    EXPECT_EQ(gate, "1 2 -2.5000 12.1250");
    EXPECT_EQ(component, "16 1,D2,D2,M1");

    GateSession read;
    Session& s = read.s;
    DocumentSchema& schema = read.schema;
    BLOCK* d2 = read.d2;
    BLOCK* m1 = read.m1;
    ApplyEntryValue(*schema.Find("MC_options")->Find("G3_gate"), " " + gate, 0);
    ApplyEntryValue(*schema.Find("MC_options")->Find("G3_component"), " " + component, 0);
    DocumentFileContextOf(s).resolveGateComponents();
    const o_gate& g = s.monteCarloGates[2];
    EXPECT_TRUE(g.IsShown());
    EXPECT_EQ(g.Mode(), o_gate::kRejectInside);
    EXPECT_EQ(g.Lower(), -2.5);
    EXPECT_EQ(g.Upper(), 12.125);
    EXPECT_EQ(g.Component().kind, 16);
    EXPECT_EQ(g.Component().rfFlag, 1);
    EXPECT_EQ(g.Component().Block(TransPlot_component::kBlock), d2);
    EXPECT_EQ(g.Component().Block(TransPlot_component::kStart), d2);
    EXPECT_EQ(g.Component().Block(TransPlot_component::kStop), m1);

    // A stored mode outside 0..2 reads as off; the rest of the entry still reads.
    ApplyEntryValue(*schema.Find("MC_options")->Find("G1_gate"), " 1 7 -3.0000 3.0000", 0);
    EXPECT_EQ(s.monteCarloGates[0].Mode(), o_gate::kOff);
    EXPECT_EQ(s.monteCarloGates[0].Upper(), 3.0);
}
