// Times of flight between blocks of the line.
#include "beamline/line_in_force.h"
#include "beamline/times_of_flight.h"

#include "beamline/BLOCK_Cible.h"
#include "beamline/BLOCK_Compound.h"
#include "beamline/BLOCK_Optic.h"
#include "line_fixture.h"
#include "nucdata/Celement.h"
#include "nucdata/Cproj.h"
#include "nucdata/kinematics.h"
#include "nucdata/nuclear_data_in_force.h"
#include "nucdata/range_energy.h"
#include "session/Session.h"
#include "support/installed_session.h"
#include "options/options_in_force.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

using namespace zefo;
using test::Append;

namespace {

// A dipole tuned to a fixed momentum, whatever the ion.
class TunedDipole : public BLOCK_Optic {
public:
    TunedDipole(double p_MeVc, double length_m)
        : BLOCK_Optic(blockkind::kDipole, nullptr, nullptr, CurrentBeamLine()), m_p(p_MeVc)
    {
        SetLength(length_m, true);
    }
    double CentralMomentum(const Celement&, double, bool) override { return m_p; }
private:
    double m_p;
};

const Celement kOxygen16(8, 8, 8, 0);
constexpr double kNsPerMetreAtC = 3.335640951981521;

BLOCK* drift(double length_m)
{
    BLOCK* block = Append(blockkind::kDrift);
    block->SetLength(length_m, true);
    return block;
}

} // namespace

TEST(FlightTimeBetweenBlocks, TenMetresAtHalfTheSpeedOfLight)
{
    test::InstalledSession state;
    const double p = MomentumFromEnergyPerNucleon(CurrentOptions(), CurrentNuclearData(), kOxygen16,
                                                  EnergyPerNucleonFromBeta(0.5), 0.0);
    auto* dipole = new TunedDipole(p, 10.0);   // owned by the line
    double length = 0.0;
    EXPECT_NEAR(FlightTimeBetweenBlocks(kOxygen16, dipole, dipole, length), 66.71281903963042, 1e-9);
    EXPECT_EQ(length, 10.0);
}

TEST(FlightTimeBetweenBlocks, EachBlockAtTheSpeedBehindIt)
{
    test::InstalledSession state;
    BeamLine& line = CurrentBeamLine();
    const double E = 100.0;   // MeV/u
    auto* dipole = new TunedDipole(MomentumFromEnergyPerNucleon(CurrentOptions(), CurrentNuclearData(),
                                                                kOxygen16, E, 0.0), 2.0);
    BLOCK* d1 = drift(1.0);
    auto* foil = static_cast<BLOCK_Compound*>(Append(blockkind::kMaterial));
    foil->SetThickness(2000.0, 0);   // micron of the default material
    BLOCK* d2 = drift(3.0);
    BLOCK* disabled = drift(5.0);
    disabled->SetEnabled(false);

    const double fast = BetaFromEnergyPerNucleon(E);
    const double slow = BetaFromEnergyPerNucleon(EnergyAfterCompound(kOxygen16, E, foil->Material()));
    ASSERT_LT(slow, fast * 0.99);
    const double expected = (3.0 / fast + 3.0 / slow) * kNsPerMetreAtC;

    double length = 0.0;
    EXPECT_NEAR(FlightTimeBetweenBlocks(kOxygen16, dipole, d2, length), expected, 1e-9);
    EXPECT_DOUBLE_EQ(length, 6.0);
    EXPECT_NEAR(FlightTimeBetweenBlocks(kOxygen16, d2, dipole, length), -expected, 1e-9);
    EXPECT_DOUBLE_EQ(length, -6.0);
    // From the target: the target and stripper add no length.
    EXPECT_NEAR(FlightTimeBetweenBlocks(kOxygen16, line.TargetBlock(), d1, length), 3.0 / fast * kNsPerMetreAtC,
                1e-9);
    EXPECT_NEAR(FlightTimeBetweenBlocks(kOxygen16, foil, foil, length), 0.0, 1e-15);
    EXPECT_EQ(length, 0.0);

    EXPECT_EQ(FlightTimeBetweenBlocks(kOxygen16, dipole, disabled, length), -1.0);
    EXPECT_EQ(length, -1.0);
    EXPECT_EQ(FlightTimeBetweenBlocks(kOxygen16, disabled, disabled, length), -1.0);
}

TEST(FlightTimeBetweenBlocks, StandingIonTakesForever)
{
    test::InstalledSession state;
    auto* dipole = new TunedDipole(0.0, 2.0);
    BLOCK* after = drift(1.0);
    double length = 0.0;
    EXPECT_EQ(FlightTimeBetweenBlocks(kOxygen16, dipole, after, length), 99999.0);
}

namespace {

double timeOver(double length_m, double energy_MeVu)
{
    return length_m / BetaFromEnergyPerNucleon(energy_MeVu) * kNsPerMetreAtC;
}

} // namespace

TEST(TimeOfFlightBetween, TenMetresAtHalfTheSpeedOfLightAndItsRfFolding)
{
    test::InstalledSession state;
    Session& g = state.state();
    BLOCK* ten = drift(10.0);
    const double E = EnergyPerNucleonFromBeta(0.5);
    double total = 0.0;
    EXPECT_NEAR(TimeOfFlightBetween(kOxygen16, 0, total, E, ten, nullptr, true), 66.71281903963042, 1e-9);
    EXPECT_NEAR(total, 66.71281903963042, 1e-9);
    EXPECT_NEAR(TimeOfFlightBetween(kOxygen16, 0, total, E, nullptr, nullptr, false), 66.71281903963042,
                1e-9);

    // Against the accelerator RF of 20 MHz: a period of 50 ns, the time placed in bunch k.
    g.options.option.tofReference = 1;
    g.lineSetup.projectile->SetRFFrequency(20.0);
    struct Row {
        int bunch;
        double offset_ns;
        double expected_ns;
    };
    const Row rows[] = {{0, 0.0, 16.71281903963042},  {2, 0.0, 116.71281903963042},
                        {-1, 0.0, -33.28718096036958}, {0, 5.0, 21.71281903963042},
                        {1, 40.0, 56.71281903963042}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.bunch);
        SCOPED_TRACE(row.offset_ns);
        g.options.option.tofOffset_ns = row.offset_ns;
        EXPECT_NEAR(TimeOfFlightBetween(kOxygen16, row.bunch, total, E, ten, nullptr, true), row.expected_ns,
                    1e-9);
        EXPECT_NEAR(total, 66.71281903963042, 1e-9);   // the raw time
    }
}

// The span runs from the first block to the one before the last; the energy follows the matter blocks
// forward from the first block, or backward from the last one.
TEST(TimeOfFlightBetween, FollowsTheEnergyThroughMatterEitherWay)
{
    test::InstalledSession state;
    BLOCK* d1 = drift(2.0);
    auto* foil = static_cast<BLOCK_Compound*>(Append(blockkind::kMaterial));
    foil->SetThickness(500.0, 0);   // micron of the default material
    BLOCK* d2 = drift(3.0);
    BLOCK* off = drift(100.0);
    off->SetEnabled(false);
    BLOCK* d3 = drift(4.0);

    const double E = 80.0;
    const double behind = EnergyAfterCompound(kOxygen16, E, foil->Material());
    ASSERT_LT(behind, E - 1.0);
    const double expected = timeOver(2.0, E) + timeOver(3.0, behind);
    double total = 0.0;
    EXPECT_NEAR(TimeOfFlightBetween(kOxygen16, 0, total, E, d1, d3, true), expected, 1e-9);
    EXPECT_NEAR(TimeOfFlightBetween(kOxygen16, 0, total, E, d1, d2, true), timeOver(2.0, E), 1e-9);
    EXPECT_EQ(TimeOfFlightBetween(kOxygen16, 0, total, E, d1, d1, true), 0.0);
    // Backward from the energy at the last block: the same flight within the range tables' inversion.
    EXPECT_NEAR(TimeOfFlightBetween(kOxygen16, 0, total, behind, d1, d3, false), expected, expected * 1e-4);
    // To the end of the line (null last): the last drift counts too.
    EXPECT_NEAR(TimeOfFlightBetween(kOxygen16, 0, total, E, d1, nullptr, true),
                expected + timeOver(4.0, behind), 1e-9);
}

TEST(TimeOfFlightBetween, StandingIonHasNoTime)
{
    test::InstalledSession state;
    state.state().options.option.tofReference = 1;   // a failure is not folded
    BLOCK* d1 = drift(2.0);
    BLOCK* rotation = Append(blockkind::kRotate);   // no length: no velocity needed
    double total = 0.0;
    EXPECT_EQ(TimeOfFlightBetween(kOxygen16, 0, total, 0.0, rotation, nullptr, true), 0.0);
    EXPECT_EQ(TimeOfFlightBetween(kOxygen16, 3, total, 0.0, d1, nullptr, true), -777.0);
    EXPECT_EQ(total, -777.0);
}

// A fragment made in a secondary target: oxygen flies up to and through the foil, carbon from there on.
TEST(TimeOfFlightWithChange, SplitsTheFlightAtTheChangeBlock)
{
    test::InstalledSession state;
    Session& g = state.state();
    const Celement carbon12(6, 6, 6, 0);
    BLOCK* d1 = drift(2.0);
    auto* secondary = static_cast<BLOCK_Compound*>(Append(blockkind::kMaterial));
    secondary->SetThickness(500.0, 0);
    BLOCK* d2 = drift(3.0);
    BLOCK* d3 = drift(4.0);

    const double E1 = 100.0;
    const double E2 = 70.0;
    const double first = timeOver(2.0, E1);
    const double second = timeOver(3.0, E2) + timeOver(4.0, E2);
    std::array<double, 3> parts{};
    EXPECT_NEAR(TimeOfFlightWithChange(kOxygen16, carbon12, 0, parts, E1, E2, d1, secondary, nullptr, true),
                first + second, 1e-9);
    EXPECT_NEAR(parts[0], first, 1e-9);
    EXPECT_NEAR(parts[1], second, 1e-9);
    EXPECT_NEAR(parts[2], first + second, 1e-9);

    // Backward: carbon from the end back to the foil, oxygen from the energy it brings into the foil.
    EXPECT_NEAR(TimeOfFlightWithChange(kOxygen16, carbon12, 0, parts, E1, E2, d1, secondary, nullptr, false),
                first + second, 1e-9);
    EXPECT_NEAR(parts[1], second, 1e-9);
    EXPECT_NEAR(parts[0], first, 1e-9);

    // A change block outside the span: the ion that starts the flight flies all of it.
    EXPECT_NEAR(TimeOfFlightWithChange(kOxygen16, carbon12, 0, parts, E2, E2, d2, d1, nullptr, true), second,
                1e-9);
    EXPECT_NEAR(parts[0], second, 1e-9);
    EXPECT_EQ(parts[1], 0.0);

    // The returned total is folded into the RF period, the parts are not.
    g.options.option.tofReference = 1;
    g.lineSetup.projectile->SetRFFrequency(100.0);   // 10 ns
    const double folded =
        TimeOfFlightWithChange(kOxygen16, carbon12, 1, parts, E1, E2, d1, secondary, d3, true);
    const double raw = first + timeOver(3.0, E2);
    EXPECT_NEAR(parts[2], raw, 1e-9);
    EXPECT_NEAR(folded, std::fmod(raw, 10.0) + 10.0, 1e-9);

    EXPECT_EQ(TimeOfFlightWithChange(kOxygen16, carbon12, 0, parts, E1, 0.0, d1, secondary, nullptr, true),
              -777.0);
    EXPECT_EQ(parts, (std::array<double, 3>{-777.0, -777.0, -777.0}));
}
