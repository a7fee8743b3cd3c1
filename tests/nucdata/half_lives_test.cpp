#include "nucdata/half_lives.h"
#include "nucdata/isotope_database.h"

#include "nucdata/Celement.h"
#include "nucdata/nuclear_data_in_force.h"
#include "nucdata/nuclide_status_grids.h"
#include "nucdata/s_me_table.h"
#include "nucdata/radioactivity_state.h"
#include "session/Session.h"
#include "support/nuclear_data_fixture.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace zefo;

namespace {

using test::DecayLandscape;

const DecayLandscape& landscape(int code) { return test::LandscapeOfCode(code); }

// A mass state with empty half-life tables (gaps read -777).
struct HalfLifeState : test::MassTableState {
    explicit HalfLifeState(const DecayLandscape& l) : nucleus(l.Z, l.N, 0, 0)
    {
        SetEnergetics(l.Z, l.N, l.energies);
        for (auto* table : {&state().nuclear.betaHalfLives, &state().nuclear.alphaHalfLives}) {
            *table = std::make_unique<s_me_table>(nullptr, 0, false);
            (*table)->ClearFlag();
        }
    }
    void setBetaHalfLife(double seconds)
    {
        state().nuclear.betaHalfLives->SetEntry(nucleus.GetA(), nucleus.GetZ(), seconds, 0.1);
    }
    Celement nucleus;
};

} // namespace

TEST(NuclearHalfLifeOrDecay, AMissingBetaValueFollowsTheDecayMode)
{
    struct Row { int code; double expected; };
    const Row rows[] = {
        {0, 1e20}, {8, 1e20},                                        // nothing opens a beta decay
        {5, 1e-4}, {6, 1e-4}, {9, 1e-4}, {10, 1e-4},                 // beta decay or proton emission open
        {809, 1e-4}, {810, 1e-4}, {910, 1e-4},                       // by the second code or the first one
        {1, -777}, {2, -777}, {3, -777}, {4, -777}, {7, -777},      // unbound at once
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        HalfLifeState s(landscape(row.code));
        double error = 0.0;
        EXPECT_EQ(NuclearHalfLifeOrDecay(s.nucleus, kHalfLifeBeta, true, error), row.expected);
        EXPECT_EQ(NuclearHalfLifeOrDecay(s.nucleus, kHalfLifeBeta, false, error), -777.0);   // no rule
        s.setBetaHalfLife(3.5);
        EXPECT_EQ(NuclearHalfLifeOrDecay(s.nucleus, kHalfLifeBeta, true, error), 3.5);
        EXPECT_NEAR(error, 0.1, 1e-7);
    }
}

TEST(NuclearHalfLifeOrDecay, AMissingAlphaValueFollowsQAlpha)
{
    // Alpha model 0 reads the (empty) alpha table for Q-alpha >= 6 MeV and gives nothing.
    struct Row { const char* what; int code; double Qalpha; double expected; };
    const Row rows[] = {
        {"fast alpha decay", 8, 7.0, 1e-5},
        {"slow alpha decay: the model itself gives 1e20", 8, 4.0, 1e20},
        {"alpha unbound above the barrier", 7, 20.0, -777},
        {"no alpha energy", 9, -1.0, 1e20},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        DecayLandscape l = landscape(row.code);
        l.energies.Qalpha = row.Qalpha;
        HalfLifeState s(l);
        s.state().options.option.AlphaDecay_Model = 0;
        double error = 0.0;
        EXPECT_EQ(NuclearHalfLifeOrDecay(s.nucleus, kHalfLifeAlpha, true, error), row.expected);
    }
    HalfLifeState s(landscape(8));
    double error = 0.0;
    EXPECT_EQ(NuclearHalfLifeOrDecay(s.nucleus, 5, true, error), -777.0);   // no such source
}

TEST(HalfLifeOfNucleus, SourcesFallBackInTheirOrder)
{
    test::TempDir dir;
    // Source 2 without database entry nor beta-table value: the beta rule decides.
    struct Row { int code; double expected; };
    const Row rows[] = {{9, 1e-4}, {5, -1.0}, {0, 1e20}, {8, 1e20}, {1, -777}, {3, -777}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        HalfLifeState s(landscape(row.code));
        double error = 0.0;
        const double T = HalfLifeOfNucleus(s.nucleus, 2, nullptr, error);
        if (row.expected == -1.0) {   // the proton emitter's own half-life is shorter than 1e-4 s or not
            EXPECT_GT(T, 0.0);
            EXPECT_LE(T, 1e-4);
        } else {
            EXPECT_EQ(T, row.expected);
        }
        EXPECT_EQ(HalfLifeOfNucleus(s.nucleus, 0, nullptr, error), -777.0);   // the database alone
        EXPECT_EQ(HalfLifeOfNucleus(s.nucleus, 7, nullptr, error), -777.0);
    }

    HalfLifeState s(landscape(9));
    std::vector<std::string> record = test::IsotopeRecord(50, 60);
    record[12] = "4.1";
    record[13] = "h";
    record[14] = "0.2";
    std::vector<std::string> note = test::IsotopeRecord(50, 61);
    note[12] = "#in preparation";
    note[13] = "private";
    ASSERT_TRUE(test::InstallIsotopeTable(dir / "iso.dbf", {record, note}));
    double error = 0.0;
    EXPECT_DOUBLE_EQ(HalfLifeOfNucleus(s.nucleus, 0, nullptr, error), 4.1 * 3600);
    EXPECT_DOUBLE_EQ(error, 0.2 * 3600);
    EXPECT_DOUBLE_EQ(HalfLifeOfNucleus(s.nucleus, 2, nullptr, error), 4.1 * 3600);
    EXPECT_DOUBLE_EQ(HalfLifeOfNucleus(s.nucleus, 3, nullptr, error), 4.1 * 3600);
    EXPECT_EQ(HalfLifeOfNucleus(s.nucleus, 1, nullptr, error), 1e-4);   // the models only

    // A private entry: source 3 falls back to the models and keeps the note; source 0 gives -777.
    const Celement noted(50, 61, 0, 0);
    std::string text;
    EXPECT_EQ(HalfLifeOfNucleus(noted, 0, &text, error), -777.0);
    EXPECT_TRUE(LookUpHalfLife(noted).note);
    text.clear();
    EXPECT_GT(HalfLifeOfNucleus(noted, 3, &text, error), 0.0);
    EXPECT_EQ(text, "in preparation");
}

TEST(ModelHalfLife, BetaTableOrItsDefault)
{
    HalfLifeState s(landscape(9));
    double error = 0.0;
    EXPECT_EQ(ModelHalfLife(s.nucleus, 0, error), 1e-4);
    s.setBetaHalfLife(12.0);
    EXPECT_EQ(ModelHalfLife(s.nucleus, 1, error), 12.0);
    EXPECT_EQ(ModelHalfLife(s.nucleus, 2, error), 1e20);   // bound against proton emission
    EXPECT_EQ(ModelHalfLife(s.nucleus, 9, error), -777.0);
}

TEST(RadioactiveHalfLife, AutomaticModeFindsTheStatusAndItsHalfLife)
{
    struct Row {
        const char* what;
        int code;
        double forcedAlpha, betaTable;
        int status;
        double expected;
    };
    const Row rows[] = {
        {"bound and closed: stable", 0, 0, 0, 1, 1e20},
        {"neutron unbound: at once", 1, 0, 0, 0, 0.0},
        {"two-proton unbound: at once", 4, 0, 0, 0, 0.0},
        {"beta-minus from the table", 9, 0, 2.0, 3, 2.0},
        {"beta-plus without table value", 10, 0, 0, 2, 1e-4},
        {"alpha and beta-plus", 810, 0, 2.0, 6, 2.0},
        {"beta-minus with a forced alpha branch", 9, 0.3, 2.0, 7, 2.0},
        {"alpha unbound is taken as fission-type", 7, 0, 0, 11, 1e20},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        HalfLifeState s(landscape(row.code));
        Radioactivity(Global().nuclear).settings.alpha = row.forcedAlpha;
        if (row.betaTable > 0.0)
            s.setBetaHalfLife(row.betaTable);
        int status = 16;
        EXPECT_EQ(RadioactiveHalfLife(s.nucleus.GetZ(), s.nucleus.GetN(), status), row.expected);
        EXPECT_EQ(status, row.status);
    }
}

TEST(RadioactiveHalfLife, AGivenStatusChoosesTheModelsAndTheDatabaseWins)
{
    HalfLifeState s(landscape(9));
    s.setBetaHalfLife(2.0);
    const int Z = s.nucleus.GetZ(), N = s.nucleus.GetN();
    int status = 1;   // stable: no channel
    EXPECT_EQ(RadioactiveHalfLife(Z, N, status), 1e20);
    EXPECT_EQ(status, 1);
    status = 3;       // beta-minus
    EXPECT_EQ(RadioactiveHalfLife(Z, N, status), 2.0);
    status = 5;       // alpha only: alpha model with no alpha energy gives -777
    EXPECT_EQ(RadioactiveHalfLife(Z, N, status), -777.0);
    Radioactivity(Global().nuclear).settings.betaMinus =
        1.0;   // a forced beta-minus branch adds the beta half-life
    status = 1;
    EXPECT_EQ(RadioactiveHalfLife(Z, N, status), 2.0);

    test::TempDir dir;
    std::vector<std::string> record = test::IsotopeRecord(Z, N);
    record[12] = "30";
    record[13] = std::string(1, 'm');   // minutes (not = "m": GCC 12 warns falsely on that form)
    ASSERT_TRUE(test::InstallIsotopeTable(dir / "iso.dbf", {record}));
    status = 5;
    EXPECT_EQ(RadioactiveHalfLife(Z, N, status), 1800.0);
}

TEST(DecayDataClass, TheFirstSourceThatKnowsTheHalfLife)
{
    struct Row {
        const char* what;
        int code;
        double Qalpha;
        bool inGrid, inDatabase;
        double betaTable;
        int expected;
    };
    const Row rows[] = {
        {"a status in the grid", 9, -1.0, true, false, 0.0, 1},
        {"a database half-life", 9, -1.0, false, true, 0.0, 1},
        {"the beta table", 9, -1.0, false, false, 2.0, 2},
        {"the alpha model, even a slow decay", 8, 4.0, false, false, 0.0, 3},
        {"a proton emitter", 5, -1.0, false, false, 0.0, 4},
        {"nothing: bound, no alpha energy", 9, -1.0, false, false, 0.0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        DecayLandscape l = landscape(row.code);
        l.energies.Qalpha = row.Qalpha;
        HalfLifeState s(l);
        test::TempDir dir;
        if (row.inGrid)
            SetIsotopeStatus(s.nucleus, kStatusBetam);
        if (row.inDatabase) {
            std::vector<std::string> record = test::IsotopeRecord(s.nucleus.GetZ(), s.nucleus.GetN());
            record[12] = "5.0";
            record[13] = "sec";
            ASSERT_TRUE(test::InstallIsotopeTable(dir / "iso.dbf", {record}));
        }
        if (row.betaTable > 0.0)
            s.setBetaHalfLife(row.betaTable);
        EXPECT_EQ(DecayDataClass(s.nucleus), row.expected);
    }
}
