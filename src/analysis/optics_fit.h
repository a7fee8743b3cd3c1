#pragma once
// The optics fit: the field strengths of quadrupoles, sextupoles and electrostatic quadrupoles (the fit slots
// of drift blocks) are varied so that first-order matrix elements, beam half-widths and second-order
// elements at fitting-constraint blocks reach their desired values. A nonlinear least-squares problem solved
// with the box-constrained Levenberg-Marquardt minimiser and a finite-difference Jacobian; each residual is
// the constraint's (transformed) value over its precision.
//
// The problem keeps pointers to blocks of the line it was collected from: collect it again after the line
// changed. Nothing here keeps state between problems; the objective reaches its problem through the
// minimiser's user-data pointer.
#include "levmar/levmar.h"

#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace zefo {

class BEAM;
class BLOCK_Drift;
class BLOCK_Fit;
class BeamLine;
struct ProgramOptionValues;

// The minimiser settings the fit runs with (the "Levmar" option values).
struct LevmarSettings {
    int itmax = 1000;                                                  // iteration limit, at least 1
    std::array<double, LM_OPTS_SZ> opts{1e-3, 1e-15, 1e-15, 1e-20, 1e-6};   // mu, eps1, eps2, eps3, delta
};
LevmarSettings LevmarSettingsOf(const ProgramOptionValues& values);

// One-sided constraints as an equality the minimiser can reach: a satisfied constraint leaves a residual of
// at most 0.001 that falls off exponentially with the margin, a violated one its deviation plus 0.001. The
// margin is capped at 709 so that exp() stays finite.
double AtLeastConstraintValue(double value, double desired);   // ">": value at least desired
double AtMostConstraintValue(double value, double desired);    // "<": value at most desired

// Precisions at or below this are taken as it, so that every residual can divide.
constexpr double kOpticsFitSmallestPrecision = 1e-10;
// The minimiser result before any fit and after a restore; after an unwritable log.
constexpr int kOpticsFitNoResult = -777;
constexpr int kOpticsFitLogNotWritable = -2;

// One varied field. fieldCode: 0 quadrupole pole-tip field (kG), 1 sextupole pole-tip field (kG),
// 2 electrostatic-quadrupole voltage (kV).
struct OpticsFitParameter {
    BLOCK_Drift* block = nullptr;   // not owned
    int slot = 0;                   // 0 the first fit slot, 1 the second
    int fieldCode = 0;
    char letter() const { return fieldCode == 1 ? 's' : 'q'; }
};

// One constraint: the quantity code and relation are the block's; precision at least 1e-10.
struct OpticsFitConstraint {
    BLOCK_Fit* block = nullptr;     // not owned
    int quantity = 1;
    int relation = 0;               // 0 "=", 1 ">", 2 "<"
    double desired = 0.0;
    double precision = 1e-3;
    double initial = 0.0;           // the quantity when the problem was collected
};

struct OpticsFitChiValues {
    double chi1 = 0.0;   // sum of |d - v'| / precision
    double chi2 = 0.0;   // sqrt of the sum of |d - v'|^2 / precision
};

// The text of a log or listing and where it goes.
struct OpticsFitOutcome {
    int result = kOpticsFitNoResult;   // the minimiser's return value, -2 when the log cannot be written
    std::string text;                  // what was (or would have been) written
    bool written = false;
    std::string error;                 // why the file was not written
};

class OpticsFitProblem {
public:
    // Collects the problem from the enabled blocks after the line's stripper up to and including the first
    // Faraday cup: active constraint blocks and the fit slots in use of element-mode drift blocks. The
    // slots' saved values receive the start values. beam: the optimisation beam that the beam-size
    // constraints transport (not owned; outlives the problem).
    OpticsFitProblem(BeamLine& line, const BEAM& beam);

    int m() const { return static_cast<int>(m_parameters.size()); }
    int n() const { return static_cast<int>(m_constraints.size()); }
    bool usable() const { return m() >= 1 && n() >= 1; }

    const std::vector<OpticsFitParameter>& parameters() const { return m_parameters; }
    const std::vector<OpticsFitConstraint>& constraints() const { return m_constraints; }
    // The list lines of the parameters and constraints, in line order.
    const std::vector<std::string>& parameterLines() const { return m_parameterLines; }
    const std::vector<std::string>& constraintLines() const { return m_constraintLines; }

    const std::vector<double>& p() const { return m_p; }
    const std::vector<double>& lowerBounds() const { return m_lb; }
    const std::vector<double>& upperBounds() const { return m_ub; }
    const std::array<double, LM_INFO_SZ>& info() const { return m_info; }

    int lastResult() const { return m_lastResult; }
    OpticsFitChiValues initialChi() const { return m_chiInitial; }
    OpticsFitChiValues finalChi() const { return m_chiFinal; }
    int evaluations() const { return m_evaluations; }
    bool userBreak() const { return m_break; }
    int breakEvaluations() const { return m_breakEvaluations; }

    // The constraint's quantity in the present state of the line (a beam size after transporting the
    // optimisation beam to its block).
    double ConstraintValue(int i);
    // The value the minimiser sees: v for "=", the one-sided transforms for ">" and "<".
    double TransformedValue(int i);
    // Chi values of the present state; chi1 -777 for m < 1, -776 for n < 1.
    OpticsFitChiValues Chi();

    // Writes the trial parameters into their fields, rebuilds those blocks and the line, and gives the
    // transformed constraint values over their precisions. After the break flag is set nothing is written
    // or computed. Every 50th evaluation reports progress and polls the break key once.
    void Evaluate(const double* p, double* hx);

    // Runs the minimiser and builds the log; writes it atomically to logPath. When m > n the log holds
    // only the message that no fit was done. An unwritable path gives result -2 with nothing changed.
    OpticsFitOutcome Run(const LevmarSettings& settings, const std::filesystem::path& logPath);
    // The initial-conditions listing (nothing of the blocks changes) to listingPath.
    OpticsFitOutcome WriteInitialConditions(const std::filesystem::path& listingPath);
    // Puts the saved start values back into the fields and p, rebuilds the line; the result becomes -777.
    void RestorePreviousValues();

private:
    void setField(int i, double value);
    void rebuild(int i);
    std::string parameterTable(bool withFinal) const;
    std::string constraintTable(bool final);
    std::string matrixSection();

    BeamLine& m_line;
    const BEAM& m_beam;
    std::vector<OpticsFitParameter> m_parameters;
    std::vector<OpticsFitConstraint> m_constraints;
    std::vector<std::string> m_parameterLines;
    std::vector<std::string> m_constraintLines;
    std::vector<double> m_p, m_lb, m_ub, m_x;
    std::vector<double> m_work, m_covar;
    std::array<double, LM_INFO_SZ> m_info{};
    OpticsFitChiValues m_chiInitial, m_chiFinal;
    int m_lastResult = kOpticsFitNoResult;
    int m_itmax = 1000;
    int m_evaluations = 0;
    int m_breakEvaluations = 0;
    bool m_break = false;
};

// The objective handed to the minimiser; adata is the OpticsFitProblem.
void OpticsFitResiduals(double* p, double* hx, int m, int n, void* adata);

// The chi values of a problem's present state (the form the dialogs call).
OpticsFitChiValues OpticsFitChi(OpticsFitProblem& problem);

// Runs the fit of the problem and returns the log (the form the dialog calls).
OpticsFitOutcome RunOpticsFit(OpticsFitProblem& problem, const LevmarSettings& settings,
                              const std::filesystem::path& logPath);

// The initial-conditions listing of the problem to the log path followed by "_init".
OpticsFitOutcome InitialConditionsListing(OpticsFitProblem& problem, const std::filesystem::path& logPath);

// The log's default path: the document's name without folder and extension, ".fit", in the results folder.
std::filesystem::path DefaultOpticsFitLogPath(const std::string& documentName, const std::string& resultsFolder);

// The progress message of the fit at an evaluation count, and the percent of the gauge (0..100).
std::string OpticsFitProgressMessage(int evaluations);
int OpticsFitProgressPercent(int evaluations, int itmax);

} // namespace zefo
