// The optics fit on small lines built in the tests: the fitted quadrupole against the thick-lens formula,
// the one-sided transforms and chi values, bounds, what the problem collects (Faraday cup, electrostatic
// quadrupoles, list lines), the log's layout, the user break, an unwritable log and the restore.
#include "analysis/optics_fit.h"

#include "base/number_text.h"
#include "beamline/BLOCK_Drift.h"
#include "beamline/BLOCK_Fit.h"
#include "beamline/BeamLine.h"
#include "beamline/CreateBlock.h"
#include "beamline/block_kinds.h"
#include "beamline/line_in_force.h"
#include "beamline/line_sweeps.h"
#include "numerics/BEAM.h"
#include "platform/user_hooks.h"
#include "support/installed_session.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

using namespace zefo;

namespace {

constexpr double kQuadLength_m = 0.5;
constexpr double kQuadRadius_cm = 5.0;

// The line's stripper, then drift "D1" (1 m), quadrupole "Q1" (0.5 m, 5 cm, 1 kG, its first slot in the
// fit), drift "D2" (1 m) and the constraint "F1" (R12 = 0 at precision 1e-4).
struct QuadLine {
    test::InstalledSession session;   // the setting fragment's rigidity needs the masses
    BeamLine& line = CurrentBeamLine();
    BEAM beam{1.0, 30.0, 1.0, 30.0, 0.0, 1.5};
    BLOCK_Drift* d1 = drift("D1", 1.0);
    BLOCK_Drift* quad = multipole("Q1", 1.0);
    BLOCK_Drift* d2 = drift("D2", 1.0);
    BLOCK_Fit* fit = constraint("F1", 1, BLOCK_Fit::kEqual, 0.0, 1e-4);
    test::TempDir folder;

    QuadLine() { RecalculateBeamLine(line); }

    BLOCK_Drift* drift(const char* name, double length_m, BLOCK* after = nullptr)
    {
        auto* block = static_cast<BLOCK_Drift*>(CreateBlock(blockkind::kDrift, name, after));
        block->SetLength(length_m, false);
        return block;
    }
    BLOCK_Drift* multipole(const char* name, double field_kG)
    {
        BLOCK_Drift* block = drift(name, kQuadLength_m);
        block->SetKind(BLOCK_Drift::kMultipole);
        block->SetRadius(kQuadRadius_cm);
        block->SetMagneticField(field_kG);
        block->RecalculateMatrix(true);
        block->FitVariable(0).use = 1;
        return block;
    }
    BLOCK_Fit* constraint(const char* name, int quantity, int relation, double desired, double precision)
    {
        auto* block = static_cast<BLOCK_Fit*>(CreateBlock(blockkind::kFit, name, nullptr));
        block->SetConstraint(quantity);
        block->SetOperand(relation);
        block->SetValue(desired);
        block->SetPrecision(precision);
        return block;
    }
    LevmarSettings settings() const { return LevmarSettings{}; }
};

// R12 (m) of drift d, thick focusing quadrupole of length L and strength k (1/m), drift d.
// Ref: Adv. Part. Phys. 1 (1968) 71: thick-quadrupole matrix, focusing plane.
double thickLensR12(double k, double L, double d)
{
    const double c = std::cos(k * L), s = std::sin(k * L);
    return (c - d * k * s) * d + s / k + d * c;
}

// The first root of thickLensR12 in k, by bisection.
double thickLensRoot(double L, double d)
{
    double lo = 1e-6, hi = lo;
    while (thickLensR12(hi, L, d) > 0.0)
        hi += 0.01;
    lo = hi - 0.01;
    for (int i = 0; i < 200; ++i) {
        const double mid = 0.5 * (lo + hi);
        (thickLensR12(mid, L, d) > 0.0 ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
}

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

std::string lineStartingWith(const std::string& text, const std::string& start)
{
    for (const std::string& line : lines(text))
        if (line.rfind(start, 0) == 0)
            return line;
    return {};
}

} // namespace

TEST(OpticsFit, QuadrupoleReachesThickLensRootOfR12AndLogShowsBlockValue)
{
    QuadLine fx;
    ScriptedUserHooks hooks;
    ScopedUserHooks scope(hooks);
    const double brho_Tm = fx.quad->GetRigidity();
    ASSERT_GT(brho_Tm, 0.0);
    // k^2 = gradient / B-rho with the gradient 10 * B[kG] / R[cm] in T/m.
    const double k = thickLensRoot(kQuadLength_m, 1.0);
    const double expected_kG = k * k * brho_Tm * kQuadRadius_cm / 10.0;

    OpticsFitProblem problem(fx.line, fx.beam);
    ASSERT_EQ(problem.m(), 1);
    ASSERT_EQ(problem.n(), 1);
    const OpticsFitOutcome outcome = RunOpticsFit(problem, fx.settings(), fx.folder / "quad.fit");
    EXPECT_GE(outcome.result, 0);
    ASSERT_TRUE(outcome.written) << outcome.error;
    EXPECT_EQ(test::ReadFile(fx.folder / "quad.fit"), outcome.text);

    EXPECT_NEAR(fx.quad->GetMagneticField(), expected_kG, 1e-5 * expected_kG);
    EXPECT_NEAR(fx.fit->CumulativeMatrix()(0, 1), 0.0, 1e-4);
    EXPECT_DOUBLE_EQ(problem.p()[0], fx.quad->GetMagneticField());
    EXPECT_LT(problem.finalChi().chi1, problem.initialChi().chi1);
    // The log's "Final" column is what the block holds (not a Jacobian probe's value).
    const std::string parameter = lineStartingWith(outcome.text, "#01-q: Q1");
    ASSERT_FALSE(parameter.empty()) << outcome.text;
    const std::string finalColumn = parameter.substr(parameter.rfind("| ") + 2);
    EXPECT_EQ(finalColumn, StringPrintf("%+.3e", fx.quad->GetMagneticField()));
    EXPECT_EQ(fx.quad->FitVariable(0).spare, 1.0);   // the start value kept for the restore
}

TEST(OpticsFit, LogLayout)
{
    QuadLine fx;
    ScriptedUserHooks hooks;
    ScopedUserHooks scope(hooks);
    OpticsFitProblem problem(fx.line, fx.beam);
    const OpticsFitOutcome outcome = RunOpticsFit(problem, fx.settings(), fx.folder / "layout.fit");
    const std::string& log = outcome.text;

    EXPECT_EQ(log.rfind("chi2: Initial  ", 0), 0u);
    EXPECT_NE(log.find("  ZEFO fit reduced values\nchi1: Initial  "), std::string::npos);
    EXPECT_NE(log.find("Parameters:         LeftBound      Initial     RightBound  |  Final\n"
                       "#01-q: Q1           -1.0e+99  <  +1.000e+00  <  +1.0e+99   | "),
              std::string::npos)
        << log;
    const std::string separator =
        "\n-----------------------------------------------------------------------------------\n\n";
    EXPECT_NE(log.find(separator + "Constraint values:   Initial       Final       Precision  (Fin-Des)/P |    "
                                   "Desired\n#01: F1            "),
              std::string::npos);
    const std::string constraint = lineStartingWith(log, "#01: F1");
    ASSERT_GE(constraint.size(), 76u);
    EXPECT_EQ(constraint.substr(70), "|  = 0");
    EXPECT_EQ(constraint.substr(20, 10), StringPrintf("%+.3e", problem.constraints()[0].initial));
    EXPECT_NE(log.find(separator + "==>  Results for layout.fit:\nLevenberg-Marquardt returned "),
              std::string::npos);
    EXPECT_NE(log.find("\nTermination reason: "), std::string::npos);
    EXPECT_NE(log.find("\n\nMinimization info:\n0: "), std::string::npos);
    EXPECT_NE(log.find(" \t||e||_2 at initial p\n"), std::string::npos);
    EXPECT_NE(log.find(" \t\t# linear systems solved, i.e. # attempts for reducing error\n"), std::string::npos);
    EXPECT_NE(log.find(separator + "==> \"F1\" : last fitting block global optical matrix and sigma vector \n\n"
                                   "                                                 Format [mm-mrad]\n"
                                   "===================== G L O B A L ====  matrix ===================  | "
                                   "Beam(sigma) |\n "),
              std::string::npos);
    // Row l of the matrix: (l|l) = 1 in the "%.1f" column, zeros as blanks and "0".
    const std::string zero = "   0        ";
    EXPECT_NE(log.find("\n " + zero + zero + zero + zero + "  1.0" + zero + "  |  " + "  0       " + " |\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find(separator + "Covariance of the fit :\n+"), std::string::npos);
    EXPECT_NE(log.find(separator + "Options info:\n0: 1.000e-03\tmu\n1: 1.000e-15\tepsilon1  ||J^T e||_inf\n"),
              std::string::npos);
    const std::string last = "4: 1.000e-06\tdelta      aprrox.step\n";
    ASSERT_GT(log.size(), last.size());
    EXPECT_EQ(log.substr(log.size() - last.size()), last);
}

TEST(OpticsFit, OneSidedTransforms)
{
    struct Row {
        const char* what;
        double (*transform)(double, double);
        double value, desired, expected;
    };
    const Row rows[] = {
        {"at least, satisfied by 2", AtLeastConstraintValue, 5.0, 3.0, 3.0 - 0.001 * std::exp(-2.0)},
        {"at least, violated by 2", AtLeastConstraintValue, 1.0, 3.0, 0.999},
        {"at least, margin 800 capped at 709", AtLeastConstraintValue, 803.0, 3.0, 3.0},
        {"at most, satisfied by 2", AtMostConstraintValue, 1.0, 3.0, 3.0 + 0.001 * std::exp(-2.0)},
        {"at most, violated by 2", AtMostConstraintValue, 5.0, 3.0, 5.001},
        {"at most, margin 800 capped at 709", AtMostConstraintValue, -797.0, 3.0, 3.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const double v = row.transform(row.value, row.desired);
        EXPECT_TRUE(std::isfinite(v));
        EXPECT_NEAR(v, row.expected, 1e-12);
    }
    EXPECT_NEAR(AtLeastConstraintValue(5.0, 3.0), 2.99986466, 1e-8);
}

TEST(OpticsFit, ChiValuesAndPrecisionFloor)
{
    QuadLine fx;
    // R11 of the unfocused line is 1 (the quadrupole's field set to 0): v' = 1, d = 0.
    fx.quad->SetMagneticField(0.0);
    fx.quad->RecalculateMatrix(true);
    fx.fit->SetConstraint(0);
    fx.fit->SetPrecision(0.5);
    RecalculateBeamLine(fx.line);
    {
        OpticsFitProblem problem(fx.line, fx.beam);
        const OpticsFitChiValues chi = OpticsFitChi(problem);
        EXPECT_NEAR(chi.chi1, 2.0, 1e-12);
        EXPECT_NEAR(chi.chi2, 1.41421, 1e-5);
    }
    fx.fit->SetPrecision(0.0);
    {
        OpticsFitProblem problem(fx.line, fx.beam);
        EXPECT_EQ(problem.constraints()[0].precision, 1e-10);
        EXPECT_NEAR(OpticsFitChi(problem).chi1, 1e10, 1.0);
    }
    fx.quad->FitVariable(0).use = 0;
    EXPECT_EQ(OpticsFitChi(*std::make_unique<OpticsFitProblem>(fx.line, fx.beam)).chi1, -777.0);
    fx.quad->FitVariable(0).use = 1;
    fx.fit->SetActive(false);
    EXPECT_EQ(OpticsFitChi(*std::make_unique<OpticsFitProblem>(fx.line, fx.beam)).chi1, -776.0);
}

TEST(OpticsFit, BoundsHoldTheField)
{
    QuadLine fx;
    ScriptedUserHooks hooks;
    ScopedUserHooks scope(hooks);
    s_fit_variable& slot = fx.quad->FitVariable(0);
    slot.gate = 1;
    slot.lower = 0.5;
    slot.upper = 1.5;   // the root lies above
    OpticsFitProblem problem(fx.line, fx.beam);
    EXPECT_EQ(problem.lowerBounds()[0], 0.5);
    EXPECT_EQ(problem.upperBounds()[0], 1.5);
    RunOpticsFit(problem, fx.settings(), fx.folder / "bounded.fit");
    EXPECT_NEAR(fx.quad->GetMagneticField(), 1.5, 1e-9);

    slot.gate = 0;   // bounds kept on the slot but switched off
    OpticsFitProblem open(fx.line, fx.beam);
    EXPECT_EQ(open.lowerBounds()[0], -1e99);
    EXPECT_EQ(open.upperBounds()[0], 1e99);
}

TEST(OpticsFit, CollectsUpToFaradayCupWithListLines)
{
    QuadLine fx;
    CreateBlock(blockkind::kFaradayCup, "Cup", nullptr);
    fx.multipole("Q behind", 1.0);
    fx.constraint("F behind", 0, BLOCK_Fit::kEqual, 1.0, 1e-3);
    fx.constraint("F off", 0, BLOCK_Fit::kEqual, 1.0, 1e-3)->SetActive(false);
    RecalculateBeamLine(fx.line);

    OpticsFitProblem problem(fx.line, fx.beam);
    EXPECT_EQ(problem.m(), 1);
    EXPECT_EQ(problem.n(), 1);
    ASSERT_EQ(problem.parameterLines().size(), 1u);
    EXPECT_EQ(problem.parameterLines()[0], "#01-q  Position@004:   Q1");
    ASSERT_EQ(problem.constraintLines().size(), 1u);
    EXPECT_EQ(problem.constraintLines()[0], "#01    @006:     R12 = 0         F1");
    EXPECT_EQ(problem.constraints()[0].initial, fx.fit->CumulativeMatrix()(0, 1));
}

TEST(OpticsFit, ElectrostaticQuadrupoleIsListedQAndVariesVoltage)
{
    QuadLine fx;
    fx.quad->FitVariable(0).use = 0;
    BLOCK_Drift* eq = fx.drift("EQ", kQuadLength_m, fx.d1);
    eq->SetKind(BLOCK_Drift::kElectrostaticQuadrupole);
    eq->SetRadius(kQuadRadius_cm);
    eq->SetVoltage(10.0);
    eq->FitVariable(1).use = 1;   // the second slot of an electrostatic quadrupole also varies the voltage
    RecalculateBeamLine(fx.line);

    OpticsFitProblem problem(fx.line, fx.beam);
    ASSERT_EQ(problem.m(), 1);
    EXPECT_EQ(problem.parameters()[0].fieldCode, 2);
    EXPECT_EQ(problem.parameterLines()[0], "#01-q  Position@004:   EQ");
    ScriptedUserHooks hooks;
    ScopedUserHooks scope(hooks);
    const OpticsFitOutcome outcome = RunOpticsFit(problem, fx.settings(), fx.folder / "eq.fit");
    EXPECT_GE(outcome.result, 0);
    EXPECT_NE(eq->GetVoltage(), 10.0);
    EXPECT_NEAR(fx.fit->CumulativeMatrix()(0, 1), 0.0, 1e-3);
    EXPECT_EQ(fx.quad->GetMagneticField(), 1.0);
}

TEST(OpticsFit, MoreParametersThanConstraintsIsRefused)
{
    QuadLine fx;
    ScriptedUserHooks hooks;
    ScopedUserHooks scope(hooks);
    BLOCK_Drift* second = fx.multipole("Q2", 2.0);
    RecalculateBeamLine(fx.line);
    OpticsFitProblem problem(fx.line, fx.beam);
    ASSERT_EQ(problem.m(), 2);
    ASSERT_EQ(problem.n(), 1);
    const OpticsFitOutcome outcome = RunOpticsFit(problem, fx.settings(), fx.folder / "refused.fit");
    EXPECT_EQ(outcome.text, "Number (1) of fitting constraint blocks should be the same or larger\n"
                            "than number (2) of blocks with varying parameters\n\nNo fitting process!!!");
    EXPECT_EQ(outcome.result, LM_ERROR);
    EXPECT_EQ(problem.lastResult(), LM_ERROR);
    EXPECT_EQ(test::ReadFile(fx.folder / "refused.fit"), outcome.text);
    EXPECT_EQ(fx.quad->GetMagneticField(), 1.0);
    EXPECT_EQ(second->GetMagneticField(), 2.0);
}

TEST(OpticsFit, EscapeAtSecondPollStopsEvaluations)
{
    QuadLine fx;
    // Three quadrupoles against conflicting constraints at a tight precision: the minimiser cannot settle
    // in a hundred evaluations.
    fx.multipole("Q2", -1.0);
    fx.multipole("Q3", 0.5);
    fx.constraint("F2", 0, BLOCK_Fit::kEqual, 3.0, 1e-9);
    fx.constraint("F3", 0, BLOCK_Fit::kEqual, -3.0, 1e-9);
    fx.constraint("F4", 1, BLOCK_Fit::kGreater, 40.0, 1e-9);
    RecalculateBeamLine(fx.line);
    ScriptedUserHooks hooks;
    hooks.escapeAtPoll = 2;
    ScopedUserHooks scope(hooks);
    LevmarSettings settings;
    settings.opts = {1e-3, 1e-30, 1e-30, 1e-40, 1e-6};
    OpticsFitProblem problem(fx.line, fx.beam);
    const OpticsFitOutcome outcome = RunOpticsFit(problem, settings, fx.folder / "break.fit");
    EXPECT_TRUE(problem.userBreak());
    EXPECT_EQ(problem.breakEvaluations(), 100);
    EXPECT_EQ(hooks.escapePolls, 2);   // polled once per 50 evaluations, not after the break
    EXPECT_NE(outcome.text.find("==>  Results for break.fit:\nTermination reason: USER BREAK after 100 "
                                "evaluations!\n\n\nMinimization info:"),
              std::string::npos)
        << outcome.text;
    EXPECT_EQ(outcome.text.find("Levenberg-Marquardt returned"), std::string::npos);
    ASSERT_GE(hooks.progressMessages.size(), 2u);
    EXPECT_EQ(hooks.progressMessages[0], "Number of evaluations 50");
    EXPECT_EQ(hooks.progressMessages[1], "Number of evaluations 100");
    ASSERT_FALSE(hooks.progressCaptions.empty());
    EXPECT_EQ(hooks.progressCaptions[0], "Fitting");
}

TEST(OpticsFit, ProgressPercent)
{
    struct Row {
        int evaluations, itmax, percent;
    };
    const Row rows[] = {{50, 1000, 0}, {500, 1000, 1}, {50, 1, 100}, {5000, 10, 100}, {250, 10, 50}, {0, 0, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(StringPrintf("%d evaluations, itmax %d", row.evaluations, row.itmax));
        EXPECT_EQ(OpticsFitProgressPercent(row.evaluations, row.itmax), row.percent);
    }
}

TEST(OpticsFit, UnwritableLogChangesNothing)
{
    QuadLine fx;
    ScriptedUserHooks hooks;
    ScopedUserHooks scope(hooks);
    OpticsFitProblem problem(fx.line, fx.beam);
    const OpticsFitOutcome outcome = RunOpticsFit(problem, fx.settings(), fx.folder / "missing" / "x.fit");
    EXPECT_EQ(outcome.result, -2);
    EXPECT_EQ(problem.lastResult(), -2);
    EXPECT_FALSE(outcome.written);
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_EQ(hooks.messages[0].caption, "Couldn't open file!");
    EXPECT_EQ(hooks.messages[0].text, "x.fit");
    EXPECT_EQ(fx.quad->GetMagneticField(), 1.0);
    EXPECT_EQ(problem.evaluations(), 0);

    const OpticsFitOutcome listing = InitialConditionsListing(problem, fx.folder / "missing" / "x.fit");
    EXPECT_EQ(listing.result, -2);
    ASSERT_EQ(hooks.messages.size(), 2u);
    EXPECT_EQ(hooks.messages[1].text, "x.fit_init");
}

TEST(OpticsFit, RestoreReturnsToValuesBeforeFirstFit)
{
    QuadLine fx;
    ScriptedUserHooks hooks;
    ScopedUserHooks scope(hooks);
    const double r12Before = fx.fit->CumulativeMatrix()(0, 1);
    OpticsFitProblem problem(fx.line, fx.beam);
    RunOpticsFit(problem, fx.settings(), fx.folder / "a.fit");
    fx.fit->SetValue(0.3);   // a second fit towards another value, same problem
    RunOpticsFit(problem, fx.settings(), fx.folder / "b.fit");
    ASSERT_NE(fx.quad->GetMagneticField(), 1.0);

    problem.RestorePreviousValues();
    EXPECT_EQ(fx.quad->GetMagneticField(), 1.0);
    EXPECT_EQ(problem.p()[0], 1.0);
    EXPECT_EQ(problem.lastResult(), -777);
    EXPECT_DOUBLE_EQ(fx.fit->CumulativeMatrix()(0, 1), r12Before);
}

TEST(OpticsFit, InitialConditionsListingLeavesBlocksAlone)
{
    QuadLine fx;
    ScriptedUserHooks hooks;
    ScopedUserHooks scope(hooks);
    // A second constraint met exactly: R22 = (a|a) at precision 1e-3, desired its present value.
    RecalculateBeamLine(fx.line);
    const double r22 = fx.fit->CumulativeMatrix()(1, 1);
    BLOCK_Fit* met = fx.constraint("F met", 7, BLOCK_Fit::kEqual, r22, 1e-3);
    RecalculateBeamLine(fx.line);
    OpticsFitProblem problem(fx.line, fx.beam);
    const OpticsFitOutcome listing = InitialConditionsListing(problem, fx.folder / "quad.fit");
    ASSERT_TRUE(listing.written) << listing.error;
    EXPECT_EQ(test::ReadFile(fx.folder / "quad.fit_init"), listing.text);
    EXPECT_EQ(fx.quad->GetMagneticField(), 1.0);
    EXPECT_EQ(problem.lastResult(), -777);

    EXPECT_EQ(listing.text.rfind("chi2: Initial  ", 0), 0u);
    EXPECT_NE(listing.text.find("Parameters:         LeftBound      Initial     RightBound  |\n"
                                "#01-q: Q1           -1.0e+99  <  +1.000e+00  <  +1.0e+99   |\n"),
              std::string::npos)
        << listing.text;
    EXPECT_NE(listing.text.find("Constraint values:   Initial       Y-value      Precision  (Init-Des)/P|    "
                                "Desired\n"),
              std::string::npos);
    const std::string line = lineStartingWith(listing.text, "#02: F met");
    ASSERT_GE(line.size(), 70u);
    EXPECT_EQ(line.substr(59, 11), " 0         ");   // a deviation below 1e-8 precisions prints as 0
    EXPECT_EQ(line.substr(70), StringPrintf("|  = %g", met->GetValue()));
    EXPECT_NE(listing.text.find("==> \"F met\" : last fitting block"), std::string::npos);
}
