#include "views/batch_rates.h"

#include "beamline/BLOCK_Cible.h"
#include "beamline/BLOCK_Optic.h"
#include "beamline/BLOCK_Stripper.h"
#include "beamline/BeamLine.h"
#include "beamline/block_walkers.h"
#include "transport/Ccalc.h"
#include "run/ordered_parallel_run.h"
#include "views/remaining_time.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace zefo {

BatchBox BatchBoxOf(const s_batch_options& batch)
{
    return {std::min(batch.Z1, batch.Z2), std::max(batch.Z1, batch.Z2), std::min(batch.N1, batch.N2),
            std::max(batch.N1, batch.N2)};
}

void FillDefaultBatchBox(s_batch_options& batch, int projectileZ, int projectileN, bool fragmentationSelected)
{
    if (batch.Z1 != 0)
        return;
    const int beyond = fragmentationSelected ? 2 : 0;   // fragments a little beyond the projectile
    batch.Z1 = 1;
    batch.N1 = 0;
    batch.Z2 = projectileZ + beyond;
    batch.N2 = projectileN + beyond;
}

BLOCK* LastBatchBlock(BeamLine& line, std::vector<BLOCK_Optic*>& saved)
{
    BLOCK* last = line.StripperBlock();
    for (BLOCK* b = NextRigidityBlock(line.StripperBlock(), false); b && !IsAfterFaradayCup(b);
         b = NextRigidityBlock(NextEnabledBlock(b), false)) {
        if (auto* optic = dynamic_cast<BLOCK_Optic*>(b)) {
            optic->HoldSetting();
            saved.push_back(optic);
        }
        last = b;
    }
    return last;
}

BatchFigures BatchFiguresOf(const Ccalc& r, const BeamLine& line, const BLOCK* last)
{
    const auto factor = [&r](const BLOCK* b, int offset) {
        if (!b || b->GetFirstColumn() < 0 || offset >= b->GetColumnCount())
            return 1.0;
        const int i = b->GetFirstColumn() + offset;
        return i < r.GetValueCount() ? r.GetValue(i) : 1.0;
    };
    BatchFigures f;
    f.rateOne = r.GetValue(Ccalc::kProductionRate);
    f.reactionsSum = r.GetValue(Ccalc::kRateAllReactions);
    f.chargeStatesSum = r.GetValue(Ccalc::kRateThisReaction);
    f.crossSection_mb = r.GetValue(Ccalc::kCrossSectionTarget);
    f.totalTransmission = r.GetValue(Ccalc::kTotalTransmission);
    const BLOCK* target = line.TargetBlock();
    const BLOCK* stripper = line.StripperBlock();
    bool afterStripper = false;
    for (const BLOCK* b = target; b; b = NextEnabledBlock(b)) {
        if (b->IsMatter()) {
            f.charge *= factor(b, 6);
            f.unreacted *= factor(b, 5);
        }
        f.xSpace *= factor(b, 1);
        f.ySpace *= factor(b, 2);
        if (afterStripper) {
            f.xAngular *= factor(b, 3);
            f.yAngular *= factor(b, 4);
        }
        afterStripper = afterStripper || b == stripper;
        if (b == last)
            break;
    }
    f.unstopped = factor(target, 7) * factor(stripper, 7) * 100.0;
    f.secondaryReactions = factor(target, 8);
    f.energyAfterStripper_MeVu = r.GetValue(Ccalc::kEnergyAfterTarget);
    f.dEnergy_MeVu = r.GetValue(Ccalc::kEnergyDeviation);
    return f;
}

void WriteBatchHeader(std::FILE* file, const std::string& projectileLabel, const std::string& targetFormula)
{
    std::fprintf(file, "%s + %s\n", projectileLabel.c_str(), targetFormula.c_str());
    std::fputs("Target,A,Z,AZQ,Rate(one),ReactionsSum,ChargeStates Sum,Cross section,Total trans.,Q(charge),"
               "X-Angular,Y-Angular,X-space,Y-space,UnReacted,Unstopped('Dead'),SecondaryReactions,"
               "Energy after stripper,dEnergy\n",
               file);
    std::fputs("mg/cm2,,,,pps,pps,pps,mb,%,%,%,%,%,%,%,%,coef,MeV/u,MeV/u\n", file);
}

std::string BatchLineText(double thickness_mgcm2, int A, int Z, const std::string& name,
                          const std::optional<BatchFigures>& figures)
{
    char cells[1024];
    std::snprintf(cells, sizeof cells, "%.3e,%d,%d,", thickness_mgcm2, A, Z);
    std::string line = cells + name + ",";
    if (!figures)
        return line + "kv=-1\n";
    const BatchFigures& f = *figures;
    const double transmission_percent = 100.0 * f.totalTransmission;
    std::snprintf(cells, sizeof cells,
                  "%.3e, %.3e, %.3e, %.3e, %.3f, %.2f, %.2f,  %.2f,  %.2f,  %.2f,  %.2f,  %.1f,  %.3f, %.2f, "
                  "%.2f\n",
                  f.rateOne, f.reactionsSum, f.chargeStatesSum, f.crossSection_mb, transmission_percent,
                  f.charge, f.xAngular, f.yAngular, f.xSpace, f.ySpace, f.unreacted, f.unstopped,
                  f.secondaryReactions, f.energyAfterStripper_MeVu, f.dEnergy_MeVu);
    return line + cells;
}

void WriteBatchLine(std::FILE* file, double thickness_mgcm2, int A, int Z, const std::string& name,
                    const std::optional<BatchFigures>& figures)
{
    std::fputs(BatchLineText(thickness_mgcm2, A, Z, name, figures).c_str(), file);
}

int BatchSecondaryMode(bool secondaryReactionsOn, int reaction, bool optimizeTarget)
{
    const bool applies = reaction == 0 || (reaction >= 3 && reaction <= 6);
    if (!secondaryReactionsOn || !applies)
        return 0;
    return optimizeTarget ? 2 : 1;
}

namespace {

struct Nucleus {
    int Z = 0, N = 0;
};

// The nuclei of positive status in the box, in the run's order: from the highest Z down, within each Z
// from the highest N down.
std::vector<Nucleus> nucleiOfRun(const BatchBox& box, BatchRateSteps& steps)
{
    std::vector<Nucleus> nuclei;
    for (int Z = box.Zhigh; Z >= box.Zlow; --Z)
        for (int N = box.Nhigh; N >= box.Nlow; --N)
            if (steps.StatusAt(Z, N) > 0)
                nuclei.push_back({Z, N});
    return nuclei;
}

// One nucleus: the steps in the run's order and its result line; none when ESC stopped the run on the way
// (polled after the fragment is set, after the optimisation of the target, after the calculation and
// before the line).
std::optional<std::string> calculateNucleus(const BatchRunSettings& settings, BatchRateSteps& steps,
                                            Nucleus n)
{
    const s_batch_options& sw = settings.switches;
    const std::string name = steps.SetNucleus(n.Z, n.N);
    if (steps.EscapePressed())
        return std::nullopt;
    if (sw.optimizeTarget) {
        steps.OptimizeTarget(sw.optimizeChargeStates > 0);
        if (steps.EscapePressed())
            return std::nullopt;
    } else if (sw.optimizeChargeStates) {
        steps.OptimizeChargeStates();
    }
    const bool tuned = sw.tune ? steps.Tune() : true;
    std::optional<BatchFigures> figures;
    if (tuned && sw.calculate) {
        figures = steps.Calculate(settings.secondaryMode == 2);
        if (steps.EscapePressed())
            return std::nullopt;
    }
    if (steps.EscapePressed())
        return std::nullopt;
    return BatchLineText(steps.TargetThickness_mgcm2(), n.Z + n.N, n.Z, name, figures);
}

// The progress before the counted-th nucleus of total (from the second on).
void reportProgress(BatchRateSteps& steps, int counted, int total, double start)
{
    if (counted > 1 && total > 0)
        steps.Progress(counted * 100 / total,
                       RemainingTimeText(total, counted, std::fabs(steps.ClockSeconds() - start)));
}

// The nuclei before the last one of a parallel run: each worker (the calling thread the last of them)
// calculates with steps of its own and keeps the line in the slot of its nucleus; the calling thread writes
// the lines in order and polls ESC through the run's steps. The last nucleus is the run's steps' own: the
// calling thread calculates it first, while the workers take the others (on a first run it fills the
// steps' own cold caches, which would otherwise be done alone after all the others), and its line is
// written after theirs.
class BatchWork : public OrderedWork {
public:
    BatchWork(const BatchRunSettings& settings, BatchRateSteps& steps, std::span<BatchRateSteps* const> workers,
              const std::vector<Nucleus>& nuclei, std::size_t count, std::FILE* file, double start)
        : m_settings(settings), m_steps(steps), m_workers(workers), m_nuclei(nuclei), m_lines(count),
          m_file(file), m_start(start)
    {
    }
    bool CallerFirst() override
    {
        try {
            m_last = calculateNucleus(m_settings, m_steps, m_nuclei.back());
        } catch (...) {   // thrown after the lines before it, as the serial run meets it
            m_lastFailure = std::current_exception();
            return true;
        }
        return m_last.has_value();
    }
    // Writes the last nucleus's line (or throws what its calculation threw).
    void WriteLast()
    {
        if (m_lastFailure)
            std::rethrow_exception(m_lastFailure);
        std::fputs(m_last->c_str(), m_file);
    }
    bool Calculate(int worker, std::size_t i) override
    {
        m_lines[i] = calculateNucleus(m_settings, *m_workers[static_cast<std::size_t>(worker)], m_nuclei[i]);
        return m_lines[i].has_value();
    }
    void Commit(std::size_t i) override { std::fputs(m_lines[i]->c_str(), m_file); }
    bool StopRequested() override { return m_steps.EscapePressed(); }
    void Progress(int calculated) override
    {
        reportProgress(m_steps, calculated, static_cast<int>(m_nuclei.size()), m_start);
    }

private:
    const BatchRunSettings& m_settings;
    BatchRateSteps& m_steps;
    std::span<BatchRateSteps* const> m_workers;
    const std::vector<Nucleus>& m_nuclei;
    std::vector<std::optional<std::string>> m_lines;
    std::optional<std::string> m_last;   // the last nucleus's line
    std::exception_ptr m_lastFailure;    // what its calculation threw
    std::FILE* m_file;
    double m_start;
};

} // namespace

BatchRunResult RunBatchRates(const BatchRunSettings& settings, BatchRateSteps& steps, std::FILE* file)
{
    return RunBatchRates(settings, steps, file, {});
}

int BatchThreadCount(int setting) { return CalculationThreadCount(setting); }

BatchRunResult RunBatchRates(const BatchRunSettings& settings, BatchRateSteps& steps, std::FILE* file,
                             std::span<BatchRateSteps* const> workerSteps, WorkerThreads* threads)
{
    const std::vector<Nucleus> nuclei = nucleiOfRun(settings.box, steps);
    BatchRunResult result;
    result.total = static_cast<int>(nuclei.size());
    const double start = steps.ClockSeconds();

    // The nuclei before the last one go to the workers; the last is calculated with steps by the calling
    // thread meanwhile.
    const std::size_t shared = nuclei.empty() ? 0 : nuclei.size() - 1;
    if (!workerSteps.empty() && shared > 0) {
        BatchWork work(settings, steps, workerSteps, nuclei, shared, file, start);
        const OrderedRunResult run = RunInOrderOnWorkers(shared, static_cast<int>(workerSteps.size()), work, threads);
        result.nuclei = static_cast<int>(run.committed);
        if (run.stopped) {
            result.stopped = true;
            return result;
        }
        reportProgress(steps, result.total, result.total, start);
        work.WriteLast();
        ++result.nuclei;
        return result;
    }

    for (std::size_t i = 0; i < nuclei.size(); ++i) {
        reportProgress(steps, static_cast<int>(i) + 1, result.total, start);
        const std::optional<std::string> line = calculateNucleus(settings, steps, nuclei[i]);
        if (!line) {
            result.stopped = true;
            break;
        }
        std::fputs(line->c_str(), file);
        ++result.nuclei;
    }
    return result;
}

} // namespace zefo
