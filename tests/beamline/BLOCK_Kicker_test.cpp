// The RF separator.
#include "beamline/BLOCK_Kicker.h"

#include "beamline/BLOCK_Drift.h"
#include "beamline/BeamLine.h"
#include "beamline/line_in_force.h"
#include "line_fixture.h"
#include "nucdata/Cproj.h"
#include "nucdata/Creglage.h"
#include "nucdata/kinematics.h"
#include "session/Session.h"
#include "support/installed_session.h"
#include "nucdata/nuclear_data_in_force.h"
#include "options/options_in_force.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zefo;
using test::Append;

namespace {
constexpr double kPi = 3.14159265358979323846;
// This is 1/c in ns per metre, so length / beta * kNsPerMetre is a flight time in ns: 6 m at 15
// MeV per nucleon (beta about 0.177) takes about 113 ns.
constexpr double kNsPerMetre = 3.335640951981521;   // at c

// The cast is unchecked, so the kind handed to Append must be the one that creates a BLOCK_Kicker.
BLOCK_Kicker* appendKicker() { return static_cast<BLOCK_Kicker*>(Append(blockkind::kRFsepar)); }

// The transverse motion of an ion of charge q and mass m (u) at beta through drift La, electrodes Le with
// the field E sin(omega t + psi0) (t from the ion's entry into the electrodes) and drift Lb, integrated
// numerically; psi0 is the phase at the entry. Position in mm.
double integratedDeflection(double beta, double q, double m_u, double E_kVm, double f_MHz, double psi0,
                            double La, double Le, double Lb, double angle_mrad)
{
    const double v = beta * 299792458.0;
    // kV/m becomes V/m, the charge number becomes coulombs and u becomes kg, which gives m/s^2. No
    // Lorentz factor is applied to the mass.
    const double accel = q * E_kVm * 1000.0 * 1.60217733e-19 / (m_u * 1.660538921e-27);
    const double omega = 2.0 * kPi * f_MHz * 1e6;
    // The transverse velocity is sin(angle) * v while the forward velocity stays v, so a
    // field-free length L adds L * sin(angle), not L * tan(angle).
    double x = 0.0, vx = std::sin(angle_mrad * 0.001) * v;
    x += vx * La / v;
    const double te = Le / v;
    const int steps = 20000;
    const double h = te / steps;
    for (int i = 0; i < steps; ++i) {   // midpoint rule on the exact velocity gain of each step
        const double t0 = i * h, t1 = t0 + h;
        // The closed integral of accel * sin(omega t + psi0) over the step divides by omega, so
        // the frequency must not be zero.
        const double dv = accel / omega * (std::cos(omega * t0 + psi0) - std::cos(omega * t1 + psi0));
        // The mean velocity of the step is its starting value plus half the gain, so the position
        // has to be advanced before vx is. In the other order each step would count 1.5 dv.
        x += (vx + 0.5 * dv) * h;
        vx += dv;
    }
    x += vx * Lb / v;
    return x * 1000.0;
}

// Held at namespace scope because the beam line takes plain functions that cannot carry a
// fixture's state. KickerTuning::SetUp assigns it before each tuning test.
double g_momentum_MeVc = 0.0;
double referenceMomentum() { return g_momentum_MeVc; }
// The same momentum behind the stripper without spread, where the line calculation starts.
BeamLine::StripperEnergy stripperEnergy(const Creglage& fragment)
{
    // Inverts the conversion made in SetUp, so the line starts from the same 15 MeV per nucleon
    // that the fixture uses for its own flight time.
    return {EnergyPerNucleonFromMomentum(CurrentOptions(), CurrentNuclearData(), fragment, g_momentum_MeVc,
                                         0.0), 0.0};
}
} // namespace

TEST(BLOCK_Kicker, NewSeparatorIsItsThreeLengths)
{
    test::InstalledSession state;
    BLOCK_Kicker* kicker = appendKicker();
    EXPECT_EQ(kicker->GetQuadsBefore(), 0);
    EXPECT_NEAR(kicker->GetLength(false), 2.2, 1e-15);
    // The coefficient is the electrode length over the total length. With 0.5, 1.0 and 2.5 m below
    // it is 1.0 / 4.0 = 0.25.
    EXPECT_NEAR(kicker->GetLengthCoefficient(), 0.7 / 2.2, 1e-15);

    kicker->SetLength(9.0, false);   // only the three parts count
    EXPECT_NEAR(kicker->GetLength(false), 2.2, 1e-15);
    kicker->SetLengths(0.5, 1.0, 2.5);
    EXPECT_NEAR(kicker->GetLength(false), 4.0, 1e-15);
    EXPECT_NEAR(kicker->GetLengthCoefficient(), 0.25, 1e-15);
    // With no length at all the coefficient has to be 0 rather than the quotient 0 / 0.
    kicker->SetLengths(0.0, 0.0, 0.0);
    EXPECT_EQ(kicker->GetLengthCoefficient(), 0.0);
    EXPECT_EQ(kicker->OwnMatrix(), OPTICAL_MATRIX());
}

TEST(BLOCK_Kicker, FieldAndVoltageFollowEachOtherThroughTheGap)
{
    test::InstalledSession state;
    BLOCK_Kicker* kicker = appendKicker();
    // Mode 1 means that the voltage is the input and the field is derived from it: kV / mm * 1000
    // gives kV/m.
    EXPECT_EQ(kicker->GetFieldInputMode(), 1);
    EXPECT_DOUBLE_EQ(kicker->GetField(), 2500.0);   // 100 kV across 40 mm
    kicker->SetField(9999.0);                        // ignored while the voltage is the input
    EXPECT_DOUBLE_EQ(kicker->GetField(), 2500.0);
    kicker->SetVoltage(50.0);
    EXPECT_DOUBLE_EQ(kicker->GetField(), 1250.0);

    // From here the roles are swapped: the field is kept and the voltage follows as field * gap,
    // 3000 kV/m * 0.040 m = 120 kV.
    kicker->SetVoltageMode(false);
    kicker->SetField(3000.0);
    EXPECT_DOUBLE_EQ(kicker->GetVoltage(), 120.0);
    kicker->SetVoltage(10.0);                        // ignored while the field is the input
    EXPECT_DOUBLE_EQ(kicker->GetVoltage(), 120.0);
    // A new gap leaves the input quantity alone, so the voltage is halved with the gap and the
    // field stays at 3000 kV/m.
    kicker->SetGap(20.0);
    EXPECT_DOUBLE_EQ(kicker->GetVoltage(), 60.0);
    kicker->SetGap(0.0);                             // no gap: 1 mm
    EXPECT_EQ(kicker->GetGap(), 1.0);
    EXPECT_DOUBLE_EQ(kicker->GetVoltage(), 3.0);
}

TEST(BLOCK_Kicker, FrequencyOfTheBeamOrManual)
{
    test::InstalledSession state;
    BLOCK_Kicker* kicker = appendKicker();
    // A new separator takes its frequency from the projectile. RF mode 1 below switches to the
    // block's own value, which starts at 19 MHz.
    Global().lineSetup.projectile->SetRFFrequency(14.5);
    EXPECT_EQ(kicker->Frequency(), 14.5);
    kicker->Rf().SetRfMode(1);
    EXPECT_EQ(kicker->Frequency(), 19.0);
    kicker->SetRfFrequency(25.0);
    EXPECT_EQ(kicker->GetRfFrequency(), 25.0);
    EXPECT_NEAR(kicker->AngularFrequency(), 2.0 * kPi * 25e6, 1e-3);
}

TEST(BLOCK_Kicker, DeflectionAgreesWithTheEquationOfMotion)
{
    test::InstalledSession state;
    BLOCK_Kicker* kicker = appendKicker();
    kicker->SetLengths(0.4, 0.7, 1.5);
    kicker->Rf().SetRfMode(1);
    kicker->SetRfFrequency(19.0);
    Creglage ion(CurrentOptions().option, 20, 28, 20);
    const double E = 10.0, beta = BetaFromEnergyPerNucleon(E);
    const double omega = 2.0 * kPi * 19e6;
    struct Row {
        double phase_deg, t0_ns, angle_mrad;
    };
    // The rows go from the bare case to a phase shift with a late arrival, then to entry angles of
    // both signs and an arrival before time zero.
    const Row rows[] = {{0.0, 0.0, 0.0}, {37.0, 12.5, 0.0}, {200.0, 3.0, 2.0}, {90.0, -40.0, -1.0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.phase_deg);
        kicker->Rf().SetPhaseShift(row.phase_deg);
        // The integration starts at the electrodes, so the flight through the first 0.4 m is added
        // to the arrival time, and the phase shift is subtracted. For the second row that is 12.5
        // + 9.2 = 21.7 ns, or about 148 degrees at 19 MHz, less 37 degrees: about 111 degrees.
        const double psi = (row.t0_ns + 0.4 / beta * kNsPerMetre) * 1e-9 * omega - row.phase_deg * kPi / 180.0;
        const double expected = integratedDeflection(beta, 20.0, ion.IonMass(CurrentNuclearData(),
                CurrentOptions().option, 20), 2500.0, 19.0, psi, 0.4, 0.7,
                                                     1.5, row.angle_mrad);
        EXPECT_NEAR(kicker->Deflection(ion, E, row.t0_ns, row.angle_mrad), expected, 1e-6 * 30.0);
    }
    // The 3 mrad angle matters here: a straight flight over 2.6 m would give about 7.8 mm, so an
    // exact 0 shows that the ion is not transported at all.
    EXPECT_EQ(kicker->Deflection(ion, 5e-5, 0.0, 3.0), 0.0);   // too slow to be followed
}

TEST(BLOCK_Kicker, WithoutFieldTheIonFliesStraight)
{
    test::InstalledSession state;
    BLOCK_Kicker* kicker = appendKicker();
    kicker->SetVoltage(0.0);
    Creglage ion(CurrentOptions().option, 20, 28, 20);
    const double E = 50.0, beta = BetaFromEnergyPerNucleon(E);
    EXPECT_EQ(kicker->Deflection(ion, E, 7.0, 0.0), 0.0);
    // 2.2 m at an angle of 3 mrad.
    EXPECT_NEAR(kicker->Deflection(ion, E, 7.0, 3.0), std::sin(0.003) * 2200.0, 1e-9);
    EXPECT_GT(beta, 0.0);
}

TEST(BLOCK_Kicker, IonTakesTheBlocksChargeState)
{
    test::InstalledSession state;
    Append(blockkind::kDipole);
    BLOCK_Kicker* kicker = appendKicker();
    kicker->SetChargeStateIndex(1);
    Creglage ion(CurrentOptions().option, 20, 28, 20);
    ion.SizeChargeStates();
    ASSERT_GE(ion.GetChargeStateCount(), 1);
    // Index 1 is used only if the ion's table has a second entry, otherwise index 0, so
    // SetChargeState stays inside the table.
    const int index = ion.GetChargeStateCount() > 1 ? 1 : 0;
    ion.SetChargeState(index, 17);
    kicker->SetChargeStateIndex(index);
    // The returned position is not needed. The call is made for its side effect: it writes the
    // charge state at the block's index into the ion passed in.
    kicker->Deflection(ion, 20.0, 0.0, 0.0);
    EXPECT_EQ(ion.GetQ(), 17);
}

TEST(BLOCK_Kicker, SlitFollowsTheSettingFragmentOrTheAxis)
{
    test::InstalledSession state;
    BLOCK_Kicker* kicker = appendKicker();
    Creglage& fragment = *Global().lineSetup.settingFragment;
    // Same energy and arrival time as in the SetSlitFromDeflection calls below, so d is the centre
    // they should produce. The next check keeps d well away from 0, so that the two outcomes can
    // be told apart.
    const double d = kicker->Deflection(fragment, 20.0, 5.0, 0.0);
    ASSERT_GT(std::fabs(d), 1.0);
    s_slit_one& slit = kicker->Plane(1).Slit();
    slit.SetEdges(-2.0, 2.0, 0, 0);   // narrow enough to follow the deflection inside the aperture

    kicker->SetSlitFromDeflection(20.0, 5.0, true);
    EXPECT_NEAR(slit.Center(), d, 1e-9);
    // With false the slit returns to the axis. This also leaves it at 0, so the next block can
    // detect whether it moved.
    kicker->SetSlitFromDeflection(20.0, 5.0, false);
    EXPECT_NEAR(slit.Center(), 0.0, 1e-12);

    // While the phase is searched the slit moves only with "AutoSetSlits".
    kicker->SetAutoSetSlits(0);
    kicker->SetSlitFromDeflection(20.0, 5.0, true);
    EXPECT_NEAR(slit.Center(), 0.0, 1e-12);
    // In tuning mode 0 the slit follows the deflection even though AutoSetSlits is still off.
    kicker->SetTuningMode(0);
    kicker->SetSlitFromDeflection(20.0, 5.0, true);
    EXPECT_NEAR(slit.Center(), d, 1e-9);
}

TEST(BLOCK_Kicker, SaveAndRestoreKeepPhaseAndSlit)
{
    test::InstalledSession state;
    BLOCK_Kicker* kicker = appendKicker();
    kicker->Rf().SetPhaseShift(33.0);
    kicker->Plane(1).Slit().CenterAt(4.0);
    kicker->SaveSetting();
    kicker->Rf().SetPhaseShift(200.0);
    kicker->Plane(1).Slit().CenterAt(-9.0);
    kicker->RestoreSetting();
    EXPECT_EQ(kicker->Rf().GetPhaseShift(), 33.0);
    EXPECT_NEAR(kicker->Plane(1).Slit().Center(), 4.0, 1e-12);
}

// Places a separator at a fixed 19 MHz behind a 6 m drift and feeds the line a known momentum. The
// tests let TuneToMomentum choose phase and slit, then check them with deflectionAt, which
// computes the fragment's arrival time independently of the line.
class KickerTuning : public ::testing::Test {
protected:
    void SetUp() override
    {
        CurrentBeamLine().SetReferenceMomentumCalculation(&referenceMomentum);
        CurrentBeamLine().SetStripperEnergyCalculation(&stripperEnergy);
        Creglage& fragment = *Global().lineSetup.settingFragment;
        m_E = 15.0;
        // Needs m_E, and must be done before any tuning because both registered functions read
        // this momentum.
        g_momentum_MeVc = MomentumFromEnergyPerNucleon(CurrentOptions(), CurrentNuclearData(), fragment, m_E,
                                                       0.0);
        auto* drift = static_cast<BLOCK_Drift*>(Append(blockkind::kDrift));
        drift->SetLength(6.0, false);
        m_kicker = appendKicker();
        m_kicker->Rf().SetRfMode(1);
        m_kicker->SetRfFrequency(19.0);
        m_kicker->Plane(1).Slit().SetEdges(-2.0, 2.0, 0, 0);
        // The setting fragment reaches the separator after the 6 m drift.
        m_t = 6.0 / BetaFromEnergyPerNucleon(m_E) * kNsPerMetre;
    }
    // Leaves the separator at the given phase, so a tuned phase has to be read before this is
    // called with another one.
    double deflectionAt(double phase_deg)
    {
        m_kicker->Rf().SetPhaseShift(phase_deg);
        return m_kicker->Deflection(*Global().lineSetup.settingFragment, m_E, m_t, 0.0);
    }
    // Scans a full period in steps of 0.1 degree. The nearest sample is at most 0.05 degree from
    // the true maximum, a relative loss of about 4e-7. The phase is left at 359.9 degrees, so
    // tests tune after calling it.
    double peak()
    {
        double best = -1e9;
        for (int i = 0; i < 3600; ++i)
            best = std::max(best, deflectionAt(i * 0.1));
        return best;
    }

    // Constructed with the fixture, hence before SetUp, and kept until the test has ended, since
    // Global() and the appended blocks are used throughout.
    test::InstalledSession m_state;
    // Points to the block returned by Append; the fixture does not delete it.
    BLOCK_Kicker* m_kicker = nullptr;
    double m_E = 0.0;
    double m_t = 0.0;
};

TEST_F(KickerTuning, PhaseAtThePeakOrTheValley)
{
    const double top = peak();
    ASSERT_GT(top, 5.0);
    m_kicker->SetTuneOnPosition(BLOCK_Kicker::kPeak);
    m_kicker->TuneToMomentum(0.0);
    const double phase = m_kicker->Rf().GetPhaseShift();
    // The curve is flat at its extreme, so a loss of 1e-3 still allows a phase error of about 2.6
    // degrees.
    EXPECT_NEAR(deflectionAt(phase), top, 1e-3 * top);
    EXPECT_NEAR(m_kicker->Plane(1).Slit().Center(), top, 1e-3 * top);

    m_kicker->SetTuneOnPosition(BLOCK_Kicker::kValley);
    m_kicker->TuneToMomentum(0.0);
    // The fragment enters without an angle, so its deflection is a pure sinusoid of the phase and
    // the valley is as deep as the peak is high.
    EXPECT_NEAR(deflectionAt(m_kicker->Rf().GetPhaseShift()), -top, 1e-3 * top);
    EXPECT_NEAR(m_kicker->Plane(1).Slit().Center(), -top, 1e-3 * top);
}

TEST_F(KickerTuning, QuarterPeriodsPutTheFragmentOnTheAxis)
{
    const double top = peak();
    for (const int target : {BLOCK_Kicker::kRisingZero, BLOCK_Kicker::kFallingZero}) {
        SCOPED_TRACE(target);
        // Starts the slit off the axis, so that a centre of 0 afterwards shows that the tuning
        // moved it.
        m_kicker->Plane(1).Slit().CenterAt(7.0);
        m_kicker->SetTuneOnPosition(target);
        m_kicker->TuneToMomentum(0.0);
        const double phase = m_kicker->Rf().GetPhaseShift();
        // A quarter period added to or taken from the peak phase can leave the circle, so the
        // result must be wrapped: 300 + 90 degrees has to come out as 30.
        EXPECT_GE(phase, 0.0);
        EXPECT_LT(phase, 360.0);
        // The peak is refined from a scan in steps of 4 degrees: a few tenths of a degree off.
        EXPECT_NEAR(deflectionAt(phase), 0.0, 5e-3 * top);
        EXPECT_NEAR(m_kicker->Plane(1).Slit().Center(), 0.0, 1e-12);
    }
}

TEST_F(KickerTuning, PhaseThatPutsTheFragmentOnTheSlit)
{
    const double top = peak();
    for (const int target : {BLOCK_Kicker::kSlitFromPeak, BLOCK_Kicker::kSlitFromValley}) {
        SCOPED_TRACE(target);
        // 0.4 of the peak is reached at two phases per period, about 66 degrees either side of the
        // peak. Only the resulting deflection is checked, not which of the two was chosen.
        m_kicker->Plane(1).Slit().CenterAt(0.4 * top);
        m_kicker->SetTuneOnPosition(target);
        m_kicker->TuneToMomentum(0.0);
        EXPECT_NEAR(deflectionAt(m_kicker->Rf().GetPhaseShift()), 0.4 * top, 5e-3 * top);
        EXPECT_NEAR(m_kicker->Plane(1).Slit().Center(), 0.4 * top, 1e-9);   // the slit stays
    }
    // A slit centre beyond the reach of the field: the nearest extreme.
    m_kicker->Plane(1).Slit().CenterAt(2.0 * top);
    // The search starts from the valley, yet for a centre of twice the peak the nearest reachable
    // position is the peak itself.
    m_kicker->SetTuneOnPosition(BLOCK_Kicker::kSlitFromValley);
    m_kicker->TuneToMomentum(0.0);
    EXPECT_NEAR(deflectionAt(m_kicker->Rf().GetPhaseShift()), top, 1e-3 * top);
}

TEST_F(KickerTuning, PositionModeKeepsThePhase)
{
    m_kicker->SetTuningMode(0);
    // With automatic slit setting off, the slit can move only because tuning mode 0 makes it
    // follow the deflection.
    m_kicker->SetAutoSetSlits(0);
    m_kicker->Rf().SetPhaseShift(123.0);
    m_kicker->TuneToMomentum(0.0);
    EXPECT_EQ(m_kicker->Rf().GetPhaseShift(), 123.0);
    EXPECT_NEAR(m_kicker->Plane(1).Slit().Center(), deflectionAt(123.0), 1e-9);
}

TEST(BLOCK_Kicker, StoredTuningOutOfRangeIsTakenAsTheNearestAndAnyOtherPlaneIsVertical)
{
    test::InstalledSession state;
    BLOCK_Kicker* kicker = appendKicker();
    struct Row {
        int stored, mode, target, plane;
    };
    // The mode is limited to 0..1 and the target to 0..5, so 9 becomes 1 and 5. The plane is not
    // clamped: only 0 stays 0, and even -4 becomes 1.
    for (const Row& row : {Row{-4, 0, 0, 1}, Row{0, 0, 0, 0}, Row{1, 1, 1, 1}, Row{5, 1, 5, 1}, Row{9, 1, 5, 1}}) {
        SCOPED_TRACE(row.stored);
        kicker->SetTuningMode(row.stored);
        kicker->SetTuneOnPosition(row.stored);
        kicker->SetDeflectionPlane(row.stored);
        EXPECT_EQ(kicker->GetTuningMode(), row.mode);
        EXPECT_EQ(kicker->GetTuneOnPosition(), row.target);
        EXPECT_EQ(kicker->GetDeflectionPlane(), row.plane);
    }
}
