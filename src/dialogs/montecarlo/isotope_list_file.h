#pragma once
// The isotope-list file ("*.listiso"): the isotopes a Monte Carlo run of source mode 2 traces, one per line
// as Z, N, reaction ("R2") and one charge state per charge-changing block ("48+"), separated by tabs,
// blanks, commas or brackets; lines starting with "!" or ";" are comments. The reader fills the Monte Carlo
// list of the fragment store; the writer saves the calculated fragments in the same form.
#include "base/file_support.h"

#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace zefo {

class CalculatedFragmentStore;
class Ccalc;
class UserHooks;

// What one reading found.
struct IsotopeListReading {
    int result = 1;                 // -1: the file could not be opened; else 1 (also when no line was good)
    int lines = 0;                  // every line, comments included
    int good = 0, bad = 0, trouble = 0;
    std::array<int, 9> mechanisms{};    // lines read per production mechanism 0..8
    bool chargeStatesShort = false;     // a line held fewer charge states than the line's blocks need
    bool reactionAbsent = false;        // a line gave its mechanism without "R"
    // The report window's lines for file.
    std::vector<std::string> ReportLines(const std::string& file) const;
};

inline constexpr const char* kIsotopeListReportCaption = "Information of MC isotope list reading";
inline constexpr const char* kIsotopeListFilter =
    "List of isotopes (*.listiso)|*.listiso|All files (*.*)|*.*";

// Empties the store's Monte Carlo list and reads file into it. work gives the records' set-up and the
// number of charge states (its values all become 1.0). A line with a bad Z (1..200), N (0..200) or
// mechanism (0..8), or a missing field, is skipped and counted bad; a line with too few or wrong charge
// states is kept with the missing ones set to Z and counted as trouble. The warning about short charge
// states (else about an absent reaction) and the open failure go through hooks.
IsotopeListReading ReadIsotopeList(CalculatedFragmentStore& store, const Ccalc& work,
                                   const std::filesystem::path& file, UserHooks& hooks);

// The file's text: the header and one line per fragment of the store's main table, at most as many as the
// Monte Carlo list holds, so that the saved list reads back whole.
std::string IsotopeListText(const CalculatedFragmentStore& store);
// Writes that text to file through a temporary file (a failed write keeps the old file); false with the
// reason in error.
bool WriteIsotopeList(const CalculatedFragmentStore& store, const std::filesystem::path& file,
                      std::string* error = nullptr);

} // namespace zefo

namespace zefo {

// What the isotope-list dialog shows and keeps: the current file (full path; empty: none) and the number of
// listed isotopes. The dialog reads into the store at once; Cancel reads the former file again.
class IsotopeListFileModel {
public:
    static constexpr const char* kAbsent = "--- absent ---";

    // file: the program's current list file (empty: none); filesFolder: the user folder's "files" folder,
    // which completes a relative name.
    IsotopeListFileModel(const std::string& file, std::filesystem::path filesFolder);

    bool HasFile() const { return !m_file.empty(); }
    const std::string& File() const { return m_file; }
    void SetFile(std::string file) { m_file = std::move(file); }
    void Clear() { m_file.clear(); }
    // The name without folders, or kAbsent; the listed count ("%d"), blank without a file.
    std::string FileNameText() const;
    std::string RowsText(int listed) const;
    // What the open and save dialogs start with.
    FileDialogData DialogData() const;
    // What OK stores as the program's list file: the name, relative to the files folder when it lies there.
    std::string Accepted() const;

private:
    std::filesystem::path m_filesFolder;
    std::string m_file;
};

} // namespace zefo
