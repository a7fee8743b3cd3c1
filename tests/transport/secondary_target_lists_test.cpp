// Arrival and production lists of the secondary-target blocks.
#include "transport/SecondaryTargetLists.h"

#include "session/Session.h"
#include "transport/transport_in_force.h"

#include <gtest/gtest.h>

using namespace zefo;

// Find matches on nucleus, mechanism and the charge states ahead of the given block; each lookup
// below changes one of these to show whether it counts.
TEST(P2calcArray, OneRecordPerNucleusMechanismAndChargeHistory)
{
    ScopedSession state;
    state.state().options.option.blockChargeOffsets = {0, 1, 2};   // three rigidity blocks
    Creglage fragment(state.state().options.option, 50, 82, 50);
    fragment.SetChargeStatesFromOptions();                 // 50, 49, 48

    const s_ST_option& layout = state.state().options.secondaryTarget;
    P2calcArray list;
    // Add returns a reference to the record inside the list, so comparing addresses below shows
    // that Find reaches that record and not an equal copy.
    P2calc& stored = list.Add(P2calc(fragment, 0, 2, layout));
    stored.rate = 10.0;
    EXPECT_EQ(list.Find(P2calc(fragment, 0, 2, layout)), &stored);

    Creglage laterCharge(fragment);
    // With block index 2, the history 50, 49, 47 still matches 50, 49, 48, while 50, 47, 48 does
    // not, because index 1 lies ahead of the block.
    laterCharge.SetChargeState(2, 47);                     // differs only behind the block
    EXPECT_EQ(list.Find(P2calc(laterCharge, 0, 2, layout)), &stored);
    Creglage earlierCharge(fragment);
    earlierCharge.SetChargeState(1, 47);
    EXPECT_EQ(list.Find(P2calc(earlierCharge, 0, 2, layout)), nullptr);
    EXPECT_EQ(list.Find(P2calc(fragment, 4, 2, layout)), nullptr);          // another mechanism
    EXPECT_EQ(list.Find(P2calc(Creglage(state.state().options.option, 50, 83, 50), 0, 2, layout)), nullptr);

    P2calc& second = list.Add(P2calc(fragment, 4, 2, layout));
    second.rate = 5.0;
    // Only this record has produced set, so SumRates(false) gives 5 while SumRates(true) gives 10
    // + 5 = 15.
    second.produced = 3;
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_DOUBLE_EQ(list.SumRates(true), 15.0);
    EXPECT_DOUBLE_EQ(list.SumRates(false), 5.0);
    list.Flush();
    EXPECT_EQ(list.GetCount(), 0);
}

TEST(P2calc, PlaceholderIsSilicon28)
{
    ScopedSession state;
    const P2calc placeholder(state.state().options);
    EXPECT_EQ(placeholder.GetZ(), 14);
    EXPECT_EQ(placeholder.GetA(), 28);
    EXPECT_EQ(placeholder.GetQ(), 14);
    EXPECT_EQ(placeholder.mechanism, -777);
}

TEST(D2calcArray, FindsTheProducedNucleus)
{
    ScopedSession state;
    D2calcArray list;
    list.Add(D2calc(48, 50)).rate = 2.0;
    list.Add(D2calc(Celement(49, 50, 0, 0)));
    // Must be an ASSERT, since the next line dereferences the result.
    ASSERT_NE(list.Find(Celement(48, 50, 0, 0)), nullptr);
    EXPECT_EQ(list.Find(Celement(48, 50, 0, 0))->rate, 2.0);
    EXPECT_EQ(list.Find(Celement(48, 51, 0, 0)), nullptr);
    // The cast views the entry as its Celement base; a null on either side gives false.
    EXPECT_TRUE(D2calc::SameNucleus(&list[1], &static_cast<const Celement&>(list[1])));
    EXPECT_FALSE(D2calc::SameNucleus(nullptr, &static_cast<const Celement&>(list[1])));
    EXPECT_FALSE(D2calc::SameNucleus(&list[1], nullptr));
    EXPECT_EQ(D2calc().GetA(), 28);
}

TEST(SecondaryTargetLists, FlushEmptiesAllSix)
{
    ScopedSession state;
    SecondaryTargetLists& lists = CurrentSecondaryTargetLists();
    // Repeated calls must return the same object, or the flush could miss the lists filled here.
    EXPECT_EQ(&CurrentSecondaryTargetLists(), &lists);
    for (int k = 0; k < SecondaryTargetLists::kTargets; ++k) {
        // Each list gets an entry first, as a zero count after the flush would otherwise prove
        // nothing.
        lists.arrivals[k].Add(P2calc(state.state().options));
        lists.produced[k].Add(D2calc());
    }
    lists.FlushAll();
    for (int k = 0; k < SecondaryTargetLists::kTargets; ++k) {
        EXPECT_EQ(lists.arrivals[k].GetCount(), 0);
        EXPECT_EQ(lists.produced[k].GetCount(), 0);
    }
}
