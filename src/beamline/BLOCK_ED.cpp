#include "beamline/BLOCK_ED.h"

#include "beamline/BeamLine.h"

#include "beamline/s_ideal_magnet.h"
#include "nucdata/Creglage.h"
#include "nucdata/kinematics.h"
#include "numerics/ideal_magnet.h"
#include "numerics/strength_circle_mean.h"
#include "numerics/units.h"
#include "beamline/LineSetup.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>

namespace zefo {

namespace {

using Complex = std::complex<double>;

constexpr int x = kCoordX, a = kCoordA, y = kCoordY, b = kCoordB, l = kCoordL, d = kCoordD;
constexpr double kSmallestLength_m = 1e-4;      // radius and gap where they divide or multiply
constexpr double kSmallestStrength = 1e-24;     // 1/m^2
constexpr double kSmallestErho_V = 1e-5;
constexpr double kRebuildTolerance = 1e-5;      // relative change of E-rho that rebuilds the maps
constexpr double kSmallestTerm = 1e-15;         // second-order terms below it (SI) are 0
constexpr double kVPerKV = 1000.0;
// Below this value of |G^2| theta^2, |I^2| theta^2 or |G^2 - 4 I^2| theta^2 the closed forms of the
// second-order terms lose their digits.
constexpr double kConditioning = 0.05;

// Size of each coordinate in the cm convention per SI unit: cm, mrad, cm, mrad, cm, percent.
constexpr double kCentimetreUnits[kOpticCoordinates] = {100.0, 1000.0, 100.0, 1000.0, 100.0, 100.0};

bool isPosition(int c) { return c == x || c == y; }

// The second-order terms of a bend in the x plane: output, inputs j >= k.
struct Term {
    int out, j, k;
};
constexpr Term kTerms[] = {
    {x, x, x}, {x, a, x}, {x, d, x}, {x, a, a}, {x, d, a}, {x, y, y}, {x, b, y}, {x, b, b}, {x, d, d},
    {a, x, x}, {a, a, x}, {a, d, x}, {a, a, a}, {a, d, a}, {a, d, d}, {a, y, y}, {a, b, y}, {a, b, b},
    {y, y, x}, {y, y, a}, {y, d, y}, {y, b, x}, {y, b, a}, {y, d, b},
    {b, y, x}, {b, y, a}, {b, d, y}, {b, b, x}, {b, b, a}, {b, d, b},
};
constexpr std::size_t kTermCount = sizeof(kTerms) / sizeof(kTerms[0]);
using Terms = std::array<Complex, kTermCount>;

// A value and its derivative along the sector angle theta.
struct Dual {
    Complex v, d;
};
Dual operator+(const Dual& p, const Dual& q) { return {p.v + q.v, p.d + q.d}; }
Dual operator-(const Dual& p, const Dual& q) { return {p.v - q.v, p.d - q.d}; }
Dual operator*(const Dual& p, const Dual& q) { return {p.v * q.v, p.d * q.v + p.v * q.d}; }
Dual operator-(Complex c, const Dual& p) { return {c - p.v, -p.d}; }
Dual operator*(Complex c, const Dual& p) { return {c * p.v, c * p.d}; }
Dual operator/(const Dual& p, Complex c) { return {p.v / c, p.d / c}; }
Dual operator-(const Dual& p) { return {-p.v, -p.d}; }

// What the second-order terms of a sector need besides its strengths: the field coefficients J and H of
// the electrode shape as they act on the ion, and two chromatic sources that slow ions do not have
// (sourceXD x d and sourceDD d^2 added to x'' + G^2 x, d per relative p v, positions per R).
struct SectorCoefficients {
    double J = 0.0, H = 0.0;
    double sourceXD = 0.0, sourceDD = 0.0;
};

// For slow ions the coefficients are the field's own. For an ion of velocity beta, p v over its reference
// value at the energy deviation eta (over p0 v0, inside the potential) is 1 + (2 - beta^2) eta
// - beta^2 (1 - beta^2) eta^2, and outside the field eta = d + (1 - beta^2) d^2 / 2 (d per momentum).
// Put into the trajectory equations of the curved frame (u = s / R, phi the potential energy over p0 v0,
// p v relative, w^2 = (1 + x)^2 + x'^2 + y'^2)
//   x'' = (1 + x) + 2 x'^2 / (1 + x) - w^2 dphi/dx / (p v),   y'' = 2 x' y' / (1 + x) - w^2 dphi/dy / (p v),
// the second-order forces are those on a slow ion in a field with J + beta^2 (3 - n) / 2 and
// H + beta^2 n / 2, plus -beta^4 x d and beta^2 (5 beta^2 - 6) / 4 d^2 in the equation of x (d per
// momentum). All four vanish with beta, so slow ions keep the field's own terms.
// Ref: H. Wollnik, Optics of Charged Particles (Academic Press, Orlando, 1987) sects. 2.1-2.2 and 2.5.
SectorCoefficients relativisticSectorCoefficients(double J, double H, double n, double beta)
{
    const double b2 = beta * beta;
    const double pv = 2.0 - b2;   // relative p v per relative momentum
    return {J + b2 * (3.0 - n) / 2.0, H + b2 * n / 2.0, -b2 * b2 / pv,
            b2 * (5.0 * b2 - 6.0) / (4.0 * pv * pv)};
}

// The dimensionless terms of an electrostatic sector of angle theta (rad) in the order of kTerms, for
// G^2 = (kx R)^2, I^2 = (ky R)^2 and the coefficients k. Positions are in units of R, d is the relative
// deviation of p v, and the rays enter from a field-free region (the potential steps at the entrance face
// are part of the map).
//
// The position terms are the closed forms of the sector field plus the responses to the chromatic sources
// of k. The exit face takes the angles to the field-free exit: an angle is the slope against the reference
// direction, (dx/du) / (1 + x) inside (u = s / R), and stepping out of the potential x raises the
// longitudinal momentum by the factor 1 + x (at any velocity p^2 grows by 2 q phi E / c^2 = 2x p^2), so
// a = x' (1 - 2x) and b = y' (1 - 2x) to second order, with x' and y' the position terms' derivatives
// along the sector.
// Ref: H. Wollnik, Optics of Charged Particles (Academic Press, Orlando, 1987) ch. 5 and 9: electrostatic
// sector fields.
Terms deflectorTerms(Complex G2, Complex I2, double angle, const SectorCoefficients& k)
{
    const double J = k.J, H = k.H;
    const Complex G = std::sqrt(G2), I = std::sqrt(I2);
    const Complex G3 = G2 * G, G4 = G2 * G2, G5 = G4 * G, G6 = G4 * G2;
    const Dual theta{angle, 1.0};
    const Dual C{std::cos(G * angle), -G * std::sin(G * angle)};
    const Dual s{std::sin(G * angle), G * std::cos(G * angle)};
    const Dual Cy{std::cos(I * angle), -I * std::sin(I * angle)};
    const Dual sy{std::sin(I * angle), I * std::cos(I * angle)};
    const Dual omc = 1.0 - C;
    const Complex Q0 = G2 - 4.0 * I2;
    const Complex W = G2 * (G2 + 5.0) / 2.0 + 3.0 * J;
    const Complex gJ = G2 + 2.0 * J;
    const Complex gH = G2 + 2.0 * H;
    const Complex iH = 2.0 * I2 + H;
    const Complex yLens = 2.0 * H + G2 * I2;
    const Dual s2 = s * s, sy2 = sy * sy;
    // Parts shared by several vertical terms.
    const Dual yxy = I * gH * (sy * s) - (G * iH) * (omc * Cy);
    const Dual ybx = gH * (I * (s * Cy) - G * sy) + G * iH * (omc * sy);

    // Position terms, output x: xx, xa, xd, aa, ad, yy, yb, bb, dd; output y: xy, ay, yd, xb, ab, bd.
    Dual px[9] = {
        ((G2 + J) * omc + J * s2) / G2,
        2.0 * s / G + 2.0 * J * (s * omc) / G3,
        (G * W * (s * theta) - 2.0 * J * s2 - 2.0 * (J + G2) * omc) / G4,
        (gJ * omc - J * s2) / G4,
        (W * (s - G * (C * theta)) - 2.0 * J * (s * omc)) / G5,
        -(G2 * iH * sy2 + (2.0 * I2 * H - G2 * (I2 + H)) * omc) / (G2 * Q0),
        2.0 * iH * (G * (sy * Cy) - I * s) / (Q0 * G * I),
        (G2 * iH * sy2 - I2 * gH * omc) / (Q0 * G2 * I2),
        (J * s2 - G * W * (s * theta) + (4.0 * J + 5.0 * G2 + G4 / 4.0) * omc) / G6,
    };
    const Dual py[6] = {
        -2.0 * yxy / (G * Q0),
        -2.0 * (I2 * gH * (omc * sy) + G * iH * (I * (Cy * s) - G * sy)) / (Q0 * I * G2),
        (4.0 * I2 / (G * Q0) * yxy + I * yLens * (theta * sy)) / (2.0 * I2 * G2),
        2.0 * sy / I + 2.0 * ybx / (Q0 * G * I),
        2.0 * (I * gH * (omc * Cy) - G * iH * (sy * s)) / (Q0 * I * G2),
        (yLens * (sy - I * (theta * Cy)) - 4.0 * I2 / (G * Q0) * ybx) / (2.0 * G2 * I2 * I),
    };
    // Responses to the chromatic sources, x'' + G^2 x = f with x = x' = 0 at the entrance: f = C gives
    // theta s / (2G), f = s / G gives (s - G theta C) / (2 G^3), f = 1 gives (1 - C) / G^2.
    const Dual thetaS = theta * s;
    px[2] = px[2] + k.sourceXD * thetaS / (2.0 * G);
    px[4] = px[4] + k.sourceXD * (s - G * (theta * C)) / (2.0 * G3);
    px[8] = px[8] + k.sourceXD * (omc / G4 - thetaS / (2.0 * G3)) + k.sourceDD * omc / G2;
    // First order per unit input: x and x' for x, a, d; y' for y, b.
    const Complex xs[3] = {C.v, s.v / G, omc.v / G2};
    const Complex xd[3] = {C.d, s.d / G, omc.d / G2};
    const Complex yd[2] = {Cy.d, sy.d / I};
    // a = x' - 2 x x': the product terms of inputs p, q (p == q once).
    const auto ax = [&](int p, int q) { return p == q ? xs[p] * xd[p] : xs[p] * xd[q] + xs[q] * xd[p]; };
    enum { X, A, D };   // index into xs, xd
    return {
        px[0].v, px[1].v, px[2].v, px[3].v, px[4].v, px[5].v, px[6].v, px[7].v, px[8].v,
        px[0].d - 2.0 * ax(X, X), px[1].d - 2.0 * ax(X, A), px[2].d - 2.0 * ax(X, D),
        px[3].d - 2.0 * ax(A, A), px[4].d - 2.0 * ax(A, D), px[8].d - 2.0 * ax(D, D),
        px[5].d, px[6].d, px[7].d,
        py[0].v, py[1].v, py[2].v, py[3].v, py[4].v, py[5].v,
        // b = y' - 2 x y'
        py[0].d - 2.0 * xs[X] * yd[0], py[1].d - 2.0 * xs[A] * yd[0], py[2].d - 2.0 * xs[D] * yd[0],
        py[3].d - 2.0 * xs[X] * yd[1], py[4].d - 2.0 * xs[A] * yd[1], py[5].d - 2.0 * xs[D] * yd[1],
    };
}

// The terms for real strengths; where the closed forms are ill-conditioned, their mean over a circle
// around (G^2, I^2) in the complex plane.
std::array<double, kTermCount> deflectorTermsReal(double G2, double I2, double theta,
                                                  const SectorCoefficients& k)
{
    const double th2 = theta * theta;
    const double smallest = std::min({std::fabs(G2), std::fabs(I2), std::fabs(G2 - 4.0 * I2)}) * th2;
    const auto evaluate = [&](Complex g2, Complex i2) { return deflectorTerms(g2, i2, theta, k); };
    if (smallest < kConditioning)
        return MeanOverStrengthCircle<kTermCount>(G2, I2, kConditioning / th2, evaluate);
    const Terms c = evaluate(G2, I2);
    std::array<double, kTermCount> real;
    for (std::size_t e = 0; e < kTermCount; ++e)
        real[e] = c[e].real();
    return real;
}

// A strength kept away from 0 with its sign (0 counts as positive).
double awayFromZero(double v, double limit)
{
    if (std::fabs(v) < limit)
        return v < 0.0 ? -limit : limit;
    return v;
}

// Coordinate c after the exchange of the two transverse planes.
int exchangePlanes(int c) { return c < 4 ? c ^ 2 : c; }

// The maps are built for a bend in x with a positive angle. A negative angle bends the other way: the
// mirror image in x, where each x or a of a term changes its sign.
double frameSign(int c, bool mirrored) { return mirrored && (c == x || c == a) ? -1.0 : 1.0; }

// Divides the dispersion elements of the bending plane by the p v factor 2 - beta^2 (p v per p) and
// (l|d) by its square.
void toPvDispersion(OPTICAL_MATRIX& M, int bendingPlane, double pv)
{
    const int P = bendingPlane == 0 ? x : y;
    const int Pp = P + 1;
    M(P, d) /= pv;
    M(Pp, d) /= pv;
    M(l, P) /= pv;
    M(l, Pp) /= pv;
    M(l, d) /= pv * pv;
}

double normalisedAngle_deg(double angle)
{
    angle = std::fmod(angle, 360.0);
    if (angle > 180.0)
        angle -= 360.0;
    else if (angle <= -180.0)
        angle += 360.0;
    return angle;
}

} // namespace

void ElectrostaticDipoleMatrices(const s_ideal_magnet& record, OPTICAL_MATRIX& own, OPTICAL_MATRIX& extra,
                                 SecondOrderSet& T)
{
    const double R = record.electrodeRadius;
    const double L = record.length;
    const double theta = std::fabs(record.angle) * units::kDegToRad;
    const bool mirrored = record.angle < 0.0;
    const bool vertical = record.deflectionPlane == 1;
    const double beta = record.velocity;
    const double pv = 2.0 - beta * beta;   // relative change of p v per relative change of p
    const double kx2 = awayFromZero(record.kx2, kSmallestStrength);
    const double ky2 = awayFromZero(record.ky2, kSmallestStrength);
    const FocusingPlane px = FocusingPlaneOf(kx2, L);
    const FocusingPlane py = FocusingPlaneOf(ky2, L);

    // Ref: H. Wollnik, Optics of Charged Particles (Academic Press, Orlando, 1987) ch. 5: electrostatic
    // sector field, kx^2 = (2 - beta^2 - n) / R^2, dispersion by p v; l is the flight-time path.
    OPTICAL_MATRIX bend;
    bend(x, x) = bend(a, a) = px.C;
    bend(x, a) = px.S;
    bend(a, x) = -kx2 * px.S;
    bend(x, d) = pv * px.oneMinusC / (kx2 * R);
    bend(a, d) = pv * px.S / R;
    bend(y, y) = bend(b, b) = py.C;
    bend(y, b) = py.S;
    bend(b, y) = -ky2 * py.S;
    bend(l, x) = -bend(a, d);
    bend(l, a) = -bend(x, d);
    bend(l, d) = -(pv / R) * (pv / R) * PathExcess(kx2, L, px.S) / kx2;

    const auto to = [vertical](int c) { return vertical ? exchangePlanes(c) : c; };
    own.SetZero();
    own.SetUnits(kUnitsCentimetre);
    for (int i = 0; i < kOpticCoordinates; ++i)
        for (int j = 0; j < kOpticCoordinates; ++j)
            own(to(i), to(j)) = bend(i, j) * frameSign(i, mirrored) * frameSign(j, mirrored) *
                                kCentimetreUnits[to(i)] / kCentimetreUnits[to(j)];
    extra = own;
    toPvDispersion(extra, vertical ? 1 : 0, pv);

    if (!record.secondOrder)
        return;
    T.SetZero();
    T.SetUnits(kUnitsCentimetre);
    if (theta == 0.0)
        return;
    const bool cylindrical = record.electrodeShape == s_ideal_magnet::kCylindrical;
    const std::array<double, kTermCount> terms =
        deflectorTermsReal(kx2 * R * R, ky2 * R * R, theta,
                           relativisticSectorCoefficients(record.c1, record.c2, record.n, beta));
    for (std::size_t e = 0; e < kTermCount; ++e) {
        const Term& t = kTerms[e];
        // No field of a cylindrical deflector depends on the height: terms of y vanish.
        if (cylindrical && (t.j == y || t.k == y))
            continue;
        // Positions in units of R: the output position carries R, each position input 1 / R.
        double value = terms[e];
        if (isPosition(t.out))
            value *= R;
        for (const int c : {t.j, t.k})
            if (isPosition(c))
                value /= R;
        if (std::fabs(value) < kSmallestTerm)
            continue;
        // The relative deviation of p v is pv times that of p.
        for (const int c : {t.j, t.k})
            if (c == d)
                value *= pv;
        const int out = to(t.out), j = to(t.j), k = to(t.k);
        value *= frameSign(t.out, mirrored) * frameSign(t.j, mirrored) * frameSign(t.k, mirrored);
        value *= kCentimetreUnits[out] / (kCentimetreUnits[j] * kCentimetreUnits[k]);
        T[out](std::max(j, k), std::min(j, k)) = value;
    }
}

void BuildElectrostaticDipoleMatrix(BLOCK_ED& block, s_ideal_magnet& record, OPTICAL_MATRIX& own,
                                    OPTICAL_MATRIX& extra, SecondOrderSet& T)
{
    record.secondOrder = block.GetCalculate2Order();
    record.electrodeRadius = block.GetRadius();
    record.angle = normalisedAngle_deg(block.GetAngle());
    const Creglage* fragment = block.Line().SettingFragment();
    record.velocity = fragment ? block.BetaOfIon(*fragment) : 0.0;
    record.secondElectrodeRadius = block.GetTorRad();
    record.electrodeShape = block.GetBendType();
    record.deflectionPlane = block.GetDirection();
    record.SetInputMode(s_ideal_magnet::kElectrostaticDipole);
    ElectrostaticDipoleMatrices(record, own, extra, T);
}

BLOCK_ED::BLOCK_ED(const char* name, BLOCK* insertAfter, BeamLine& line)
    : BLOCK_D(blockkind::kElecDip, name, insertAfter, line)
{
    SetQuadsBefore(0);
    SetQuadsAfter(0);
    SetCalculateAuto(0);
    SetCalculate2Order(0);
}

double BLOCK_ED::ComputeErho()
{
    m_Erho = m_EF * GetRadius() * kVPerKV;
    return m_Erho;
}

double BLOCK_ED::UpdateVoltage()
{
    m_voltage = m_EF * std::max(m_gap, kSmallestLength_m);
    return m_voltage;
}

double BLOCK_ED::CentralMomentum(const Celement& ion, double, bool)
{
    const int q = IonChargeState(ion);
    return MomentumFromElectricRigidity(m_Erho, ionMass(ion, q), q);
}

double BLOCK_ED::BetaOfIon(const Celement& ion)
{
    const int q = IonChargeState(ion);
    return BetaFromElectricRigidity(m_Erho, ionMass(ion, q), q);
}

double BLOCK_ED::GetRigidity()
{
    const Creglage* fragment = Line().SettingFragment();
    if (!fragment)
        return BLOCK_D::GetRigidity();
    const int q = ChargeStateFor(*fragment);
    const double brho = BrhoFromElectricRigidity(m_Erho, ionMass(*fragment, q), q);
    SetBrho(brho);
    return brho;
}

void BLOCK_ED::SetRigidity(double brho)
{
    BLOCK_D::SetRigidity(brho);
    // Without a setting fragment there is no ion to turn the rigidity into an electric one.
    const Creglage* fragment = Line().SettingFragment();
    if (!fragment)
        return;
    const int q = ChargeStateFor(*fragment);
    m_Erho = ElectricRigidityFromBrho(brho, ionMass(*fragment, q), q);
    m_EF = m_Erho / std::max(GetRadius(), kSmallestLength_m) / kVPerKV;
    UpdateVoltage();
    if (GetCalculateAuto() != 1) {
        ScaleExtraMatrix();
        return;
    }
    const double erho = std::fabs(m_Erho) < kSmallestErho_V ? kSmallestErho_V : m_Erho;
    if (std::fabs(m_correspondErho / erho - 1.0) > kRebuildTolerance)
        RecalculateMatrix(false);
}

void BLOCK_ED::ScaleExtraMatrix()
{
    const Creglage* fragment = Line().SettingFragment();
    const double beta = fragment ? BetaOfIon(*fragment) : 0.0;
    m_extra = OwnMatrix();
    toPvDispersion(m_extra, m_direction == kBendInY ? 1 : 0, 2.0 - beta * beta);
}

void BLOCK_ED::UpdateAfterRead()
{
    ComputeErho();
    UpdateVoltage();
    GetRigidity();
    BLOCK_D::UpdateAfterRead();
    ScaleExtraMatrix();
}

bool BLOCK_ED::RecalculateMatrix(bool remote)
{
    if (remote && !IsAutoRecalculated())
        return false;
    s_ideal_magnet record;
    record.Init();
    const bool second = GetCalculate2Order() != 0;
    BuildElectrostaticDipoleMatrix(*this, record, OwnMatrix(), m_extra, OwnSecondOrder());
    // Without the second order, no terms of an earlier build stay behind.
    if (!second)
        OwnSecondOrder().SetZero();
    SetSecondOrder(second);
    m_correspondErho = m_Erho;
    MATRIX::ConvertUnits(OwnMatrix(), kUnitsMillimetre, kFirstOrderKind);
    MATRIX::ConvertUnits(m_extra, kUnitsMillimetre, kFirstOrderKind);
    if (second)
        OwnSecondOrder().ConvertUnits(kUnitsMillimetre);
    return true;
}

void BLOCK_ED::ConvertExtraMatrices(int unit) { MATRIX::ConvertUnits(m_extra, unit, kFirstOrderKind); }

} // namespace zefo
