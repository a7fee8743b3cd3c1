// Drifts, magnetic multipoles and electrostatic quadrupoles: their maps against the thick-lens formulas and
// against ray tracing, the effective lengths shared with neighbours, and how the fields follow the line.
#include "beamline/BLOCK_Drift.h"

#include "beamline/line_in_force.h"
#include "line_fixture.h"
#include "nucdata/Celement.h"
#include "nucdata/Creglage.h"
#include "session/Session.h"
#include "support/installed_session.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>

using namespace zefo;
using test::Append;

namespace {

constexpr int x = kCoordX, a = kCoordA, y = kCoordY, b = kCoordB, l = kCoordL, d = kCoordD;
constexpr double kTmPerMeVc = 1.0 / 299.792458;   // B-rho (Tm) of 1 MeV/c per unit charge
// The program's rigidity factor is m_u / c from 931.494061 MeV and 3.107129578 Tm: it differs from 1 / c
// in the eighth digit.
constexpr double kRigidityTolerance = 1e-7;

// The momentum the reference calculation gives for the setting fragment behind the stripper.
double g_momentum_MeVc = 0.0;
double referenceMomentum() { return g_momentum_MeVc; }

// The line in force takes its momentum behind the stripper from the reference calculation.
void useReferenceMomentum(double p_MeVc)
{
    CurrentBeamLine().SetReferenceMomentumCalculation(&referenceMomentum);
    g_momentum_MeVc = p_MeVc;
}

// A rigidity block tuned to a fixed momentum.
class TunedBlock : public BLOCK_Optic {
public:
    explicit TunedBlock(double p_MeVc)
        : BLOCK_Optic(blockkind::kDipole, nullptr, nullptr, CurrentBeamLine()), m_p(p_MeVc)
    {
    }
    double CentralMomentum(const Celement&, double, bool) override { return m_p; }
private:
    double m_p;
};

BLOCK_Drift* appendDrift(int kind, double length_m)
{
    auto* drift = static_cast<BLOCK_Drift*>(Append(blockkind::kDrift));
    drift->SetLength(length_m, true);
    drift->SetKind(kind);
    return drift;
}

bool allZero(const SecondOrderSet& T)
{
    for (int i = 0; i < kOpticCoordinates; ++i)
        for (int k = 0; k < T[i].size(); ++k)
            if (T[i].data()[k] != 0.0)
                return false;
    return true;
}

// Same elements, whatever the units flags say.
bool sameElements(const MATRIX& A, const MATRIX& B)
{
    for (int k = 0; k < A.size(); ++k)
        if (A.data()[k] != B.data()[k])
            return false;
    return true;
}

// Relative agreement, with an absolute floor for elements that are 0.
void expectClose(double actual, double expected, double relative, const char* what)
{
    EXPECT_NEAR(actual, expected, relative * std::max(std::fabs(expected), 1e-12)) << what;
}

// The thick-lens transfer matrix of one plane for the strength K (1/m^2, > 0 focusing) over L metres,
// in m and rad (numerically mm and mrad).
std::array<double, 4> thickLens(double K, double L)
{
    const double k = std::sqrt(std::fabs(K));
    if (K > 0)
        return {std::cos(k * L), std::sin(k * L) / k, -k * std::sin(k * L), std::cos(k * L)};
    return {std::cosh(k * L), std::sinh(k * L) / k, k * std::sinh(k * L), std::cosh(k * L)};
}

void expectPlane(const OPTICAL_MATRIX& R, int u, const std::array<double, 4>& m, const char* plane)
{
    SCOPED_TRACE(plane);
    expectClose(R(u, u), m[0], 1e-9, "(u|u)");
    expectClose(R(u, u + 1), m[1], 1e-9, "(u|u')");
    expectClose(R(u + 1, u), m[2], 1e-9, "(u'|u)");
    expectClose(R(u + 1, u + 1), m[3], 1e-9, "(u'|u')");
}

// The second-order part of a map f over unit-1 inputs, from rays of size eps: Q(u) = (f(u) + f(-u)) / 2
// cancels every odd order; T(j, k) = (Q(e_j + e_k) - Q(e_j) - Q(e_k)) / eps^2 for j != k.
using RayMap = std::function<std::array<double, 6>(const std::array<double, 6>&)>;
double secondOrderTerm(const RayMap& f, int out, int j, int k, double eps)
{
    const auto Q = [&](std::array<double, 6> u) {
        std::array<double, 6> minus;
        for (int c = 0; c < 6; ++c)
            minus[c] = -u[c];
        return 0.5 * (f(u)[out] + f(minus)[out]);
    };
    std::array<double, 6> ej{}, ek{}, both{};
    ej[j] = eps;
    ek[k] = eps;
    both[j] += eps;
    both[k] += eps;
    if (j == k)
        return Q(ej) / (eps * eps);
    return (Q(both) - Q(ej) - Q(ek)) / (eps * eps);
}

// Rays through a pure sextupole of strength A (1/m^3: x'' = -A (x^2 - y^2), y'' = 2 A x y), L metres,
// by fourth-order Runge-Kutta; rays in cm and mrad.
std::array<double, 6> trackSextupole(double A, double L, const std::array<double, 6>& in)
{
    std::array<double, 4> s = {in[x] * 0.01, in[a] * 1e-3, in[y] * 0.01, in[b] * 1e-3};   // m, rad
    const auto f = [A](const std::array<double, 4>& v) {
        return std::array<double, 4>{v[1], -A * (v[0] * v[0] - v[2] * v[2]), v[3], 2.0 * A * v[0] * v[2]};
    };
    const int steps = 2000;
    const double h = L / steps;
    for (int n = 0; n < steps; ++n) {
        std::array<double, 4> k1 = f(s), t, k2, k3, k4;
        for (int i = 0; i < 4; ++i) t[i] = s[i] + 0.5 * h * k1[i];
        k2 = f(t);
        for (int i = 0; i < 4; ++i) t[i] = s[i] + 0.5 * h * k2[i];
        k3 = f(t);
        for (int i = 0; i < 4; ++i) t[i] = s[i] + h * k3[i];
        k4 = f(t);
        for (int i = 0; i < 4; ++i) s[i] += h / 6.0 * (k1[i] + 2.0 * k2[i] + 2.0 * k3[i] + k4[i]);
    }
    return {s[0] * 100.0, s[1] * 1e3, s[2] * 100.0, s[3] * 1e3, 0.0, 0.0};
}

// B-rho of momentum p for charge q, to the program's rigidity factor.
void expectRigidity(double brho_Tm, double p_MeVc, double q)
{
    const double expected = p_MeVc * kTmPerMeVc / q;
    EXPECT_NEAR(brho_Tm, expected, kRigidityTolerance * expected);
}

// Every element of A within tolerance of B's.
void expectSameMatrix(const MATRIX& A, const MATRIX& B, double tolerance)
{
    for (int i = 0; i < A.GetRows(); ++i)
        for (int j = 0; j < A.GetCols(); ++j)
            EXPECT_NEAR(A(i, j), B(i, j), tolerance) << i << " " << j;
}

double term(const SecondOrderSet& T, int out, int j, int k) { return T[out](std::max(j, k), std::min(j, k)); }

} // namespace

TEST(BLOCK_Drift, NewDriftIsAPlainDriftCalculatedAutomatically)
{
    test::InstalledSession state;
    auto* drift = static_cast<BLOCK_Drift*>(Append(blockkind::kDrift));
    EXPECT_TRUE(drift->IsPlainDrift());
    EXPECT_EQ(drift->GetCalculateAuto(), 1);
    EXPECT_EQ(drift->GetRemotePermission(), 1);
}

TEST(BLOCK_Drift, TwoMetreDrift)
{
    test::InstalledSession state;
    BLOCK_Drift* drift = appendDrift(BLOCK_Drift::kPlainDrift, 0.5);
    drift->SetLength(2.0, false);
    OPTICAL_MATRIX expected;
    expected(x, a) = expected(y, b) = 2.0;
    EXPECT_EQ(drift->OwnMatrix(), expected);
    EXPECT_EQ(drift->GetEffectiveLength(), 2.0);
    // A length set without rebuilding leaves the matrix.
    drift->SetLength(3.0, true);
    EXPECT_EQ(drift->OwnMatrix()(x, a), 2.0);
    drift->TuneToMomentum(0.0);
    EXPECT_EQ(drift->OwnMatrix()(x, a), 3.0);
}

// Ref: Adv. Part. Phys. 1 (1968) 71: thick quadrupole with K = B' / (B rho), B' = B0 / a.
TEST(BLOCK_Drift, QuadrupoleAgreesWithTheThickLens)
{
    test::InstalledSession state;
    BLOCK_Drift* quad = appendDrift(BLOCK_Drift::kMultipole, 0.5);
    struct Row {
        double Bq_kG, Rq_cm, L_m, brho_Tm;
    };
    const Row rows[] = {
        {5.0, 5.0, 0.5, 2.0}, {-8.0, 7.0, 0.3, 4.5}, {0.01, 10.0, 1.0, 1.0}, {12.0, 4.0, 0.8, 1.2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Bq_kG);
        quad->BuildMultipoleMatrix(row.L_m, row.Bq_kG, row.Rq_cm, 0.0, 5.0, row.brho_Tm, false);
        EXPECT_EQ(quad->OwnMatrix().GetUnits(), kUnitsCentimetre);
        quad->ConvertUnits(kUnitsMillimetre);
        const double gradient_Tm = row.Bq_kG * 0.1 / (row.Rq_cm * 0.01);
        const double K = gradient_Tm / row.brho_Tm;
        // A negative field focuses in y.
        expectPlane(quad->OwnMatrix(), x, thickLens(K, row.L_m), "x");
        expectPlane(quad->OwnMatrix(), y, thickLens(-K, row.L_m), "y");
        EXPECT_EQ(quad->OwnMatrix()(l, l), 1.0);
        EXPECT_EQ(quad->OwnMatrix()(x, d), 0.0);
        EXPECT_FALSE(quad->HasSecondOrderMatrix());
    }
}

// Ref: H. Wollnik, Optics of Charged Particles (Academic Press, 1987) ch. 5: K = 2 V / (a^2 E-rho).
TEST(BLOCK_Drift, ElectrostaticQuadrupoleAgreesWithTheThickLens)
{
    test::InstalledSession state;
    BLOCK_Drift* quad = appendDrift(BLOCK_Drift::kElectrostaticQuadrupole, 0.5);
    struct Row {
        double V_kV, R_cm, L_m, erho_V;
    };
    const Row rows[] = {{20.0, 5.0, 0.4, 4.6e8}, {200.0, 3.0, 0.5, 1e8}, {-150.0, 4.0, 0.3, 5e7}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.V_kV);
        quad->BuildQuadrupoleMatrix(row.L_m, row.V_kV, row.R_cm, row.erho_V, true);
        EXPECT_FALSE(quad->HasSecondOrderMatrix());
        quad->ConvertUnits(kUnitsMillimetre);
        const double R_m = row.R_cm * 0.01;
        const double K = 2.0 * row.V_kV * 1000.0 / (R_m * R_m * row.erho_V);
        expectPlane(quad->OwnMatrix(), x, thickLens(K, row.L_m), "x");
        expectPlane(quad->OwnMatrix(), y, thickLens(-K, row.L_m), "y");
    }
    // No voltage: a drift of 0.7 m, 0.07 cm/mrad. No aperture or rigidity: the unit matrix.
    quad->BuildQuadrupoleMatrix(0.7, 0.0, 5.0, 1e8, false);
    EXPECT_DOUBLE_EQ(quad->OwnMatrix()(x, a), 0.07);
    EXPECT_DOUBLE_EQ(quad->OwnMatrix()(y, b), 0.07);
    quad->BuildQuadrupoleMatrix(0.7, 10.0, 0.0, 1e8, false);
    EXPECT_TRUE(sameElements(quad->OwnMatrix(), OPTICAL_MATRIX()));
}

TEST(BLOCK_Drift, DriftLineThroughAQuadrupoleIsSymplectic)
{
    test::InstalledSession state;
    BLOCK_Drift* d1 = appendDrift(BLOCK_Drift::kPlainDrift, 1.2);
    BLOCK_Drift* quad = appendDrift(BLOCK_Drift::kMultipole, 0.4);
    BLOCK_Drift* d2 = appendDrift(BLOCK_Drift::kPlainDrift, 2.5);
    quad->BuildMultipoleMatrix(0.4, 6.0, 5.0, 0.0, 5.0, 1.8, false);
    for (BLOCK_Drift* block : {d1, quad, d2})
        block->UpdateCumulativeMatrix();
    const OPTICAL_MATRIX& C = d2->CumulativeMatrix();
    for (int u : {x, y}) {
        SCOPED_TRACE(u);
        EXPECT_NEAR(C(u, u) * C(u + 1, u + 1) - C(u, u + 1) * C(u + 1, u), 1.0, 1e-12);
    }
    EXPECT_LT(C(x, x), d2->CumulativeMatrix()(y, y));   // focusing in x, defocusing in y
}

TEST(BLOCK_Drift, MultipoleWithoutFieldIsADrift)
{
    test::InstalledSession state;
    BLOCK_Drift* multipole = appendDrift(BLOCK_Drift::kMultipole, 0.6);
    struct Row {
        const char* what;
        double Bq, Bs, brho;
    };
    const Row rows[] = {{"no fields", 0.0, 0.0, 2.0}, {"no rigidity", 5.0, 3.0, 0.0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        multipole->BuildMultipoleMatrix(0.6, row.Bq, 5.0, row.Bs, 5.0, row.brho, true);
        OPTICAL_MATRIX drift;
        drift.SetUnits(kUnitsCentimetre);
        drift(x, a) = drift(y, b) = 0.1 * 0.6;
        EXPECT_EQ(multipole->OwnMatrix(), drift);
        EXPECT_TRUE(allZero(multipole->OwnSecondOrder()));
    }
}

// The chromatic terms are the derivatives of the first-order map with the particle's rigidity
// B-rho (1 + delta): central differences of the first-order builder, per percent.
TEST(BLOCK_Drift, QuadrupoleChromaticTermsAreTheMomentumDerivatives)
{
    test::InstalledSession state;
    BLOCK_Drift* quad = appendDrift(BLOCK_Drift::kMultipole, 0.5);
    const double L = 0.5, Rq = 5.0, brho = 2.0, delta = 1e-5;
    for (const double Bq : {9.0, -6.0}) {
        SCOPED_TRACE(Bq);
        quad->BuildMultipoleMatrix(L, Bq, Rq, 0.0, 5.0, brho * (1.0 + delta), false);
        const OPTICAL_MATRIX plus = quad->OwnMatrix();
        quad->BuildMultipoleMatrix(L, Bq, Rq, 0.0, 5.0, brho * (1.0 - delta), false);
        const OPTICAL_MATRIX minus = quad->OwnMatrix();
        quad->BuildMultipoleMatrix(L, Bq, Rq, 0.0, 5.0, brho, true);
        EXPECT_TRUE(quad->HasSecondOrderMatrix());
        const SecondOrderSet& T = quad->OwnSecondOrder();
        for (int out : {x, a, y, b})
            for (int in : {x, a, y, b}) {
                const double derivative = (plus(out, in) - minus(out, in)) / (2.0 * delta) * 0.01;
                EXPECT_NEAR(term(T, out, in, d), derivative, 1e-8 * std::max(1.0, std::fabs(derivative)))
                    << out << in;
            }
        // Nothing geometric in a pure quadrupole.
        EXPECT_EQ(term(T, x, x, x), 0.0);
        EXPECT_EQ(term(T, x, a, a), 0.0);
    }
}

TEST(BLOCK_Drift, SextupoleTermsAgreeWithRayTracing)
{
    test::InstalledSession state;
    BLOCK_Drift* sext = appendDrift(BLOCK_Drift::kMultipole, 0.5);
    const double L = 0.5, Rs = 5.0, brho = 2.0;
    for (const double Bs : {3.0, -2.0}) {
        SCOPED_TRACE(Bs);
        sext->BuildMultipoleMatrix(L, 0.0, 5.0, Bs, Rs, brho, true);
        const SecondOrderSet& T = sext->OwnSecondOrder();
        // B_y = Bs (x^2 - y^2) / Rs^2 over B-rho, in SI: 1000 Bs[kG] / Rs[cm]^2 / B-rho.
        const double A = 1000.0 * Bs / (Rs * Rs) / brho;
        const RayMap track = [&](const std::array<double, 6>& u) { return trackSextupole(A, L, u); };
        for (int out : {x, a, y, b})
            for (int j : {x, a, y, b})
                for (int k : {x, a, y, b}) {
                    if (k < j)
                        continue;
                    // Rays of 10 um and 1 urad: the fourth-order terms left in the extraction stay
                    // below 1e-7 of the (cm, mrad) coefficients, the smallest of which is 3e-5.
                    const double traced = secondOrderTerm(track, out, j, k, 0.001);
                    EXPECT_NEAR(term(T, out, j, k), traced, 1e-7 + 1e-5 * std::fabs(traced)) << out << j << k;
                }
        // First order: still the drift.
        EXPECT_DOUBLE_EQ(sext->OwnMatrix()(x, a), 0.05);
    }
    // Without the second-order option a sextupole alone is a drift.
    sext->BuildMultipoleMatrix(L, 0.0, 5.0, 3.0, Rs, brho, false);
    EXPECT_FALSE(sext->HasSecondOrderMatrix());
    EXPECT_TRUE(allZero(sext->OwnSecondOrder()));
    EXPECT_DOUBLE_EQ(sext->OwnMatrix()(x, a), 0.05);
    EXPECT_EQ(sext->OwnMatrix()(x, x), 1.0);
}

// Both fields together go through the ideal-magnet map in its straight limit: its quadrupole part must match
// the quadrupole builder, its sextupole part the sextupole builder.
TEST(BLOCK_Drift, CombinedMultipoleMatchesTheSeparateBuilders)
{
    test::InstalledSession state;
    BLOCK_Drift* m = appendDrift(BLOCK_Drift::kMultipole, 0.5);
    const double L = 0.5, R = 5.0, brho = 2.0;

    m->BuildMultipoleMatrix(L, 7.0, R, 0.0, 0.0, brho, true);   // quadrupole with its chromatic terms
    const OPTICAL_MATRIX quadFirst = m->OwnMatrix();
    const SecondOrderSet quadSecond = m->OwnSecondOrder();
    m->BuildMultipoleMatrix(L, 7.0, R, 1e-12, R, brho, true);   // combined, negligible sextupole
    EXPECT_EQ(m->OwnMatrix().GetUnits(), kUnitsCentimetre);
    for (int i : {x, a, y, b})
        for (int j : {x, a, y, b}) {
            expectClose(m->OwnMatrix()(i, j), quadFirst(i, j), 1e-9, "first order");
            expectClose(term(m->OwnSecondOrder(), i, j, d), term(quadSecond, i, j, d), 1e-6, "chromatic");
        }

    m->BuildMultipoleMatrix(L, 0.0, R, 4.0, R, brho, true);   // sextupole alone
    const SecondOrderSet sextSecond = m->OwnSecondOrder();
    m->BuildMultipoleMatrix(L, 1e-6, R, 4.0, R, brho, true);   // combined, negligible quadrupole
    for (int out : {x, a, y, b})
        for (int j : {x, a, y, b})
            for (int k : {x, a, y, b}) {
                if (k >= j) {
                    EXPECT_NEAR(term(m->OwnSecondOrder(), out, j, k), term(sextSecond, out, j, k),
                                1e-4 * std::max(1e-6, std::fabs(term(sextSecond, out, j, k))))
                        << out << j << k;
                }
            }
}

TEST(BLOCK_Drift, DriftBetweenMultipolesGivesUpTheirExcess)
{
    test::InstalledSession state;
    BLOCK_Drift* m1 = appendDrift(BLOCK_Drift::kMultipole, 0.5);
    BLOCK_Drift* drift = appendDrift(BLOCK_Drift::kPlainDrift, 1.0);
    BLOCK_Drift* m2 = appendDrift(BLOCK_Drift::kMultipole, 0.4);
    m2->SetRadius(3.0);
    for (BLOCK_Drift* m : {m1, m2})
        m->SetEffectiveLengthMode(BLOCK_Drift::kCalculatedLength);

    // Leff = L + 0.7 R: 0.535 and 0.421 m; the drift loses half of each excess.
    EXPECT_TRUE(drift->RecalculateMatrix(false));
    EXPECT_NEAR(drift->GetEffectiveLength(), 1.0 - 0.0175 - 0.0105, 1e-12);
    EXPECT_NEAR(drift->OwnMatrix()(x, a), 1.0 - 0.0175 - 0.0105, 1e-12);
    EXPECT_EQ(drift->GetLengthStatus(), 3);
    EXPECT_NEAR(m1->GetEffectiveLength(), 0.535, 1e-12);
    EXPECT_EQ(m1->GetLengthStatus(), 1);

    struct Row {
        const char* what;
        int m1Mode, m2Mode;
        double effective;
        int status;
    };
    const Row rows[] = {
        {"only the previous computes", BLOCK_Drift::kCalculatedLength, BLOCK_Drift::kKeepLength, 0.9825, 2},
        {"only the next computes", BLOCK_Drift::kManualLength, BLOCK_Drift::kCalculatedLength, 0.9895, 1},
        {"neither", BLOCK_Drift::kKeepLength, BLOCK_Drift::kFileLength, 1.0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        m1->SetEffectiveLengthMode(row.m1Mode);
        m2->SetEffectiveLengthMode(row.m2Mode);
        drift->RecalculateMatrix(false);
        EXPECT_NEAR(drift->GetEffectiveLength(), row.effective, 1e-12);
        EXPECT_EQ(drift->GetLengthStatus(), row.status);
    }
    // A disabled neighbour is passed over: the next enabled block is not a drift.
    m2->SetEnabled(false);
    m1->SetEffectiveLengthMode(BLOCK_Drift::kCalculatedLength);
    drift->RecalculateMatrix(false);
    EXPECT_EQ(drift->GetLengthStatus(), 2);
}

TEST(BLOCK_Drift, KeptEffectiveLengthFollowsTheBlockLength)
{
    test::InstalledSession state;
    BLOCK_Drift* m = appendDrift(BLOCK_Drift::kMultipole, 0.5);
    m->SetEffectiveLength(0.3);
    EXPECT_TRUE(m->UpdateEffectiveLength());
    EXPECT_EQ(m->GetEffectiveLength(), 0.5);
    EXPECT_FALSE(m->UpdateEffectiveLength());
    m->SetEffectiveLengthMode(BLOCK_Drift::kManualLength);
    m->SetEffectiveLength(0.55);
    EXPECT_FALSE(m->UpdateEffectiveLength());
    EXPECT_EQ(m->GetEffectiveLength(), 0.55);
}

TEST(BLOCK_Drift, RigidityOfTheSettingFragmentAtTheDrift)
{
    test::InstalledSession state;
    useReferenceMomentum(4000.0);
    BLOCK_Drift* drift = appendDrift(BLOCK_Drift::kMultipole, 0.5);
    // No rigidity block in front: the fragment's first charge state, 48Ca20+.
    expectRigidity(drift->GetRigidity(), 4000.0, 20.0);
    EXPECT_EQ(drift->GetChargeState(), 0);

    // Behind a rigidity block set for Z - Q = 2, at its momentum.
    TunedBlock dipole(3000.0);
    dipole.SetChargeState(2);
    dipole.MoveAfter(CurrentBeamLine().StripperAsBlock());
    expectRigidity(drift->GetRigidity(), 3000.0, 18.0);
    EXPECT_EQ(drift->GetChargeState(), 2);

    // Without a setting fragment there is nothing to compute.
    Global().lineSetup.settingFragment.reset();
    EXPECT_EQ(drift->GetRigidity(), 0.0);
    EXPECT_EQ(drift->ElectricRigidity(), 0.0);
}

// "CalculateAuto" 1: when the line's rigidity changes, the fields scale with it and the matrix stays valid;
// rebuilding for the new fields and rigidity gives the same matrix.
TEST(BLOCK_Drift, FieldsFollowTheRigidity)
{
    test::InstalledSession state;
    useReferenceMomentum(3000.0);
    BLOCK_Drift* m = appendDrift(BLOCK_Drift::kMultipole, 0.5);
    m->SetMagneticField(4.0);
    m->SetSextupoleField(2.0);
    m->SetIncludeSecondOrder(true);
    m->RebuildMultipole();
    const OPTICAL_MATRIX before = m->OwnMatrix();
    const SecondOrderSet secondBefore = m->OwnSecondOrder();
    expectRigidity(m->GetCorrespondBrho(), 3000.0, 20.0);

    g_momentum_MeVc = 6000.0;
    EXPECT_FALSE(m->RecalculateMatrix(false));
    EXPECT_NEAR(m->GetMagneticField(), 8.0, 1e-12);
    EXPECT_NEAR(m->GetSextupoleField(), 4.0, 1e-12);
    expectRigidity(m->GetCorrespondBrho(), 6000.0, 20.0);
    EXPECT_EQ(m->OwnMatrix(), before);

    m->RebuildMultipole();
    expectSameMatrix(m->OwnMatrix(), before, 1e-12);
    for (int i = 0; i < kOpticCoordinates; ++i)
        expectSameMatrix(m->OwnSecondOrder()[i], secondBefore[i], 1e-12);
}

TEST(BLOCK_Drift, VoltageFollowsTheElectricRigidity)
{
    ScopedSession state;
    state.state().nuclear.massNumberMasses = true;   // the rigidity of A u
    useReferenceMomentum(3000.0);
    BLOCK_Drift* q = appendDrift(BLOCK_Drift::kElectrostaticQuadrupole, 0.4);
    q->SetVoltage(50.0);
    q->RebuildElectrostaticQuadrupole();
    // E-rho = p v / q; v from the rest energy of 48 u (the ion's own mass differs by 0.1 %).
    const double erho = q->GetCorrespondErho();
    const double beta = 3000.0 / std::hypot(3000.0, 48.0 * 931.494061);
    EXPECT_NEAR(erho, 3000e6 * beta / 20.0, 2e-3 * erho);
    const OPTICAL_MATRIX before = q->OwnMatrix();
    EXPECT_LT(before(x, x), 1.0);

    g_momentum_MeVc = 4500.0;
    EXPECT_FALSE(q->RecalculateMatrix(false));
    const double ratio = q->GetCorrespondErho() / erho;
    EXPECT_GT(ratio, 1.5);   // p v grows faster than p
    EXPECT_NEAR(q->GetVoltage(), 50.0 * ratio, 1e-9);
    EXPECT_EQ(q->OwnMatrix(), before);
    q->RebuildElectrostaticQuadrupole();
    expectSameMatrix(q->OwnMatrix(), before, 1e-12);
}

TEST(BLOCK_Drift, WhoRebuildsOnRequest)
{
    test::InstalledSession state;
    useReferenceMomentum(3000.0);
    BLOCK_Drift* m = appendDrift(BLOCK_Drift::kMultipole, 0.5);
    m->SetMagneticField(4.0);
    struct Row {
        const char* what;
        int calculateAuto, permission;
        bool remote, linked, rebuilt;
        double field;   // after doubling the momentum
    };
    const Row rows[] = {
        {"keep the field", 2, 0, false, false, true, 4.0},
        {"permitted remote request", 1, 1, true, false, true, 4.0},
        {"remote request without permission", 1, 0, true, false, false, 8.0},
        {"neither", 0, 1, false, false, false, 4.0},
        {"linked map", 2, 1, true, true, false, 4.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        g_momentum_MeVc = 3000.0;
        m->SetMagneticField(4.0);
        m->SetCalculateAuto(2);
        m->ClearLinkedMap();
        m->RecalculateMatrix(false);
        const OPTICAL_MATRIX built = m->OwnMatrix();
        m->SetCalculateAuto(row.calculateAuto);
        m->SetRemotePermission(row.permission);
        if (row.linked)
            m->SetLinkedMapName("outside.map");
        g_momentum_MeVc = 6000.0;
        EXPECT_EQ(m->RecalculateMatrix(row.remote), row.rebuilt);
        EXPECT_NEAR(m->GetMagneticField(), row.field, 1e-12);
        EXPECT_EQ(m->OwnMatrix() == built, !row.rebuilt);
    }
    // A linked drift keeps its matrix too.
    BLOCK_Drift* drift = appendDrift(BLOCK_Drift::kPlainDrift, 1.0);
    drift->SetLinkedMapName("outside.map");
    drift->SetLength(2.0, false);
    EXPECT_EQ(drift->OwnMatrix()(x, a), 1.0);
}

TEST(BLOCK_Drift, BeamLineSectionKeepsItsGivenMatrix)
{
    test::InstalledSession state;
    BLOCK_Drift* section = appendDrift(BLOCK_Drift::kBeamLine, 3.0);
    EXPECT_FALSE(section->IsElement());
    EXPECT_EQ(section->ModeLetter(), 's');
    EXPECT_TRUE(section->IsLengthEditable());
    section->OwnMatrix()(x, d) = 25.0;
    EXPECT_FALSE(section->RecalculateMatrix(true));
    EXPECT_EQ(section->OwnMatrix()(x, d), 25.0);
    EXPECT_FALSE(section->UpdateEffectiveLength());
    EXPECT_EQ(section->GetEffectiveLength(), 3.0);
    // The matrix mode follows the kind only.
    section->SetMatrixMode(1);
    EXPECT_FALSE(section->IsElement());
    section->SetKind(BLOCK_Drift::kMultipole);
    EXPECT_TRUE(section->IsElement());
    EXPECT_FALSE(section->IsLengthEditable());
}

TEST(BLOCK_Drift, MultipoleContent)
{
    test::InstalledSession state;
    BLOCK_Drift* m = appendDrift(BLOCK_Drift::kMultipole, 0.5);
    struct Row {
        double L, Bq, Rq, Bs, Rs;
        int content;
    };
    const Row rows[] = {
        {0.5, 3.0, 5.0, 0.0, 5.0, BLOCK_Drift::kQuadrupole},
        {0.5, 0.0, 5.0, -1.0, 5.0, BLOCK_Drift::kSextupole},
        {0.5, 3.0, 5.0, 1.0, 5.0, BLOCK_Drift::kBoth},
        {0.0, 3.0, 5.0, 1.0, 5.0, BLOCK_Drift::kNoField},
        {0.5, 3.0, 0.0, 1.0, 0.0, BLOCK_Drift::kNoField},
    };
    for (const Row& row : rows)
        EXPECT_EQ(m->ContentOf(row.L, row.Bq, row.Rq, row.Bs, row.Rs), row.content)
            << row.L << " " << row.Bq << " " << row.Bs;

    m->SetSextupoleField(2.0);
    m->SetSextupoleRadius(7.0);
    m->UpdateEffectiveLength();
    EXPECT_EQ(m->MultipoleContent(), BLOCK_Drift::kSextupole);
    EXPECT_EQ(m->ApertureRadius(), 7.0);
    m->SetMagneticField(1.0);
    EXPECT_EQ(m->ApertureRadius(), 5.0);

    BLOCK_Drift* drift = appendDrift(BLOCK_Drift::kPlainDrift, 1.0);
    EXPECT_EQ(drift->MultipoleContent(), BLOCK_Drift::kNotMultipole);
    EXPECT_EQ(drift->ApertureRadius(), 0.0);
    drift->SetSetupDisplay(7);
    EXPECT_EQ(drift->GetSetupDisplay(), 3);
    drift->SetSetupDisplay(-2);
    EXPECT_EQ(drift->GetSetupDisplay(), 0);
}
