#include "beamline/BLOCK_Drift.h"

#include "beamline/BeamLine.h"

#include "beamline/block_walkers.h"
#include "nucdata/Creglage.h"
#include "nucdata/kinematics.h"
#include "numerics/ideal_magnet.h"
#include "beamline/LineSetup.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace zefo {

namespace {
constexpr double kSmallestAperture_cm = 1e-4;
constexpr double kSmallestRigidity = 1e-4;        // Tm or V: below it no field is applied
constexpr double kZeroField = 1e-20;
constexpr double kBrhoFloor_Tm = 0.001;           // reference rigidities never divide below these
constexpr double kErhoFloor_V = 0.01;
constexpr double kStraightCurvature_per_m = 1e-12;
constexpr double kCmPerM = 0.01;                  // aperture (cm) to length (m)
// Metres to cm per mrad: (x|a) of a drift of L metres is 0.1 L cm/mrad.
constexpr double kCmPerMrad = 0.1;

// Multiplies the fields by the ratio of the new rigidity to their reference rigidity, which becomes the
// new one: the fields follow the beam and the matrix stays valid. Both rigidities are floored before
// they divide.
template <std::size_t N>
void scaleFields(double& reference, double rigidity, double floor, const std::array<double*, N>& fields)
{
    if (std::fabs(reference) <= floor)
        reference = floor;
    const double c = std::fabs(rigidity) <= floor ? floor : rigidity;
    for (double* field : fields)
        *field *= c / reference;
    reference = c;
}

// Sets the 2x2 block of one transverse plane (position coordinate u, angle u + 1).
void setPlane(MATRIX& R, int u, double C, double S, double Cp, double Sp)
{
    R(u, u) = C;
    R(u, u + 1) = S;
    R(u + 1, u) = Cp;
    R(u + 1, u + 1) = Sp;
}

// The term of output o in inputs j and k, kept in the lower triangle.
double& term(SecondOrderSet& T, int o, int j, int k) { return T[o](std::max(j, k), std::min(j, k)); }
} // namespace

BLOCK_Drift::BLOCK_Drift(const char* name, BLOCK* insertAfter, BeamLine& line)
    : BLOCK_Optic(blockkind::kDrift, name, insertAfter, line)
{
    SetCategory(blockcategory::kOptic);
    BLOCK_Optic::SetMatrixMode(1);
    SetCalculateAuto(1);
    SetRemotePermission(1);
    StopCutting(false);
}

void BLOCK_Drift::SetKind(int kind)
{
    m_mode = kind;
    BLOCK_Optic::SetMatrixMode(kind == kBeamLine ? 0 : 1);
    if (kind == kPlainDrift)
        SetRemotePermission(1);
    RecalculateMatrix(false);
}

void BLOCK_Drift::SetSetupDisplay(int value) { m_showLength = std::clamp(value, 0, 3); }

int BLOCK_Drift::MultipoleContent() const
{
    if (m_mode != kMultipole)
        return kNotMultipole;
    return ContentOf(m_effectiveLength, m_field, m_radius, m_sextField, m_sextRadius);
}

int BLOCK_Drift::ContentOf(double L, double Bq, double Rq, double Bs, double Rs) const
{
    if (m_mode != kMultipole)
        return kNotMultipole;
    const bool quadrupole = L > 0.0 && Rq > 0.0 && Bq != 0.0;
    const bool sextupole = L > 0.0 && Rs > 0.0 && Bs != 0.0;
    return (quadrupole ? kQuadrupole : 0) + (sextupole ? kSextupole : 0);
}

double BLOCK_Drift::ApertureRadius() const
{
    if (m_mode != kMultipole && m_mode != kElectrostaticQuadrupole)
        return 0.0;
    return MultipoleContent() == kSextupole ? m_sextRadius : m_radius;
}

bool BLOCK_Drift::UpdateEffectiveLength()
{
    const double L = GetLength(false);
    m_lengthStatus = 0;
    switch (m_mode) {
    case kBeamLine:
        m_effectiveLength = L;
        return false;
    case kMultipole:
    case kElectrostaticQuadrupole: {
        double wanted = m_effectiveLength;
        if (m_leffMode == kKeepLength) {
            wanted = L;
        } else if (m_leffMode == kCalculatedLength) {
            // The field extends beyond the iron by about the aperture: Leff = L + c R.
            wanted = L + m_leffCoef * ApertureRadius() * kCmPerM;
            m_lengthStatus = 1;
        }
        if (wanted == m_effectiveLength)
            return false;
        m_effectiveLength = wanted;
        return true;
    }
    case kPlainDrift: {
        m_effectiveLength = L;
        BLOCK* previous = PreviousEnabledBlock(this);
        if (previous && previous->GetKind() == blockkind::kDrift) {
            const double excess = static_cast<BLOCK_Drift*>(previous)->EffectiveLengthExcess();
            m_effectiveLength -= excess;
            if (excess != 0.0)
                m_lengthStatus = 2;
        }
        BLOCK* next = NextEnabledBlock(this);
        if (next && next->GetKind() == blockkind::kDrift) {
            const double excess = static_cast<BLOCK_Drift*>(next)->EffectiveLengthExcess();
            m_effectiveLength -= excess;
            if (excess != 0.0)
                m_lengthStatus += 1;
        }
        return false;
    }
    default: return false;
    }
}

double BLOCK_Drift::EffectiveLengthExcess()
{
    if (m_mode == kBeamLine || m_mode == kPlainDrift || m_leffMode != kCalculatedLength)
        return 0.0;
    UpdateEffectiveLength();
    return (m_effectiveLength - GetLength(false)) / 2.0;
}

bool BLOCK_Drift::RecalculateMatrix(bool remote)
{
    if (HasLinkedMap())
        return false;
    const bool rebuild = GetCalculateAuto() == 2 || (remote && GetRemotePermission() == 1);
    switch (m_mode) {
    case kPlainDrift: {
        ClearHigherOrders();
        OPTICAL_MATRIX& R = OwnMatrix();
        R.SetUnit();
        R.SetUnits(kUnitsMillimetre);
        UpdateEffectiveLength();
        R(kCoordX, kCoordA) = R(kCoordY, kCoordB) = m_effectiveLength;   // mm/mrad = m
        return true;
    }
    case kMultipole:
        if (rebuild) {
            RebuildMultipole();
            return true;
        }
        if (GetCalculateAuto() == 1)
            scaleFields<2>(m_correspondBrho, GetRigidity(), kBrhoFloor_Tm, {&m_field, &m_sextField});
        return false;
    case kElectrostaticQuadrupole:
        if (rebuild) {
            RebuildElectrostaticQuadrupole();
            return true;
        }
        if (GetCalculateAuto() == 1)
            scaleFields<1>(m_correspondErho, ElectricRigidity(), kErhoFloor_V, {&m_voltage});
        return false;
    default: return false;
    }
}

void BLOCK_Drift::SetLength(double length, bool noRebuild)
{
    BLOCK_Optic::SetLength(length, noRebuild);
    if (!noRebuild)
        RecalculateMatrix(false);
}

void BLOCK_Drift::TuneToMomentum(double) { RecalculateMatrix(false); }

double BLOCK_Drift::GetRigidity() { return RigidityAtLineChargeState(); }

double BLOCK_Drift::ElectricRigidity()
{
    const double p = SettingFragmentMomentum();
    Creglage* fragment = Line().SettingFragment();
    if (!fragment)
        return 0.0;
    FollowLineChargeState();
    fragment->SetQ(ChargeStateFor(*fragment));
    return ElectricRigidityFromMomentum(p, ionMass(*fragment, fragment->GetQ()), fragment->GetQ());
}

void BLOCK_Drift::RebuildMultipole()
{
    UpdateEffectiveLength();
    const double brho = GetRigidity();
    BuildMultipoleMatrix(m_effectiveLength, m_field, m_radius, m_sextField, m_sextRadius, brho,
                         m_include2nd != 0);
    m_correspondBrho = brho;
}

void BLOCK_Drift::RebuildElectrostaticQuadrupole()
{
    UpdateEffectiveLength();
    const double erho = ElectricRigidity();
    BuildQuadrupoleMatrix(m_effectiveLength, m_voltage, m_radius, erho, m_include2nd != 0);
    m_correspondErho = erho;
}

void BLOCK_Drift::useOwnUnits(int unit)
{
    // Only the own map is rebuilt here: the cumulative one stays in unit 0 for its readers until the line
    // is recalculated.
    MATRIX::ConvertUnits(OwnMatrix(), unit, kFirstOrderKind);
    OwnSecondOrder().ConvertUnits(unit);
}

void BLOCK_Drift::BuildQuadrupoleMatrix(double L, double V, double R, double erho, bool)
{
    ClearHigherOrders();
    OPTICAL_MATRIX& M = OwnMatrix();
    M.SetUnit();
    if (R < kSmallestAperture_cm || erho < kSmallestRigidity)
        return;
    useOwnUnits(kUnitsCentimetre);
    const int f = V >= 0.0 ? kCoordX : kCoordY;   // focusing plane of a positive voltage: x
    const int g = V >= 0.0 ? kCoordY : kCoordX;
    if (m_mode != kElectrostaticQuadrupole)
        return;
    // Ref: H. Wollnik, Optics of Charged Particles (Academic Press, 1987) ch. 5: electrode potential
    // +-V at radius R gives the gradient 2 V / R^2 and k^2 = 2 V / (R^2 E-rho), E-rho = p v / q in V.
    const double k2 = std::fabs(V) >= kZeroField ? std::fabs(V) * 1000.0 * 2.0 / R / R / erho * 10000.0 : 0.0;
    const double k = k2 > 0.0 ? std::sqrt(k2) : 0.0;   // 1/m
    const double phi = k * L;
    if (k == 0.0) {
        M(kCoordX, kCoordA) = M(kCoordY, kCoordB) = kCmPerMrad * L;
        return;
    }
    // Ref: Adv. Part. Phys. 1 (1968) 71: thick quadrupole, cos/sin and cosh/sinh of k L.
    const double c = std::cos(phi), s = std::sin(phi), ch = std::cosh(phi), sh = std::sinh(phi);
    setPlane(M, f, c, kCmPerMrad * s / k, -10.0 * k * s, c);
    setPlane(M, g, ch, kCmPerMrad * sh / k, 10.0 * k * sh, ch);
}

void BLOCK_Drift::BuildMultipoleMatrix(double L, double Bq, double Rq, double Bs, double Rs, double brho,
                                       bool secondOrder)
{
    ClearHigherOrders();
    OPTICAL_MATRIX& M = OwnMatrix();
    M.SetUnit();
    if (secondOrder)
        SetSecondOrder(true);
    useOwnUnits(kUnitsCentimetre);
    const double D = kCmPerMrad * L;   // cm/mrad
    M(kCoordX, kCoordA) = M(kCoordY, kCoordB) = D;
    if (brho < kSmallestRigidity)
        return;

    const int content = ContentOf(L, Bq, Rq, Bs, Rs);
    const bool sextupoleTerms = secondOrder && Rs > kSmallestAperture_cm;
    SecondOrderSet& T = OwnSecondOrder();
    const bool quadrupoleField = (content == kQuadrupole || content == kBoth) && Rq > kSmallestAperture_cm;
    if (quadrupoleField && !(content == kBoth && sextupoleTerms)) {
        const int f = Bq >= 0.0 ? kCoordX : kCoordY;
        const int g = Bq >= 0.0 ? kCoordY : kCoordX;
        // Gradient Bq/Rq (kG/cm = 10 T/m) over B-rho; k is in the cm-mrad units of the map (10 times 1/m),
        // so that phi = k D = k[1/m] L.
        const double k = std::fabs(Bq) >= kZeroField ? std::sqrt(std::fabs(Bq) / Rq / brho * 1000.0) : 0.0;
        if (k == 0.0)
            return;
        const double phi = k * D;
        const double c = std::cos(phi), s = std::sin(phi), ch = std::cosh(phi), sh = std::sinh(phi);
        // Ref: Adv. Part. Phys. 1 (1968) 71: thick quadrupole, focusing and defocusing planes.
        setPlane(M, f, c, s / k, -k * s, c);
        setPlane(M, g, ch, sh / k, k * sh, ch);
        if (secondOrder) {
            // Ref: Adv. Part. Phys. 1 (1968) 71: chromatic terms d/d(delta) of the first-order
            // map with k -> k / sqrt(1 + delta); per percent of momentum deviation.
            const int fp = f + 1, gp = g + 1;
            term(T, f, f, kCoordD) = term(T, fp, fp, kCoordD) = 0.01 * (phi / 2.0) * s;
            term(T, f, fp, kCoordD) = 0.005 * (s / k - D * c);
            term(T, fp, f, kCoordD) = 0.005 * k * (s + phi * c);
            term(T, g, g, kCoordD) = term(T, gp, gp, kCoordD) = -0.01 * (phi / 2.0) * sh;
            term(T, g, gp, kCoordD) = 0.005 * (sh / k - D * ch);
            term(T, gp, g, kCoordD) = -0.005 * k * (sh + phi * ch);
        }
    } else if (content == kSextupole) {
        if (!sextupoleTerms)
            return;
        const double sign = Bs >= 0.0 ? 1.0 : -1.0;
        const int p = Bs >= 0.0 ? kCoordX : kCoordY;   // the plane the sextupole pulls in
        const int q = Bs >= 0.0 ? kCoordY : kCoordX;
        const int pp = p + 1, qp = q + 1;
        const double A = std::fabs(Bs) >= kZeroField ? std::fabs(Bs) / Rs / Rs / brho * 1000.0 : 0.0;
        const double D2 = D * D, D3 = D2 * D, D4 = D3 * D;
        const int x = kCoordX, a = kCoordA, y = kCoordY, b = kCoordB;
        // Ref: Adv. Part. Phys. 1 (1968) 71: pure sextupole, B_y = B (x^2 - y^2) / R^2,
        // B_x = 2 B x y / R^2, to lowest order in its strength.
        term(T, x, p, p) = -A * D2 / 2.0;
        term(T, x, p, pp) = -A * D3 / 3.0;
        term(T, x, pp, pp) = -A * D4 / 12.0;
        term(T, x, q, q) = A * D2 / 2.0;
        term(T, x, q, qp) = A * D3 / 3.0;
        term(T, x, qp, qp) = A * D4 / 12.0;
        term(T, a, p, p) = -A * D;
        term(T, a, p, pp) = -A * D2;
        term(T, a, pp, pp) = -A * D3 / 3.0;
        term(T, a, q, q) = A * D;
        term(T, a, q, qp) = A * D2;
        term(T, a, qp, qp) = A * D3 / 3.0;
        term(T, y, x, y) = sign * A * D2;
        term(T, y, x, b) = term(T, y, a, y) = sign * A * D3 / 3.0;
        term(T, y, a, b) = sign * A * D4 / 6.0;
        term(T, b, x, y) = 2.0 * sign * A * D;
        term(T, b, x, b) = term(T, b, a, y) = sign * A * D2;
        term(T, b, a, b) = sign * A * D3 * 2.0 / 3.0;
    } else if (quadrupoleField && sextupoleTerms) {
        // Both fields at once: the straight limit (h -> 0) of the ideal-magnet map, with the field index
        // and the second-order coefficient that make (1 - n) h^2 = Kq and beta h^3 = 100 Ks.
        const double Kq = Bq / Rq * 10.0 / brho;
        const double Ks = Bs / Rs / Rs * 10.0 / brho;
        const double h = kStraightCurvature_per_m;
        IdealMagnetMatrices(kIdealQuadrupole, true, -Kq / h / h, 100.0 * Ks / h / h / h, Kq, -Kq, Ks, L, h, M,
                            T, true);
    }
}

} // namespace zefo
