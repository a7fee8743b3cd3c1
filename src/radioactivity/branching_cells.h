#pragma once
// The branching between the two decay modes that a status of the isotope status grid names ("Alpha and
// Beta+ decay": alpha, then beta+), as the branching-ratio editor shows and edits it, and the report of
// all isotopes of an element with their modes, branchings, half-lives and abundances.
//
// The installation's branching-ratio table holds, per nucleus, the fraction (0..1) of the first mode; a
// nucleus missing from it counts as 0.5.
#include <string>
#include <string_view>
#include <vector>

namespace zefo {

struct NuclearData;
struct Options;
class s_me_table;

// The eight-character name of a decay mode 0..9 ("Unbound ", "Stable  ", "Beta +  ", ..., "Unknown ");
// null outside.
const char* BranchingModeName(int mode);

// The first and second decay mode of a status 0..18 (second -1 when it names one mode only); a status
// outside 0..18 is read as 0.
struct BranchingModes {
    int first = 0;
    int second = -1;
};
BranchingModes BranchingModesOf(int status);

// The branching fraction of the first mode as the table gives it: clamped to 0..1, 0.5 when missing.
double FirstModeFraction(double tableValue);

// The editor's cells for one nucleus.
class BranchingCells {
public:
    // status: the grid's class (0 outside 0..18); tableValue: the table's entry (-777 when missing).
    void Load(int status, double tableValue);

    // A number typed into the first or second cell: clamped to 0..100; the other cell gets 100 minus it,
    // and "Save" becomes enabled. Text that holds no number changes nothing.
    void TypeFirst(std::string_view text);
    void TypeSecond(std::string_view text);

    // Stores the first branching (b1 / 100, error -777) for (Z, N) in the table and writes the whole table
    // to path. "Save" is disabled only when the file was written; false with the reason in error otherwise.
    [[nodiscard]] bool Save(s_me_table& table, int Z, int N, const std::string& path, std::string* error);

    int status() const { return m_status; }
    bool hasSecondMode() const { return m_modes.second >= 0; }
    const char* firstName() const { return BranchingModeName(m_modes.first); }
    const char* secondName() const { return hasSecondMode() ? BranchingModeName(m_modes.second) : ""; }
    double first_percent() const { return m_first; }
    double second_percent() const { return 100.0 - m_first; }
    // The cells' texts ("%.4f" tidied; "100" for a single mode) and states.
    const std::string& firstText() const { return m_firstText; }
    const std::string& secondText() const { return m_secondText; }
    bool firstReadOnly() const { return !hasSecondMode(); }
    bool saveEnabled() const { return m_saveEnabled; }

private:
    void setFirst(double percent, bool fromSecondCell);

    int m_status = 0;
    BranchingModes m_modes;
    double m_first = 100.0;   // per cent
    std::string m_firstText = "100";
    std::string m_secondText;
    bool m_saveEnabled = false;
};

// The lines of the report "Generate Z-wallet" of element Z: a header, one line per isotope whose status is
// neither "Doesn't exist!" nor "Unbound", and a footer.
std::vector<std::string> BranchingReport(const Options& options, NuclearData& data, int Z);

} // namespace zefo
