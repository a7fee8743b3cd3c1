#pragma once
// What the user cross-section values dialog shows and does for one nucleus and one reaction: the
// production cross sections the models give (one row per model of the reaction), the user's own cross
// section of the nucleus in the user cross-section file with the file's counters, and the changes the
// user makes there (a typed value, a deletion, all deleted, a differential cross section of the two-body
// reaction). Changes go into the file at once; the dialog tells the main window to redraw its chart and
// forget its rates after each.
//
// While the dialog is open it marks itself open (CalculatorMemory::CrossSectionValuesOpen) and puts the
// range question of the multi-nucleus runs into its "ask once" state (2; 0 for the ISOL method, which
// asks nothing), so that filling the model rows asks at most once how far an evaporation run goes; when
// it closes the question goes back to asking every time (1).
#include "nucdata/Celement.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zefo {

class CSfile;
class DifCcross;
struct Options;
struct s_abrasion_range;

// The controls of the dialog the model fills.
namespace csvalues {
constexpr int kReactionText = 679;      // "projectile + target material"
constexpr int kReactionList = 683;
constexpr int kFirstValue = 5660;       // 5660..5665: the model cross section of row i
constexpr int kFirstName = 5670;        // 5670..5675: the model's name
constexpr int kFirstUnit = 5680;        // 5680..5685: "mb"
constexpr int kUserValue = 677;         // the user cross section (an edit cell)
constexpr int kUserUnit = 5688;
constexpr int kInputIntegral = 675, kDifferential = 676, kDeleteCurrent = 681, kDeleteAll = 682;
constexpr int kDifferentialFile = 678;
constexpr int kSource = 680;            // "FILE" or "FIT"
// The counters: entries, integral entries, differential entries; of all reactions and of this one.
constexpr int kCountAll = 1678, kCountAllIntegral = 1679, kCountAllDifferential = 1680;
constexpr int kCountReaction = 1681, kCountReactionIntegral = 1682, kCountReactionDifferential = 1683;
constexpr int kMaxRows = 6;
constexpr int kUserValueLimit = 15;     // characters of the user cross-section cell
} // namespace csvalues

// The counters and the user-entry cells of the selected nucleus and reaction.
struct CsValuesStatus {
    int all = 0, allIntegral = 0, allDifferential = 0;
    int reaction = 0, reactionIntegral = 0, reactionDifferential = 0;
    std::string userValue;          // the entry's cross section "%.2e", or "absent"
    std::string differentialFile;   // " -- ", the differential file relative to the user's folder, or "absent"
    bool deleteEnabled = false;     // an entry exists
    bool inputEnabled = true;       // no entry, or one without differential data
    bool differentialEnabled = false;   // the two-body reaction, unless an integral entry exists
    bool operator==(const CsValuesStatus&) const = default;
};

class CsValuesModel {
public:
    static constexpr int kReactions = 9;   // production mechanisms 0..8
    static constexpr int kIsol = 8, kTwoBody = 7;
    static constexpr int kRunStateAskOnce = 2, kRunStateNone = 0, kRunStateAsk = 1;
    // A model cross section at or below this (mb) shows "---".
    static constexpr double kSmallest_mb = 1e-98;
    static constexpr int kResidualMaxZ = 200, kResidualMaxN = 500;

    // The model's cross section (mb) of (Z, A) for row model index (EPAX::CrossSection with the mechanism
    // in force deciding the branch); called with the selected reaction made the current mechanism.
    using ModelCrossSection = std::function<double(int Z, int A, int model)>;

    // options: the current mechanism, the dialog's open flag, the folders; range: the range question of
    // the calculation state; file: the user cross sections. None owned; all outlive the model. Starts on
    // the current mechanism.
    CsValuesModel(Options& options, s_abrasion_range& range, CSfile& file, ModelCrossSection crossSection);

    // "Cross sections: <mechanism>", or "Coefficients: ISOL method".
    static std::string Caption(int mechanism);
    // "Projectile Fragmentation" ... "ISOL method"; "" outside 0..8.
    static const char* ReactionName(int reaction);
    // Model rows of a reaction: 6 for fragmentation, 1 for fusion residues, fission and ISOL, else 0.
    static int RowCount(int reaction);
    static std::string RowName(int reaction, int row);
    // "%.2e" above kSmallest_mb, else "---".
    static std::string FormatCrossSection(double mb);
    // "FILE" when cross sections come from the user file by the preferences, else "FIT".
    std::string SourceText() const;

    // The dialog opens and closes: the open flag and the range question's state (see above).
    void Open();
    void Close();

    int Reaction() const { return m_reaction; }
    void SetReaction(int reaction);
    const Celement& Nucleus() const { return m_nucleus; }
    void SetNucleus(const Celement& nucleus) { m_nucleus = nucleus; }
    // The ISOL method is the current mechanism: no units are shown.
    bool ShowsUnits() const;

    // The text of each model row of the selected reaction: "beam" when the nucleus is the projectile,
    // else the formatted cross section. The selected reaction is the current mechanism meanwhile.
    std::vector<std::string> ModelValues(const Celement* projectile) const;
    CsValuesStatus Status() const;

    // Takes the cell's text (its first 15 characters; text that is not a number reads 0) as the user
    // cross section (mb) of the nucleus and reaction. False, storing nothing, for a negative number.
    bool InputIntegral(const std::string& text);
    // Removes the nucleus's entry of the reaction; false when there was none.
    bool DeleteCurrent();
    // Asks, and on Yes removes every user cross section; true when they were removed.
    bool DeleteAll();

    // The differential cross section of the two-body reaction: the residual of projectile + target ->
    // nucleus + residual, none outside Z 0..200, N 0..500.
    std::optional<Celement> Residual(const Celement& projectile, const Celement& target) const;
    // A copy of the entry's differential data, or an empty one.
    DifCcross DifferentialCopy() const;
    // After the differential dialog's OK: a copy that names a file becomes the entry's differential data,
    // a copy without one removes the entry.
    void ApplyDifferential(const DifCcross& copy);

private:
    Options& m_options;   // not owned
    s_abrasion_range& m_range;   // not owned
    CSfile& m_file;       // not owned
    ModelCrossSection m_crossSection;
    Celement m_nucleus;
    int m_reaction = 0;
};

} // namespace zefo
