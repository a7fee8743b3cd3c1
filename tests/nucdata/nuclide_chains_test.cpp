/*
 * Checks the arithmetic that moves between a nucleus (Z, N) and positions on chains of fixed Z, A,
 * N, N - Z or N - 2Z, and the search for the stretch of known nuclei along such a chain. A nucleus
 * travels as one integer, 1000 Z + N, and -777 means that there is none. The solver and coordinate
 * tests need no session; the range and availability tests fill the status grid of a scoped session
 * first, because the search reads it. The last test covers plain integer ranges filtered by
 * parity.
 */
#include "nucdata/nuclear_data_in_force.h"
#include "nucdata/nuclide_chains.h"

#include "nucdata/Celement.h"
#include "nucdata/s_me_table.h"
#include "nucdata/nuclide_status_grids.h"
#include "nucdata/fission_fragment_properties.h"
#include "session/Session.h"
#include "support/nuclear_data_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace zefo;

TEST(NuclideInChain, SolvesEveryPairOfCoordinates)
{
    // 238U: Z 92, A 238, N 146, N - Z 54, N - 2Z -38; 13C: Z 6, N 7.
    struct Row { int a, b, u, v, code; } rows[] = {
        {0, 1, 92, 238, 92146}, {0, 2, 92, 146, 92146}, {0, 3, 92, 54, 92146}, {0, 4, 92, -38, 92146},
        {1, 2, 238, 146, 92146}, {1, 3, 238, 54, 92146}, {1, 4, 238, -38, 92146}, {2, 3, 146, 54, 92146},
        {2, 4, 146, -38, 92146}, {3, 4, 54, -38, 92146},
        {1, 3, 13, 1, 6007},      // A 13, N - Z 1
        {1, 3, 12, 1, -777},      // 2N = 13 is odd: no nucleus
        {1, 4, 239, -38, -777},   // 3Z = 277 is not a multiple of 3
        {2, 4, 146, -37, -777},   // 2Z = 183 is odd
        {3, 1, 1, 13, 6007},      // kinds in either order
        {4, 0, -38, 92, 92146},
        {0, 0, 6, 6, -777},       // equal kinds
        {5, 5, 6, 6, -777},       // equal before they are normalised
        {0, 9, 6, 6, -777},       // not a coordinate kind
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.a << "," << row.b << " " << row.u << "," << row.v);
        EXPECT_EQ(NuclideInChain(row.a, row.b, row.u, row.v), row.code);
    }
}

TEST(NuclideInChain, ShorthandKindsAndTheLimitsOfTheTables)
{
    // 5 and 6: Z chains over N; 7: A chains over Z; 8: N chains over Z. The second kind is replaced.
    EXPECT_EQ(NuclideInChain(5, 4, 8, 10), 8010);
    // The second kind given is A, but 10 is still read as N. Taken literally, Z = 8 and A = 10
    // would be N = 2.
    EXPECT_EQ(NuclideInChain(6, 1, 8, 10), 8010);
    EXPECT_EQ(NuclideInChain(7, 3, 12, 6), NuclideInChain(1, 0, 12, 6));
    // Read as N - Z = 6 instead of Z = 6, the pair would give N = 9 and Z = 3.
    EXPECT_EQ(NuclideInChain(7, 3, 12, 6), 6006);
    EXPECT_EQ(NuclideInChain(8, 2, 10, 8), 8010);

    // Z runs from 1 to 200 and N from 0 to 500. N stays below 1000, so Z and N cannot run into
    // each other in the code.
    struct Row { int Z, N, code; } rows[] = {
        {1, 0, 1000}, {200, 500, 200500}, {0, 5, -777}, {201, 0, -777}, {1, 501, -777}, {3, -1, -777},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.Z << "," << row.N);
        EXPECT_EQ(NuclideInChain(kChainZ, kChainN, row.Z, row.N), row.code);
    }

    int fixedKind = 7, runningKind = 4;
    NormalizeChainKinds(fixedKind, runningKind);
    EXPECT_EQ(fixedKind, kChainA);
    EXPECT_EQ(runningKind, kChainZ);
    // Kinds outside the shorthand range come back unchanged; both arguments are references that
    // the function may rewrite.
    fixedKind = 3, runningKind = 4;
    NormalizeChainKinds(fixedKind, runningKind);
    EXPECT_EQ(fixedKind, 3);
    EXPECT_EQ(runningKind, 4);
}

TEST(ChainCoordinates, GivesOneOrBothCoordinatesOfANucleus)
{
    // The shorthand kinds answer with their fixed coordinate: 5 and 6 with Z, 7 with A, 8 with N.
    struct Row { int kind, value; } rows[] = {
        {0, 92}, {1, 238}, {2, 146}, {3, 54}, {4, -38}, {5, 92}, {6, 92}, {7, 238}, {8, 146},
        {9, -777}, {-1, -777},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.kind);
        EXPECT_EQ(ChainCoordinate(92, 146, row.kind), row.value);
    }
    int first = 0, second = 0;
    ChainCoordinates(92, 146, kChainA, kChainNminusZ, true, first, second);
    EXPECT_EQ(first, 238);
    EXPECT_EQ(second, 54);
    // With the flag false the running coordinate goes into the first output and the second is not
    // written; 111 would show a stray write.
    second = 111;
    ChainCoordinates(92, 146, kChainA, kChainNminusZ, false, first, second);
    EXPECT_EQ(first, 54);
    EXPECT_EQ(second, 111);
}

TEST(ChainRangeOfKnownNuclides, FindsTheStretchOfKnownNucleiAlongAChain)
{
    ScopedSession state;
    // Carbon known from N 2 to N 10 with a gap at N 5, and an unbound 18C (N 12).
    for (int N = 2; N <= 10; ++N)
        if (N != 5)
            SetIsotopeStatus(Celement(6, N, 6, 0), N == 6 ? kStatusStable : kStatusBetam);
    SetIsotopeStatus(Celement(6, 12, 6, 0), kStatusUnbound);

    // The range is half open: end is one past the last known nucleus, so N = 2..10 gives 2 and 11,
    // and the gap at N = 5 does not split it. On N - Z the same nuclei run from 2 - 6 = -4 to 10 -
    // 6 = 4. When nothing is found first lies above end, -298 and -299, so a loop from first to
    // end does not run.
    struct Row {
        const char* what;
        NuclideChain chain;
        int fixed, source;
        bool include15;
        int first, end;
    } rows[] = {
        {"isotopes over N", {kChainZ, kChainN}, 6, kChainStatusGrid, false, 2, 11},
        {"isotopes with the unbound one", {kChainZ, kChainN}, 6, kChainStatusGrid, true, 2, 13},
        {"over N - Z, negative values", {kChainZ, kChainNminusZ}, 6, kChainStatusGrid, false, -4, 5},
        {"shorthand 5: Z over N", {5, 9}, 6, kChainStatusGrid, false, 2, 11},
        {"isobars A = 12 over Z", {kChainA, kChainZ}, 12, kChainStatusGrid, false, 6, 7},
        {"shorthand 7: A over Z", {7, 0}, 14, kChainStatusGrid, false, 6, 7},
        {"no known nucleus", {kChainZ, kChainN}, 150, kChainStatusGrid, false, -298, -299},
        {"fission: every known nucleus", {kChainZ, kChainN}, 6, kChainFissionAvailable, false, 2, 13},
        {"no status source", {kChainZ, kChainN}, 6, 17, false, -298, -299},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // Works on a copy because the search writes first and end into the chain it is given.
        NuclideChain chain = row.chain;
        ChainRangeOfKnownNuclides(chain, row.fixed, row.source, row.include15);
        EXPECT_EQ(chain.first, row.first);
        EXPECT_EQ(chain.end, row.end);
        EXPECT_EQ(chain.fixedKind, row.chain.fixedKind);   // the record keeps its kinds
    }
}

TEST(ChainRangeOfKnownNuclides, DecayDataTakeNucleiWithAKnownHalfLife)
{
    // Empty mass and half-life tables but one beta half-life: 20C (N 14), not in the status grid.
    test::MassTableState state;
    state.state().nuclear.betaHalfLives = std::make_unique<s_me_table>(nullptr, 0, false);
    state.state().nuclear.betaHalfLives->ClearFlag();
    // Addressed by A and then Z, so 20 and 6 mean N = 14.
    state.state().nuclear.betaHalfLives->SetEntry(20, 6, 0.016, 0.003);
    SetIsotopeStatus(Celement(6, 4, 6, 0), kStatusBetap);
    SetIsotopeStatus(Celement(6, 12, 6, 0), kStatusUnbound);

    NuclideChain chain{kChainZ, kChainN};
    // The search joins two sources: the status grid supplies N = 4 and the half-life table N = 14,
    // which makes the end 15.
    ChainRangeOfKnownNuclides(chain, 6, kChainDecayData, false);
    EXPECT_EQ(chain.first, 4);
    EXPECT_EQ(chain.end, 15);   // up to the beta half-life; the unbound 18C counts as known to the grid
    // The same record is searched again, and its old bounds do not influence the new ones: without
    // the half-lives and the unbound nucleus only N = 4 is left.
    ChainRangeOfKnownNuclides(chain, 6, kChainStatusGrid, false);
    EXPECT_EQ(chain.end, 5);
}

TEST(IsFissionFragmentAvailable, KnownNucleiAreAvailable)
{
    ScopedSession state;
    SetIsotopeStatus(Celement(50, 70, 50, 0), kStatusStable);
    SetIsotopeStatus(Celement(50, 90, 50, 0), kStatusUnknown);
    EXPECT_EQ(IsFissionFragmentAvailable(Celement(50, 70, 50, 0)), 1);
    // A cell marked as unknown still counts as available; the untouched cell at N = 60 does not.
    EXPECT_EQ(IsFissionFragmentAvailable(Celement(50, 90, 50, 0)), 1);
    EXPECT_EQ(IsFissionFragmentAvailable(Celement(50, 60, 50, 0)), 0);
}

TEST(NuclideRange, CountsAndListsTheValuesThatTheParitySelects)
{
    // Both ends belong to the range. Parity 1 selects odd values, 2 even ones, 0 all of them and 3
    // none. The negative rows matter because -3 % 2 is -1 in C++, so a comparison with 1 would
    // lose them.
    struct Row { NuclideRange range; std::vector<int> values; } rows[] = {
        {{-3, 3, 1}, {-3, -1, 1, 3}},
        {{-3, 3, 2}, {-2, 0, 2}},
        {{-3, 3, 0}, {-3, -2, -1, 0, 1, 2, 3}},
        {{-3, 3, 3}, {}},
        {{-4, -1, 2}, {-4, -2}},
        {{-4, -1, 1}, {-3, -1}},
        {{4, 4, 1}, {}},
        {{4, 4, 2}, {4}},
        {{5, 4, 0}, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.range.first << ".." << row.range.last << " mode "
                                        << row.range.parity);
        EXPECT_EQ(CountNuclideRangeMembers(row.range), static_cast<int>(row.values.size()));
        // The 99 must disappear: the list replaces the old content instead of adding to it.
        std::vector<int> out{99};
        EXPECT_EQ(ListNuclideRangeMembers(row.range, out, 1), static_cast<int>(row.values.size()));
        EXPECT_EQ(out, row.values);
    }
    std::vector<int> out;
    // The last argument repeats each value, so two even values three times make 6 entries.
    EXPECT_EQ(ListNuclideRangeMembers({1, 4, 2}, out, 3), 6);
    EXPECT_EQ(out, (std::vector<int>{2, 2, 2, 4, 4, 4}));
    EXPECT_EQ(ListNuclideRangeMembers({1, 4, 2}, out, 0), 0);
    // The width of this range, 4000000000, does not fit a 32-bit int, although the number of odd
    // values in it does.
    EXPECT_EQ(CountNuclideRangeMembers({-2000000000, 2000000000, 1}), 2000000000);
}
