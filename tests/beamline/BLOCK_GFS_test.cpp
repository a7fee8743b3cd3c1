// The gas-filled separator: its gas layer, the mean charge of the ions in it, its tuning, transmission and
// the charge-exchange spread.
#include "beamline/BLOCK_GFS.h"

#include "beamline/CreateBlock.h"
#include "beamline/line_in_force.h"
#include "beamline/line_sweeps.h"
#include "line_sweeps_fixture.h"
#include "nucdata/Creglage.h"
#include "nucdata/charge_states.h"
#include "nucdata/kinematics.h"
#include "nucdata/nuclear_data_in_force.h"
#include "nucdata/range_energy.h"
#include "session/Session.h"
#include "support/installed_session.h"
#include "options/options_in_force.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zefo;
using test::FixedOpticBlock;

namespace {

constexpr double kEnergy_MeVu = 10.0;   // of the ions in front of the separator

// A rigidity block set to the momentum of the setting fragment (48Ca) at 10 MeV/u, then the separator with
// 1 Torr of helium (what keeps such ions near their mean charge without stopping them).
struct SeparatorLine {
    FixedOpticBlock* front = new FixedOpticBlock(1.0);
    BLOCK_GFS* separator = new BLOCK_GFS(nullptr, nullptr, CurrentBeamLine());

    SeparatorLine()
    {
        front->m_momentum = MomentumFromEnergyPerNucleon(CurrentOptions(), CurrentNuclearData(), setting(),
                                                         kEnergy_MeVu, 0.0);
        separator->SetPressure(1.0);
        separator->SetRigidity(1.5);
    }
    static Creglage& setting() { return *Global().lineSetup.settingFragment; }
    // Energy behind the gas and the mean charge there, from the layer and the charge-state model.
    static double meanChargeBehindGas(BLOCK_GFS& gfs, const Celement& ion)
    {
        const Compound& gas = *gfs.GetGas(false);
        const double E = EnergyAfterMaterial(ion, kEnergy_MeVu, gas, gas.GetThicknessUnit3());
        double width = 0.0;
        return MeanChargeAndWidth(ion, E, gas, width, true);
    }
};

} // namespace

TEST(BLOCK_GFS, NewSeparatorIsADipoleFilledWithHeliumAtOneAtmosphere)
{
    test::InstalledSession state;
    auto* gfs = static_cast<BLOCK_GFS*>(CreateBlock(blockkind::kGasFS, nullptr, nullptr));
    EXPECT_EQ(gfs->IsGasFilled(), 1);
    EXPECT_EQ(gfs->GetOptionSetMean(), 0);
    EXPECT_TRUE(gfs->GetQuadsBeforeHidden());
    EXPECT_TRUE(gfs->GetQuadsAfterHidden());
    ASSERT_NE(gfs->GetGas(false), nullptr);
    EXPECT_FALSE(gfs->GetGas(false)->IsSolid());
    EXPECT_EQ(gfs->GetGas(false)->GetElementZ(0), 2);
    EXPECT_EQ(gfs->GetGasPressure(), 760.0);
    // Helium at 293.15 K and 101.325 kPa: 0.1664 kg/m3 (ideal gas, 4.0026 g/mol), within 0.5 %.
    EXPECT_NEAR(gfs->GetGasDensity(), 1.664e-4, 1.664e-4 * 0.005);
    EXPECT_DOUBLE_EQ(gfs->GetGas(false)->GetDensity(), gfs->GetGasDensity());
    // The gas path is the dipole's arc: 45 degrees on 3 m.
    EXPECT_NEAR(gfs->GetGasLength(), 2.3561944901923, 1e-12);
    EXPECT_EQ(gfs->GetAngle(), 45.0);   // the bend, not a tilt of the layer
    for (int i = 0; i < BLOCK_GFS::kGasFactors; ++i)
        EXPECT_EQ(gfs->GetGasFactor(i), 1.0);
}

TEST(BLOCK_GFS, GasLayerFollowsPressureDensityAndPath)
{
    test::InstalledSession state;
    BLOCK_GFS gfs(nullptr, nullptr, CurrentBeamLine());
    const double atOneAtmosphere = gfs.GasThickness();
    const double density = gfs.GetGasDensity();

    gfs.SetPressure(380.0);
    EXPECT_DOUBLE_EQ(gfs.GetGas(false)->GetDensity(), density / 2.0);
    EXPECT_NEAR(gfs.GasThickness(), atOneAtmosphere / 2.0, atOneAtmosphere * 1e-12);
    EXPECT_EQ(gfs.GetGasDensity(), density);   // "Density" stays the value at 760 Torr

    // Bad values are ignored.
    gfs.SetPressure(0.0);
    gfs.SetPressure(-5.0);
    gfs.SetGasDensity(-1.0);
    EXPECT_EQ(gfs.GetGasPressure(), 380.0);
    EXPECT_EQ(gfs.GetGasDensity(), density);
    gfs.SetGasDensity(2.0 * density);
    EXPECT_DOUBLE_EQ(gfs.GetGas(false)->GetDensity(), density);

    // The path: the arc of a 90-degree bend on 1 m, or the length entered.
    gfs.SetRadius(1.0);
    gfs.SetAngle(90.0);
    gfs.GasThickness();
    EXPECT_NEAR(gfs.GetGasLength(), 1.5707963267949, 1e-12);
    EXPECT_NEAR(gfs.GetGas(false)->ThicknessInUnit(2), 1.5707963267949e6, 1e-3);   // micron along the beam
    gfs.SetAutoCalculate(0);
    gfs.SetGasLength(0.5);
    gfs.GasThickness();
    EXPECT_NEAR(gfs.GetGas(false)->ThicknessInUnit(2), 0.5e6, 1e-6);
    // mg/cm2 = micron x 1e-4 cm x density g/cm3 x 1000.
    EXPECT_NEAR(gfs.GasThickness(), 0.5e6 * 1e-4 * density * 1000.0, 1e-9);
}

TEST(BLOCK_GFS, ChargeModeSwitchesTheGasOnlyOnAndOff)
{
    test::InstalledSession state;
    SeparatorLine line;
    BLOCK_GFS& gfs = *line.separator;
    const Creglage& ion = SeparatorLine::setting();

    gfs.SetChargeMode(2);
    EXPECT_EQ(gfs.IsGasFilled(), 1);
    EXPECT_NE(gfs.GetGas(false), nullptr);

    gfs.SetChargeMode(0);
    EXPECT_EQ(gfs.IsGasFilled(), 0);
    EXPECT_EQ(gfs.GetGas(false), nullptr);
    EXPECT_NE(gfs.GetGas(true), nullptr);
    EXPECT_EQ(gfs.GasThickness(), 0.0);
    EXPECT_EQ(gfs.MeanChargeInGas(ion, kEnergy_MeVu, true), 0.0);
    EXPECT_EQ(gfs.UpdateMeanCharge(ion, true), 0.0);
    EXPECT_EQ(gfs.ChargeExchangeSpread(false), 0.0);
    // A plain dipole: B-rho times the charge (Z, the charge-state calculation being off).
    EXPECT_DOUBLE_EQ(gfs.CentralMomentum(ion, -1.0, false), MomentumFromBrho(1.5, 20));
    EXPECT_DOUBLE_EQ(gfs.CentralMomentum(ion, -1.0, false), gfs.BLOCK_D::CentralMomentum(ion, -1.0, false));
}

TEST(BLOCK_GFS, IonsMoveAtTheirMeanChargeBehindTheGas)
{
    test::InstalledSession state;
    SeparatorLine line;
    BLOCK_GFS& gfs = *line.separator;
    const Creglage& ion = SeparatorLine::setting();
    const double q = SeparatorLine::meanChargeBehindGas(gfs, ion);
    ASSERT_GT(q, 1.0);
    ASSERT_LT(q, 20.0);

    EXPECT_NEAR(gfs.CentralMomentum(ion, -1.0, false), MomentumFromBrho(1.5, q), 1e-9);
    EXPECT_DOUBLE_EQ(gfs.GetMeanCharge(), q);
    EXPECT_GT(gfs.GetChargeWidth(), 0.0);
    EXPECT_EQ(gfs.KeptMeanCharge(), 0.0);   // only the tuning keeps it

    EXPECT_DOUBLE_EQ(gfs.UpdateMeanCharge(ion, true), q);
    EXPECT_DOUBLE_EQ(gfs.KeptMeanCharge(), q);
    // Another nucleus is computed but not kept.
    const Celement oxygen(8, 8, 8, 0);
    const double qOxygen = gfs.UpdateMeanCharge(oxygen, true);
    EXPECT_NE(qOxygen, q);
    EXPECT_DOUBLE_EQ(gfs.KeptMeanCharge(), q);
}

// Without a rigidity block in front, the energy asked for is the ion's behind the stripper.
TEST(BLOCK_GFS, FirstRigidityBlockTakesTheEnergyBehindTheStripper)
{
    test::InstalledSession state;
    auto* gfs = new BLOCK_GFS(nullptr, nullptr, CurrentBeamLine());
    gfs->SetPressure(1.0);
    gfs->SetRigidity(1.5);
    const Creglage& ion = SeparatorLine::setting();
    EXPECT_NEAR(gfs->CentralMomentum(ion, kEnergy_MeVu, false),
                MomentumFromBrho(1.5, SeparatorLine::meanChargeBehindGas(*gfs, ion)), 1e-9);
}

TEST(BLOCK_GFS, TuningOnTheMeanChargeOrOnTheBlocksChargeState)
{
    test::InstalledSession state;
    Session& g = state.state();
    SeparatorLine line;
    BLOCK_GFS& gfs = *line.separator;
    Creglage& fragment = SeparatorLine::setting();
    const double p = line.front->m_momentum;
    const double E = EnergyPerNucleonFromMomentum(CurrentOptions(), CurrentNuclearData(), fragment, p, 0.0);
    double width = 0.0;
    const double q = MeanChargeAndWidth(fragment, E, *gfs.GetGas(false), width, true);

    // Charge-state calculation off: the filling sets the separator on the mean charge.
    gfs.TuneToMomentum(p);
    EXPECT_EQ(gfs.GetOptionSetMean(), 1);
    EXPECT_DOUBLE_EQ(gfs.KeptMeanCharge(), q);
    EXPECT_NEAR(gfs.GetRigidity(), BrhoFromMomentum(p, q), 1e-12);

    // On: the user's choice stands; 0 tunes like a dipole on the block's charge state.
    g.options.option.Display_ChargeState = 1;
    gfs.SetOptionSetMean(0);
    gfs.SetChargeState(3);   // Z - Q
    gfs.TuneToMomentum(p);
    EXPECT_EQ(gfs.GetOptionSetMean(), 0);
    EXPECT_NEAR(gfs.GetRigidity(), BrhoFromMomentum(p, 17), 1e-12);
    gfs.SetOptionSetMean(1);
    gfs.TuneToMomentum(p);
    EXPECT_EQ(gfs.GetOptionSetMean(), 1);
    EXPECT_NEAR(gfs.GetRigidity(), BrhoFromMomentum(p, q), 1e-12);

    // Without the filling it is a dipole.
    g.options.option.Display_ChargeState = 0;
    gfs.SetChargeMode(0);
    gfs.TuneToMomentum(p);
    EXPECT_EQ(gfs.GetOptionSetMean(), 0);
    EXPECT_NEAR(gfs.GetRigidity(), BrhoFromMomentum(p, 17), 1e-12);
}

TEST(BLOCK_GFS, RestoreAndLineRecalculationRefreshTheSettingFragmentsMeanCharge)
{
    test::InstalledSession state;
    SeparatorLine line;
    BLOCK_GFS& gfs = *line.separator;
    const double q = SeparatorLine::meanChargeBehindGas(gfs, SeparatorLine::setting());

    gfs.SaveSetting();
    gfs.SetRigidity(0.7);
    gfs.RestoreSetting();
    EXPECT_EQ(gfs.GetRigidity(), 1.5);
    EXPECT_DOUBLE_EQ(gfs.KeptMeanCharge(), q);

    BLOCK_GFS& other = *new BLOCK_GFS(nullptr, nullptr, CurrentBeamLine());
    other.SetChargeMode(0);
    BLOCK_GFS& filled = *new BLOCK_GFS(nullptr, nullptr, CurrentBeamLine());
    RecalculateBeamLine();
    EXPECT_GT(filled.KeptMeanCharge(), 0.0);
    EXPECT_EQ(other.KeptMeanCharge(), 0.0);
}

TEST(BLOCK_GFS, TransmissionCarriesTheGasFactors)
{
    test::InstalledSession state;
    BLOCK_GFS gfs(nullptr, nullptr, CurrentBeamLine());
    gfs.Plane(0).SetSpaceTransmission(0.5);
    gfs.SetGasFactor(0, 0.8);
    gfs.SetGasFactor(1, 0.5);
    gfs.SetGasFactor(2, 0.25);
    EXPECT_DOUBLE_EQ(gfs.Transmission(nullptr), 0.5 * 0.8 * 0.5 * 0.25);

    double row[20] = {};
    gfs.SetColumns(9, 8);
    EXPECT_DOUBLE_EQ(gfs.Transmission(row), 0.05);
    EXPECT_DOUBLE_EQ(row[9], 0.05);
    EXPECT_DOUBLE_EQ(row[10], 0.5);    // X space
    EXPECT_DOUBLE_EQ(row[14], 0.8);
    EXPECT_DOUBLE_EQ(row[15], 0.5);
    EXPECT_DOUBLE_EQ(row[16], 0.25);
    EXPECT_EQ(row[17], 0.0);           // the next block's

    // A shorter group keeps the columns it does not have.
    double shortRow[20] = {};
    gfs.SetColumns(9, 6);
    gfs.Transmission(shortRow);
    EXPECT_DOUBLE_EQ(shortRow[14], 0.8);
    EXPECT_EQ(shortRow[15], 0.0);

    gfs.ResetTransmission();
    EXPECT_EQ(gfs.Transmission(nullptr), 1.0);
    EXPECT_EQ(gfs.GetGasFactor(2), 1.0);
}

TEST(ElectronCaptureCrossSection, ScalesWithTheReducedEnergy)
{
    // Refused: energy below 1e-5 MeV/u, charge or gas Z below 1.
    EXPECT_EQ(ElectronCaptureCrossSection(0.9e-5, 10.0, 2.0), -777.0);
    EXPECT_EQ(ElectronCaptureCrossSection(1.0, 0.5, 2.0), -777.0);
    EXPECT_EQ(ElectronCaptureCrossSection(1.0, 10.0, 0.0), -777.0);
    EXPECT_GT(ElectronCaptureCrossSection(1e-5, 1.0, 1.0), 0.0);

    // sigma Z^1.8 / q^0.5 is one function of E / (q^0.7 Z^1.25): two systems of equal reduced energy.
    const auto scaled = [](double E, double q, double Z) {
        return ElectronCaptureCrossSection(E, q, Z) * std::pow(Z, 1.8) / std::sqrt(q);
    };
    const double E1 = 0.5;   // MeV/u, q 20 in helium
    const double E2 = E1 * std::pow(40.0 / 20.0, 0.7) * std::pow(7.0 / 2.0, 1.25);   // q 40 in nitrogen
    EXPECT_NEAR(scaled(E2, 40.0, 7.0), scaled(E1, 20.0, 2.0), scaled(E1, 20.0, 2.0) * 1e-12);
    // High reduced energy: the power law 1.1e-8 E~^-4.8 cm2 alone.
    const double high = 200.0;   // MeV/u, q 1, Z 1: E~ = 2e5
    EXPECT_NEAR(ElectronCaptureCrossSection(high, 1.0, 1.0), 1.1e-8 * std::pow(2e5, -4.8), 1e-40);
    // Capture falls steeply with the velocity.
    EXPECT_GT(ElectronCaptureCrossSection(0.5, 20.0, 2.0), ElectronCaptureCrossSection(5.0, 20.0, 2.0));
}

// The spread falls with the square root of the number of captures along the path, and follows the
// block's own dispersion in the plane asked.
TEST(BLOCK_GFS, ChargeExchangeSpreadFollowsCapturesAndDispersion)
{
    test::InstalledSession state;
    SeparatorLine line;
    BLOCK_GFS& gfs = *line.separator;
    gfs.OwnMatrix()(kCoordX, kCoordD) = 20.0;   // mm per percent
    gfs.OwnMatrix()(kCoordY, kCoordD) = -5.0;
    EXPECT_EQ(gfs.ChargeExchangeSpread(false), 0.0);   // no mean charge yet

    gfs.UpdateMeanCharge(SeparatorLine::setting(), false);
    const double atOneTorr = gfs.ChargeExchangeSpread(false);
    EXPECT_GT(atOneTorr, 0.0);
    EXPECT_DOUBLE_EQ(gfs.ChargeExchangeSpread(true), atOneTorr * 5.0 / 20.0);
    gfs.SetPressure(4.0);
    EXPECT_NEAR(gfs.ChargeExchangeSpread(false), atOneTorr / 2.0, atOneTorr * 1e-9);
    gfs.SetCoefExchange(3.0);
    EXPECT_NEAR(gfs.ChargeExchangeSpread(false), 1.5 * atOneTorr, atOneTorr * 1e-9);
}
