// The four rows of the electrostatic deflector on a deflector of the fragment separator: each row sets
// the field, and voltage, electric rigidity and the magnetic rigidity of 42Si follow from it.
#include "dialogs/optics/electrostatic_rows.h"

#include "nucdata/Creglage.h"

#include "optics_blocks.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zefo;
using namespace zefo::test;

namespace {

constexpr double kSpeedOfLight_ms = 299792458.0;

} // namespace

TEST(ElectrostaticRows, EachRowSetsTheFieldAndTheOthersFollow)
{
    struct Row {
        const char* what;
        double gap_m, radius_m;
        int row;
        double typed;
        double field_kVm, voltage_kV, erho_MJC;
    };
    const Row rows[] = {
        {"electric rigidity", 0.1, 1.0, ElectrostaticRows::kErho, 2.5, 2500.0, 250.0, 2.5},
        {"electric rigidity, 2 m", 0.1, 2.0, ElectrostaticRows::kErho, 2.5, 1250.0, 125.0, 2.5},
        {"field", 0.05, 2.0, ElectrostaticRows::kField, 1000.0, 1000.0, 50.0, 2.0},
        {"voltage", 0.02, 1.5, ElectrostaticRows::kVoltage, 100.0, 5000.0, 100.0, 7.5},
        // A gap of nothing divides by 0.1 mm.
        {"voltage, no gap", 0.0, 1.0, ElectrostaticRows::kVoltage, 0.1, 1000.0, 0.1, 1.0},
        {"negative field", 0.1, 1.0, ElectrostaticRows::kField, -300.0, -300.0, -30.0, -0.3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        SeparatorFixture line;
        BLOCK_ED& block = AddDeflector(line);
        block.SetGap(row.gap_m);
        block.SetRadius(row.radius_m);
        const ElectrostaticRows shown = ApplyElectrostaticRow(block, row.row, row.typed);
        EXPECT_NEAR(block.GetElectricField(), row.field_kVm, 1e-9 * std::fabs(row.field_kVm));
        EXPECT_NEAR(block.GetVoltage(), row.voltage_kV, 1e-9 * std::fabs(row.voltage_kV));
        EXPECT_NEAR(block.GetErho(), row.erho_MJC * 1e6, 1e-9 * std::fabs(row.erho_MJC * 1e6));
        EXPECT_DOUBLE_EQ(shown.value[ElectrostaticRows::kField], block.GetElectricField());
        EXPECT_DOUBLE_EQ(shown.value[ElectrostaticRows::kVoltage], block.GetVoltage());
        EXPECT_DOUBLE_EQ(shown.value[ElectrostaticRows::kErho], block.GetErho() * 1e-6);
        EXPECT_DOUBLE_EQ(shown.value[ElectrostaticRows::kBrho], block.GetRigidity());
    }
}

// E-rho = p v / q and B-rho = p / q: their ratio is the ion's velocity, whichever row set the block.
TEST(ElectrostaticRows, ElectricAndMagneticRigidityDifferByTheVelocity)
{
    SeparatorFixture line;
    BLOCK_ED& block = AddDeflector(line);
    const Creglage& fragment = *line.state().lineSetup.line->SettingFragment();
    struct Row {
        int row;
        double typed;
    };
    for (const Row& row : {Row{ElectrostaticRows::kBrho, 2.0}, Row{ElectrostaticRows::kErho, 60.0},
                           Row{ElectrostaticRows::kField, 20000.0}}) {
        SCOPED_TRACE(row.row);
        const ElectrostaticRows shown = ApplyElectrostaticRow(block, row.row, row.typed);
        const double beta = block.BetaOfIon(fragment);
        ASSERT_GT(beta, 0.05);
        ASSERT_LT(beta, 0.9);
        // The program's E-rho takes the mass unit as 932.764 MeV (its stored constant), 0.14 % above the
        // 931.494 MeV of its B-rho: the two agree to 0.2 %, and a wrong unit (MJ/C) or a missing velocity
        // would be far off.
        const double erho_V = shown.value[ElectrostaticRows::kErho] * 1e6;
        EXPECT_NEAR(erho_V, shown.value[ElectrostaticRows::kBrho] * beta * kSpeedOfLight_ms, 2e-3 * erho_V);
        // The field between the plates of a 1 m radius: E-rho / r.
        EXPECT_NEAR(block.GetElectricField(), block.GetErho() / 1000.0, 1e-9 * block.GetElectricField());
        EXPECT_NEAR(block.GetVoltage(), block.GetElectricField() * 0.1, 1e-9 * block.GetVoltage());
    }
    // The magnetic row keeps what was typed.
    ApplyElectrostaticRow(block, ElectrostaticRows::kBrho, 2.0);
    EXPECT_NEAR(block.GetRigidity(), 2.0, 1e-9);
}

TEST(ElectrostaticRows, RowOutsideTheFourChangesNothing)
{
    SeparatorFixture line;
    BLOCK_ED& block = AddDeflector(line);
    ApplyElectrostaticRow(block, ElectrostaticRows::kField, 100.0);
    const double erho = block.GetErho();
    for (int row : {-1, 4}) {
        ApplyElectrostaticRow(block, row, 5000.0);
        EXPECT_DOUBLE_EQ(block.GetElectricField(), 100.0);
        EXPECT_DOUBLE_EQ(block.GetErho(), erho);
    }
}
