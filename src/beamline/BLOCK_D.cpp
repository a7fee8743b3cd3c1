#include "beamline/BLOCK_D.h"

#include "beamline/BeamLine.h"

#include "beamline/s_ideal_magnet.h"
#include "nucdata/Creglage.h"
#include "nucdata/kinematics.h"
#include "numerics/ideal_magnet.h"
#include "numerics/units.h"
#include "beamline/LineSetup.h"
#include "options/Options.h"

#include <algorithm>
#include <cmath>

namespace zefo {

namespace {

constexpr int x = kCoordX, a = kCoordA, y = kCoordY, b = kCoordB, d = kCoordD;
constexpr double kSmallestRadius_m = 0.001;     // the map builder's floor of the bending radius
constexpr double kSmallestCosine = 1e-5;        // of a pole-face rotation
constexpr double kDefaultRadius_m = 2.0;        // what a radius not above 0 becomes for the field
constexpr double kHalfGapCmToFullGapM = 2.0 * 0.01;

// The map of one pole face (rotation, curvature and the fringe-field correction of the vertical edge
// focusing) in metre, radian and fraction, as a thin element at the field boundary of a body of
// curvature h and field index n.
// Ref: K. L. Brown, SLAC-75 (1982) and K. L. Brown, F. Rothacker, D. C. Carey, F. C. Iselin, SLAC-91
// Rev. 2 (1977): pole-face rotation with the fringe-field correction psi of the vertical focusing.
void poleFaceMap(bool exitFace, double h, double n, double fullGap_m, double K1, double K2,
                 const s_pole_face& face, bool secondOrder, MATRIX& R, SecondOrderSet& T)
{
    const double rotation = face.angle * units::kDegToRad;
    const double t = std::tan(rotation);
    const double s = std::sin(rotation);
    double c = std::cos(rotation);
    if (std::fabs(c) < kSmallestCosine)
        c = kSmallestCosine;
    const double sec = 1.0 / c;
    const double sec2 = sec * sec;
    // The face curvature turns the edge kick into a sextupole-like term.
    const double curvatureTerm = h * face.curvature * 0.5 * sec2 * sec;
    // A fringe field of finite extent (integrals K1, K2 over the gap) weakens the vertical edge focusing.
    const double psi = K1 * fullGap_m * h * (1.0 + s * s) * sec * (1.0 - K1 * K2 * fullGap_m * h * t);
    R(a, x) = h * t;
    R(b, y) = -h * std::tan(rotation - psi);
    if (!secondOrder)
        return;

    // Coefficient of inputs j >= k of output i at T[i](j, k).
    const double h2 = h * h;
    const double t2 = t * t;
    if (!exitFace) {
        T[x](x, x) = -h * t2 / 2.0;
        T[x](y, y) = h * sec2 / 2.0;
        T[a](x, x) = curvatureTerm - n * h2 * t;
        T[a](a, x) = h * t2;
        T[a](d, x) = -h * t;
        T[a](y, y) = h2 * (n + 0.5 + t2) * t - curvatureTerm;
        T[a](b, y) = -h * t2;
        T[y](y, x) = h * t2;
        T[b](y, x) = -2.0 * curvatureTerm + 2.0 * h2 * n * t;
        T[b](b, x) = -h * t2;
        T[b](y, a) = -h * sec2;
        T[b](d, y) = h * t;
    } else {
        T[x](x, x) = h * t2 / 2.0;
        T[x](y, y) = -h * sec2 / 2.0;
        T[a](x, x) = curvatureTerm - (t2 / 2.0 + n) * h2 * t;
        T[a](a, x) = -h * t2;
        T[a](d, x) = -h * t;
        T[a](y, y) = (n - t2 / 2.0) * h2 * t - curvatureTerm;
        T[a](b, y) = h * t2;
        T[y](y, x) = -h * t2;
        T[b](y, x) = h2 * (2.0 * n + sec2) * t - 2.0 * curvatureTerm;
        T[b](b, x) = h * t2;
        T[b](y, a) = h * sec2;
        T[b](d, y) = h * t;
    }
}

// A unit first-order matrix and a zero second-order set, both flagged unit 1.
void startMap(OPTICAL_MATRIX& R, SecondOrderSet& T)
{
    R.SetUnit();
    R.SetUnits(kUnitsCentimetre);
    T.SetZero();
    T.SetUnits(kUnitsCentimetre);
}

} // namespace

BLOCK_D::BLOCK_D(int kind, const char* name, BLOCK* insertAfter, BeamLine& line)
    : BLOCK_Optic(kind, name, insertAfter, line)
{
    BLOCK_Optic::SetMatrixMode(0);
    SetQuadsBefore(2);
    SetQuadsAfter(2);
    SetQuadsBeforeHidden(false);
    SetQuadsAfterHidden(false);
    StoreLength(12.0);
}

int BLOCK_D::IonChargeState(const Celement& ion) const
{
    const int index = GetChargeStateIndex();
    if (const auto* fragment = dynamic_cast<const Creglage*>(&ion))
        if (index >= 0 && index < fragment->GetChargeStateCount())
            return fragment->GetChargeState(index);
    return ion.GetQ() > 0 ? ion.GetQ() : ion.GetZ();
}

int BLOCK_D::rigidityChargeState(const Celement& ion) const
{
    return Line().CalculationOptions().option.Display_ChargeState != 0 ? IonChargeState(ion) : ion.GetZ();
}

int BLOCK_D::SettingChargeState() const
{
    Creglage* fragment = Line().SettingFragment();
    if (!fragment)
        return 0;
    fragment->SizeChargeStates();
    const int index = GetChargeStateIndex();
    if (index >= 0 && index < fragment->GetChargeStateCount())
        return fragment->GetChargeState(index);
    return ChargeStateFor(*fragment);
}

double BLOCK_D::CentralMomentum(const Celement& ion, double, bool)
{
    const int q = rigidityChargeState(ion);
    return MomentumFromBrho(m_brho, q);
}

double BLOCK_D::ReferenceMomentum(const Celement& ion, double energy, bool searchForward)
{
    return CentralMomentum(ion, energy, searchForward);
}

bool BLOCK_D::RecalculateMatrix(bool remote)
{
    if (remote && !IsAutoRecalculated())
        return false;
    CalculateMatrix(m_calculate2Order);
    return true;
}

void BLOCK_D::SetMatrixMode(int mode)
{
    BLOCK_Optic::SetMatrixMode(mode);
    if (mode == 1)
        ArcLength();
}

void BLOCK_D::TuneToMomentum(double p)
{
    // Without a setting fragment there is no charge state to tune for: the setting stays.
    if (!Line().SettingFragment())
        return;
    SetRigidity(BrhoFromMomentum(p, SettingChargeState()));
}

void BLOCK_D::SetRigidity(double brho)
{
    m_brho = brho;
    FieldFromRigidity();
}

double BLOCK_D::BetaOfIon(const Celement& ion)
{
    const int q = rigidityChargeState(ion);
    return BetaFromBrho(m_brho, ionMass(ion, q), q);
}

void BLOCK_D::UpdateAfterRead()
{
    FieldFromRigidity();
    ArcLength();
}

double BLOCK_D::FieldFromRigidity()
{
    if (m_radius <= 0.0)
        m_radius = kDefaultRadius_m;
    m_field = m_brho / m_radius;
    return m_field;
}

double BLOCK_D::ArcLength()
{
    const double arc = std::fabs(DegToRad(std::fabs(m_angle)) * m_radius);
    if (IsElement())
        StoreLength(arc);
    return arc;
}

void BLOCK_D::CalculateMatrix(int order)
{
    m_calculate2Order = order;
    const bool second = order >= 1;
    SetSecondOrder(second);
    SetHighOrder(false);

    OPTICAL_MATRIX entrance, body, inner, exit;
    SecondOrderSet entranceT, bodyT, innerT, exitT;
    for (auto [R, T] : {std::pair{&entrance, &entranceT}, std::pair{&body, &bodyT},
                        std::pair{&inner, &innerT}, std::pair{&exit, &exitT}})
        startMap(*R, *T);

    // The faces and the body share one curvature: the map does not depend on the sign of the angle.
    const double h = 1.0 / std::max(m_radius, kSmallestRadius_m);
    const double fullGap = m_gapVert * kHalfGapCmToFullGapM;
    if (m_useFringeField)
        poleFaceMap(false, h, m_n, fullGap, m_K1, m_K2, m_entrance, second, entrance, entranceT);

    s_ideal_magnet record;
    record.Init();
    record.n = m_n;
    record.beta = m_beta;
    record.angle = m_angle;
    record.length = std::fabs(m_angle * units::kDegToRad * m_radius);
    record.SetInputMode(s_ideal_magnet::kBendingMagnet);
    IdealMagnetMatrices(kIdealBendingMagnet, second, m_n, m_beta, record.kx2, record.ky2, 0.0, record.length,
                        std::fabs(record.h), body, bodyT, false);

    if (m_useExitFringeF)
        poleFaceMap(true, h, m_n, fullGap, m_K1, m_K2, m_exit, second, exit, exitT);

    MATRIX::ComposeWithSecondOrder(body, bodyT, inner, innerT, entrance, entrance, entranceT, second);
    OPTICAL_MATRIX& own = OwnMatrix();
    SecondOrderSet& ownT = OwnSecondOrder();
    MATRIX::ComposeWithSecondOrder(exit, exitT, own, ownT, inner, inner, innerT, second);
    if (second) {
        MATRIX::ConvertUnitsFirstOrder(own, ownT);
    } else {
        MATRIX::ConvertUnitsFirstOrder(own);
        ownT.SetZero();
    }
}

} // namespace zefo
