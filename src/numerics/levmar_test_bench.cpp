/*
 * Runs the levmar least-squares fitter on a fixed set of test problems and writes a readable
 * report of each fit. GetLevmarBenchProblem turns a problem number into model function, Jacobian,
 * start, target values and bounds; LevmarTestBench picks a levmar variant from the Jacobian and
 * box switches, fits and prints; RunLevmarTestBenchSet does this for the four switch combinations,
 * one log file each. The model functions share levmar's callback form: p holds m parameters, x
 * receives n model values, and jac receives n rows of m derivatives. Each analytic Jacobian must
 * be changed together with its function.
 */
#include "numerics/levmar_test_bench.h"

#include "base/number_text.h"
#include "platform/AtomicFile.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>
#include <new>
#include <numbers>

namespace zefo {

namespace {

constexpr double kMax = DBL_MAX;   // "no bound"

// Rosenbrock's function as a residual: every measurement is (1 - p0)^2 + 105 (p1 - p0^2)^2.
void rosenbrock(double* p, double* x, int, int n, void*)
{
    // At the start (-1.2, 1) this is 4.84 + 105 * 0.1936 = 25.168; it falls to 0 at (1, 1).
    const double value = (1.0 - p[0]) * (1.0 - p[0]) + 105.0 * (p[1] - p[0] * p[0]) * (p[1] - p[0] * p[0]);
    // Equal measurements make all Jacobian rows equal too, so J^T J has rank one and the fitter
    // depends on its damping term to solve for a step.
    for (int i = 0; i < n; ++i)
        x[i] = value;
}
void rosenbrockJacobian(double* p, double* jac, int m, int n, void*)
{
    // Both terms depend on p0: -2 (1 - p0) from the first and 210 (p1 - p0^2) * (-2 p0) from the
    // second.
    const double d0 = -2.0 + 2.0 * p[0] - 420.0 * p[0] * (p[1] - p[0] * p[0]);
    const double d1 = 210.0 * (p[1] - p[0] * p[0]);
    for (int i = 0; i < n; ++i) {
        // Row-major layout: the derivative of x[i] by p[j] sits at i * m + j.
        jac[i * m] = d0;
        jac[i * m + 1] = d1;
    }
}

// Rosenbrock's terms with a constant third residual: a minimum with non-zero residual.
void modifiedRosenbrock(double* p, double* x, int, int n, void*)
{
    // Writes whole triples only, so n has to be a multiple of 3; problem 1 uses n = 3.
    for (int i = 0; i + 2 < n; i += 3) {
        x[i] = 10.0 * (p[1] - p[0] * p[0]);
        x[i + 1] = 1.0 - p[0];
        // Keeps the sum of squares at 10000 or more per triple, even at (1, 1), so the fit cannot
        // end on a small residual.
        x[i + 2] = 100.0;
    }
}
void modifiedRosenbrockJacobian(double* p, double* jac, int, int n, void*)
{
    // row counts single entries, not rows: two per residual, which fixes m at 2.
    for (int i = 0, row = 0; i + 2 < n; i += 3) {
        jac[row++] = -20.0 * p[0];
        jac[row++] = 10.0;
        jac[row++] = -1.0;
        // The constant residual has no derivative, but its two entries must still be written to
        // keep the later rows in place.
        jac[row++] = 0.0;
        jac[row++] = 0.0;
        jac[row++] = 0.0;
    }
}

// Powell's badly scaled function: the Jacobian is singular at the minimum (0, 0).
void powell(double* p, double* x, int, int n, void*)
{
    // Residuals come in pairs, so n has to be even.
    for (int i = 0; i + 1 < n; i += 2) {
        x[i] = p[0];
        x[i + 1] = 10.0 * p[0] / (p[0] + 0.1) + 2.0 * p[1] * p[1];
    }
}
void powellJacobian(double* p, double* jac, int, int n, void*)
{
    for (int i = 0, row = 0; i + 1 < n; i += 2) {
        jac[row++] = 1.0;
        jac[row++] = 0.0;
        // Quotient rule: 10 ((p0 + 0.1) - p0) / (p0 + 0.1)^2, whose numerator is 10 * 0.1 = 1.
        jac[row++] = 1.0 / ((p[0] + 0.1) * (p[0] + 0.1));
        // Vanishes with p1, which leaves the second column all zero at the minimum; that is where
        // the singularity comes from.
        jac[row++] = 4.0 * p[1];
    }
}

// Wood's function as six residuals.
void wood(double* p, double* x, int, int, void*)
{
    // The fitter squares the residuals, so the weights 100, 90, 10 and 0.1 of the summed form
    // appear here as their square roots. All six terms are zero at (1, 1, 1, 1).
    x[0] = 10.0 * (p[1] - p[0] * p[0]);
    x[1] = 1.0 - p[0];
    x[2] = std::sqrt(90.0) * (p[3] - p[2] * p[2]);
    x[3] = 1.0 - p[2];
    x[4] = std::sqrt(10.0) * (p[1] + p[3] - 2.0);
    x[5] = (p[1] - p[3]) / std::sqrt(10.0);
}

// Meyer's thermistor problem, rescaled so that all parameters are of order 1.
void meyer(double* p, double* x, int, int n, void*)
{
    for (int i = 0; i < n; ++i) {
        // The 16 samples run from 0.45 to 1.20; meyerJacobian has to use the same grid.
        const double ui = 0.45 + 0.05 * i;
        // With the start (8.85, 4, 2.5) the first sample is 8.85 * exp(40 / 2.95 - 13), about
        // 15.5, against a measured 34.78.
        x[i] = p[0] * std::exp(10.0 * p[1] / (ui + p[2]) - 13.0);
    }
}
void meyerJacobian(double* p, double* jac, int m, int n, void*)
{
    for (int i = 0; i < n; ++i) {
        const double ui = 0.45 + 0.05 * i;
        const double tmp = std::exp(10.0 * p[1] / (ui + p[2]) - 13.0);
        jac[i * m] = tmp;
        jac[i * m + 1] = 10.0 * p[0] * tmp / (ui + p[2]);
        // The inner derivative of 1 / (ui + p2) brings the minus sign and the squared denominator.
        jac[i * m + 2] = -10.0 * p[0] * p[1] * tmp / ((ui + p[2]) * (ui + p[2]));
    }
}

// Osborne's sum of two exponentials.
void osborne(double* p, double* x, int, int n, void*)
{
    for (int i = 0; i < n; ++i) {
        // The 33 samples run from 0 to 320 in steps of 10. At t = 0 the start values give 0.5 +
        // 1.5 - 1 = 1, against a measured 0.844.
        const double t = 10.0 * i;
        x[i] = p[0] + p[1] * std::exp(-p[3] * t) + p[2] * std::exp(-p[4] * t);
    }
}
void osborneJacobian(double* p, double* jac, int m, int n, void*)
{
    for (int i = 0; i < n; ++i) {
        const double t = 10.0 * i;
        const double e1 = std::exp(-p[3] * t), e2 = std::exp(-p[4] * t);
        double* row = jac + i * m;
        row[0] = 1.0;
        row[1] = e1;
        row[2] = e2;
        // Differentiating by a decay rate brings down -t, so both rate entries are zero in the
        // first row and the first measurement says nothing about the rates.
        row[3] = -p[1] * t * e1;
        row[4] = -p[2] * t * e2;
    }
}

// The helical valley of Fletcher and Powell.
void helicalValley(double* p, double* x, int, int, void*)
{
    // theta is the polar angle of (p0, p1) in turns. atan covers only the right half plane, so p0
    // < 0 adds half a turn, and p0 = 0 is set to a quarter turn to avoid the division. The start
    // (-1, 0, 0) gives theta = 0.5 and the residuals -50, 0, 0.
    const double twoPi = 2.0 * std::numbers::pi;
    double theta;
    if (p[0] < 0.0)
        theta = std::atan(p[1] / p[0]) / twoPi + 0.5;
    else if (p[0] > 0.0)
        theta = std::atan(p[1] / p[0]) / twoPi;
    else
        theta = p[1] >= 0.0 ? 0.25 : -0.25;
    x[0] = 10.0 * (p[2] - 10.0 * theta);
    x[1] = 10.0 * (std::sqrt(p[0] * p[0] + p[1] * p[1]) - 1.0);
    x[2] = p[2];
}
void helicalValleyJacobian(double* p, double* jac, int, int, void*)
{
    const double twoPi = 2.0 * std::numbers::pi;
    const double r2 = p[0] * p[0] + p[1] * p[1];
    const double r = std::sqrt(r2);
    // One formula serves both half planes because the added half turn is a constant. It needs r2 >
    // 0, that is, p0 and p1 not both zero.
    jac[0] = 100.0 * p[1] / (twoPi * r2);
    jac[1] = -100.0 * p[0] / (twoPi * r2);
    jac[2] = 10.0;
    jac[3] = 10.0 * p[0] / r;
    jac[4] = 10.0 * p[1] / r;
    jac[5] = 0.0;
    jac[6] = 0.0;
    jac[7] = 0.0;
    jac[8] = 1.0;
}

// Boggs and Tolle's problem 3 (also Hock-Schittkowski 51) without its linear constraints.
void boggsTolle3(double* p, double* x, int, int n, void*)
{
    // The four differences are zero together at (1, 1, 1, 1, 1). The start of five 2s gives a = 0,
    // b = 2, c = d = 1 and so the value 6.
    const double a = p[0] - p[1], b = p[1] + p[2] - 2.0, c = p[3] - 1.0, d = p[4] - 1.0;
    for (int i = 0; i < n; ++i)
        x[i] = a * a + b * b + c * c + d * d;
}
void boggsTolle3Jacobian(double* p, double* jac, int m, int n, void*)
{
    const double a = p[0] - p[1], b = p[1] + p[2] - 2.0, c = p[3] - 1.0, d = p[4] - 1.0;
    for (int i = 0; i < n; ++i) {
        double* row = jac + i * m;
        row[0] = 2.0 * a;
        // p1 enters a with a minus sign and b with a plus sign, hence the two parts.
        row[1] = -2.0 * a + 2.0 * b;
        row[2] = 2.0 * b;
        row[3] = 2.0 * c;
        row[4] = 2.0 * d;
    }
}

// Hock-Schittkowski problem 28 without its linear constraint.
void hs28(double* p, double* x, int, int n, void*)
{
    // Without the constraint the minimum is a whole line: every (t, -t, t) gives 0, so the
    // solution reached depends on the start. The start (-4, 1, 1) gives 9 + 4 = 13.
    const double a = p[0] + p[1], b = p[1] + p[2];
    for (int i = 0; i < n; ++i)
        x[i] = a * a + b * b;
}
void hs28Jacobian(double* p, double* jac, int m, int n, void*)
{
    const double a = p[0] + p[1], b = p[1] + p[2];
    for (int i = 0; i < n; ++i) {
        double* row = jac + i * m;
        row[0] = 2.0 * a;
        row[1] = 2.0 * a + 2.0 * b;
        row[2] = 2.0 * b;
    }
}

// Hock-Schittkowski problem 48 without its linear constraints.
void hs48(double* p, double* x, int, int n, void*)
{
    // Zero wherever p0 = 1, p1 = p2 and p3 = p4, so again the solution is not unique. The start
    // (3, 5, -3, 2, -2) gives 4 + 64 + 16 = 84.
    const double a = p[0] - 1.0, b = p[1] - p[2], c = p[3] - p[4];
    for (int i = 0; i < n; ++i)
        x[i] = a * a + b * b + c * c;
}
void hs48Jacobian(double* p, double* jac, int m, int n, void*)
{
    const double a = p[0] - 1.0, b = p[1] - p[2], c = p[3] - p[4];
    for (int i = 0; i < n; ++i) {
        double* row = jac + i * m;
        row[0] = 2.0 * a;
        row[1] = 2.0 * b;
        row[2] = -2.0 * b;
        row[3] = 2.0 * c;
        row[4] = -2.0 * c;
    }
}

// Hock-Schittkowski problem 1: Rosenbrock's two terms.
void hs01(double* p, double* x, int, int, void*)
{
    // The start (-2, 1) gives the residuals -30 and 3; both vanish at (1, 1).
    x[0] = 10.0 * (p[1] - p[0] * p[0]);
    x[1] = 1.0 - p[0];
}
void hs01Jacobian(double* p, double* jac, int, int, void*)
{
    jac[0] = -20.0 * p[0];
    jac[1] = 10.0;
    jac[2] = -1.0;
    jac[3] = 0.0;
}

// Hock-Schittkowski problem 21, modified: a linear model whose minimum lies on a bound.
void hs21(double* p, double* x, int, int, void*)
{
    // Without bounds the minimum is (0, 0). The lower bound of 2 on p0 moves it to (2, 0), where
    // the residuals are 0.2 and 0.
    x[0] = p[0] / 10.0;
    x[1] = p[1];
}
void hs21Jacobian(double*, double* jac, int, int, void*)
{
    jac[0] = 0.1;
    jac[1] = 0.0;
    jac[2] = 0.0;
    jac[3] = 1.0;
}

// The hatfldb and hatfldc problems: chains of square roots.
void hatfldb(double* p, double* x, int, int, void*)
{
    x[0] = p[0] - 1.0;
    // Each residual ties a parameter to the root of the next, so p0 = 1 pulls the whole chain to
    // 1. The roots need p[1] .. p[3] not negative, which the lower bound 0 expresses.
    for (int i = 1; i < 4; ++i)
        x[i] = p[i - 1] - std::sqrt(p[i]);
}
void hatfldbJacobian(double* p, double* jac, int m, int, void*)
{
    // Only the diagonal and the entry to its left are set below, so the rest of the 4 x 4 matrix
    // must be cleared first.
    std::fill(jac, jac + 16, 0.0);
    jac[0] = 1.0;
    for (int i = 1; i < 4; ++i) {
        jac[i * m + i - 1] = 1.0;
        // Grows without limit as p[i] approaches 0, so it needs p[i] > 0.
        jac[i * m + i] = -0.5 / std::sqrt(p[i]);
    }
}
void hatfldc(double* p, double* x, int, int, void*)
{
    x[0] = p[0] - 1.0;
    for (int i = 1; i < 3; ++i)
        x[i] = p[i - 1] - std::sqrt(p[i]);
    // The chain ends at p[2]; p[3] is fixed by this residual alone.
    x[3] = p[3] - 1.0;
}
void hatfldcJacobian(double* p, double* jac, int m, int, void*)
{
    std::fill(jac, jac + 16, 0.0);
    jac[0] = 1.0;
    for (int i = 1; i < 3; ++i) {
        jac[i * m + i - 1] = 1.0;
        jac[i * m + i] = -0.5 / std::sqrt(p[i]);
    }
    jac[3 * m + 3] = 1.0;
}

// Equilibrium of the combustion of propane in air (five element balances).
constexpr double R = 10.0, R5 = 0.193, R6 = 4.10622e-4, R7 = 5.45177e-4, R8 = 4.4975e-7, R9 = 3.40735e-5,
                 R10 = 9.615e-7;
void combustion(double* p, double* x, int, int, void*)
{
    // Each residual is one balance moved to one side, zero at equilibrium. p4 enters the first
    // four only, linearly.
    x[0] = p[0] * p[1] + p[0] - 3.0 * p[4];
    x[1] = 2.0 * p[0] * p[1] + p[0] + 3.0 * R10 * p[1] * p[1] + p[1] * p[2] * p[2] + R7 * p[1] * p[2]
           + R9 * p[1] * p[3] + R8 * p[1] - R * p[4];
    x[2] = 2.0 * p[1] * p[2] * p[2] + R7 * p[1] * p[2] + 2.0 * R5 * p[2] * p[2] + R6 * p[2] - 8.0 * p[4];
    x[3] = R9 * p[1] * p[3] + 2.0 * p[3] * p[3] - 4.0 * R * p[4];
    x[4] = p[0] * p[1] + p[0] + R10 * p[1] * p[1] + p[1] * p[2] * p[2] + R7 * p[1] * p[2] + R9 * p[1] * p[3]
           + R8 * p[1] + R5 * p[2] * p[2] + R6 * p[2] + p[3] * p[3] - 1.0;
}
void combustionJacobian(double* p, double* jac, int, int, void*)
{
    double* row = jac;
    // Each block of five holds the derivatives of one residual by p[0] .. p[4]; row then moves on
    // by m = 5 entries.
    row[0] = p[1] + 1.0;
    row[1] = p[0];
    row[2] = 0.0;
    row[3] = 0.0;
    row[4] = -3.0;
    row += 5;
    row[0] = 2.0 * p[1] + 1.0;
    row[1] = 2.0 * p[0] + 6.0 * R10 * p[1] + p[2] * p[2] + R7 * p[2] + R9 * p[3] + R8;
    row[2] = 2.0 * p[1] * p[2] + R7 * p[1];
    row[3] = R9 * p[1];
    row[4] = -R;
    row += 5;
    row[0] = 0.0;
    row[1] = 2.0 * p[2] * p[2] + R7 * p[2];
    row[2] = 4.0 * p[1] * p[2] + R7 * p[1] + 4.0 * R5 * p[2] + R6;
    row[3] = 0.0;
    row[4] = -8.0;
    row += 5;
    row[0] = 0.0;
    row[1] = R9 * p[3];
    row[2] = 0.0;
    row[3] = R9 * p[1] + 4.0 * p[3];
    row[4] = -4.0 * R;
    row += 5;
    row[0] = p[1] + 1.0;
    row[1] = p[0] + 2.0 * R10 * p[1] + p[2] * p[2] + R7 * p[2] + R9 * p[3] + R8;
    row[2] = 2.0 * p[1] * p[2] + R7 * p[1] + 2.0 * R5 * p[2] + R6;
    row[3] = R9 * p[1] + 2.0 * p[3];
    // p4 does not occur in the last residual.
    row[4] = 0.0;
}

// Indexed by problem number, so the order must match the cases in GetLevmarBenchProblem. A larger
// count without a new name would leave a null pointer at the end.
const char* const kProblemNames[kLevmarBenchProblemCount] = {
    "Rosenbrock function",
    "modified Rosenbrock problem",
    "Powell's function",
    "Wood's function",
    "Meyer's (reformulated) problem",
    "Osborne's problem",
    "helical valley function",
    "Boggs & Tolle's problem #3",
    "Hock - Schittkowski problem #28",
    "Hock - Schittkowski problem #48",
    "Hock - Schittkowski problem #51",
    "Hock - Schittkowski problem #01",
    "Hock - Schittkowski modified problem #21",
    "hatfldb problem",
    "hatfldc problem",
    "equilibrium combustion problem",
};

// Meyer's measurements (divided by 1000 for the rescaled model).
const double kMeyerData[16] = {34.78, 28.61, 23.65, 19.63, 16.37, 13.72, 11.54, 9.744,
                               8.261, 7.03,  6.005, 5.147, 4.427, 3.82,  3.307, 2.872};
// Osborne's 33 measurements.
const double kOsborneData[33] = {0.844, 0.908, 0.932, 0.936, 0.925, 0.908, 0.881, 0.85,  0.818, 0.784, 0.751,
                                 0.718, 0.685, 0.658, 0.628, 0.603, 0.58,  0.558, 0.538, 0.522, 0.506, 0.49,
                                 0.478, 0.467, 0.457, 0.448, 0.438, 0.431, 0.424, 0.42,  0.414, 0.411, 0.406};

// Parentheses select the constructor that takes a count and a value; braces would ask for a list
// of two elements.
std::vector<double> same(int count, double value) { return std::vector<double>(count, value); }

} // namespace

LevmarBenchProblem GetLevmarBenchProblem(int problem)
{
    // An unknown number falls back to problem 0, and b.number records the one really used.
    if (problem < 0 || problem >= kLevmarBenchProblemCount)
        problem = 0;
    LevmarBenchProblem b;
    b.number = problem;
    b.name = kProblemNames[problem];
    // Fills in zero targets and the same bounds for every parameter. Cases that differ overwrite
    // single entries afterwards, so set() has to come first.
    auto set = [&b](int m, int n, LevmarFunc func, LevmarJacobian jacf, std::vector<double> start, double lo,
                    double hi) {
        b.m = m;
        b.n = n;
        b.func = func;
        b.jacf = jacf;
        b.start = std::move(start);
        b.target = same(n, 0.0);
        b.lb = same(m, lo);
        b.ub = same(m, hi);
    };
    switch (problem) {
    case 0: set(2, 2, rosenbrock, rosenbrockJacobian, {-1.2, 1.0}, -100.0, 100.0); break;
    case 1: set(2, 3, modifiedRosenbrock, modifiedRosenbrockJacobian, {-1.2, 1.0}, -2.0, 2.0); break;
    // The start value 3 for p0 lies above the upper bound 2.
    case 2: set(2, 2, powell, powellJacobian, {3.0, 1.0}, -10.0, 2.0); break;
    // The upper bound 0.9 shuts out the free minimum at (1, 1, 1, 1), so bounded and free fits end
    // at different points.
    case 3: set(4, 6, wood, nullptr, {-3.0, -1.0, -3.0, -1.0}, -2.0, 0.9); break;
    case 4:
        set(3, 16, meyer, meyerJacobian, {8.85, 4.0, 2.5}, 1.0, 9.0);
        b.target.assign(std::begin(kMeyerData), std::end(kMeyerData));
        break;
    case 5:
        set(5, 33, osborne, osborneJacobian, {0.5, 1.5, -1.0, 0.01, 0.02}, -20.0, 20.0);
        b.target.assign(std::begin(kOsborneData), std::end(kOsborneData));
        break;
    case 6: set(3, 3, helicalValley, helicalValleyJacobian, {-1.0, 0.0, 0.0}, -1.0, 2.0); break;
    case 7: set(5, 5, boggsTolle3, boggsTolle3Jacobian, same(5, 2.0), -1.0, 3.0); break;
    case 8: set(3, 3, hs28, hs28Jacobian, {-4.0, 1.0, 1.0}, -10.0, 30.0); break;
    case 9: set(5, 5, hs48, hs48Jacobian, {3.0, 5.0, -3.0, 2.0, -2.0}, -1.0, 3.0); break;
    // Same function as case 7 from another start: a = 2, b = 0.5, c = -2, d = -0.5 give 8.5.
    case 10: set(5, 5, boggsTolle3, boggsTolle3Jacobian, {2.5, 0.5, 2.0, -1.0, 0.5}, -1.0, 3.0); break;
    case 11:
        set(2, 2, hs01, hs01Jacobian, {-2.0, 1.0}, -kMax, kMax);
        // The only finite bound of this problem; the minimum (1, 1) lies inside it.
        b.lb[1] = -1.5;
        break;
    case 12:
        set(2, 2, hs21, hs21Jacobian, {-1.0, -1.0}, -50.0, 50.0);
        b.lb[0] = 2.0;
        break;
    case 13:
        set(4, 4, hatfldb, hatfldbJacobian, same(4, 0.1), 0.0, kMax);
        // Cuts off the free minimum, where all four parameters are 1.
        b.ub[1] = 0.8;
        break;
    case 14: set(4, 4, hatfldc, hatfldcJacobian, same(4, 0.9), 0.0, 10.0); break;
    // Only 15 can arrive here while the problem count is 16, since the range check ran first. The
    // start lies on the lower bound.
    default: set(5, 5, combustion, combustionJacobian, same(5, 0.0001), 0.0001, 100.0); break;
    }
    return b;
}

int LevmarTestBench(std::FILE* file, int problem, int jacobian, int box, int itmax, const double* opts)
{
    LevmarBenchProblem b = GetLevmarBenchProblem(problem);
    // From here on problem is the number really used, so the special cases and the report agree
    // with the data.
    problem = b.number;
    const int m = b.m, n = b.n;
    // p carries the start into the fit and the solution out of it.
    std::vector<double> p = b.start;
    std::vector<double> lb = b.lb, ub = b.ub;
    double info[LM_INFO_SZ] = {};

    // One buffer: the work space of the largest variant, then the m x m covariance.
    const std::size_t workSize = LM_DIF_WORKSZ(m, n);
    // nothrow turns a failed allocation into the null tested below. The closing () zeroes the
    // buffer, so the covariance prints as zeros if a fit ends without writing it.
    std::unique_ptr<double[]> work(new (std::nothrow) double[workSize + static_cast<std::size_t>(m) * m]());
    if (!work) {
        std::fputs("memory allocation request failed in main()\n", stderr);
        return LM_ERROR;
    }
    double* covar = work.get() + workSize;
    double* w = work.get();
    double* x = b.target.data();

    int ret;
    if (problem == 3) {
        // No analytic Jacobian: always finite differences.
        jacobian = 0;
        // Problem 3 has no Jacobian function (jacf is null), and clearing the switch first makes
        // the report say so.
        ret = box ? dlevmar_bc_dif(b.func, p.data(), x, m, n, lb.data(), ub.data(), nullptr, itmax, opts, info,
                                   w, covar, nullptr)
                  : dlevmar_dif(b.func, p.data(), x, m, n, itmax, opts, info, w, covar, nullptr);
    } else if (problem == 11) {
        // Always the analytic Jacobian; the Jacobian switch picks the unconstrained fit.
        if (jacobian) {
            // box has no part in choosing the fit for this problem; it only decides whether the
            // report lists bounds.
            ret = dlevmar_der(b.func, b.jacf, p.data(), x, m, n, itmax, opts, info, w, covar, nullptr);
            // That fit had no bounds: the report says so.
            lb.assign(m, -kMax);
            ub.assign(m, kMax);
        } else {
            ret = dlevmar_bc_der(b.func, b.jacf, p.data(), x, m, n, lb.data(), ub.data(), nullptr, itmax, opts,
                                 info, w, covar, nullptr);
        }
    } else if (box) {
        ret = jacobian ? dlevmar_bc_der(b.func, b.jacf, p.data(), x, m, n, lb.data(), ub.data(), nullptr, itmax,
                                        opts, info, w, covar, nullptr)
                       : dlevmar_bc_dif(b.func, p.data(), x, m, n, lb.data(), ub.data(), nullptr, itmax, opts,
                                        info, w, covar, nullptr);
    } else {
        ret = jacobian ? dlevmar_der(b.func, b.jacf, p.data(), x, m, n, itmax, opts, info, w, covar, nullptr)
                       : dlevmar_dif(b.func, p.data(), x, m, n, itmax, opts, info, w, covar, nullptr);
    }

    // Runs after the fit, so the Jacobian is checked at the solution rather than at the start. In
    // levmar's scale an err near 1 means a gradient that agrees with the function, near 0 one that
    // does not.
    if (problem == 4 && jacobian) {
        std::vector<double> err(n, 0.0);
        std::fputs("---- gradient start \n", file);
        dlevmar_chkjac(b.func, b.jacf, p.data(), m, n, nullptr, err.data());
        for (int i = 0; i < n; ++i)
            std::fprintf(file, "gradient %d, err %g\n", i, err[i]);
        std::fputs("---- gradient stop \n\n", file);
    }

    std::fprintf(file, "Jacob: %s,  Box: %s\n", jacobian ? "Yes" : "No", box ? "Yes" : "No");
    if (box) {
        std::fputs("Low Bounds:", file);
        for (int j = 0; j < m; ++j)
            std::fprintf(file, "%+g  ", lb[j]);
        std::fputs("\nUpp Bounds:", file);
        for (int j = 0; j < m; ++j)
            std::fprintf(file, "%+g  ", ub[j]);
        std::fputs("\n", file);
    }
    std::fputs("\n-----------------------------------\n", file);
    std::fprintf(file, "==>  Results for %s(%d):\n", b.name, problem);
    // info[5] is the iteration count and info[6] the stop reason. levmar returns all info values
    // as doubles, hence %g.
    std::fprintf(file, "Levenberg-Marquardt returned %d in %g iter, reason %g\nSolution: ", ret, info[5], info[6]);
    for (int j = 0; j < m; ++j)
        std::fprintf(file, "%.7g  ", p[j]);
    std::fputs("\n\nOptions info:\n", file);
    // levmar falls back on these values when opts is null, so the report shows what was in effect.
    // A caller's own opts needs all LM_OPTS_SZ entries, because each is printed.
    const double defaults[LM_OPTS_SZ] = {LM_INIT_MU, LM_STOP_THRESH, LM_STOP_THRESH, LM_STOP_THRESH,
                                         LM_DIFF_DELTA};
    for (int i = 0; i < LM_OPTS_SZ; ++i)
        std::fprintf(file, "%d: %.3e\t%s\n", i, opts ? opts[i] : defaults[i], kLevmarOptionNames[i]);
    std::fputs("\nMinimization info:\n", file);
    for (int i = 0; i < LM_INFO_SZ; ++i) {
        // The first five values are error and step measures that may be tiny, so they get exponent
        // form; the rest are counts and the reason code.
        if (i < 5)
            std::fprintf(file, "%d: %.3e \t%s\n", i, info[i], kLevmarInfoNames[i]);
        else
            std::fprintf(file, "%d: %g \t\t%s\n", i, info[i], kLevmarInfoNames[i]);
    }
    if (const char* reason = LevmarTerminationReason(info[6]))
        std::fprintf(file, "\nTermination reason: %s\n", reason);
    std::fputs("\n", file);
    std::fputs("Covariance of the fit :\n", file);
    for (int a = 0; a < m; ++a) {
        for (int c = 0; c < m; ++c)
            std::fprintf(file, "%+e ", covar[a * m + c]);
        std::fputs("\n", file);
    }
    std::fputs("\n", file);
    return ret;
}

std::vector<LevmarBenchRun> RunLevmarTestBenchSet(const std::filesystem::path& folder, int problem, int itmax,
                                                  const double* opts)
{
    std::vector<LevmarBenchRun> runs;
    // Runs 00, 01, 10 and 11 in this order, the first digit being the Jacobian switch and the
    // second the box. Each adds one entry, so the result has four entries even if files fail.
    for (int jacobian = 0; jacobian < 2; ++jacobian) {
        for (int box = 0; box < 2; ++box) {
            LevmarBenchRun run;
            run.jacobian = jacobian;
            run.box = box;
            // The name carries the number as passed in, before any fallback to problem 0.
            run.file = folder / StringPrintf("LevMar %d %d%d.log", problem, jacobian, box);
            AtomicFile out(run.file);
            // A file that cannot be opened skips only its own fit; the remaining combinations
            // still run.
            if (!out.open()) {
                run.error = out.error();
            } else {
                run.result = LevmarTestBench(out.handle(), problem, jacobian, box, itmax, opts);
                // saved speaks for the file alone. A failed fit shows in run.result, and its
                // report is committed all the same.
                run.saved = out.commit();
                if (!run.saved)
                    run.error = out.error();
            }
            runs.push_back(std::move(run));
        }
    }
    return runs;
}

} // namespace zefo
