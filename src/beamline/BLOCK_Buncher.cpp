/*
 * Keeps an RF cavity's length and drift matrix in step with its drifts and gap, and carries single
 * ions through it in time. SetDrifts and SetGap store their values first and then call SetLength,
 * which sums the parts and rebuilds the matrix. TrackIon crosses the first drift, integrates the
 * energy gain over the gap while filling five profiles, then adds the second drift's time. The
 * clock m_time runs through all three stages, so it is the exit time only when the track
 * completes.
 */
#include "beamline/BLOCK_Buncher.h"
#include "base/missing_value.h"

#include "beamline/BeamLine.h"

#include "nucdata/Creglage.h"
#include "nucdata/charge_states.h"
#include "nucdata/kinematics.h"
#include "numerics/distribution.h"
#include "numerics/units.h"
#include "options/Options.h"

#include <algorithm>
#include <cmath>

namespace zefo {

namespace {
constexpr double kDefaultVoltage_kV = 500.0;
constexpr double kDefaultGap_m = 0.2;
constexpr double kDefaultManualFrequency_MHz = 97.0;
constexpr double kDefaultPhase_deg = 90.0;
constexpr double kSmallestGapReplacement_m = 0.001;
constexpr double kSmallestLength_m = 1e-10;
constexpr double kSmallestEnergy_MeVu = 1e-4;
constexpr double kCmPerNsAtC = 29.9792458;
// A unit charge gains 1 keV per kV, so this turns charge times kV into MeV.
constexpr double kMeVPerKeV = 0.001;
// Transit-time factor of the gap against the ion velocity (cm/ns), coefficients of x^0 .. x^6, used
// between the two velocity bounds.
constexpr double kTransitTimeCoefficients[] = {-6.00043,   5.48384,      -1.11337,   -0.12661,
                                               0.0737497, -0.00941912, 0.000401609};
constexpr double kSlowestFitted_cmns = 1.517;
constexpr double kFastestFitted_cmns = 28.49;
} // namespace

BLOCK_Buncher::BLOCK_Buncher(const char* name, BLOCK* insertAfter, BeamLine& line)
    : BLOCK_Optic(blockkind::kRFbuncher, name, insertAfter, line),
      m_rf(kDefaultVoltage_kV, kDefaultGap_m, kDefaultManualFrequency_MHz, kDefaultPhase_deg, 1.0,
           kSmallestGapReplacement_m)
{
    SetCategory(blockcategory::kOptic);
    StopCutting(true);
    SetQuadsBefore(0);
    SetQuadsAfter(0);
    // Resolves to this class's own override, which ignores the 0: with both drifts 0 the block
    // starts as long as the default gap, 0.2 m.
    SetLength(0.0, true);
}

BLOCK_Buncher::~BLOCK_Buncher() = default;

void BLOCK_Buncher::SetLength(double, bool)
{
    const double length = m_La + m_rf.StoredGap() + m_Lb;
    // Drifts of 0.3 and 0.5 m around a 0.2 m gap give 0.2; the floor keeps the division finite
    // when all three parts are 0.
    SetLengthCoefficient(m_rf.StoredGap() / std::max(length, kSmallestLength_m));
    // The base call must be qualified, or this override would call itself; it comes before the
    // rebuild because the matrix reads the stored length.
    BLOCK::SetLength(length, false);
    RecalculateMatrix(false);
}

void BLOCK_Buncher::SetDrifts(double before, double after)
{
    m_La = before;
    m_Lb = after;
    SetLength(0.0, false);
}

void BLOCK_Buncher::SetGap(double gap)
{
    m_rf.SetGap(gap);
    SetLength(0.0, false);
}

bool BLOCK_Buncher::RecalculateMatrix(bool remote)
{
    if (remote)
        return false;
    OPTICAL_MATRIX& M = OwnMatrix();
    M.SetUnit();
    M.SetUnits(kUnitsMillimetre);
    // A field-free drift: mm per mrad is metres of length.
    const double L = GetLength(false);
    // With L = 2 m, an angle of 5 mrad shifts the position by 10 mm; the energy change in the gap
    // does not enter the matrix.
    M(kCoordX, kCoordA) = L;
    M(kCoordY, kCoordB) = L;
    return true;
}

double BLOCK_Buncher::GetRigidity() { return RigidityAtLineChargeState(); }

double BLOCK_Buncher::TransitTimeFactor(double E) const
{
    if (m_ttfMode == 1)
        return m_ttfManual;
    // Beta 0.2 becomes about 6.0 cm/ns, inside the fitted range; beta 0.04 is about 1.2 cm/ns and
    // gives 1.
    const double x = BetaFromEnergyPerNucleon(E) * kCmPerNsAtC;
    if (x < kSlowestFitted_cmns || x > kFastestFitted_cmns)
        return 1.0;
    // The fit leaves the physical range inside its velocity bounds (below 0 near the lower bound, far above
    // 1 beyond about 9 cm/ns): a transit-time factor lies between 0 and 1.
    return std::clamp(EvaluatePolynomial(6, x, kTransitTimeCoefficients), 0.0, 1.0);
}

void BLOCK_Buncher::CreateTrackingProfiles()
{
    const double gap = GetGap();
    const int points = Line().CalculationOptions().CurrentDistributionPoints;
    for (auto& profile : m_profiles)
        profile = std::make_unique<distribution>(0.0, gap, points);
}

void BLOCK_Buncher::FreeTrackingProfiles()
{
    for (auto& profile : m_profiles)
        profile.reset();
}

double BLOCK_Buncher::TrackIon(Creglage& ion, double E, double t0)
{
    // Set before the speed check, so for a too slow ion GetTime returns the entry time.
    m_time = t0;
    if (E < kSmallestEnergy_MeVu)
        return kTooSlow;
    // Must precede the gain factor below, which reads the ion's charge.
    GiveBlockChargeState(ion);
    const double omega = AngularFrequency();
    const double phi0 = m_rf.PhaseShiftRadians();
    double beta = BetaFromEnergyPerNucleon(E);

    m_time += m_La / beta * units::kNsPerMetreAtC;
    double phase = m_time * 1e-9 * omega + phi0;
    double s = std::sin(phase);

    const double gap = GetGap();
    const distribution* time = m_profiles[kTime].get();
    // Checking the time profile is enough, because all five are created together with one range
    // and bin count.
    if (!time || time->GetXMax() != gap
        || time->GetNumberOfBins() != Line().CalculationOptions().CurrentDistributionPoints)
        CreateTrackingProfiles();
    distribution& times = *m_profiles[kTime];
    distribution& energies = *m_profiles[kEnergy];
    distribution& velocities = *m_profiles[kVelocity];
    distribution& phases = *m_profiles[kPhase];
    distribution& sines = *m_profiles[kSine];

    // The gain over each of the n steps is Q V T / n per ion mass, weighted by the mean of the field's
    // phase factor at the step's two ends (trapezoidal rule in time).
    const int n = times.GetNumberOfBins();
    // For charge 10, 500 kV, factor 1 and mass 20, the whole gap gives at most 5 MeV / 20 = 0.25
    // MeV/u. The transit-time factor is taken once, at the entry energy.
    const double M =
        ion.GetQ() * GetVoltage() * TransitTimeFactor(E) * kMeVPerKeV / n / ionMass(ion, ion.GetQ());
    const double h = times.GetStep();

    times.SetBin(0, m_time);
    energies.SetBin(0, E);
    velocities.SetBin(0, beta);
    phases.SetBin(0, phase);
    sines.SetBin(0, s);
    for (int i = 1; i <= n; ++i) {
        // The step's duration uses the velocity at its start; the phase at its end then follows
        // from the new time.
        m_time += h / beta * units::kNsPerMetreAtC;
        const double sPrevious = s;
        phase = phi0 + omega * m_time * 1e-9;
        s = std::sin(phase);
        E += (sPrevious + s) * M * 0.5;
        // Leaves before beta is computed from a non-positive energy; bins from i on are not
        // written, and m_time stays at this step.
        if (E <= 0.0)
            return kMissingValue;
        beta = BetaFromEnergyPerNucleon(E);
        times.SetBinNonNegative(i, m_time);
        energies.SetBinNonNegative(i, E);
        velocities.SetBinNonNegative(i, beta);
        phases.SetBin(i, phase);
        sines.SetBin(i, s);
    }
    m_time += m_Lb / beta * units::kNsPerMetreAtC;
    return E;
}

double BLOCK_Buncher::Frequency() const { return m_rf.Frequency(Line().Beam()); }

double BLOCK_Buncher::AngularFrequency() const { return m_rf.AngularFrequency(Line().Beam()); }

} // namespace zefo
