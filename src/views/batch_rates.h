#pragma once
// The batch rate and transmission run: every known nucleus of a rectangle of the chart of nuclides in
// turn, from the highest Z down and within each Z from the highest N down, with the spectrometer tuned to
// it, optionally after an optimum target thickness or charge-state combination was searched for it. One
// comma-separated line per nucleus goes to the result text after three header lines.
//
// What the run needs of the program (the nuclide grid, the fragment and the tune, the optimisations, the
// calculation and its figures, ESC, the progress window, a clock) it asks of a BatchRateSteps: the main
// window answers with the session's calculation, tests with a fake.
#include "options/s_batch_options.h"

#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace zefo {

class BLOCK;
class BLOCK_Optic;
class BeamLine;
class Ccalc;
class WorkerThreads;

// The rectangle of the run: the corners in any order.
struct BatchBox {
    int Zlow = 0, Zhigh = 0, Nlow = 0, Nhigh = 0;
    bool operator==(const BatchBox&) const = default;
};
BatchBox BatchBoxOf(const s_batch_options& batch);

// Fills a record that was never filled (Z1 = 0) with the default rectangle: Z 1..Zp + d, N 0..Np + d of
// the projectile (Zp, Np), d = 2 when projectile fragmentation is among the selected mechanisms, else 0.
void FillDefaultBatchBox(s_batch_options& batch, int projectileZ, int projectileN, bool fragmentationSelected);

// The figures of one calculated nucleus, in the order of the result line. Rates in pps, cross section in
// mb, the total transmission as a fraction, the factors in %, energies in MeV/u.
struct BatchFigures {
    double rateOne = 0.0;
    double reactionsSum = 0.0;
    double chargeStatesSum = 0.0;
    double crossSection_mb = 0.0;
    double totalTransmission = 0.0;
    double charge = 100.0, xAngular = 100.0, yAngular = 100.0, xSpace = 100.0, ySpace = 100.0;
    double unreacted = 100.0;
    double unstopped = 100.0;
    double secondaryReactions = 0.0;
    double energyAfterStripper_MeVu = 0.0;
    double dEnergy_MeVu = 0.0;
};

// The last block of a run: the rigidity blocks from the stripper on, up to the first that stands behind
// an enabled Faraday cup (the stripper when there is none). Each one's setting is saved (SaveSetting) and
// listed in saved, so that the run can give it back.
BLOCK* LastBatchBlock(BeamLine& line, std::vector<BLOCK_Optic*>& saved);

// The figures of a stored fragment r: its global entries and the products (in %) of the blocks' factors
// up to the last block: charge state (6) and unreacted (5) over the matter blocks, X and Y space (1, 2)
// over every enabled block from the target, X and Y angular (3, 4) from the block after the stripper;
// unstopped from the target's and the stripper's entry 7, the secondary-reaction coefficient from the
// target's entry 8. A column a block does not have counts as 1.
BatchFigures BatchFiguresOf(const Ccalc& r, const BeamLine& line, const BLOCK* last);

class BatchRateSteps {
public:
    virtual ~BatchRateSteps() = default;

    // Status of (Z, N) in the nuclide grid; the run takes nuclei with a positive status.
    virtual int StatusAt(int Z, int N) = 0;
    // The fragment becomes (Z, N) fully stripped with the options' charge states, and the spectrometer
    // setting becomes the fragment. The setting's printable name for the result line.
    virtual std::string SetNucleus(int Z, int N) = 0;
    // The optimum target thickness for the setting (with charge states when asked); the run then reads
    // the thickness back through TargetThickness_mgcm2.
    virtual void OptimizeTarget(bool withChargeStates) = 0;
    // The charge-state combination of the maximum rate, applied to the line when one was found.
    virtual void OptimizeChargeStates() = 0;
    // Tunes every rigidity block to the setting: false when the fragment cannot be tuned.
    virtual bool Tune() = 0;
    // Empties the store, calculates the setting and gives its figures; none when nothing was stored.
    // secondaryInOptimizer: the secondary reactions are taken as the target optimiser takes them.
    virtual std::optional<BatchFigures> Calculate(bool secondaryInOptimizer) = 0;
    // The target's areal thickness (mg/cm2): the shared thickness cell of the result lines.
    virtual double TargetThickness_mgcm2() = 0;
    // True when ESC was pressed since the last poll.
    virtual bool EscapePressed() = 0;
    // How far the run got and the remaining-time line.
    virtual void Progress(int percent, const std::string& message) = 0;
    virtual double ClockSeconds() = 0;
};

// What the run reads besides the steps.
struct BatchRunSettings {
    BatchBox box;
    s_batch_options switches;
    // 0: no secondary reactions; 1: secondary reactions of the reaction in force; 2: with the target
    // optimiser (set from 1 when the target is optimised).
    int secondaryMode = 0;
};

struct BatchRunResult {
    int nuclei = 0;          // lines written
    int total = 0;           // nuclei of positive status in the box
    bool stopped = false;    // ESC ended the run
};

// The three header lines: the reaction ("<projectile with energy> + <target formula>"), the column names and
// their units.
void WriteBatchHeader(std::FILE* file, const std::string& projectileLabel, const std::string& targetFormula);
// One nucleus: thickness cell, A, Z, name, then the figures or "kv=-1" without any.
void WriteBatchLine(std::FILE* file, double thickness_mgcm2, int A, int Z, const std::string& name,
                    const std::optional<BatchFigures>& figures);
// The same line as text, with its newline.
std::string BatchLineText(double thickness_mgcm2, int A, int Z, const std::string& name,
                          const std::optional<BatchFigures>& figures);

// The secondary mode of a run: 1 with secondary reactions on and a reaction 0, 3, 4, 5 or 6, 2 when that
// and the target is optimised, else 0.
int BatchSecondaryMode(bool secondaryReactionsOn, int reaction, bool optimizeTarget);

// Runs the loop over the box and writes one line per nucleus into file (after the header, which the caller
// writes). ESC, polled after the tune, after each optimisation and after the calculation, ends the run;
// the lines written so far stay.
BatchRunResult RunBatchRates(const BatchRunSettings& settings, BatchRateSteps& steps, std::FILE* file);

// The number of threads a setting asks for: 0 (or less) every core of the machine, else the setting; a run
// on n threads has n - 1 workers besides the calling thread's steps.
int BatchThreadCount(int setting);

// The same run with worker threads: one per steps of workers (not owned; each over state of its own - its
// line, store and caches - set up as the state of steps is). The workers take the nuclei in the run's order
// and keep each line in the slot of its nucleus; the calling thread writes the lines in the run's
// order as they complete, polls ESC (every 20 ms) and reports progress in nuclei calculated. The last
// nucleus is calculated with steps itself, by the calling thread first while the workers take the others
// (steps do nothing else in the run), so that the state of steps ends as the serial run leaves it; its line
// is written last. The lines are those of the serial run. ESC (in steps' last nucleus too) stops the workers
// (the user hooks of a worker's thread answer ESC from the run's stop flag); the lines of the nuclei
// completed in an unbroken run from the first stay, nothing of the others. An exception in a worker or in
// the last nucleus stops the run and is thrown again here, after the lines of the nuclei before its nucleus
// were written.
// Without workers, the serial run. threads: the threads that carry the workers, worker w always on thread w
// (WorkerSessions::Threads); null: threads of this run only.
BatchRunResult RunBatchRates(const BatchRunSettings& settings, BatchRateSteps& steps, std::FILE* file,
                             std::span<BatchRateSteps* const> workers, WorkerThreads* threads = nullptr);

} // namespace zefo
