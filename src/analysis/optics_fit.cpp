#include "analysis/optics_fit.h"

#include "base/file_support.h"
#include "base/number_text.h"
#include "beamline/BLOCK_Drift.h"
#include "beamline/BLOCK_Fit.h"
#include "beamline/BeamLine.h"
#include "beamline/block_kinds.h"
#include "beamline/block_walkers.h"
#include "beamline/line_in_force.h"
#include "beamline/line_sweeps.h"
#include "numerics/BEAM.h"
#include "numerics/MATRIX.h"
#include "options/ProgramOptionValues.h"
#include "platform/AtomicFile.h"
#include "platform/user_hooks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zefo {

namespace {

constexpr double kNoBound = 1e99;
constexpr double kLargestExponent = 709.78222655;   // exp() of more overflows a double
constexpr double kExponentCap = 709.0;
constexpr double kOneSidedMargin = 0.001;
constexpr int kProgressEvery = 50;                   // evaluations between progress reports and break polls
constexpr double kDeviationZero = 1e-8;              // deviations below this (in precisions) print as 0
constexpr int kLineBuffer = 100;
constexpr int kNumbersOffset = 20;
constexpr int kDeviationOffset = 59;
constexpr int kRelationOffset = 70;
constexpr char kRelationCharacters[] = "=><";

const char* const kSeparator =
    "\n-----------------------------------------------------------------------------------\n\n";

// A line of the log's tables: a 100-character blank buffer, a label from offset 0 and fields printed from
// fixed offsets over it, so that a long label is cut by the first field. The line ends after the last field.
class ColumnLine {
public:
    ColumnLine() : m_text(kLineBuffer, ' ') {}
    void put(int offset, const std::string& text)
    {
        const std::size_t at = static_cast<std::size_t>(offset);
        if (m_text.size() < at + text.size())
            m_text.resize(at + text.size(), ' ');
        m_text.replace(at, text.size(), text);
        m_end = std::max(m_end, at + text.size());
    }
    std::string str() const { return m_text.substr(0, m_end); }

private:
    std::string m_text;
    std::size_t m_end = 0;
};

char relationCharacter(int relation)
{
    return relation >= 0 && relation < 3 ? kRelationCharacters[relation] : '?';
}

// The deviation field of a constraint line: r = |v' - d| / precision, 0 below 1e-8.
std::string deviationField(double r)
{
    if (r < kDeviationZero)
        r = 0.0;
    return r > 0.0 ? StringPrintf("%+.3e   ", r) : StringPrintf(" %1d         ", 0);
}

double startValue(const BLOCK_Drift& drift, int slot)
{
    switch (drift.GetDriftMode()) {
    case BLOCK_Drift::kMultipole: return slot == 0 ? drift.GetMagneticField() : drift.GetSextupoleField();
    case BLOCK_Drift::kElectrostaticQuadrupole: return drift.GetVoltage();
    default: return 0.0;
    }
}

// The enabled blocks the fit looks at: after the stripper, up to and including the first Faraday cup.
template <class Visit>
void walkFitBlocks(const BeamLine& line, Visit visit)
{
    int position = 3;   // the first block after the target's stripper
    for (BLOCK* block = NextEnabledBlock(line.StripperAsBlock()); block; block = NextEnabledBlock(block)) {
        if (block->IsEnabled() && block->IsOptic())
            visit(block, position);
        ++position;
        if (block->IsFaradayCup())
            break;
    }
}

void writeOrReport(OpticsFitOutcome& outcome, const std::filesystem::path& path)
{
    std::string error;
    outcome.written = WriteFileAtomically(path, outcome.text, &error);
    outcome.error = error;
    if (!outcome.written)   // the folder took the probe but not the text (a full disk): say so
        MessageBox("Error!", error, MB_ICONERROR);
}

// True when a file can be made at path (the folder exists and is writable); says why not otherwise.
bool canWrite(const std::filesystem::path& path)
{
    AtomicFile probe(path);
    if (probe.open())
        return true;   // the probe's temporary file goes when it is destroyed
    MessageBox("Couldn't open file!", path.filename().string(), MB_ICONERROR);
    return false;
}

} // namespace

LevmarSettings LevmarSettingsOf(const ProgramOptionValues& values)
{
    LevmarSettings s;
    s.itmax = std::max(1, values.Levmar_Niter);
    std::copy(std::begin(values.Levmar_opt), std::end(values.Levmar_opt), s.opts.begin());
    return s;
}

double AtLeastConstraintValue(double value, double desired)
{
    double t = std::max(0.0, value - desired);
    if (t > kLargestExponent)
        t = kExponentCap;
    const double g = kOneSidedMargin / std::exp(t);
    return t > 0.0 ? desired - g : value - g;
}

double AtMostConstraintValue(double value, double desired)
{
    double t = std::max(0.0, desired - value);
    if (t > kLargestExponent)
        t = kExponentCap;
    const double g = kOneSidedMargin / std::exp(t);
    return t > 0.0 ? desired + g : value + g;
}

OpticsFitProblem::OpticsFitProblem(BeamLine& line, const BEAM& beam) : m_line(line), m_beam(beam)
{
    // First pass: count, so that an unusable problem allocates nothing.
    int parameterCount = 0, constraintCount = 0;
    walkFitBlocks(line, [&](BLOCK* block, int) {
        if (block->GetKind() == blockkind::kFit) {
            constraintCount += static_cast<BLOCK_Fit*>(block)->IsActive() ? 1 : 0;
        } else if (block->GetKind() == blockkind::kDrift) {
            // Only drift blocks have the fields the fit knows how to vary.
            parameterCount += static_cast<BLOCK_Optic*>(block)->FitVariables(2);
        }
    });
    if (parameterCount >= 1 && constraintCount >= 1) {
        m_parameters.reserve(static_cast<std::size_t>(parameterCount));
        m_constraints.reserve(static_cast<std::size_t>(constraintCount));
    }

    // Second pass: the problem and its list lines (also for an unusable problem, so the user sees what
    // is missing).
    walkFitBlocks(line, [&](BLOCK* block, int position) {
        if (block->GetKind() == blockkind::kFit) {
            auto* fit = static_cast<BLOCK_Fit*>(block);
            if (!fit->IsActive())
                return;
            OpticsFitConstraint c;
            c.block = fit;
            c.quantity = fit->GetConstraint();
            c.relation = fit->GetOperand();
            c.desired = fit->GetValue();
            c.precision = std::max(fit->GetPrecision(), kOpticsFitSmallestPrecision);
            m_constraints.push_back(c);
            m_x.push_back(c.desired / c.precision);
            const int i = n() - 1;
            m_constraints.back().initial = ConstraintValue(i);
            std::string text = StringPrintf("#%02d    @%03d:     %s", n(), position, fit->ConstraintText().c_str());
            if (text.size() < 32)
                text.resize(32, ' ');
            m_constraintLines.push_back(text + " " + block->GetName());
            return;
        }
        if (block->GetKind() != blockkind::kDrift)
            return;
        auto* drift = static_cast<BLOCK_Drift*>(block);
        if (drift->FitVariables(2) == 0)
            return;
        for (int slot = 0; slot < 2; ++slot) {
            s_fit_variable& variable = drift->FitVariable(slot);
            if (!variable.use)
                continue;
            OpticsFitParameter parameter;
            parameter.block = drift;
            parameter.slot = slot;
            parameter.fieldCode = drift->GetDriftMode() == BLOCK_Drift::kElectrostaticQuadrupole ? 2 : slot;
            const double start = startValue(*drift, slot);
            variable.spare = start;
            m_p.push_back(start);
            m_lb.push_back(variable.gate ? variable.lower : -kNoBound);
            m_ub.push_back(variable.gate ? variable.upper : kNoBound);
            m_parameters.push_back(parameter);
            m_parameterLines.push_back(StringPrintf("#%02d-%c  Position@%03d:   %s", m(), parameter.letter(),
                                                    position, block->GetName()));
        }
    });
    m_chiInitial = Chi();
}

double OpticsFitProblem::ConstraintValue(int i)
{
    const OpticsFitConstraint& c = m_constraints[static_cast<std::size_t>(i)];
    BLOCK_Fit& block = *c.block;
    if (c.quantity < BLOCK_Fit::kFirstBeamSize) {
        const int code = std::max(0, c.quantity);
        return block.CumulativeMatrix()(code / 6, code % 6);
    }
    if (c.quantity < BLOCK_Fit::kFirstSecondOrder) {
        const BEAM& envelope = block.TransportBeam(m_beam);
        if (c.quantity == BLOCK_Fit::kFirstSecondOrder - 1)
            return block.EnvelopeRadius();
        return envelope(c.quantity - BLOCK_Fit::kFirstBeamSize, 0);
    }
    const double* element = block.ElementPointer(0);
    return element ? *element : 0.0;
}

double OpticsFitProblem::TransformedValue(int i)
{
    const OpticsFitConstraint& c = m_constraints[static_cast<std::size_t>(i)];
    const double v = ConstraintValue(i);
    switch (c.relation) {
    case BLOCK_Fit::kGreater: return AtLeastConstraintValue(v, c.desired);
    case BLOCK_Fit::kLess: return AtMostConstraintValue(v, c.desired);
    default: return v;
    }
}

OpticsFitChiValues OpticsFitProblem::Chi()
{
    if (m() < 1)
        return {double(kOpticsFitNoResult), double(kOpticsFitNoResult)};
    if (n() < 1)
        return {double(kOpticsFitNoResult + 1), double(kOpticsFitNoResult + 1)};
    double sum1 = 0.0, sum2 = 0.0;
    for (int i = 0; i < n(); ++i) {
        const OpticsFitConstraint& c = m_constraints[static_cast<std::size_t>(i)];
        const double d = std::fabs(c.desired - TransformedValue(i));
        sum1 += d / c.precision;
        sum2 += d * d / c.precision;
    }
    return {sum1, sum2 > 0.0 ? std::sqrt(sum2) : 0.0};
}

void OpticsFitProblem::setField(int i, double value)
{
    const OpticsFitParameter& parameter = m_parameters[static_cast<std::size_t>(i)];
    switch (parameter.fieldCode) {
    case 0: parameter.block->SetMagneticField(value); break;
    case 1: parameter.block->SetSextupoleField(value); break;
    default: parameter.block->SetVoltage(value); break;
    }
}

void OpticsFitProblem::rebuild(int i)
{
    m_parameters[static_cast<std::size_t>(i)].block->RecalculateMatrix(true);
}

void OpticsFitProblem::Evaluate(const double* p, double* hx)
{
    if (!m_break) {
        for (int i = 0; i < m(); ++i) {
            setField(i, p[i]);
            rebuild(i);
        }
        RecalculateBeamLine(m_line);
        for (int i = 0; i < n(); ++i)
            hx[i] = TransformedValue(i) / m_constraints[static_cast<std::size_t>(i)].precision;
    }
    ++m_evaluations;
    if (m_evaluations % kProgressEvery == 0) {
        UserHooks& hooks = Hooks();
        hooks.progressMessage(OpticsFitProgressMessage(m_evaluations));
        hooks.progressSetPercent(OpticsFitProgressPercent(m_evaluations, m_itmax));
        if (!m_break && hooks.checkEscapeBreak()) {
            m_break = true;
            m_breakEvaluations = m_evaluations;
        }
    }
}

void OpticsFitResiduals(double* p, double* hx, int, int, void* adata)
{
    static_cast<OpticsFitProblem*>(adata)->Evaluate(p, hx);
}

std::string OpticsFitProblem::parameterTable(bool withFinal) const
{
    std::string text = withFinal ? "Parameters:         LeftBound      Initial     RightBound  |  Final\n"
                                 : "Parameters:         LeftBound      Initial     RightBound  |\n";
    for (int i = 0; i < m(); ++i) {
        const auto k = static_cast<std::size_t>(i);
        const OpticsFitParameter& parameter = m_parameters[k];
        const double saved = parameter.block->FitVariable(parameter.slot).spare;
        ColumnLine line;
        line.put(0, StringPrintf("#%02d-%c: %s", i + 1, parameter.letter(), parameter.block->GetName()));
        if (withFinal)
            line.put(kNumbersOffset, StringPrintf("%+.1e  <  %+.3e  <  %+.1e   | %+.3e\n", m_lb[k], saved,
                                                  m_ub[k], m_p[k]));
        else
            line.put(kNumbersOffset, StringPrintf("%+.1e  <  %+.3e  <  %+.1e   |\n", m_lb[k], saved, m_ub[k]));
        text += line.str();
    }
    return text;
}

std::string OpticsFitProblem::constraintTable(bool final)
{
    std::string text = final
        ? "Constraint values:   Initial       Final       Precision  (Fin-Des)/P |    Desired\n"
        : "Constraint values:   Initial       Y-value      Precision  (Init-Des)/P|    Desired\n";
    for (int i = 0; i < n(); ++i) {
        const OpticsFitConstraint& c = m_constraints[static_cast<std::size_t>(i)];
        const double v = ConstraintValue(i);   // transports the beam to the block first
        const double transformed = TransformedValue(i);
        ColumnLine line;
        line.put(0, StringPrintf("#%02d: %s", i + 1, c.block->GetName()));
        if (final)
            line.put(kNumbersOffset, StringPrintf("%+.3e   %+.3e     %.1e    ", c.initial, v, c.precision));
        else
            line.put(kNumbersOffset,
                     StringPrintf("%+.3e    %+.3e     %.1e          ", c.initial, transformed, c.precision));
        line.put(kDeviationOffset, deviationField(std::fabs(transformed - c.desired) / c.precision));
        line.put(kRelationOffset, StringPrintf("|  %c %g\n", relationCharacter(c.relation), c.desired));
        text += line.str();
    }
    return text;
}

std::string OpticsFitProblem::matrixSection()
{
    BLOCK_Fit& last = *m_constraints.back().block;
    std::string text = StringPrintf(
        "==> \"%s\" : last fitting block global optical matrix and sigma vector \n\n", last.GetName());
    text += "                                                 Format [mm-mrad]\n";
    text += "===================== G L O B A L ====  matrix ===================  | Beam(sigma) |\n";
    // The block's maps stay in the millimetre-milliradian set afterwards.
    last.ConvertUnits(0);
    BEAM beam = last.TransportBeam(m_beam);
    MATRIX::ConvertUnits(beam, 0, kFirstOrderKind);
    const OPTICAL_MATRIX& R = last.CumulativeMatrix();
    for (int i = 0; i < kOpticCoordinates; ++i) {
        text += " ";
        for (int j = 0; j < kOpticCoordinates; ++j) {
            const double r = R(i, j);
            if (j == 4)
                text += r != 0.0 ? StringPrintf("  %.1f", r) : std::string("  0  ");
            else
                text += r != 0.0 ? StringPrintf("  %+-10.3e", r) : std::string("   0        ");
        }
        text += "  |  ";
        const double b = beam(i, 0);
        text += b != 0.0 ? StringPrintf(" %9.2e", b) : std::string("  0       ");
        text += " |\n";
    }
    return text;
}

OpticsFitOutcome OpticsFitProblem::Run(const LevmarSettings& settings, const std::filesystem::path& logPath)
{
    OpticsFitOutcome outcome;
    if (!usable()) {
        outcome.result = m_lastResult;
        return outcome;
    }
    if (!canWrite(logPath)) {
        m_lastResult = kOpticsFitLogNotWritable;
        outcome.result = m_lastResult;
        return outcome;
    }
    m_break = false;
    m_evaluations = 0;
    m_breakEvaluations = 0;
    m_itmax = std::max(1, settings.itmax);
    m_chiInitial = Chi();
    UserHooks& hooks = Hooks();
    hooks.progressStart("Fitting", {300, 200});
    hooks.progressSetPercent(0);

    const int M = m(), N = n();
    m_work.assign(LM_BC_DIF_WORKSZ(M, N), 0.0);
    m_covar.assign(static_cast<std::size_t>(M) * static_cast<std::size_t>(M), 0.0);
    m_info.fill(0.0);
    // The minimiser cannot determine more parameters than there are measurements; it is not asked, and
    // the result is its error value, as for any problem it refuses.
    m_lastResult = M > N ? LM_ERROR
                         : dlevmar_bc_dif(OpticsFitResiduals, m_p.data(), m_x.data(), M, N, m_lb.data(),
                                          m_ub.data(), nullptr, m_itmax, settings.opts.data(), m_info.data(),
                                          m_work.data(), m_covar.data(), this);
    outcome.result = m_lastResult;

    std::string& log = outcome.text;
    if (M > N) {
        log = StringPrintf("Number (%d) of fitting constraint blocks should be the same or larger\nthan number "
                           "(%d) of blocks with varying parameters\n\nNo fitting process!!!",
                           N, M);
    } else {
        // The blocks hold the fields of the last evaluation (often a Jacobian probe): put the returned p
        // there, so that the blocks, the final chi values and the log's "Final" column agree.
        for (int i = 0; i < M; ++i) {
            setField(i, m_p[static_cast<std::size_t>(i)]);
            rebuild(i);
        }
        RecalculateBeamLine(m_line);
        m_chiFinal = Chi();

        log += StringPrintf("chi2: Initial  %9g  and Final %9g  ZEFO fit reduced values\n", m_chiInitial.chi2,
                            m_chiFinal.chi2);
        log += StringPrintf("chi1: Initial  %9g  and Final %9g  ZEFO fit reduced values\n\n", m_chiInitial.chi1,
                            m_chiFinal.chi1);
        log += parameterTable(true);
        log += kSeparator;
        log += constraintTable(true);
        log += kSeparator;
        log += StringPrintf("==>  Results for %s:\n", logPath.filename().string().c_str());
        if (m_break) {
            log += StringPrintf("Termination reason: USER BREAK after %d evaluations!\n", m_breakEvaluations);
        } else {
            log += StringPrintf("Levenberg-Marquardt returned %d in %g iter, reason %g\n", m_lastResult, m_info[5],
                                m_info[6]);
            if (const char* reason = LevmarTerminationReason(m_info[6]))
                log += StringPrintf("Termination reason: %s\n", reason);
        }
        log += "\n\nMinimization info:\n";
        for (int i = 0; i < LM_INFO_SZ; ++i)
            log += i < 5 ? StringPrintf("%d: %.3e \t%s\n", i, m_info[static_cast<std::size_t>(i)], kLevmarInfoNames[i])
                         : StringPrintf("%d: %g \t\t%s\n", i, m_info[static_cast<std::size_t>(i)], kLevmarInfoNames[i]);
        log += kSeparator;
        log += matrixSection();
        log += kSeparator;
        log += "Covariance of the fit :\n";
        for (int i = 0; i < M; ++i) {
            for (int j = 0; j < M; ++j)
                log += StringPrintf("%+e ", m_covar[static_cast<std::size_t>(i * M + j)]);
            log += "\n";
        }
        log += kSeparator;
        log += "Options info:\n";
        for (int i = 0; i < LM_OPTS_SZ; ++i)
            log += StringPrintf("%d: %.3e\t%s\n", i, settings.opts[static_cast<std::size_t>(i)], kLevmarOptionNames[i]);
    }
    hooks.progressStop();
    writeOrReport(outcome, logPath);
    return outcome;
}

OpticsFitOutcome OpticsFitProblem::WriteInitialConditions(const std::filesystem::path& listingPath)
{
    OpticsFitOutcome outcome;
    outcome.result = m_lastResult;
    if (!usable())
        return outcome;
    if (!canWrite(listingPath)) {
        m_lastResult = kOpticsFitLogNotWritable;
        outcome.result = m_lastResult;
        return outcome;
    }
    m_chiInitial = Chi();
    std::string& text = outcome.text;
    text += StringPrintf("chi2: Initial  %9g  ZEFO fit reduced values\n", m_chiInitial.chi2);
    text += StringPrintf("chi1: Initial  %9g  ZEFO fit reduced values\n\n", m_chiInitial.chi1);
    text += parameterTable(false);
    text += kSeparator;
    text += constraintTable(false);
    text += kSeparator;
    text += matrixSection();
    text += kSeparator;
    writeOrReport(outcome, listingPath);
    return outcome;
}

void OpticsFitProblem::RestorePreviousValues()
{
    for (int i = 0; i < m(); ++i) {
        const OpticsFitParameter& parameter = m_parameters[static_cast<std::size_t>(i)];
        const double saved = parameter.block->FitVariable(parameter.slot).spare;
        m_p[static_cast<std::size_t>(i)] = saved;
        setField(i, saved);
        rebuild(i);
    }
    m_lastResult = kOpticsFitNoResult;
    RecalculateBeamLine(m_line);
}

OpticsFitChiValues OpticsFitChi(OpticsFitProblem& problem) { return problem.Chi(); }

OpticsFitOutcome RunOpticsFit(OpticsFitProblem& problem, const LevmarSettings& settings,
                              const std::filesystem::path& logPath)
{
    return problem.Run(settings, logPath);
}

OpticsFitOutcome InitialConditionsListing(OpticsFitProblem& problem, const std::filesystem::path& logPath)
{
    std::filesystem::path listing = logPath;
    listing += "_init";
    return problem.WriteInitialConditions(listing);
}

std::filesystem::path DefaultOpticsFitLogPath(const std::string& documentName, const std::string& resultsFolder)
{
    std::string path = StripPathAndExtension(documentName, 0) + ".fit";
    MakeFullPath(path, resultsFolder);
    return std::filesystem::path(path);
}

std::string OpticsFitProgressMessage(int evaluations)
{
    return StringPrintf("Number of evaluations %d", evaluations);
}

int OpticsFitProgressPercent(int evaluations, int itmax)
{
    const long long whole = static_cast<long long>(kProgressEvery) * std::max(1, itmax);
    return static_cast<int>(std::clamp(static_cast<long long>(evaluations) * 100 / whole, 0LL, 100LL));
}

} // namespace zefo
