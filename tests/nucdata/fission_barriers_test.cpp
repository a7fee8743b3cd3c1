#include "nucdata/fission_barriers.h"

#include "nucdata/Celement.h"
#include "nucdata/liquid_drop.h"
#include "nucdata/nuclear_data_in_force.h"
#include "session/Session.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace zefo;

namespace {

// A state whose barrier corrections are switched off, so that barriers compare with the bare models.
struct BareBarriers {
    ScopedSession state;
    BareBarriers()
    {
        state.state().options.option.FissionBarrier_Shell = 0;
        state.state().options.option.FissionBarrier_OddEven = 0;
    }
};

} // namespace

TEST(BarFit, ReproducesSierksFit)
{
    // Ref: Phys. Rev. C 33 (1986) 2039: barriers, rotating ground-state energies and the L at
    // which the barrier vanishes; tolerance 0.01 MeV and 0.1 hbar on the fit's published values.
    struct Row { int A, Z, L; double Bf, Egs, Lmax; };
    const Row rows[] = {
        {238, 92, 0, 5.03, 0.0, 74.0},
        {238, 92, 30, 3.64, 3.57, 74.0},
        {208, 82, 0, 13.11, 0.0, 81.5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.A << " " << row.Z << " L " << row.L);
        double Bf, Egs, Lmax;
        BarFit(row.A, row.Z, row.L, Bf, Egs, Lmax);
        EXPECT_NEAR(Bf, row.Bf, 0.01);
        EXPECT_NEAR(Egs, row.Egs, 0.01);
        EXPECT_NEAR(Lmax, row.Lmax, 0.1);
    }
}

TEST(BarFit, OutsideTheFitGivesItsSentinels)
{
    struct Row { const char* what; int A, Z, L; double Bf; };
    const Row rows[] = {
        {"light nuclei: 50 MeV", 36, 18, 0, 50.0},
        {"beyond Z 111", 290, 112, 0, -1.0},
        {"beyond Z 102 with angular momentum", 260, 103, 1, -1.0},
        {"too neutron-rich", 300, 60, 0, -1.0},
        {"too neutron-poor for angular momentum", 86, 50, 10, -1.0},
        {"beyond the barrier's end: no barrier", 238, 92, 80, 0.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        double Bf, Egs, Lmax;
        BarFit(row.A, row.Z, row.L, Bf, Egs, Lmax);
        EXPECT_EQ(Bf, row.Bf);
        EXPECT_EQ(Egs, 0.0);
    }
    double Bf, Egs, Lmax;
    BarFit(260, 103, 0, Bf, Egs, Lmax);   // element 103 at L = 0 is inside the fit
    EXPECT_GT(Bf, 0.0);
}

TEST(FissionBarrier, ModelsAndTheirCorrections)
{
    ScopedSession state;
    s_option& option = state.state().options.option;
    const ProgramOptionValues& values = state.state().options.values;
    option.FissionBarrier_Shell = 1;
    option.FissionBarrier_OddEven = 1;
    option.Fusion_VanishMode = 0;
    const double factor = 1.5;

    // Light nuclei keep the fit's 50 MeV, without factor or corrections.
    EXPECT_EQ(FissionBarrier(36, 18, 0, factor, 0, false), 50.0);

    // Model 2 at L = 0: factor times the formula, plus the shell correction and, for odd N, the odd-even
    // term.
    for (int A : {240, 239}) {
        SCOPED_TRACE(A);
        const Celement nucleus(94, A - 94, 0, 0);
        const double oddEven = (A % 2) * values.FissionBarrier_DeltaOddEven_N / std::sqrt(A);
        const double expected = factor * LiquidDropBarrier(A, 94) - MassExcessDifference(nucleus) + oddEven;
        EXPECT_NEAR(FissionBarrier(A, 94, 0, factor, 2, false), expected, 1e-9);
        // With angular momentum the formula follows Sierk's fit.
        const double ratio = ZivevBarrierRatio(A, 94, 20);
        ASSERT_LT(ratio, 1.0);
        const double rotating =
            factor * ratio * LiquidDropBarrier(A, 94) - MassExcessDifference(nucleus) + oddEven;
        EXPECT_NEAR(FissionBarrier(A, 94, 20, factor, 2, false), rotating, 1e-9);
    }
    // A negative factor or model takes the settings.
    option.FissionBarrier_Factor = factor;
    option.FissionBarrier_Mode = 2;
    EXPECT_EQ(FissionBarrier(240, 94, 0, -1.0, -1, false), FissionBarrier(240, 94, 0, factor, 2, false));
    EXPECT_EQ(FissionBarrier(240, 94, 0, 1.0, 7, false), 0.0);
}

TEST(FissionBarrier, SierksFitFallsBackToTheRotatingLiquidDrop)
{
    BareBarriers bare;
    double Bf, Egs, Lmax;
    BarFit(260, 103, 0, Bf, Egs, Lmax);
    EXPECT_DOUBLE_EQ(FissionBarrier(260, 103, 0, 1.0, 0, false), Bf);                // the fit at L = 0
    EXPECT_DOUBLE_EQ(FissionBarrier(260, 103, 1, 1.0, 0, false), FisRot(260, 103, 1));   // no fit at L = 1
}

TEST(FissionBarrier, UserTablesWithTheirFallback)
{
    BareBarriers bare;
    test::TempDir dir;
    Session& g = bare.state.state();
    g.options.paths.programFolder = dir.path().string() + "/";
    test::WriteFile(dir / "bin" / "fis-barrier-user.dat", "# Z A inner outer\n92 238 6.3 5.5\n");
    const double fallback = FissionBarrier(240, 94, 0, 1.0, g.options.option.FissionBarrier_ModeForUser, false);
    EXPECT_DOUBLE_EQ(FissionBarrier(238, 92, 0, 1.0, 4, false), 6.3);   // the larger of the two
    g.options.option.FissionBarrier_InOutMax = 1;
    EXPECT_DOUBLE_EQ(FissionBarrier(238, 92, 0, 2.0, 4, false), 5.5);   // outer; no factor for tables
    EXPECT_EQ(FissionBarrier(240, 94, 0, 1.0, 4, true), 0.0);           // raw: absent means none
    EXPECT_DOUBLE_EQ(FissionBarrier(240, 94, 0, 1.0, 4, false), fallback);
    EXPECT_DOUBLE_EQ(FissionBarrier(240, 94, 0, 1.0, 3, false), fallback);   // a missing file: empty table
    // A table model as fallback (only an option file can hold one) takes the rotating liquid drop.
    g.options.option.FissionBarrier_ModeForUser = 5;
    EXPECT_DOUBLE_EQ(FissionBarrier(240, 94, 0, 1.0, 4, false), FisRot(240, 94, 0));
    // With angular momentum the table value follows Sierk's fit.
    EXPECT_NEAR(FissionBarrier(238, 92, 30, 1.0, 4, false), 5.5 * ZivevBarrierRatio(238, 92, 30), 1e-12);
}

TEST(FisRot, AgreesWithTheLiquidDropAndVanishesWithSpin)
{
    // The rotating liquid drop at L = 0 and the Myers-Swiatecki barrier formula describe the same drop:
    // within 25 % of each other from medium to heavy nuclei.
    struct Row { int A, Z; };
    for (const Row row : {Row{238, 92}, Row{208, 82}, Row{150, 62}, Row{110, 46}}) {
        SCOPED_TRACE(row.A);
        const double rldm = FisRot(row.A, row.Z, 0);
        const double ldm = LiquidDropBarrier(row.A, row.Z);
        EXPECT_GT(rldm, 0.0);
        EXPECT_NEAR(rldm / ldm, 1.0, 0.25);
        const int L = FisRotVanishingL(row.A, row.Z);
        ASSERT_GT(L, 10);
        ASSERT_LT(L, 301);
        EXPECT_GT(FisRot(row.A, row.Z, L - 1), 0.0);
        EXPECT_LE(FisRot(row.A, row.Z, L), 0.0);
        EXPECT_LT(FisRot(row.A, row.Z, L / 2), rldm);
    }
    EXPECT_NEAR(Fissility(238, 92), 0.770, 0.001);   // Z^2 / A / (50.88 (1 - 1.7826 I^2))
}

// A mass number the barrier dialog may be given (0 or negative) has no drop: no barrier, and no read outside
// the barrier tables (the interpolation indices came from NaN).
TEST(FisRot, NoNucleusHasNoBarrier)
{
    BareBarriers bare;
    struct Row { double A, Z; };
    for (const Row row : {Row{0, 0}, Row{0, 20}, Row{-10, -5}, Row{-238, -92}}) {
        SCOPED_TRACE(testing::Message() << "A " << row.A << ", Z " << row.Z);
        EXPECT_EQ(FisRot(row.A, row.Z, 0), 0.0);
        EXPECT_EQ(FisRot(row.A, row.Z, 20), 0.0);
        EXPECT_EQ(FisRotVanishingL(row.A, row.Z), 0);
        EXPECT_EQ(FissionBarrier(static_cast<int>(row.A), static_cast<int>(row.Z), 0, 1.0, 1, false), 0.0);
        EXPECT_EQ(FissionBarrier(static_cast<int>(row.A), static_cast<int>(row.Z), 10, 1.0, 2, false), 0.0);
    }
}

TEST(LegendrePolynomials, FillsTheOrdersFromOne)
{
    double p[7] = {-1, 0, 0, 0, 0, 0, 0};
    LegendrePolynomials(0.5, 6, p);
    const double expected[] = {-1, 1.0, 0.5, -0.125, -0.4375, -0.2890625, 0.08984375};
    for (int i = 0; i < 7; ++i)
        EXPECT_DOUBLE_EQ(p[i], expected[i]) << i;   // p[0] untouched
}

// Ref: A. Bohr, B. R. Mottelson, Nuclear Structure Vol. II (1975) ch. 4: a rigid sphere rotating with
// angular momentum L has E = hbar^2 L^2 / 2I classically (the model writes L^2, not L (L + 1)),
// I = (2/5) A m R^2, here with the liquid drop's radius R = 1.2249 A^(1/3) fm
// (Nucl. Phys. 81 (1966) 1) and the mean nucleon mass. At low spin the drop's deformation lowers the energy by
// the share that the tables' first rotating row gives (their rows are interpolated linearly in y): at most
// 7 % on the coarse grids of lighter drops, 3 % on the fine grid of the heavy ones (fissility above 0.5).
TEST(YrastEnergy, IsTheRigidSphereRotorAtLowSpin)
{
    constexpr double kHbarC_MeVfm = 197.3269804;
    constexpr double kNucleonMass_MeV = 938.919;   // (m_p + m_n) / 2
    constexpr double kRadius_fm = 1.2249;
    // Lmax: the last spin below the tables' first rotating row (rotation parameter y 0.1, 0.05 or 0.01).
    struct Row { int A, Z, Lmax; double share; };
    const Row rows[] = {{238, 92, 30, 0.03}, {208, 82, 30, 0.03}, {160, 66, 20, 0.03}, {110, 46, 20, 0.07},
                        {40, 20, 10, 0.07}, {16, 8, 5, 0.07}};
    for (const Row& row : rows) {
        const double R = kRadius_fm * std::cbrt(row.A);
        const double inertia = 0.4 * row.A * kNucleonMass_MeV * R * R;   // MeV fm^2 / c^2
        EXPECT_EQ(YrastEnergy(row.A, row.Z, 0), 0.0);
        for (int L : {2, 5, 10, 20, 30}) {
            if (L > row.Lmax)
                break;
            SCOPED_TRACE(testing::Message() << row.A << " " << row.Z << " L " << L);
            const double rotor = kHbarC_MeVfm * kHbarC_MeVfm * L * L / (2.0 * inertia);
            const double ratio = YrastEnergy(row.A, row.Z, L) / rotor;
            EXPECT_LT(ratio, 1.0);   // a deformable drop rotates more cheaply than the rigid sphere
            EXPECT_GT(ratio, 1.0 - row.share);
            EXPECT_LT(YrastEnergy(row.A, row.Z, L - 1), YrastEnergy(row.A, row.Z, L));
        }
    }
    EXPECT_EQ(YrastEnergy(0, 0, 20), 0.0);   // no nucleus
}

// The deformation energy of the rotating ground state in units of the surface energy, at rotation
// parameter y = 0.1, against the rotating-drop table of Cohen, Plasil and Swiatecki.
// Ref: Ann. Phys. (N.Y.) 82 (1974) 557; x = 0, 0.05, ..., 0.25:
// -0.0057, -0.0058, -0.0060, -0.0061, -0.0062, -0.0063. Our ground states are oblate spheroids, not the
// paper's shape family: within 0.0007 (0.7 % of the rotational energy 0.1 Es).
TEST(YrastEnergy, DeformationEnergyAgreesWithTheRotatingDropTable)
{
    const double published[] = {-0.0057, -0.0058, -0.0060, -0.0061, -0.0062, -0.0063};
    struct Row { int A, Z; };
    for (const Row row : {Row{4, 2}, Row{12, 6}, Row{16, 8}, Row{24, 12}, Row{32, 16}, Row{40, 20}}) {
        SCOPED_TRACE(row.A);
        const double A = row.A, Z = row.Z;
        const double k = 1.0 - 1.7826 * std::pow((A - 2 * Z) / A, 2);
        const double x = 0.019655 * Z * Z / A / k;
        ASSERT_LE(x, 0.25);
        const double Es = 17.9439 * k * std::pow(A, 0.66667);
        const double L = std::sqrt(0.1 * k * std::pow(A, 2.3333) / 1.9254);   // y = 0.1
        const double deformation = (YrastEnergy(A, Z, L) - 34.548 * L * L / std::pow(A, 1.6667)) / Es;
        const int c = std::min(static_cast<int>(x / 0.05), 4);
        const double expected = published[c] + (x / 0.05 - c) * (published[c + 1] - published[c]);
        EXPECT_NEAR(deformation, expected, 0.0007);
    }
}

// Beyond the table's last fissility (0.95) the last column is read, whatever the fissility: two such
// nuclei at the same rotation parameter have the same deformation energy per surface energy.
TEST(YrastEnergy, FissilitiesAboveTheTableTakeItsLastColumn)
{
    struct Row { double A, Z; };
    double deformation[2];
    int i = 0;
    for (const Row row : {Row{300, 128}, Row{300, 135.3}}) {
        const double k = 1.0 - 1.7826 * std::pow((row.A - 2 * row.Z) / row.A, 2);
        ASSERT_GT(0.019655 * row.Z * row.Z / row.A / k, 0.95);
        const double Es = 17.9439 * k * std::pow(row.A, 0.66667);
        const double L = std::sqrt(0.045 * k * std::pow(row.A, 2.3333) / 1.9254);   // y = 0.045
        deformation[i++] = (YrastEnergy(row.A, row.Z, L) - 34.548 * L * L / std::pow(row.A, 1.6667)) / Es;
    }
    EXPECT_LT(deformation[0], 0.0);
    EXPECT_NEAR(deformation[0], deformation[1], 1e-12);
}
