#pragma once
// The choice of the input-rays file that the Monte Carlo can start its rays from: what the dialog of that
// choice shows and keeps, without Qt. The dialog works on a copy; OK gives the new choice back, Cancel keeps
// the old one (forgetting only a file that no longer opens).
#include "base/file_support.h"
#include "montecarlo/input_rays.h"

#include <filesystem>
#include <string>

namespace zefo {

// The program's choice: the file (empty: none) and its number of rays when it was chosen.
struct InputRaysChoice {
    std::string file;
    int count = 0;
    bool operator==(const InputRaysChoice&) const = default;
};

class InputRaysFileModel {
public:
    static constexpr const char* kAbsent = "--- absent ---";
    static constexpr const char* kFilter =
        "Input rays (*.inrays)|*.inrays|Input rays (*.inray)|*.inray|Input rays (*.ray)|*.ray|All files (*.*)|*.*";

    // filesFolder: the user folder's "files" folder, against which relative names are completed.
    InputRaysFileModel(const InputRaysChoice& choice, std::filesystem::path filesFolder);

    // A file chosen in the open dialog: counted; a file that does not open keeps the previous name, one
    // without a valid ray is kept but not chosen; both leave count 0.
    void Open(const std::string& path);
    // Forgets the file.
    void Clear();

    bool HasFile() const { return m_hasFile; }
    int Count() const { return m_count; }
    const InputRayStatistics& Statistics() const { return m_stats; }
    // The file as full path (a relative name completed with the files folder).
    std::filesystem::path FullPath() const;
    // The texts of the dialog: the name without folder or kAbsent; the rows, comments and total lines
    // ("%d", blank without a file or while not counted).
    std::string FileNameText() const;
    std::string RowsText() const;
    std::string CommentsText() const;
    std::string TotalText() const;
    // What the dialog tells after a file was counted whose lines are not all rays or comments: how many
    // lines are skipped and the first of them (its line, field and value); empty when there is none.
    std::string RefusedLinesText() const;
    // Where the open dialog starts: the current file's folder and name.
    FileDialogData OpenDialogData() const;

    // What OK stores: the file and its count, or nothing and 0.
    InputRaysChoice Accepted() const;
    // What Cancel leaves of the program's choice: the same, unless its file does not open any more.
    static InputRaysChoice AfterCancel(const InputRaysChoice& choice, const std::filesystem::path& filesFolder);

private:
    std::filesystem::path m_filesFolder;
    std::string m_file;
    bool m_hasFile = false;
    int m_count = 0;
    InputRayStatistics m_stats;
};

} // namespace zefo
