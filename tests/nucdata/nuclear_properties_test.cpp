/*
 * Checks quantities derived from nuclear mass excesses (separation energies, pairing measures,
 * emission thresholds, reaction Q values) against numbers worked out by hand. A test first builds
 * a fixture that puts a mass table in force, then writes a few mass excesses or separation
 * energies into it, and then asks for a property, mostly through the property() helper. The
 * functions under test read the tables of the session in force, so the fixture has to exist before
 * the first call. The value -777.0 marks an unknown result, in the value and in its error alike.
 */
#include "nucdata/nuclear_data_in_force.h"
#include "nucdata/nuclear_properties.h"

#include "beamline/BLOCK_Cible.h"
#include "beamline/BeamLine.h"
#include "nucdata/Celement.h"
#include "nucdata/Cproj.h"
#include "nucdata/liquid_drop.h"
#include "nucdata/s_mass.h"
#include "nucdata/s_me_table.h"
#include "nucdata/fission_barriers.h"
#include "support/nuclear_data_fixture.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace zefo;

namespace {

constexpr double kTolerance = 1e-4;   // masses are stored as floats (about 1e-5 MeV at 80 MeV)
constexpr double kMassError = 0.01;   // the error given to every mass of the chains

// Tin 50, N 57..63 and Z 47..53 at N = 60, built from chosen separation energies around ME(50, 60) = -80.
constexpr double kSnChain[] = {6.0, 8.5, 6.2, 8.1, 5.9, 7.7, 5.6};   // Sn(50, N) for N = 57..63
constexpr double kSpChain[] = {5.0, 7.4, 5.3, 7.0, 4.8, 6.9, 4.4};   // Sp(Z, 60) for Z = 47..53
// The arrays start at N = 57 and Z = 47, so Sn(60) is kSnChain[3] = 8.1 and Sp(50) is kSpChain[3]
// = 7.0. There is no range check: N must stay within 57..63 and Z within 47..53.
double Sn(int N) { return kSnChain[N - 57]; }
double Sp(int Z) { return kSpChain[Z - 47]; }

// Walks outwards from (50, 60) in four directions, so that differences of neighbouring masses give
// back the chosen separation energies. The isotopes N = 56..63 and the isotones Z = 46..53 get a
// mass here.
struct ChainState : test::MassTableState {
    ChainState()
    {
        SetMassExcess(50, 60, -80.0, kMassError);
        double me = -80.0;
        // Sn(N) belongs to the heavier nucleus, so the step at N writes N - 1: with M(n) about
        // 8.07, ME(50, 59) = -80 + 8.1 - 8.07 = -79.97. The last step writes N = 56, which Sn(57)
        // needs.
        for (int N = 60; N >= 57; --N) {   // ME(N - 1) = ME(N) + Sn(N) - M(n)
            me += Sn(N) - kNeutronMassExcess_MeV;
            SetMassExcess(50, N - 1, me, kMassError);
        }
        // The running value now belongs to N = 56 and must return to the anchor before the chain
        // is followed upwards.
        me = -80.0;
        // Solved for the heavier nucleus the relation changes sign: ME(50, 61) = -80 - 5.9 + 8.07
        // = -77.83. N = 60 is the anchor itself, so the loop starts at 61.
        for (int N = 61; N <= 63; ++N) {
            me -= Sn(N) - kNeutronMassExcess_MeV;
            SetMassExcess(50, N, me, kMassError);
        }
        me = -80.0;
        // The same walk along N = 60. It takes the mass excess of hydrogen, not of a bare proton,
        // because mass excesses are atomic and the electron leaves with the proton.
        for (int Z = 50; Z >= 47; --Z) {
            me += Sp(Z) - kHydrogenMassExcess_MeV;
            SetMassExcess(Z - 1, 60, me, kMassError);
        }
        me = -80.0;
        for (int Z = 51; Z <= 53; ++Z) {
            me -= Sp(Z) - kHydrogenMassExcess_MeV;
            SetMassExcess(Z, 60, me, kMassError);
        }
        // The deuteron neighbours of kind 29 along the diagonal through (50, 60).
        SetMassExcess(51, 61, -83.0, kMassError);
        SetMassExcess(48, 58, -78.5, kMassError);
        SetMassExcess(49, 59, -79.0, kMassError);
    }
};

// The error pointer may be null when a test does not look at the error; the local e is still
// needed because NuclearProperty writes it through a reference. With the default code and prefer
// the answer comes from the masses that the fixture set.
double property(int Z, int N, int kind, double* error = nullptr, int code = 0, bool prefer = false)
{
    double e;
    const double v = NuclearProperty(Celement(Z, N, 0, 0), kind, e, code, prefer);
    if (error)
        *error = e;
    return v;
}

} // namespace

TEST(NuclearProperty, SeparationEnergiesAndStaggeringFollowTheMassChains)
{
    ChainState chains;
    struct Row { const char* what; int Z, N, kind; double expected; };
    // Worked from the chains: the even-N staggering is -(5.9 - 8.1) = 2.2 and the odd-N one 8.1 -
    // 6.2 = 1.9, so their mean is 2.05 and half their difference 0.15. For protons 2.2 and 1.7
    // give 1.95 and 0.25, and the even-even sum is 0.15 + 0.25 = 0.4. The three-point forms give
    // 1.025 and 0.975. A kind meant for one parity answers -777 for the other.
    const Row rows[] = {
        {"Sn", 50, 60, kPropertySn, 8.1},
        {"S2n", 50, 60, kPropertyS2n, 8.1 + 6.2},
        {"Sp", 50, 60, kPropertySp, 7.0},
        {"S2p", 50, 60, kPropertyS2p, 7.0 + 5.3},
        {"mass excess", 50, 60, kPropertyMassExcess, -80.0},
        {"staggering, even N: -(Sn(N+1) - Sn(N))", 50, 60, kPropertyNeutronStaggering, 2.2},
        {"staggering, odd N: Sn(N+1) - Sn(N)", 50, 59, kPropertyNeutronStaggering, 8.1 - 6.2},
        {"odd-N staggering of an odd N", 50, 59, kPropertyNeutronStaggeringOdd, 1.9},
        {"odd-N staggering of an even N", 50, 60, kPropertyNeutronStaggeringOdd, -777.0},
        {"even-N staggering of an even N", 50, 60, kPropertyNeutronStaggeringEven, 2.2},
        {"even-N staggering of an odd N", 50, 59, kPropertyNeutronStaggeringEven, -777.0},
        {"neutron shell-gap mean", 50, 60, kPropertyNeutronShellGap, (2.2 + 1.9) / 2},
        {"neutron pairing estimate", 50, 60, kPropertyNeutronPairing, (2.2 - 1.9) / 2},
        {"neutron pairing estimate of an odd N", 50, 59, kPropertyNeutronPairing, -777.0},
        {"proton staggering, even Z", 50, 60, kPropertyProtonStaggering, -(4.8 - 7.0)},
        {"proton staggering, odd Z", 49, 60, kPropertyProtonStaggering, 7.0 - 5.3},
        {"proton shell-gap mean", 50, 60, kPropertyProtonShellGap, (2.2 + 1.7) / 2},
        {"proton pairing estimate", 50, 60, kPropertyProtonPairing, (2.2 - 1.7) / 2},
        {"proton pairing estimate of an odd Z", 49, 60, kPropertyProtonPairing, -777.0},
        {"even-even sum", 50, 60, kPropertyEvenEvenPairingSum, 0.15 + 0.25},
        {"neutron three-point", 50, 60, kPropertyNeutronThreePoint, -0.25 * (5.9 - 2 * 8.1 + 6.2)},
        {"proton three-point", 50, 60, kPropertyProtonThreePoint, -0.25 * (4.8 - 2 * 7.0 + 5.3)},
        {"four-point equals the three-point form", 50, 60, kPropertyFourPoint, -0.25 * (5.9 - 2 * 8.1 + 6.2)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_NEAR(property(row.Z, row.N, row.kind), row.expected, kTolerance);
    }
    // Deuteron three-point: Sd(Z, N) = ME(Z-1, N-1) - ME(Z, N) + M(d) along the diagonal.
    const auto Sd = [](double lower, double nucleus) { return lower - nucleus + kDeuteronMassExcess_MeV; };
    // The deuteron mass cancels in the weights 1, -2, 1, leaving -0.25 * (3.0 - 2 * 1.0 + 0.5) =
    // -0.375.
    const double sd = -0.25 * (Sd(-80.0, -83.0) - 2 * Sd(-79.0, -80.0) + Sd(-78.5, -79.0));
    EXPECT_NEAR(property(50, 60, kPropertyDeuteronThreePoint), sd, kTolerance);
}

TEST(NuclearProperty, ErrorsCombineTheSlotsOfEachKind)
{
    ChainState chains;
    const double e = kMassError;
    // Independent errors add in quadrature, so two masses of 0.01 each give about 0.0141.
    const double eS = std::sqrt(2.0) * e;   // a separation energy: the nucleus and one neighbour
    struct Row { const char* what; int kind; double expected; };
    // Two separation energies give sqrt(2) * eS = 2e, although they share a nucleus: the errors
    // are combined as if independent. The shell-gap mean takes two such staggerings, sqrt(8) * e,
    // and halves the sum to sqrt(2) * e.
    const Row rows[] = {
        {"separation energy", kPropertySn, eS},
        {"mass excess alone", kPropertyMassExcess, e},
        {"staggering of two separation energies", kPropertyNeutronStaggering, 2.0 * e},
        {"shell-gap mean halves both", kPropertyNeutronShellGap, std::sqrt(2.0) * e},
        {"three-point weights 0.5, 0.25, 0.25", kPropertyNeutronThreePoint, eS * std::sqrt(0.375)},
        {"four-point weights 0.75, 0.25, 0.75", kPropertyFourPoint, e * std::sqrt(0.75 * 0.75 * 2 + 0.0625)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        double error = 0.0;
        property(50, 60, row.kind, &error);
        EXPECT_NEAR(error, row.expected, 1e-6);
    }
}

TEST(NuclearProperty, EdgesOfTheChartAndUnknownKinds)
{
    test::MassTableState masses;
    masses.SetMassExcess(30, 0, 40.0);
    masses.SetMassExcess(200, 300, 600.0);
    // The error starts at 1.0 to prove that it is written. Kind 31 gives -777 for a real nucleus
    // further down but 0 here, so A = 0 decides the answer whatever the kind.
    for (int kind = 0; kind <= 35; ++kind) {
        SCOPED_TRACE(kind);
        double error = 1.0;
        EXPECT_EQ(NuclearProperty(Celement(), kind, error, 0, false), 0.0);   // A = 0
        EXPECT_EQ(error, 0.0);
    }
    double error = 0.0;
    EXPECT_EQ(property(30, 0, kPropertySn, &error), -777.0);   // no N - 1 neighbour
    EXPECT_EQ(error, -777.0);
    // Z = 200 is the last element of the tables, so the daughter with Z = 201 cannot have a mass.
    EXPECT_EQ(property(200, 300, kPropertyQBetaMinus), -777.0);   // no Z + 1 neighbour
    EXPECT_EQ(property(30, 0, 31, &error), -777.0);
    EXPECT_EQ(error, -777.0);
    EXPECT_EQ(property(30, 0, -1), -777.0);
}

TEST(NuclearProperty, PreferringTheDatabaseReadsItsFields)
{
    test::MassTableState masses;
    // The default energetics give this nucleus an Sn of 10.0 while the record below says 9.95, so
    // the result tells which source answered.
    masses.SetEnergetics(20, 28, {});
    test::TempDir dir;
    std::vector<std::string> record = test::IsotopeRecord(20, 28);
    // Fields 5..12: mass excess, binding energy, beta Q, S2n, S2p, Q-alpha, Sn, Sp; 16..22 their errors.
    const char* values[] = {"-44.2", "416.0", "0.28", "17.2", "29.0", "-13.9", "9.95", "15.8"};
    // There are seven errors for eight values because the binding energy has none of its own; the
    // rows below expect the mass-excess error for it.
    const char* errors[] = {"0.001", "0.002", "0.003", "0.004", "0.005", "0.006", "0.007"};
    for (int i = 0; i < 8; ++i)
        record[4 + i] = values[i];
    for (int i = 0; i < 7; ++i)
        record[15 + i] = errors[i];
    // Stops the test here on failure, since the expectations that follow would otherwise be
    // compared with some other table.
    ASSERT_TRUE(test::InstallIsotopeTable(dir / "iso.dbf", {record}));

    struct Row { int kind; double value, error; };
    // Kinds 5 and 6 both return the beta Q field. Kind 10 is the binding energy per nucleon, 416.0
    // / 48 = 8.667, and its error is divided by 48 too.
    const Row rows[] = {{0, 9.95, 0.006},  {1, 17.2, 0.003},  {2, 15.8, 0.007},  {3, 29.0, 0.004},
                        {4, -13.9, 0.005}, {5, 0.28, 0.002},  {6, 0.28, 0.002},  {8, -44.2, 0.001},
                        {9, 416.0, 0.001}, {10, 416.0 / 48, 0.001 / 48}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        double error = 0.0;
        // The tolerance can be far below kTolerance because these values do not pass through the
        // float mass table.
        EXPECT_NEAR(property(20, 28, row.kind, &error, 0, true), row.value, 1e-9);
        EXPECT_NEAR(error, row.error, 1e-12);
    }
    // Without prefer the same kinds come from the masses.
    EXPECT_NEAR(property(20, 28, kPropertySn), 10.0, kTolerance);
    // Higher kinds need the database's binding energy and then compute from the masses ...
    EXPECT_NEAR(property(20, 28, kPropertySd, nullptr, 0, true), property(20, 28, kPropertySd), 1e-12);
    EXPECT_EQ(property(21, 28, kPropertySd, nullptr, 0, true), -777.0);   // no database record
    // ... and their inputs of kinds up to 10 come from the database too: Sn of 49Ca is not in it.
    EXPECT_EQ(property(20, 28, kPropertyNeutronStaggering, nullptr, 0, true), -777.0);
}

TEST(NuclearProperty, PreferringTheUserTableRefusesComputedEntries)
{
    test::MassTableState masses;
    s_mass& holder = *masses.state().nuclear.mass;
    // The entry is addressed by A and then Z, unlike Celement, which takes Z and then N. The last
    // argument is the flag: 1 for 47Ca and 48Ca, 0 for 49Ca, which makes the latter a computed
    // entry.
    holder.userTable().SetEntryFlagged(48, 20, -44.0, 0.1, 1);
    holder.userTable().SetEntryFlagged(47, 20, -42.0, 0.1, 1);
    holder.userTable().SetEntryFlagged(49, 20, -41.0, 0.1, 0);
    const int userTable = MassTableCode(0, 2, 0);
    EXPECT_NEAR(property(20, 28, kPropertyMassExcess, nullptr, userTable, true), -44.0, kTolerance);
    // Gives 2.0 + 8.07 = 10.07, from two entries that both carry the flag.
    const double Sn = -42.0 + 44.0 + kNeutronMassExcess_MeV;
    EXPECT_NEAR(property(20, 28, kPropertySn, nullptr, userTable, true), Sn, kTolerance);
    EXPECT_EQ(property(20, 29, kPropertyMassExcess, nullptr, userTable, true), -777.0);   // computed entry
    // The same entry is accepted once prefer is false, so the refusal above comes from prefer and
    // not from a missing value.
    EXPECT_NEAR(property(20, 29, kPropertyMassExcess, nullptr, userTable, false), -41.0, kTolerance);
}

TEST(NuclearProperty, ThresholdTakesTheLowestEmissionOrFission)
{
    struct Row { const char* what; int Z, N; test::Energetics e; int kind; double expected; };
    test::Energetics bound;
    bound.Sn = 8.0;
    bound.S2n = 15.0;
    bound.Sp = 9.0;
    bound.S2p = 17.0;
    // A copy, so Sp and S2p stay at 9.0 and 17.0 and the negative Sn decides.
    test::Energetics neutronUnbound = bound;
    neutronUnbound.Sn = -0.4;
    neutronUnbound.S2n = 1.0;
    // The averaged kind compares Sn, S2n / 2, Sp and S2p / 2: of 8.0, 7.5, 9.0 and 8.5 it takes
    // 7.5. The lowest kind compares the undivided energies 8, 15, 9 and 17 and takes 8.0. In the
    // third row -0.4 lies below 1.0 / 2.
    const Row rows[] = {
        {"averaged: half of S2n below half of S2p", 8, 10, bound, kPropertyThresholdAveraged, 7.5},
        {"lowest: the smallest of the four", 8, 10, bound, kPropertyThresholdLowest, 8.0},
        {"averaged with a negative Sn below S2n", 8, 11, neutronUnbound, kPropertyThresholdAveraged, -0.4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A new table for each row, because the neighbours written for N = 10 and N = 11 overlap.
        test::MassTableState masses;
        masses.SetEnergetics(row.Z, row.N, row.e);
        double error = 0.0;
        EXPECT_NEAR(property(row.Z, row.N, row.kind, &error), row.expected, kTolerance);
        // The first row returns half of S2n, yet its error is that of the full separation energy
        // and is not halved.
        EXPECT_NEAR(error, std::sqrt(2.0) * 0.001, 1e-6);   // the chosen separation energy's
    }
}

TEST(NuclearProperty, ThresholdOfAnActinideIsItsFissionBarrier)
{
    test::MassTableState masses;
    Session& g = masses.state();
    // Both options are set before any barrier is computed, so the loop below and NuclearProperty
    // work under the same settings.
    g.options.option.FissionBarrier_Shell = 0;
    g.options.option.FissionBarrier_OddEven = 0;
    test::Energetics e;
    // Sn, S2n / 2, Sp and S2p / 2 are all 9.0, so a smaller result can come only from the barrier.
    e.Sn = 9.0;
    e.S2n = 18.0;
    e.Sp = 9.0;
    e.S2p = 18.0;
    masses.SetEnergetics(92, 146, e);
    const Celement u238(92, 146, 0, 0);
    // The expected barrier is the highest of models 0..6, found here with the same function that
    // other code can call for one model.
    double highest = 0.0;
    for (int model = 0; model <= 6; ++model)
        highest = std::max(highest, FissionBarrierOf(u238, 0, 1.0, model, false));
    ASSERT_GT(highest, 4.0);   // a few MeV for 238U: well below S2n / 2
    ASSERT_LT(highest, 8.0);
    double error = 0.0;
    // The threshold lies 1.0 MeV below the highest barrier: a barrier of 6.0 would give 5.0, under
    // the 9.0 of the emission channels.
    EXPECT_NEAR(property(92, 146, kPropertyThresholdAveraged, &error), highest - 1.0, 1e-9);
    EXPECT_NEAR(error, 2.0 * std::sqrt(2.0) * 0.001, 1e-6);   // doubled
}

TEST(NuclearProperty, PairingGapsFromTheSeparationEnergies)
{
    ChainState chains;
    // Half the excess of Sn(60) over the mean of its neighbours: (8.1 - 6.05) / 2 = 1.025, the
    // same number as the neutron three-point form.
    EXPECT_NEAR(NeutronPairingGap(Celement(50, 60, 0, 0)), (8.1 - (6.2 + 5.9) / 2) / 2, kTolerance);
    // At N = 61 the neighbours average 7.9, so (5.9 - 7.9) / 2 = -1.0 is raised to 0.
    EXPECT_NEAR(NeutronPairingGap(Celement(50, 61, 0, 0)), 0.0, kTolerance);   // negative staggering counts 0
    EXPECT_NEAR(ProtonPairingGap(Celement(50, 60, 0, 0)), (7.0 - (5.3 + 4.8) / 2) / 2, kTolerance);

    test::MassTableState empty;
    empty.state().nuclear.mass->currentTable().ClearFlag();   // gaps stay unknown
    // Two masses give Sn at N = 2 only. The gap at N = 1 also needs the mass at N = 0, so it is
    // unknown and must not be confused with a gap of 0.
    empty.SetMassExcess(30, 1, 20.0);
    empty.SetMassExcess(30, 2, 18.0);
    EXPECT_EQ(NeutronPairingGap(Celement(30, 1, 0, 0)), -777.0);
}

TEST(NuclearProperty, BindingRelativeToTheMostBoundIsotope)
{
    test::MassTableState masses;
    masses.state().nuclear.mass->currentTable().ClearFlag();   // only the isotopes set below exist
    // Binding energies of calcium 40..52 peaking at N = 30; B = Z M(1H) + N M(n) - ME.
    const double B[] = {342.0, 350.4, 361.9, 369.8, 380.9, 388.4, 398.8, 406.0, 416.0, 421.1, 427.5, 432.0,
                        436.6, 438.2, 438.0};
    // Index i stands for N = 20 + i: the largest value, 438.2, is index 13 and so N = 33, and the
    // last one, 438.0, is N = 34.
    for (int i = 0; i < 15; ++i) {
        const int N = 20 + i;
        masses.SetMassExcess(20, N, 20 * kHydrogenMassExcess_MeV + N * kNeutronMassExcess_MeV - B[i]);
    }
    struct Row { int N, mode; double expected; };
    // For N = 30 mode 0 gives 438.2 - 427.5 = 10.7, and mode 1 adds Sn = 427.5 - 421.1 = 6.4 to
    // make 17.1.
    const Row rows[] = {
        {33, 0, 0.0},                          // the most bound isotope itself
        {30, 0, 438.2 - 427.5},
        {30, 1, 438.2 - 427.5 + (427.5 - 421.1)},   // plus Sn
        {34, 1, -777.0},                       // beyond the most bound isotope
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.N);
        double error = 0.0;
        const Celement calcium(20, row.N, 0, 0);
        EXPECT_NEAR(BindingRelativeToMostBoundIsotope(calcium, error, row.mode), row.expected, kTolerance);
    }
}

TEST(ReactionQValue, BalancesTheBeamTargetFragmentAndComplement)
{
    test::MassTableState masses;
    Session& g = masses.state();
    // Start-up beam 48Ca on the beryllium target, whose main isotope is 9Be.
    ASSERT_EQ(g.lineSetup.projectile->GetZ(), 20);
    // The five errors differ, so the combined error shows which masses entered a result. The
    // complement is what remains of beam and target: (20 + 4 - 19, 28 + 5 - 27) = (5, 6), or (1,
    // 1) when the target is left out.
    masses.SetMassExcess(20, 28, -44.0, 0.1);     // beam
    masses.SetMassExcess(4, 5, 11.0, 0.2);        // target
    masses.SetMassExcess(19, 27, -36.0, 0.3);     // fragment 46K
    masses.SetMassExcess(5, 6, 8.0, 0.4);         // complement with target: 11B
    masses.SetMassExcess(1, 1, 13.0, 0.5);        // complement without target: 2H
    const Celement fragment(19, 27, 0, 0);
    double error = 0.0;
    EXPECT_NEAR(ReactionQValue(fragment, error, true, false, false), -44.0 + 11.0 + 36.0 - 8.0, kTolerance);
    // The Q value above is -5.0, and the four errors give sqrt(0.30) = 0.548.
    EXPECT_NEAR(error, std::sqrt(0.01 + 0.04 + 0.09 + 0.16), 1e-6);
    EXPECT_NEAR(ReactionQValue(fragment, error, false, false, false), -44.0 + 36.0 - 13.0, kTolerance);
    EXPECT_NEAR(error, std::sqrt(0.01 + 0.09 + 0.25), 1e-6);
    // Neither target nor complement enters here: the result is -8.0 with an error of sqrt(0.10) =
    // 0.316.
    EXPECT_NEAR(ProjectileFragmentMassDifference(fragment, error, false, false), -44.0 + 36.0, kTolerance);
    EXPECT_NEAR(error, std::sqrt(0.01 + 0.09), 1e-6);
    // No complement: more protons than beam and target hold.
    EXPECT_EQ(ReactionQValue(Celement(25, 27, 0, 0), error, true, false, false), -777.0);
    EXPECT_EQ(error, -777.0);
    // Heavier than the beam: minus the Q of beam + target -> nucleus + complement.
    masses.SetMassExcess(21, 30, -40.0, 0.1);
    masses.SetMassExcess(3, 3, 14.0, 0.1);
    // The complement of (21, 30) is (24 - 21, 33 - 30) = (3, 3). Q is -7.0, so the expected energy
    // is +7.0.
    const double Q = -44.0 + 11.0 + 40.0 - 14.0;
    EXPECT_NEAR(EnergyRelativeToProjectile(Celement(21, 30, 0, 0)), -Q, kTolerance);
    // Lighter: the plain mass difference.
    EXPECT_NEAR(EnergyRelativeToProjectile(fragment), -36.0 + 44.0, kTolerance);

    // The target is the first element of the target block's material: carbon 12 makes the complement 14N.
    g.lineSetup.line->TargetBlock()->Material().SetIngredientName(0, "12C", true);
    // With the new target the complement is (20 + 6 - 19, 28 + 6 - 27) = (7, 7), so its mass has
    // to be set too; Q becomes -8.1.
    masses.SetMassExcess(6, 6, 0.0, 0.0);
    masses.SetMassExcess(7, 7, 0.1, 0.0);
    EXPECT_NEAR(ReactionQValue(fragment, error, true, false, false), -44.0 + 0.0 + 36.0 - 0.1, kTolerance);
}
