#include "beamline/BLOCK_Wien.h"
#include "base/missing_value.h"

#include "beamline/BeamLine.h"

#include "beamline/block_walkers.h"
#include "beamline/line_sweeps.h"
#include "nucdata/Creglage.h"
#include "nucdata/kinematics.h"
#include "numerics/units.h"
#include "beamline/LineSetup.h"

#include <algorithm>
#include <cmath>

namespace zefo {

namespace {
// v/c per (kV/m / G): 1e3 V/m / 1e-4 T / c.
constexpr double kBetaPerFieldRatio = 0.0333564095198152;
// (kV/m) / G per unit of v/c: c x 1e-4 T/G / 1e3 V/kV.
constexpr double kFieldRatioPerBeta = 29.9792458;
// Magnetic radius (m) per (GeV/c per charge) / (kG): B-rho[Tm] = 3.3356 p[GeV/c] / Q.
constexpr double kRadiusFactor = 33.356;
constexpr double kKiloGaussPerGauss = 0.001;
constexpr double kSmallestMagneticField_G = 1e-5;
constexpr double kSmallestElectricField_kVm = 0.01;    // the fixed electric field is never below it
constexpr double kSmallestHeldMagneticField_G = 0.01;  // the fixed magnetic field is never below it
constexpr double kNoElectricField_kVm = 1e-4;          // what ElectricFieldForBeta gives when none can pass
constexpr double kSmallestBeta = 1e-5;
constexpr double kSmallestKeptField_kVm = 0.001;
constexpr double kSmallestWavenumber = 1e-5;           // 1/m
constexpr double kSmallestPV = 1e-10;
constexpr double kNoCoefficient = 1e-20;
constexpr double kMillimetresPerCentimetre = 10.0;
constexpr double kCentimetresPerMetreMrad = 0.1;       // (x|a) in cm/mrad per metre of drift
constexpr double kMradPerRadPercent = 10.0;            // 1000 mrad/rad x 0.01 per percent
constexpr double kDefaultSectionLength_m = 10.0;
constexpr double kDefaultFilterFraction = 0.6;
constexpr int kDefaultQuads = 2;
// Estimate of the coefficient: the elementary charge (C, the program's value), Avogadro's number per
// mole times 1e-3 kg/g (so that the mass in u gives kg), a velocity 1 % above the passed one.
constexpr double kElementaryCharge_C = 1.60217733e-19;
constexpr double kAvogadroPerKg = 6.02214129011674e20;
constexpr double kFasterIon = 1.01;

int positionOf(int plane) { return plane != 0 ? kCoordY : kCoordX; }
} // namespace

BLOCK_Wien::BLOCK_Wien(const char* name, BLOCK* insertAfter, BeamLine& line)
    : BLOCK_Optic(blockkind::kWien, name, insertAfter, line)
{
    SetCategory(blockcategory::kRigidity);
    StoreLength(kDefaultSectionLength_m);
    SetLengthCoefficient(kDefaultFilterFraction);
    SetQuadsBefore(kDefaultQuads);
    SetQuadsAfter(kDefaultQuads);
    BLOCK_Optic::SetMatrixMode(0);
    SetRemotePermission(0);
}

double BLOCK_Wien::Beta()
{
    double beta = 0.0;
    if (std::fabs(m_B) >= kSmallestMagneticField_G)
        beta = m_E * m_lengthRatio / m_B * kBetaPerFieldRatio;
    m_beta = std::min(beta, 1.0);
    return m_beta;
}

double BLOCK_Wien::CentralMomentum(const Celement& ion, double energy, bool searchForward)
{
    const double beta = Beta();
    if (beta > 0.0)
        return MomentumFromBetaOfIon(Line().CalculationOptions(), Line().CalculationNuclearData(), ion, beta,
                                     0.0);
    if (BLOCK* previous = PreviousEnabledBlock(this))
        return previous->CentralMomentum(ion, energy, searchForward);
    return 0.0;
}

double BLOCK_Wien::GetRigidity()
{
    if (m_E < kSmallestElectricField_kVm)
        m_E = kSmallestElectricField_kVm;
    const double beta = Beta();
    if (beta == 1.0)
        return -777.0;
    const Creglage* fragment = Line().SettingFragment();
    if (beta <= 0.0 || !fragment)
        return 0.0;
    const int q = ChargeStateFor(*fragment);
    return BrhoFromBeta(beta, ionMass(*fragment, q), q);
}

void BLOCK_Wien::SaveSetting()
{
    BLOCK_Optic::SaveSetting();
    m_savedE = m_E;
    m_savedB = m_B;
}

void BLOCK_Wien::RestoreSetting()
{
    m_E = m_savedE;
    m_B = m_savedB;
}

void BLOCK_Wien::TuneToMomentum(double p)
{
    const BeamLine& line = Line();
    if (const Creglage* fragment = line.SettingFragment())
        SetVelocity(
            BetaFromMomentum(line.CalculationOptions(), line.CalculationNuclearData(), *fragment, p, 0.0));
}

void BLOCK_Wien::SetMatrixMode(int mode)
{
    BLOCK_Optic::SetMatrixMode(mode);
    if (mode == 1)
        SetLengthCoefficient(1.0);
}

bool BLOCK_Wien::FieldsOff() const
{
    return std::fabs(m_B) < kSmallestMagneticField_G && std::fabs(m_E) <= kSmallestElectricField_kVm;
}

bool BLOCK_Wien::RecalculateMatrix(bool build)
{
    if (build && FieldsOff()) {
        // The limit k -> 0 of the filter's matrix below: a drift of the filter length in both planes.
        OPTICAL_MATRIX& M = OwnMatrix();
        MATRIX::ConvertUnits(M, kUnitsCentimetre, kFirstOrderKind);
        const double Lf = GetLength(false) * GetLengthCoefficient();
        for (const int u : {kCoordX, kCoordY}) {
            M(u, u) = M(u + 1, u + 1) = 1.0;
            M(u, u + 1) = kCentimetresPerMetreMrad * Lf;
            M(u + 1, u) = 0.0;
            M(u, kCoordD) = M(u + 1, kCoordD) = 0.0;
        }
        return true;
    }
    Creglage* fragment = Line().SettingFragment();
    if (std::fabs(m_B) < kSmallestMagneticField_G || !build || !fragment)
        return false;
    const double beta = Beta();
    if (beta < kSmallestBeta)
        return false;
    OPTICAL_MATRIX& M = OwnMatrix();
    MATRIX::ConvertUnits(M, kUnitsCentimetre, kFirstOrderKind);

    const double T = EnergyPerNucleonFromBeta(beta);
    fragment->SetQ(ChargeStateFor(*fragment));
    const double P = MomentumPerChargeFromEnergy(Line().CalculationOptions(), Line().CalculationNuclearData(),
                                                 *fragment, T, 0.0);   // GeV/c per charge
    // The ion bends in the magnetic field alone on a radius rhoB; the electric field cancels the bending
    // of the central ion, which leaves the focusing of a magnetic sector of wave number 1 / (gamma rhoB).
    const double rhoB = P * kRadiusFactor / (m_B * kKiloGaussPerGauss);
    const double gamma = GammaFromBeta(beta);
    const double k = 1.0 / std::max(gamma * rhoB, kSmallestWavenumber);
    const double Lf = GetLength(false) * GetLengthCoefficient();
    const double phi = k * Lf;
    const double c = std::cos(phi), s = std::sin(phi);

    const int S = positionOf(m_selectionPlane);
    const int O = S == kCoordY ? kCoordX : kCoordY;
    M(S, S) = M(S + 1, S + 1) = c;
    M(S, S + 1) = kCentimetresPerMetreMrad * s / k;
    M(S, kCoordD) = -(1.0 - c) / (gamma * k);
    M(S + 1, S) = -kMradPerRadPercent * k * s;
    M(S + 1, kCoordD) = -kMradPerRadPercent * s / gamma;
    M(O, O + 1) = kCentimetresPerMetreMrad * Lf;

    m_DiC = coefficientFor(M(S, kCoordD), GetRigidity());
    return true;
}

double BLOCK_Wien::coefficientFor(double W_cm, double R) const
{
    return W_cm / (m_beta * kFieldRatioPerBeta * m_B / m_lengthRatio) * m_beta * R * kMillimetresPerCentimetre;
}

void BLOCK_Wien::SetVelocity(double beta)
{
    switch (m_keepB) {
    case kKeepElectricField: m_B = FieldForBeta(beta); break;
    case kKeepMagneticField: m_E = ElectricFieldForBeta(beta); break;
    case kKeepDispersion: KeepDispersion(beta); break;
    default: break;
    }
}

double BLOCK_Wien::FieldForBeta(double beta)
{
    if (m_E < kSmallestElectricField_kVm)
        m_E = kSmallestElectricField_kVm;
    if (beta * m_E <= 0.0)
        return kSmallestMagneticField_G;
    return m_E * m_lengthRatio / (beta * kFieldRatioPerBeta);
}

double BLOCK_Wien::ElectricFieldForBeta(double beta)
{
    if (m_B < kSmallestHeldMagneticField_G)
        m_B = kSmallestHeldMagneticField_G;
    if (beta * m_B * m_lengthRatio <= 0.0)
        return kNoElectricField_kVm;
    return beta * kFieldRatioPerBeta * m_B / m_lengthRatio;
}

double BLOCK_Wien::KeepDispersion(double beta)
{
    // Both fields are divided by beta: without a velocity they stay as they are.
    const Creglage* fragment = Line().SettingFragment();
    if (!(beta > 0.0) || !fragment)
        return 0.0;
    const int q = ChargeStateFor(*fragment);
    const double R = BrhoFromBeta(beta, ionMass(*fragment, q), q);
    // The coefficient that the matrix gives is negative for a positive field: its magnitude decides.
    if (std::fabs(m_DiC) < kNoCoefficient) {
        m_E = m_B = 0.0;
        return 0.0;
    }
    m_E = std::max(ApplyDispersion() / m_DiC * R * beta, kSmallestKeptField_kVm);
    m_B = m_E * m_lengthRatio / (beta * kFieldRatioPerBeta);
    return m_B;
}

double BLOCK_Wien::InversePV()
{
    double R = GetRigidity();
    if (R == -777.0)
        R = 0.0;
    const double P = m_beta * R;
    m_inversePV = P > 0.0 ? 1.0 / P : 0.0;
    return m_inversePV;
}

void BLOCK_Wien::writeDispersion(double D, int plane)
{
    OPTICAL_MATRIX& M = OwnMatrix();
    MATRIX::ConvertUnits(M, kUnitsMillimetre, kFirstOrderKind);
    const int S = positionOf(plane);
    M(S, kCoordD) = D;
    M(S == kCoordY ? kCoordX : kCoordY, kCoordD) = 0.0;
}

void BLOCK_Wien::recordApplied(double D)
{
    m_appliedDispersion = D;
    m_appliedPlane = m_selectionPlane;
    m_appliedBending = m_bending;
}

double BLOCK_Wien::ApplyDispersion()
{
    const double D = InversePV() * m_DiC * m_E;
    if (D != m_appliedDispersion || m_selectionPlane != m_appliedPlane || m_bending != m_appliedBending) {
        writeDispersion(D, m_selectionPlane);
        recordApplied(D);
        UpdateCumulativeMatricesFrom(this);
    }
    return D;
}

double BLOCK_Wien::IonDispersion(double A, double Q, bool apply)
{
    const double beta = Beta();
    const double f = beta * BrhoFromBeta(beta, A, Q);
    if (f < kSmallestPV)
        return 0.0;
    const double D = m_DiC * m_E / f;
    if (apply) {
        // The elements in force are kept for RestoreDispersion: the setting stays the setting fragment's.
        OPTICAL_MATRIX& M = OwnMatrix();
        MATRIX::ConvertUnits(M, kUnitsMillimetre, kFirstOrderKind);
        m_keptDispersion = {M(kCoordX, kCoordD), M(kCoordY, kCoordD)};
        writeDispersion(D, m_selectionPlane);
    }
    return D;
}

void BLOCK_Wien::RestoreDispersion()
{
    if (m_keptDispersion) {
        OPTICAL_MATRIX& M = OwnMatrix();
        MATRIX::ConvertUnits(M, kUnitsMillimetre, kFirstOrderKind);
        M(kCoordX, kCoordD) = (*m_keptDispersion)[0];
        M(kCoordY, kCoordD) = (*m_keptDispersion)[1];
        m_keptDispersion.reset();
        return;
    }
    if (m_appliedDispersion != kMissingValue)
        writeDispersion(m_appliedDispersion, m_appliedPlane);
}

int BLOCK_Wien::UpdateDispersionCoefficient()
{
    if (std::fabs(m_B) < kSmallestMagneticField_G || Beta() < kSmallestBeta)
        return 0;
    const double R = GetRigidity();
    OPTICAL_MATRIX& M = OwnMatrix();
    MATRIX::ConvertUnits(M, kUnitsCentimetre, kFirstOrderKind);
    const double W = M(positionOf(m_selectionPlane), kCoordD);
    m_DiC = coefficientFor(W, R);
    // Applied dispersions are kept in mm/% whatever the unit the matrix is in.
    recordApplied(W * kMillimetresPerCentimetre);
    return 1;
}

double BLOCK_Wien::EstimateDispersionCoefficient()
{
    const double beta = Beta();
    const Creglage* fragment = Line().SettingFragment();
    if (beta < kSmallestBeta || !fragment)
        return 0.0;
    const int q = ChargeStateFor(*fragment);
    const double A = ionMass(*fragment, q);
    // Flight time through the filter (ns) and the transverse acceleration of an ion 1 % faster than the
    // passed one, whose magnetic force no longer cancels the electric one.
    const double t = GetLengthCoefficient() * GetLength(false) / beta * units::kNsPerMetreAtC;
    const double F = (beta * kFieldRatioPerBeta * kFasterIon * m_B - m_E * m_lengthRatio) * (-q) *
                     kElementaryCharge_C * 1000.0 / A;
    const double y = t * t * (F * kAvogadroPerKg * 1e-9) * 0.5;
    const double pv = beta * BrhoFromBeta(beta, A, q);
    const double u = pv > 0.0 ? m_E / pv : 0.0;
    const double estimate = y / std::max(u, 1e-10);
    return m_bending == 1 ? -estimate : estimate;
}

double BLOCK_Wien::OwnDispersionForIon(int plane, const Celement& ion)
{
    if ((plane != 0) != (m_selectionPlane != 0))
        return BLOCK_Optic::OwnDispersionForIon(plane, ion);
    return IonDispersion(ionMass(ion, ion.GetQ()), ion.GetQ(), false);
}

} // namespace zefo
