#pragma once
// The program-wide calculation state built in stages. BuildGlobalState makes the option records, the
// default beam line and the stores (stage 1); the main window's set-up then raises the stage while it loads
// the grids (2), the settings (5), the start-up tables and working objects (6), the prefragment models (7),
// the secondary-reaction objects (8) and the set-up panel's switches (9). RecomputeBlocks rebuilds what
// depends on the distribution point count; FreeGlobalState frees by the stage reached, last stage first.
//
// SetupStage only rises: each step sets it to its own value when it is lower.
namespace zefo {

class BeamLine;
class Session;
struct Options;

enum class LineAtStart {
    Default,               // target, stripper, two dipoles with a wedge between, a Wien filter, seven materials
    PermanentBlocksOnly,   // target and stripper (tests and headless sessions build their own lines)
};

// Stage 1.
void BuildGlobalState(Session& session, LineAtStart line = LineAtStart::Default);
// The default line behind the permanent blocks.
void BuildDefaultBeamLine(BeamLine& line);

// Stage 6. readOptionFile reads the default option file into the session (step 2; none: the records keep
// their values); the change masks are cleared after it.
using OptionFileReading = void (*)(Session& session);
void InitStartupTables(Session& session, OptionFileReading readOptionFile = nullptr);

// Stage 7: the two prefragment models, the convolution working distribution and the two samplers of the
// energy straggling (2 N and N bins for N distribution points).
void CreateFireballObjects(Session& session);
void DestroyFireballObjects(Session& session);

// Stage 8: with the flag, the two stores of secondary-reaction curves; always the two sets of five working
// distributions of ([SecReactions] "NPsecondary_reactions" / 2) bins.
void CreateBaseSR(Session& session, bool withCurveStores);
void DestroyBaseSR(Session& session, bool withCurveStores);

// Stage 9: the set-up panel's switches and the four Monte Carlo gates.
void CreateSwitchObjects(Session& session);

// A new distribution point count: the prefragment objects (from stage 7), every block's distributions from
// the target on, and the secondary-reaction objects (from stage 8) are rebuilt; the stage stays.
void RecomputeBlocks(Session& session, int points);

// Frees what the stages reached have made, last stage first; the session is at stage 0 after it.
void FreeGlobalState(Session& session);

// The working objects of a calculation in a session without the program's start-up (tests, batch): the 48Ca
// beam at 140 MeV/u with 48Ca as setting fragment, the fusion system, the range tables, the charge-state
// cache and the fine straggling samplers. The stage stays.
void InitPhysicsTables(Session& session);
void InitPhysicsTables();

// The block charge-offset table of options made for line, and the setting fragment's charge states put into
// it and into the rigidity blocks (beamline/line_charge_states.h); the table is stored in options.
void ResizeChargeStateArrays(Options& options, BeamLine& line);
void ApplyChargeStatesToBlocks(Options& options, BeamLine& line);

// Raises the session's stage to `stage` when it is lower.
void RaiseSetupStage(Session& session, int stage);

// The same steps on the session in force.
void BuildGlobalState();
void InitStartupTables();
void CreateFireballObjects();
void DestroyFireballObjects();
void CreateBaseSR(bool withCurveStores);
void DestroyBaseSR(bool withCurveStores);
void CreateSwitchObjects();
void RecomputeBlocks(int points);
void FreeGlobalState();
void ResizeChargeStateArrays();
void ApplyChargeStatesToBlocks();

} // namespace zefo
