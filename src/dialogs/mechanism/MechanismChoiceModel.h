#pragma once
// The production mechanism dialog's rules without its windows: which mechanism the radio buttons choose
// ([Mechanism] Reaction, with the abrasion-fission variant the session remembers), which further mechanisms
// the six check boxes add to the selection mask (abrasion-fission by the variants [AbrasionFission] HML
// asks for), which cells and buttons are live for the models chosen, the checks of the cells at OK, and
// what OK writes and tells the main window.
//
// Mechanism indexes as in nucdata/reaction_mechanism.h: 0 projectile fragmentation, 1 fusion residues,
// 2 fusion-fission, 3 Coulomb fission, 4..6 abrasion-fission (low, middle, high excitation), 7 two-body,
// 8 ISOL. The dialog's choices are the radio buttons 0..8 with 4 standing for all three abrasion-fission
// variants (5 and 6 are never choices).
#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace zefo {

struct Options;

// The six "additionally calculate" boxes, for mechanisms 0, 1, 2, 3, abrasion-fission and 7.
inline constexpr int kAdditionalBoxes = 6;
using AdditionalBoxes = std::array<bool, kAdditionalBoxes>;
inline constexpr int kMechanismChoices = 9;

class MechanismChoiceModel {
public:
    // Takes the choice as the options and the session hold it now: the Reaction and the mask at opening
    // (what Cancel restores), the abrasion-fission variant and the current choice. options and
    // abrasionFissionChoice (the session's) are not owned and outlive the model.
    MechanismChoiceModel(Options& options, int& abrasionFissionChoice);

    // The variant at opening: Reaction - 4 for an abrasion-fission Reaction, else the lowest of the HML
    // bits 0..2 that is set, else 0.
    static int InitialAbrasionFissionChoice(int reaction, int HML);

    int choice() const { return m_choice; }
    int reactionAtOpening() const { return m_reactionAtOpening; }
    std::uint32_t maskAtOpening() const { return m_maskAtOpening; }

    // A radio button chosen (0..8; 5 and 6 count as 4): Reaction becomes that mechanism (4 + the variant
    // for abrasion-fission) and the mask is brought in line (UpdateAdditionalReactions with the boxes the
    // mask then shows).
    void Choose(int choice);
    // The current mechanism in the mask (alone when it was not in it), the boxes shown from the mask and
    // applied back. Returns the boxes as shown.
    AdditionalBoxes UpdateAdditionalReactions();

    // Boxes that can be ticked: all but the current mechanism's; none in ISOL mode.
    AdditionalBoxes AdditionalEnabled() const;
    // The boxes as the mask shows them (abrasion-fission: any of bits 4..6).
    AdditionalBoxes AdditionalChecked() const;
    // Sets or clears the mask bits of the boxes: mechanism 0..3 or 7 its own bit, abrasion-fission bits
    // 4..6 each as HML bit 0..2 says. The current mechanism stays in the mask whatever the boxes and HML say.
    void ApplyAdditionalReactions(const AdditionalBoxes& boxes);

    // The picture (0..5: mechanism 0..3, abrasion-fission, two-body) of the current choice on the first
    // page; none in ISOL mode.
    std::optional<int> ShownPicture() const;
    // Settings button of row i (0..8): live exactly for the current choice's row; never for ISOL.
    bool SettingsEnabled(int row) const { return row >= 0 && row < 8 && row == m_choice; }

    // After the abrasion-fission settings closed (they may change the variant and HML): an abrasion-fission
    // Reaction becomes the remembered variant again, and the boxes are applied anew.
    void AbrasionFissionSettingsClosed(const AdditionalBoxes& boxes);

    // Cancel: Reaction and the mask exactly as at opening.
    void Restore();

private:
    Options& m_options;                 // not owned
    int& m_abrasionFissionChoice;       // not owned: the session's
    int m_reactionAtOpening = 0;
    std::uint32_t m_maskAtOpening = 0;
    int m_choice = 0;
};

// Which cells and buttons follow the models chosen.
struct MechanismCellEnables {
    bool leon = false;             // 16781, 16778, 19767: Leon's charge-state width coefficients
    bool global = false;           // 16800, 16801, 16806, 16824: GLOBAL options, UB and the lowest Z
    bool stragglingCoefficients = false;   // 20002, 20003
    bool massDatabase = false;     // combo 20055
    bool autoEnergy = false;       // 20477
    bool operator==(const MechanismCellEnables&) const = default;
};
// chargeModel: [Mechanism] ChargeState 0..5; stragglingModel: EnergyStraggling 0..2; databaseAndCalculations:
// "Database + Calculations" on; useChargeForEnergy: 0 No, 1 Yes, 2 Auto.
MechanismCellEnables CellEnables(int chargeModel, int stragglingModel, bool databaseAndCalculations,
                                 int useChargeForEnergy);

// The texts of the checked cells as typed.
struct MechanismCells {
    std::string dn, gzt, power;   // 16778, 16781, 19767: G_LeonD, G_LeonA, G_LeonP
    std::string ub;               // 16806: UB_Global, whole MeV/u 35..200
    std::string minZ;             // 16824: MinZ_Global, 2..200
    std::string zmq;              // 16834: ZmQ_AfterReaction, 0..Z-1 of the projectile
    bool globalCellsLive = true;  // 16806 and 16824 are checked only while enabled
};
struct MechanismCellRefusal {
    int cell = 0;                 // the control to go back to
    std::string caption, text;
};
inline constexpr const char* kLeonCaption = "\"ZEFO++\" -  Attention!";
inline constexpr const char* kLeonRefusal = "Coefficients for Leon's distribution are wrong!";
// The first refused cell, in OK's order (Leon's three coefficients first: 0.1 < dn <= 10, 0.1 < gzt <= 10,
// 0.00001 < power <= 10; then the whole-number ranges), or nothing when all pass. A text that is no number
// reads as 0.
std::optional<MechanismCellRefusal> ValidateMechanismCells(const MechanismCells& cells, int projectileZ);

// The three file names the dialog edits, as the path record holds them (userDatabase empty: none).
struct MechanismFileNames {
    std::string massExcess, isomerDatabase, userDatabase;
    bool operator==(const MechanismFileNames&) const = default;
};
// The folders the names are kept relative to (each without a trailing separator): the user's "bin" for the
// mass-excess file and the user database, the program's "bin" for the isomer database.
struct MechanismFolders {
    std::string userBin, programBin;
};
MechanismFolders MechanismFoldersOf(const Options& options);
// A name made full against folder, then relative to it again: outside the folder it stays as given.
std::string RelativeToFolder(const std::string& name, const std::string& folder);
// The names made full against their folders (what the dialog keeps for Cancel).
MechanismFileNames FullFileNames(const MechanismFileNames& names, const MechanismFolders& folders);
MechanismFileNames RelativeFileNames(const MechanismFileNames& names, const MechanismFolders& folders);

// Refresh commands of the main window.
inline constexpr int kCmMechanismMenuTexts = 26203, kCmMechanismClearRates = 26208;
inline constexpr int kCmMechanismRefreshBlock = 26202, kCmMechanismSettingsChanged = 18877;

// What OK does once every cell passed.
struct MechanismOkPlan {
    bool rebuildMasses = false;     // a new mass-excess file: a new mass holder with its tables
    bool reopenIsomers = false;     // a new isomer database
    bool userDatabaseChanged = false;
    bool writeSettings = false;     // any of the three
    bool zeroThicknesses = false;   // ISOL: the target and the stripper 0 thick in their units
    int lastCommand = kCmMechanismRefreshBlock;   // 26202 for the same mechanism (or another variant), else 18877
    bool operator==(const MechanismOkPlan&) const = default;
};
// kept: the names at opening, now: the names in the path record; both compared relative to their folders.
MechanismOkPlan PlanMechanismOk(const MechanismFileNames& kept, const MechanismFileNames& now,
                                const MechanismFolders& folders, int reactionAtOpening, int reaction);

} // namespace zefo
