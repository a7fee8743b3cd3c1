#pragma once
// The differential cross-section file dialog without its window: a measured or calculated angular
// distribution dSigma/dOmega (centre of mass) attached to a two-body reaction. It keeps its own copy of the
// reaction and of the caller's entry, loads, clears and lists the file's table, takes the excitation
// energies of the two products typed by the user into the reaction (Q value and tables follow), and hands
// the entry back on OK. Mode 0 edits the caller's entry; mode 1 is a viewer without an entry.
//
// Energies MeV (per nucleon MeV/u), angles degrees, cross sections mb and mb/sr.
#include "calculators/reaction_kinematics_plot.h"
#include "base/file_support.h"
#include "nucdata/DifCcross.h"
#include "options/calculator_memory.h"
#include "reactions/kinematics/ReactionCinematiqueDistribution.h"

#include <map>
#include <string>
#include <vector>

namespace zefo {

class Compound;

// The controls of the dialog the model fills.
namespace difcell {
constexpr int kReaction = 17306, kFileName = 17483, kRows = 17486, kComments = 17394, kLines = 17393,
              kTotal = 17301;
constexpr int kEjectileLabel = 17308, kResidueLabel = 17309, kEjectileExcitation = 17310,
              kResidueExcitation = 17311;
constexpr int kLoad = 17481, kView = 17482, kClear = 17495, kCrossSectionPlots = 17302,
              kKinematicsPlots = 17307, kTwoDimensional = 17312;
}   // namespace difcell

inline constexpr const char* kDifCSAbsent = "--- absent ---";
inline constexpr const char* kDifCSFilter
    = "Text files (*.txt)|*.txt|Cross section files (*.cs)|*.cs|All files (*.*)|*.*";
inline constexpr const char* kDifCSHelpDocument = "9_6/DifCS/9_6_44_DifCS.pdf";

class DifCSFileModel {
public:
    static constexpr int kResource = 17488;

    // callerEntry: edited on OK (mode 0), null in mode 1; not owned. kinematics: copied. counts: the
    // program's counters of the last file read; not owned. crossSectionsFolder: the user's
    // "<user folder>CrossSections". targetMaterial: the target block's material or null; not owned.
    DifCSFileModel(DifCcross* callerEntry, const ReactionCinematiqueDistribution& kinematics, int mode,
        DifCSLineCounts& counts, std::string crossSectionsFolder, const Compound* targetMaterial = nullptr);

    // The dialog's set-up: counters -1, the reaction text, the product rows and their excitation cells, the
    // data cells.
    void Setup();
    // The file cells and the counters from the entry; the data buttons follow the data flag.
    void RefreshDataCells();

    const std::string& Text(int id) const;
    bool Enabled(int id) const;
    bool HasData() const { return m_hasData; }
    int Mode() const { return m_mode; }

    // What the open dialog starts with: the current file's name and folder, the filter, "txt".
    FileDialogData LoadRequest() const;
    // Reads the chosen file into the entry. A file the reader refuses (cannot be opened, too many rows, a
    // too long line, a value out of range) is reported with its reason and changes nothing: the entry,
    // the counters and the data flag stay. Returns the reader's result.
    int Load(const std::string& path);
    // Data flag off, entry emptied, counters 0; the current path stays.
    void Clear();
    // The text window's caption and lines.
    static constexpr const char* kViewCaption = "Differential Cross section";
    std::vector<std::string> ViewDataLines() const;

    // Takes the two typed excitation energies into the reaction and the entry; a change recomputes the Q
    // value and refills the tables at the projectile's energy. True when something changed.
    bool ApplyExcitationEnergies(const std::string& ejectileText, const std::string& residueText);
    // OK: the excitation energies are applied and the entry goes to the caller's.
    void Ok(const std::string& ejectileText, const std::string& residueText);
    // Cancel: the products' excitation energies as they were at opening; the caller's entry untouched.
    void Cancel();

    // The reaction kinematics plot's arguments: the four bodies with their excitations, no detectors.
    ReactionKinematicsArgs KinematicsPlotArgs() const;

    DifCcross& Entry() { return m_entry; }
    const DifCcross& Entry() const { return m_entry; }
    ReactionCinematiqueDistribution& Kinematics() { return m_kinematics; }
    const ReactionCinematiqueDistribution& Kinematics() const { return m_kinematics; }
    double ProjectileEnergy() const;   // MeV/u (a photon: its energy)
    const std::string& CurrentPath() const { return m_currentPath; }
    const std::string& DisplayName() const { return m_displayName; }
    const Compound* TargetMaterial() const { return m_targetMaterial; }

private:
    void setText(int id, std::string text) { m_texts[id] = std::move(text); }
    std::string fullPath(bool full) const;

    DifCcross* m_callerEntry;
    DifCcross m_entry;
    ReactionCinematiqueDistribution m_kinematics;
    int m_mode;
    DifCSLineCounts& m_counts;
    std::string m_folder;
    const Compound* m_targetMaterial;
    bool m_hasData = false;
    std::string m_currentPath;
    std::string m_displayName;
    double m_keptEjectileExcitation = 0.0;
    double m_keptResidueExcitation = 0.0;
    std::map<int, std::string> m_texts;
    std::map<int, bool> m_enabled;
};

}   // namespace zefo
