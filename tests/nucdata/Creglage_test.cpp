#include "nucdata/Creglage.h"

#include "nucdata/Cproj.h"
#include "session/Session.h"

#include <gtest/gtest.h>

using namespace zefo;

namespace {
// A line with three rigidity blocks whose Z - Q settings are 0, 1 and 2.
void threeRigidityBlocks(Session& g) { g.options.option.blockChargeOffsets = {0, 1, 2}; }
} // namespace

TEST(Creglage, ChargeStateTableFollowsTheLine)
{
    ScopedSession state;
    Creglage u(state.state().options.option, 92, 146, 92);
    EXPECT_EQ(u.GetChargeStateCount(), 1);   // no rigidity block yet: one entry
    threeRigidityBlocks(state.state());
    EXPECT_FALSE(u.SizeChargeStates());
    EXPECT_EQ(u.ChargeStates(), (std::vector<int>{92, 92, 92}));
    EXPECT_TRUE(u.SizeChargeStates());
    u.SetChargeStatesFromOptions();
    EXPECT_EQ(u.ChargeStates(), (std::vector<int>{92, 91, 90}));
    u.SetAllChargeStates(200);
    EXPECT_EQ(u.GetChargeState(2), 92);
    u.SetAllChargeStates(0);
    EXPECT_EQ(u.GetChargeState(0), 1);

    Creglage light(state.state().options.option, 2, 2, 2);
    state.state().options.option.blockChargeOffsets = {1, 2, 5};
    light.SetChargeStatesFromOptions();
    EXPECT_EQ(light.ChargeStates(), (std::vector<int>{1, 1, 1}));   // below 2 becomes 1
}

// Records following options of different line lengths: a copy or an assignment reads no state the source
// lacks (those read as Z) and keeps the states it has.
TEST(Creglage, RecordsOfLinesOfDifferentLengthsCopyWhatTheyHave)
{
    ScopedSession state;   // one rigidity block in force
    s_option three;
    three.blockChargeOffsets = {0, 1, 2};
    Creglage shortLine(state.state().options.option, 92, 146, 92);
    shortLine.SetAllChargeStates(90);
    Creglage longLine(three, 92, 146, 92);
    longLine.SetChargeStatesFromOptions();

    longLine.Assign(shortLine);
    EXPECT_EQ(longLine.ChargeStates(), (std::vector<int>{90, 92, 92}));
    EXPECT_EQ(Creglage(shortLine, &three).ChargeStates(), (std::vector<int>{90, 92, 92}));

    longLine.SetChargeStatesFromOptions();
    shortLine.Assign(longLine);
    EXPECT_EQ(shortLine.ChargeStates(), (std::vector<int>{92}));
}

TEST(Creglage, NamesWithChargeStates)
{
    ScopedSession state;
    threeRigidityBlocks(state.state());
    Creglage u(state.state().options.option, 92, 146, 92);
    u.SetChargeStatesFromOptions();
    struct Row { int kind, keep; const char* name; } rows[] = {
        {2, 0, "238U92+..90+"}, {3, 0, "238U92+91+90+"}, {4, 0, "238U 92+ 91+ 90+"},
        {4, 1, "238U  92+ 91+ 90+"}, {12, 0, "$238$U$92+$$..$$90+$"}, {0, 0, "238U"}, {1, 0, "238U92+"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(u.Name(row.kind, row.keep, -1), row.name);
    }
    EXPECT_EQ(u.Name(2, 0, 3), "238U_CoulFis 92+..90+");
    state.state().options.option.blockChargeOffsets = {0, 1};
    EXPECT_EQ(Creglage(u).Name(2, 0, -1), "238U92+92+");   // the copy follows the new line
}

TEST(Creglage, ParseRestoresWhatNameWrites)
{
    ScopedSession state;
    threeRigidityBlocks(state.state());
    Creglage c(state.state().options.option, 1, 0, 1);
    c.Parse(std::string_view("238U  92+ 91+ 90+"));
    EXPECT_EQ(c.GetZ(), 92);
    EXPECT_EQ(c.GetA(), 238);
    EXPECT_EQ(c.ChargeStates(), (std::vector<int>{92, 91, 90}));

    c.Parse(std::string_view("12C 7+"));
    EXPECT_EQ(c.GetZ(), 6);
    EXPECT_EQ(c.ChargeStates(), (std::vector<int>{6, 6, 6}));

    c.Parse(std::string_view("238U"));   // no blank after a one-letter symbol: no symbol found
    EXPECT_EQ(c.GetZ(), 1);
    EXPECT_EQ(c.GetN(), 237);

    c.Parse(std::string_view("40Ar 18+ 17+"));   // fewer states than blocks: the rest stay Z
    EXPECT_EQ(c.ChargeStates(), (std::vector<int>{18, 17, 18}));

    c.Parse(std::string_view("Ca 20+"));   // no mass number: A = 2 Z
    EXPECT_EQ(c.GetA(), 40);
    c.Parse(std::string_view(""));
    EXPECT_EQ(c.GetZ(), 1);
    EXPECT_EQ(c.GetN(), 0);
}

TEST(Creglage, BeamFlagLastsWhileTheNucleusIsTheProjectile)
{
    ScopedSession state;
    const s_option& option = state.state().options.option;
    const Celement* projectile = state.state().lineSetup.projectile.get();
    Creglage beam(option, 20, 28, 20);
    beam.SetBeamFlag(true);
    EXPECT_TRUE(beam.IsBeam());
    Creglage other(option, 20, 28, 20);
    EXPECT_FALSE(beam.SameChargeStates(projectile, other));   // beam status differs
    other.SetBeamFlag(true);
    EXPECT_TRUE(beam.SameChargeStates(projectile, other));
    beam.SetZNQ(20, 30, 20);
    EXPECT_FALSE(beam.IsBeam());
    beam.SetZNQ(20, 28, 20);
    EXPECT_FALSE(beam.IsBeam());   // cleared for good
    Creglage copy(other);
    EXPECT_TRUE(copy.IsBeam());
    copy.AssignFullyStripped(Celement(6, 6, 0, 1));
    EXPECT_FALSE(copy.IsBeam());
}
