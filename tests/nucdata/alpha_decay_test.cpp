#include "nucdata/alpha_decay.h"

#include "nucdata/Celement.h"
#include "nucdata/nuclear_data_in_force.h"
#include "nucdata/s_me_table.h"
#include "support/nuclear_data_fixture.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace zefo;

namespace {

// A nucleus of the given Z with its alpha Q value; empty alpha table.
struct AlphaState : test::MassTableState {
    AlphaState(int Z, int N, double Qalpha) : nucleus(Z, N, 0, 0)
    {
        test::Energetics e;
        e.Qalpha = Qalpha;
        SetEnergetics(Z, N, e);
        state().nuclear.alphaHalfLives = std::make_unique<s_me_table>(nullptr, 0, false);
        state().nuclear.alphaHalfLives->ClearFlag();
    }
    Celement nucleus;
};

} // namespace

TEST(AlphaDecayHalfLife, MeasuredHalfLivesOfTwoAlphaEmitters)
{
    // NUBASE2020 (Chin. Phys. C 45 (2021) 030001): 212Po 294.4 ns, 238U 4.463 Gy
    // (alpha 100 %); Q-alpha from AME2016. The three formulas hold within a factor of 3.
    test::MassTableState masses;
    ASSERT_TRUE(masses.LoadAME2016());
    struct Row { const char* nucleus; double measured_s; };
    for (const Row& row : {Row{"212Po", 294.4e-9}, Row{"238U", 4.463e9 * 31556926.0}}) {
        for (int model = 1; model <= 3; ++model) {
            SCOPED_TRACE(testing::Message() << row.nucleus << " model " << model);
            const double T = AlphaDecayHalfLife(Celement(row.nucleus), model);
            EXPECT_LT(std::fabs(std::log10(T / row.measured_s)), std::log10(3.0));
        }
    }
}

TEST(AlphaDecayHalfLife, LimitsOfTheModels)
{
    struct Row { const char* what; int Z, N; double Qalpha; int model; double expected; };
    const Row rows[] = {
        {"helium has no alpha decay", 2, 6, 8.0, 1, -777},
        {"no alpha energy", 84, 128, -0.5, 1, -777},
        {"below 1 MeV: no decay in practice", 84, 128, 0.5, 1, 1e20},
        {"below 1 MeV, database model too", 84, 128, 0.5, 4, 1e20},
        {"the table only from 6 MeV on", 84, 128, 5.0, 0, 1e20},
        {"a nucleus the table lacks", 84, 128, 8.9, 0, -777},
        {"a very slow decay is capped", 100, 150, 1.01, 1, 1e20},
        {"model 5", 84, 128, 8.9, 5, -777},
        {"model -1", 84, 128, 8.9, -1, -777},
        {"database model without an entry", 84, 128, 8.9, 4, -777},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        AlphaState s(row.Z, row.N, row.Qalpha);
        EXPECT_EQ(AlphaDecayHalfLife(s.nucleus, row.model), row.expected);
    }
    for (int model : {1, 2, 3}) {   // every formula is capped
        AlphaState s(100, 150, 1.01);
        EXPECT_EQ(AlphaDecayHalfLife(s.nucleus, model), 1e20) << model;
    }
}

TEST(AlphaDecayHalfLife, TableAndDatabaseModels)
{
    AlphaState s(84, 128, 8.95);
    s.state().nuclear.alphaHalfLives->SetEntry(212, 84, 3e-7, 1e-9);
    EXPECT_FLOAT_EQ(AlphaDecayHalfLife(s.nucleus, 0), 3e-7);

    test::TempDir dir;
    std::vector<std::string> record = test::IsotopeRecord(84, 128);
    record[12] = "294.4";
    record[13] = "ns";
    std::vector<std::string> stable = test::IsotopeRecord(84, 129);
    stable[13] = "stable";
    ASSERT_TRUE(test::InstallIsotopeTable(dir / "iso.dbf", {record, stable}));
    EXPECT_DOUBLE_EQ(AlphaDecayHalfLife(s.nucleus, 4), 294.4e-9);
    test::Energetics e;
    e.Qalpha = 8.5;
    s.SetEnergetics(84, 129, e);
    EXPECT_EQ(AlphaDecayHalfLife(Celement(84, 129, 0, 0), 4), 1e20);
}
