#pragma once
// The driver of one evaporation calculation. Its constructor does the whole run: it seeds the list of
// excited nuclei by mode, sweeps the allowed cells below the start nucleus (putting them in the list in an
// abrasion-ablation run), lets every nucleus de-excite in order of decreasing key Z*1000+N (so that each is
// calculated after all its parents), writes the optional result tables and leaves the nuclei in the list for
// lookups. Daughters join the list as the cascade reaches them, under the admission rule of Add.
//
// Modes and the caption of their progress window: 0 "Abrasion-Ablation" (every prefragment of the
// projectile), 1 "Fusion->Residual" (one excited nucleus, normally a fusion compound), 2 "AA - one nucleus"
// (one nucleus without initial population), 3 "File with initial settings" (the prefragments of an input
// list).
//
// A run with a window shows its progress (unless the program is quiet) and the nucleus it works on in the
// status bar, and polls ESC once per nucleus: ESC ends the run before the next nucleus, sets the abort flag
// and leaves lowestZ at that nucleus's Z + 1. Cross sections in mb, energies in MeV.
#include "nucdata/Celement.h"
#include "reactions/evaporation/EvaporationRun.h"

#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace zefo {

class AtomicFile;

// The driver's own settings.
struct EvaporationDriverSettings {
    int takeAccountUnstable = 1;     // [Evaporation] "TakeAccountUnstable": unknown nuclei are let in
    int modeManual = 0;              // [Evaporation] "Mode_manual": 0 admits unknown nuclei below autoABound
    int autoABound = 300;            // [EvapAuto] "Auto_A_Bound"
    bool fullResidueTable = false;   // [Evaporation] "Make a full version of CS file"
    int fastSwitch = 0;              // the fast abrasion-ablation switch ("AA_fast")
    std::filesystem::path crossSectionsFolder;   // where the tables go and the input list is found
    std::string inputFileName;       // the evaporation input list, as stored (relative to the folder)
};

EvaporationDriverSettings EvaporationDriverSettingsFrom(const Options& options);

// What stands for the caller's window: a run made with one reports to the user through the hooks.
struct EvaporationRunControl {
    bool quiet = false;              // no progress window all the same
    bool* abortFlag = nullptr;       // the program's evaporation abort flag, set on ESC; not owned
};

// Everything a run reads besides its request.
struct EvaporationDriverContext {
    EvaporationRunSettings settings;
    EvaporationReaction reaction;
    EvaporationDriverSettings driver;
    // Null: no progress window, no status text, no ESC and no message box.
    const EvaporationRunControl* window = nullptr;   // not owned
};

// What to calculate.
struct EvaporationRunRequest {
    Celement nucleus;                // the start nucleus (the projectile in mode 0)
    int angularMomentum = 0;         // hbar, of every nucleus (fission barriers)
    int mode = 0;
    bool deleteAfterOutput = false;  // each nucleus leaves the list once its rows are written
    int lowestZ = 1;                 // the run stops below this Z
    bool writeResidueTable = false;
    bool writeParentTable = false;
    bool writeFissionTable = false;
    double excitationLow = 0.0;      // mode 1: the start nucleus's excitation window (MeV) and
    double excitationHigh = 0.0;     // cross section (mb); -1 asks for the fusion compound's
    double initialCS = 0.0;
    int defaultShape = 0;            // shape 0..3 of initial windows given without one
    std::string residueTableName;    // empty: the mode's default name in the cross-sections folder
    std::string parentTableName;
    std::string fissionTableName;
    const Celement* watched = nullptr;   // the nucleus whose distributions are kept; not owned
    int lowestKey = 0;               // nuclei with a smaller key Z*1000+N are not calculated; 0 no limit
};

class ManagementAbrationAblation : public EvaporationRun {
public:
    static constexpr const char* kVersionText = "Version 10.1.71";

    ManagementAbrationAblation(const EvaporationDriverContext& context, const EvaporationRunRequest& request);
    ~ManagementAbrationAblation() override;

    // Appends the nucleus (Z, N) when the admission rule lets it in; the cursor is then on it.
    bool Add(int Z, int N, double excitationLow, double excitationHigh, double initialCS, int shape);
    void Remove(AbraAbla* nucleus);
    // The nucleus (Z, N): found, the cursor is on it; else with add it is appended (Add) when admitted.
    // Null, with the cursor null, when it is neither.
    AbraAbla* FindOrAdd(int Z, int N, bool add) override;
    // The nucleus not yet cascaded with the highest key; null when all are done.
    AbraAbla* NextToCalculate() const;
    // The residual cross section of (Z, A - Z); 0 when the run does not hold it.
    double CrossSection(int A, int Z);
    // The largest residual cross section, with the cursor on its nucleus (on the head when none is
    // positive). In mode 1 also the cross-section weighted mean numbers of evaporated nucleons and neutrons.
    double MeanLosses();
    double FirstInitialCS() const;   // the head's initial cross section; 0 for an empty list
    int GetCount() const { return processed; }
    void First() { cursor = m_head; }
    AbraAbla* Next();

    AbraAbla* cursor = nullptr;
    double meanEvaporatedNucleons = 0.0;
    double meanEvaporatedNeutrons = 0.0;
    // Per channel, the feeding population that stayed below the emission threshold, summed over the
    // nuclei; [10] the same for the initial populations. Filled while the parent/daughter table is written.
    double channelResidueSums[kDecayChannelCount] = {};
    double sumResidueCS = 0.0;
    double sumKilledCS = 0.0;
    double sumInitialCS = 0.0;
    int lowestZ = 1;
    int lowestKey = 0;
    bool deleteAfterOutput = false;
    int count = 0;                   // nuclei in the list
    int added = 0;                   // nuclei ever added
    int processed = 0;               // 1 + nuclei calculated
    int startKey = 0;
    int targetKey = 0;
    AbraAbla* current = nullptr;     // the nucleus being cascaded
    // Problems of the input list (mode 3), one line each, with the line number; a run with a window also
    // shows them in a message box before it starts.
    std::vector<std::string> inputListProblems;

    AbraAbla* head() const { return m_head; }

private:
    struct Table;
    AbraAbla* append(int Z, int N, double excitationLow, double excitationHigh, double initialCS, int shape);
    void readInputList(Celement& nucleus);
    void reportInputList() const;   // to the user of a run with a window
    void openTables(const EvaporationRunRequest& request, const Celement& nucleus);
    void writeRows(const AbraAbla& nucleus);
    void closeTables();
    void run(const Celement& nucleus);
    void progress(int percent, int& lastPercent);

    EvaporationDriverSettings m_driver;
    const EvaporationRunControl* m_window;   // not owned
    int m_angularMomentum = 0;
    AbraAbla* m_head = nullptr;
    AbraAbla* m_tail = nullptr;
    std::unordered_map<int, AbraAbla*> m_byKey;   // the list's nuclei by key
    std::unique_ptr<Table> m_tables[3];           // residue, parent/daughter, fission
};

} // namespace zefo
