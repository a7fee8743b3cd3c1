#include "beamline/BLOCK_Kicker.h"
#include "base/missing_value.h"

#include "beamline/BeamLine.h"
#include "beamline/block_walkers.h"
#include "nucdata/Creglage.h"
#include "nucdata/kinematics.h"
#include "numerics/distribution.h"
#include "numerics/distribution2.h"
#include "numerics/units.h"
#include "beamline/LineSetup.h"
#include "beamline/s_physline_request.h"

#include <algorithm>
#include <cmath>

namespace zefo {

namespace {
constexpr double kDefaultVoltage_kV = 100.0;
constexpr double kDefaultGap_mm = 40.0;
constexpr double kDefaultManualFrequency_MHz = 19.0;
constexpr double kMetresPerMillimetre = 0.001;
constexpr double kSmallestGapReplacement_mm = 1.0;
constexpr double kSmallestLength_m = 1e-10;
constexpr double kSmallestEnergy_MeVu = 1e-4;
constexpr double kTwoPi = 6.28318530717959;
// Acceleration of an ion of charge Q in a field E[kV/m]: Q e E / m, with the program's values of the
// elementary charge (C) and of the atomic mass unit (mg, times 1e-6 for kg).
constexpr double kElementaryCharge_C = 1.60217733e-19;
// Phase scans: the whole period, without its ends, then half a period from an extreme.
constexpr int kPeriodScanBins = 90;
constexpr double kPeriodScanLow_deg = 0.001;
constexpr double kPeriodScanHigh_deg = 359.999;
constexpr int kHalfPeriodScanBins = 45;
constexpr int kPeakCentroidPoints = 3;

double reduced(double phase_deg) { return phase_deg >= 360.0 ? phase_deg - 360.0 : phase_deg; }
} // namespace

BLOCK_Kicker::BLOCK_Kicker(const char* name, BLOCK* insertAfter, BeamLine& line)
    : BLOCK_Optic(blockkind::kRFsepar, name, insertAfter, line),
      m_rf(kDefaultVoltage_kV, kDefaultGap_mm, kDefaultManualFrequency_MHz, 0.0, kMetresPerMillimetre,
           kSmallestGapReplacement_mm)
{
    SetCategory(blockcategory::kRigidity);
    StopCutting(false);
    Plane(1).Slit().SetUsed(true);
    Plane(1).Slit().SetShown(true);
    SetQuadsBefore(0);
    SetQuadsAfter(0);
    SetLength(0.0, true);
}

double BLOCK_Kicker::CentralMomentum(const Celement& ion, double energy, bool searchForward)
{
    if (BLOCK* previous = PreviousEnabledBlock(this))
        return previous->CentralMomentum(ion, energy, searchForward);
    return 0.0;
}

void BLOCK_Kicker::SetLength(double, bool noRebuild)
{
    const double length = m_La + m_Le + m_Lb;
    SetLengthCoefficient(m_Le / std::max(length, kSmallestLength_m));
    BLOCK::SetLength(length, noRebuild);
}

void BLOCK_Kicker::SetLengths(double before, double electrode, double after)
{
    m_La = before;
    m_Le = electrode;
    m_Lb = after;
    SetLength(0.0, true);
}

double BLOCK_Kicker::GetRigidity() { return RigidityAtOwnChargeState(); }

void BLOCK_Kicker::SaveSetting()
{
    m_savedPhase = m_rf.GetPhaseShift();
    m_savedSlit.CopySettings(deflectionSlit());
}

void BLOCK_Kicker::RestoreSetting()
{
    m_rf.SetPhaseShift(m_savedPhase);
    deflectionSlit().CopySettings(m_savedSlit);
}

double BLOCK_Kicker::Deflection(Creglage& ion, double E, double t0, double angle)
{
    if (E < kSmallestEnergy_MeVu)
        return 0.0;
    const double phi0 = m_rf.PhaseShiftRadians();
    const double omega = AngularFrequency();
    const double beta = BetaFromEnergyPerNucleon(E);
    GiveBlockChargeState(ion);

    const double vel0 = std::sin(angle * 0.001) * beta * units::kSpeedOfLight_mns;   // m/ns
    const double ta = m_La / beta * units::kNsPerMetreAtC;
    const double te = m_Le / beta * units::kNsPerMetreAtC;
    const double tb = m_Lb / beta * units::kNsPerMetreAtC;
    const double straight = 1000.0 * vel0 * (ta + te + tb);
    // Without a frequency there is no RF field to act.
    if (!(omega > 0.0))
        return straight;
    const double a = ion.GetQ() * GetField() * 1000.0 * kElementaryCharge_C /
                     (ionMass(ion, ion.GetQ()) * units::kAmu_mg * 1e-6);   // m/s^2
    const double te_s = te * 1e-9;

    // Phase of the field when the ion enters the electrodes, in [0, 2 pi).
    double psi = std::fmod((t0 + ta) * 1e-9 * omega - phi0, kTwoPi);
    if (psi < 0.0)
        psi += kTwoPi;

    // The acceleration a sin(omega t + psi) acts over te: displacement and velocity change at the
    // electrodes' end, then the straight flight over Lb. The velocity change is the integral of the same
    // acceleration that gives the displacement, so the ion leaves the plates moving the way it was pushed.
    const double ratio = a / omega;
    const double dv = ratio * (std::cos(psi) - std::cos(omega * te_s + psi));   // m/s
    const double vel1 = dv * 1e-9 + vel0;
    return 1000.0 * (vel0 * ta + vel0 * te + vel1 * tb) + 1000.0 * ratio * te_s * std::cos(psi) +
           1000.0 * (ratio / omega) * (std::sin(psi) - std::sin(omega * te_s + psi));
}

void BLOCK_Kicker::SetSlitFromDeflection(double E, double t, bool useDeflection)
{
    if (m_tuningMode && m_autoSetSlits != 1)
        return;
    Creglage* fragment = Line().SettingFragment();
    const double centre = useDeflection && fragment ? Deflection(*fragment, E, t, 0.0) : 0.0;
    deflectionSlit().CenterAt(centre);
}

double BLOCK_Kicker::deflectionAtPhase(Creglage& fragment, double E, double t, double phase)
{
    m_rf.SetPhaseShift(phase);
    return Deflection(fragment, E, t, 0.0);
}

void BLOCK_Kicker::TuneToMomentum(double)
{
    Creglage* fragment = Line().SettingFragment();
    if (!fragment)
        return;
    s_physline_request request;
    ClearPhysLineRequest(request);
    request.fragment = fragment;
    request.rfPeriods = 1;
    request.E = -1.0;
    request.dE = -1.0;
    request.tofStart = Line().head();
    request.tofStop = this;
    request.energyBlock = this;
    Line().CalculatePhysLine(request);
    const double E = request.energy;
    const double t = request.tofHF;
    // A fragment that does not reach the block leaves the tuning as it was.
    if (!(E > 0.0) || t == kMissingValue)
        return;

    if (m_tuningMode == 0) {
        SetSlitFromDeflection(E, t, true);
        return;
    }
    tunePhase(*fragment, E, t);
}

void BLOCK_Kicker::tunePhase(Creglage& fragment, double E, double t)
{
    distribution scan(kPeriodScanLow_deg, kPeriodScanHigh_deg, kPeriodScanBins);
    for (int i = 0; i <= kPeriodScanBins; ++i)
        scan.SetBin(i, deflectionAtPhase(fragment, E, t, scan.GetX(i)));
    const double Pmax = reduced(scan.PeakCentroid(kPeakCentroidPoints));
    const double Pmin = reduced(Pmax + 180.0);
    const double P1 = reduced(Pmax + 90.0);
    const double P2 = reduced(Pmin + 90.0);

    switch (m_tuneOn) {
    case kRisingZero:
        m_rf.SetPhaseShift(P1);
        SetSlitFromDeflection(E, t, false);
        return;
    case kFallingZero:
        m_rf.SetPhaseShift(P2);
        SetSlitFromDeflection(E, t, false);
        return;
    case kValley:
        m_rf.SetPhaseShift(Pmin);
        SetSlitFromDeflection(E, t, true);
        return;
    case kPeak:
        m_rf.SetPhaseShift(Pmax);
        SetSlitFromDeflection(E, t, true);
        return;
    default: break;
    }

    // The phase that puts the fragment on the slit centre, found on the half period that falls from the
    // peak (or rises from the valley); at the extremes when the centre lies beyond them.
    const double c = deflectionSlit().Center();
    const double dmax = deflectionAtPhase(fragment, E, t, Pmax);
    const double dmin = deflectionAtPhase(fragment, E, t, Pmin);
    if (m_tuneOn == kSlitFromPeak || m_tuneOn == kSlitFromValley) {
        if (c >= dmax) {
            m_rf.SetPhaseShift(Pmax);
            return;
        }
        if (c <= dmin) {
            m_rf.SetPhaseShift(Pmin);
            return;
        }
    }
    const double start = m_tuneOn == kSlitFromValley ? Pmin : Pmax;
    distribution2 phaseAt(start, start + 180.0, kHalfPeriodScanBins);
    for (int i = 0; i <= kHalfPeriodScanBins; ++i) {
        const double phase = phaseAt.GetGridX(i);
        phaseAt.SetPoint(i, deflectionAtPhase(fragment, E, t, phase), phase);
    }
    phaseAt.SyncRange();
    m_rf.SetPhaseShift(reduced(phaseAt.InterpolateAt(c, 3, false, false)));
}

double BLOCK_Kicker::Frequency() const { return m_rf.Frequency(Line().Beam()); }

double BLOCK_Kicker::AngularFrequency() const { return m_rf.AngularFrequency(Line().Beam()); }

} // namespace zefo
