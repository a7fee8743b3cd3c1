// A line calculates with the options of its own set-up and with the contexts its callers give, never with
// those installed for the program: a second session beside the installed one gets its own answers, and
// the installed one is left as it was.
#include "base/installed.h"
#include "beamline/BLOCK_Cible.h"
#include "beamline/BLOCK_D.h"
#include "beamline/BLOCK_ED.h"
#include "beamline/BLOCK_GFS.h"
#include "beamline/BeamLine.h"
#include "beamline/CalcBlock.h"
#include "beamline/CreateBlock.h"
#include "beamline/LineSetup.h"
#include "beamline/line_charge_states.h"
#include "beamline/line_in_force.h"
#include "beamline/times_of_flight.h"
#include "line_fixture.h"
#include "nucdata/Celement.h"
#include "nucdata/Compound.h"
#include "nucdata/Cproj.h"
#include "nucdata/Creglage.h"
#include "nucdata/NuclearData.h"
#include "nucdata/TabChargeBase.h"
#include "nucdata/charge_states.h"
#include "nucdata/distrFour.h"
#include "nucdata/kinematics.h"
#include "numerics/distribution.h"
#include "nucdata/nuclear_data_in_force.h"
#include "session/Session.h"
#include "session/global_state.h"
#include "options/options_in_force.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace zefo;

namespace {

// A session that nobody installs, beside the one the test installs: its line (target and stripper) is
// bound to its own options.
struct SecondSession {
    Session s;
    BeamLine& line = CurrentBeamLine(s.lineSetup);
};

const Celement kOxygen16(8, 8, 8, 0);

} // namespace

TEST(LineContexts, CreateBlockLinksIntoTheLineGiven)
{
    ScopedSession installed;
    SecondSession own;
    const std::vector<std::string> installedNames = test::Names(CurrentBeamLine());

    BLOCK* drift = CreateBlock(own.line, blockkind::kDrift, nullptr, nullptr);
    BLOCK* dipole = CreateBlock(own.line, blockkind::kDipole, "D-own", own.line.StripperAsBlock());
    ASSERT_NE(drift, nullptr);
    ASSERT_NE(dipole, nullptr);
    EXPECT_EQ(&drift->Line(), &own.line);
    EXPECT_EQ(&dipole->Line(), &own.line);
    EXPECT_EQ(test::Names(own.line), (std::vector<std::string>{"Target", "Stripper", "D-own", "Drift 1"}));
    test::ExpectLinksConsistent(own.line);
    EXPECT_EQ(CreateBlock(own.line, blockkind::kCount, "none", nullptr), nullptr);
    EXPECT_EQ(test::Names(CurrentBeamLine()), installedNames);
}

// B-rho times the ion's own charge while the charge-state calculation is on, times Z otherwise: the switch
// is the one of the dipole's line.
TEST(LineContexts, DipoleTakesTheChargeStateModeOfItsOwnLine)
{
    ScopedSession installed;
    SecondSession own;
    auto* dipole = static_cast<BLOCK_D*>(CreateBlock(own.line, blockkind::kDipole, "D", nullptr));
    dipole->SetRigidity(2.0);   // Tm
    const Celement tin(50, 70, 45, 0);
    struct Row {
        int ownMode, installedMode, q;
    };
    const Row rows[] = {{1, 0, 45}, {0, 1, 50}, {1, 1, 45}, {0, 0, 50}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.ownMode);
        SCOPED_TRACE(row.installedMode);
        own.s.options.option.Display_ChargeState = row.ownMode;
        installed.state().options.option.Display_ChargeState = row.installedMode;
        EXPECT_DOUBLE_EQ(dipole->CentralMomentum(tin, 100.0, false), MomentumFromBrho(2.0, row.q));
        EXPECT_DOUBLE_EQ(dipole->BetaOfIon(tin), BetaFromBrho(2.0, tin.IonMass(CurrentNuclearData(),
                CurrentOptions().option, row.q), row.q));
    }
}

// Column 1 (the rate of this reaction) applies only while the charge-state calculation is on.
TEST(LineContexts, ResultColumnsFollowTheOptionsOfTheLaidOutLine)
{
    ScopedSession installed;
    SecondSession own;
    own.s.options.option.Display_ChargeState = 1;
    installed.state().options.option.Display_ChargeState = 0;
    CalcBlock columns(own.line);
    EXPECT_EQ(columns.GetState(1), CalcBlock::kApplies);

    own.s.options.option.Display_ChargeState = 0;
    installed.state().options.option.Display_ChargeState = 1;
    EXPECT_EQ(columns.LineChanged(own.line), 1);
    EXPECT_EQ(columns.GetState(1), CalcBlock::kNotApplied);
}

// A column finds its block in its own set-up's line (not in the line installed), and forgets it once the
// set-up has replaced that line: the block is gone with it.
TEST(LineContexts, ColumnsNameTheirBlocksUntilTheSetUpReplacesItsLine)
{
    ScopedSession installed;
    SecondSession own;
    BLOCK* dipole = CreateBlock(own.line, blockkind::kDipole, "D-own", nullptr);
    CalcBlock columns(own.line);
    const CalcBlock::Column& group = columns.GetColumn(dipole->GetFirstColumn());
    EXPECT_STREQ(group.BlockName(), "D-own");
    EXPECT_EQ(columns.GetColumn(0).BlockName(), nullptr);   // a global column

    own.s.lineSetup.line = std::make_unique<BeamLine>(&own.s.lineSetup);
    EXPECT_EQ(group.BlockName(), nullptr);
}

// Ten metres at half the speed of light take 66.71 ns; against an RF of 20 MHz (50 ns) that is 16.71 ns in
// bunch 0. Whether the time is folded is the choice of the line's options.
TEST(LineContexts, FlightTimesFoldIntoTheRfOfTheirOwnLine)
{
    ScopedSession installed;
    SecondSession own;
    own.s.lineSetup.projectile = std::make_unique<Cproj>(8, 8, 8, 100.0, 1.0, 1);
    own.s.lineSetup.projectile->SetRFFrequency(20.0);   // MHz
    BLOCK* ten = CreateBlock(own.line, blockkind::kDrift, nullptr, nullptr);
    ten->SetLength(10.0, true);
    const double E = EnergyPerNucleonFromBeta(0.5);
    constexpr double kRaw_ns = 66.71281903963042;
    constexpr double kFolded_ns = kRaw_ns - 50.0;

    struct Row {
        int ownReference, installedReference;
        double expected_ns;
    };
    const Row rows[] = {{0, 1, kRaw_ns}, {1, 0, kFolded_ns}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.ownReference);
        own.s.options.option.tofReference = row.ownReference;
        installed.state().options.option.tofReference = row.installedReference;
        installed.state().options.option.tofOffset_ns = 5.0;
        double total = 0.0;
        EXPECT_NEAR(TimeOfFlightBetween(own.line, kOxygen16, 0, total, E, ten, nullptr, true),
                    row.expected_ns, 1e-9);
        EXPECT_NEAR(total, kRaw_ns, 1e-9);
        // The form without a line takes the line of its first block.
        EXPECT_NEAR(TimeOfFlightBetween(kOxygen16, 0, total, E, ten, nullptr, true), row.expected_ns, 1e-9);
        std::array<double, 3> parts{};
        const double withChange =
            TimeOfFlightWithChange(own.line, kOxygen16, kOxygen16, 0, parts, E, E, ten, nullptr, nullptr, true);
        EXPECT_NEAR(withChange, row.expected_ns, 1e-9);
        EXPECT_NEAR(parts[2], kRaw_ns, 1e-9);
    }
}

// An electrostatic dipole turns its E-rho into B-rho with the setting fragment's mass: the mass of its own
// line's nuclear data (here masses by mass number), not the one the installed tables give.
TEST(LineContexts, ElectrostaticDipoleWeighsTheIonWithItsOwnLinesData)
{
    ScopedSession installed;
    SecondSession own;
    own.s.nuclear.massNumberMasses = true;
    own.s.options.option.Display_ChargeState = 0;   // the block takes the ion fully stripped
    own.s.lineSetup.settingFragment = std::make_unique<Creglage>(own.s.options.option, 50, 70, 50);
    const Creglage& tin = *own.s.lineSetup.settingFragment;
    const double ownMass = tin.IonMass(own.s.nuclear, own.s.options.option, 50);
    // The installed session has no mass tables: its masses are not numbers.
    ASSERT_TRUE(std::isnan(tin.IonMass(installed.state().nuclear, installed.state().options.option, 50)));

    auto* dipole = static_cast<BLOCK_ED*>(CreateBlock(own.line, blockkind::kElecDip, "ED", nullptr));
    dipole->SetRadius(2.0);
    dipole->SetElectricField(5000.0);
    const double Erho = dipole->ComputeErho();
    EXPECT_DOUBLE_EQ(dipole->GetRigidity(), BrhoFromElectricRigidity(Erho, ownMass, 50));
    dipole->SetRigidity(1.0);
    EXPECT_NEAR(dipole->GetErho(), ElectricRigidityFromBrho(1.0, ownMass, 50), 1e-9 * dipole->GetErho());
}

// The mean charge in a gas-filled separator comes from the charge-state model of the separator's own line
// (Shima here) while the installed options name another (Winger); the installed options stay as they were.
TEST(LineContexts, GasFilledSeparatorTakesTheChargeStateModelOfItsOwnLine)
{
    ScopedSession installed;
    SecondSession own;
    own.s.nuclear.chargeStateCache = std::make_unique<TabChargeBase>();
    own.s.options.option.Mechanism_ChargeState = 2;
    installed.state().options.option.Mechanism_ChargeState = 0;
    installed.state().options.values.Mechanism_G_LeonP = 20.0;
    auto* separator = static_cast<BLOCK_GFS*>(CreateBlock(own.line, blockkind::kGasFS, "GFS", nullptr));
    ASSERT_NE(separator->GetGas(false), nullptr);
    const Compound& gas = *separator->GetGas(false);
    const Celement calcium(20, 28, 20, 0);
    constexpr double kEnergy_MeVu = 2.0;

    double width = 0.0;
    const double expected =
        MeanChargeAndWidth(own.s.options, own.s.nuclear, calcium, kEnergy_MeVu, gas, width, true);
    double installedWidth = 0.0;
    ASSERT_NE(MeanChargeAndWidth(installed.state().options, installed.state().nuclear, calcium, kEnergy_MeVu, gas,
                                 installedWidth, true),
              expected);
    EXPECT_DOUBLE_EQ(separator->MeanChargeInGas(calcium, kEnergy_MeVu, false), expected);
    EXPECT_EQ(installed.state().options.values.Mechanism_G_LeonP, 20.0);
}

// The charge-offset table sized and filled is the one of the options given; the installed one is untouched.
TEST(LineContexts, ChargeStateTableIsTheOneOfTheOptionsGiven)
{
    ScopedSession installed;
    SecondSession own;
    CreateBlock(own.line, blockkind::kDipole, "D1", nullptr);
    CreateBlock(own.line, blockkind::kDrift, nullptr, nullptr);
    CreateBlock(own.line, blockkind::kDipole, "D2", nullptr);
    installed.state().options.option.blockChargeOffsets = {7};
    own.s.options.option.blockChargeOffsets.clear();
    own.s.options.option.Display_ChargeState = 0;   // every optical block fully stripped

    ResizeChargeStateArrays(own.s.options, own.line);
    EXPECT_EQ(own.s.options.option.blockChargeOffsets, (std::vector<int>{0, 0}));   // two rigidity blocks
    EXPECT_EQ(installed.state().options.option.blockChargeOffsets, std::vector<int>{7});
}

// The bin counts of a new block's distributions (momentum, planes) and of a target's coordinate sets and
// plane records are those of its line's options; a line without options (one on its own) gets the
// defaults. Neither is the count of the options in force, and a block made by a worker of a parallel
// calculation, where reading those stops the program, gets the same.
TEST(LineContexts, NewBlocksTakeTheBinCountsOfTheirLine)
{
    ScopedSession installed;
    installed.state().options.CurrentDistributionPoints = 128;
    installed.state().options.values.Distribution_NPsimple = 128;
    SecondSession bound;
    bound.s.options.CurrentDistributionPoints = 32;
    bound.s.options.values.Distribution_NPsimple = 16;
    BeamLine own;

    struct Row {
        const char* what;
        BeamLine& line;
        int points, setBins;
    } rows[] = {
        {"a line with its session's options", bound.line, 32, 16},
        {"a line on its own: the defaults", own, 64, 64},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        BLOCK_Cible* target = nullptr;
        BLOCK* drift = nullptr;
        {
            WorkerThreadScope worker;
            target = static_cast<BLOCK_Cible*>(CreateBlock(row.line, blockkind::kTarget, "T", nullptr));
            drift = CreateBlock(row.line, blockkind::kDrift, nullptr, nullptr);
        }
        for (BLOCK* block : {static_cast<BLOCK*>(target), drift}) {
            EXPECT_EQ(block->MomentumDistribution(BLOCK::kIncomingMomentum)->GetNumberOfBins(), row.points);
            EXPECT_EQ(block->Plane(1).PositionBeforeSlits()->GetNumberOfBins(), row.points);
        }
        EXPECT_EQ(target->PlaneRecord(0).distributions[0]->GetNumberOfBins(), row.points);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(target->DistributionSet(i).Bins(), row.setBins);
            EXPECT_EQ(target->DistributionSet(i).Spectrum(distrFour::kEnergy).GetNumberOfBins(), row.setBins);
        }
    }
}

// Without a set-up there is no setting fragment to put the ion in: the momentum of an ion leaving the
// target is unknown (0), and the calculation is not asked.
TEST(LineContexts, ALineWithoutSetUpHasNoReferenceIon)
{
    ScopedSession installed;
    static int calls = 0;
    calls = 0;
    BeamLine own;
    own.CreatePermanentBlocks();
    own.SetReferenceMomentumCalculation([] {
        ++calls;
        return 1000.0;
    });
    BLOCK* foil = CreateBlock(own, blockkind::kMaterial, nullptr, nullptr);
    EXPECT_DOUBLE_EQ(foil->CentralMomentum(kOxygen16, -1.0, false), 0.0);
    EXPECT_EQ(calls, 0);
}

// A matter layer made on a line starts with the layer defaults (detector resolutions, defect) of that
// line's options, a layer of a line without options bound with those of a fresh options record: never
// with those installed for the program.
TEST(LineContexts, NewLayersTakeTheLayerDefaultsOfTheirOwnLine)
{
    ScopedSession installed;
    installed.state().options.layerDefaults.tofResolution_ns = 0.7;
    SecondSession own;
    own.s.options.layerDefaults.tofResolution_ns = 0.3;
    own.s.options.layerDefaults.xResolution_mm = 1.5;
    BeamLine bare;
    bare.CreatePermanentBlocks();
    const LayerDefaults fresh;

    struct Row {
        const char* what;
        BeamLine* line;
        int kind;
        double tof_ns, x_mm;
    } rows[] = {
        {"material on its own line", &own.line, blockkind::kMaterial, 0.3, 1.5},
        {"wedge on its own line", &own.line, blockkind::kWedge, 0.3, 1.5},
        {"gas-filled separator on its own line", &own.line, blockkind::kGasFS, 0.3, 1.5},
        {"material on a line without options", &bare, blockkind::kMaterial, fresh.tofResolution_ns,
         fresh.xResolution_mm},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const auto* layer = dynamic_cast<const Compound*>(CreateBlock(*row.line, row.kind, nullptr, nullptr));
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->GetTofResolution(), row.tof_ns);
        EXPECT_EQ(layer->GetXResolution(), row.x_mm);
    }
}

// A line has no fallback on the options or nuclear data installed: asked for what it has not got, it stops.
TEST(LineContextsDeathTest, ALineWithoutOptionsStops)
{
    ScopedSession installed;
    BeamLine own;
    EXPECT_DEATH((void)own.CalculationOptions(), "no options bound");
    EXPECT_DEATH((void)own.CalculationNuclearData(), "no nuclear data bound");
    LineSetup setup;   // a set-up nobody bound options or nuclear data to
    BeamLine inSetup(&setup);
    EXPECT_DEATH((void)inSetup.CalculationOptions(), "no options bound");
    EXPECT_DEATH((void)inSetup.CalculationNuclearData(), "no nuclear data bound");
}
