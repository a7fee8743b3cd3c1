#pragma once
// A user cross-section file: the user's own production cross sections (or, in rate files, rates) per
// nucleus and reaction kind, which replace the system's models where they exist. One is the current file of
// the settings; temporary ones are read for plots and maps. Files live in the user folder's "CrossSections"
// sub-folder.
//
// Text format (lines of at most 999 characters): '!' lines are comments; any other line holds Z, N, the
// value and optionally a second value, optionally with "R<digit>" (or "r") anywhere giving the kind 0..7
// (else the current production mechanism); reading mode 2 takes two more numbers after the kind. Written
// files: the comment lines, then one "%d %d %8.4g[ %8.4g] R%d" line per item, the last without a newline.
//
// A document names the file it uses, so a document from someone else could name any file on the disk.
// Files outside the user's "CrossSections" folder (for reading also the installation's "bin" folder) are
// therefore read or written only after the user agreed, or when the program or a file dialog approved the
// path (ApprovePath).
#include "base/in_force_mark.h"
#include "nucdata/Ccross.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

namespace zefo {

struct Options;
struct s_paths;

class CSfile {
public:
    static constexpr int kMaxItems = 9999;   // items the program adds; Read keeps every item of a file
    static constexpr std::size_t kMaxLineLength = 999;   // characters of a line without its line end

    // Return codes of Read and Write beyond the 1 / -1 (no name) / -2 (cannot open or create) they share.
    static constexpr int kDeclined = -3;    // outside the user's folder and not agreed: nothing done
    static constexpr int kMalformed = -4;   // Read: a line too long or a number not finite; nothing changed

    CSfile() = default;

    // The switches, named after their option-file keys ([CSfile]).
    int AppendOverwrite = 1;   // while reading, an item of the same nucleus and kind replaces the earlier one
    int AttachedInside = 1;    // 0: the file is read with the document and written when it is saved
    int ShowCSinPlot = 0;      // the cross-section plot may offer the file as one more method
    int Chi2 = 0;              // a display option of the cross-section file dialog (only stored here)

    // Replaces name and comment. A null name leaves both empty; the name is taken up to its first line
    // feed; a null comment leaves none.
    void SetFileNameAndComment(const char* name, const char* comment);
    void FreeTexts();
    const std::string& GetFileName() const { return m_fileName; }   // relative to "CrossSections" or absolute
    const std::string& GetComment() const { return m_comment; }     // lines joined with CR LF
    // full: the name made full under <user folder>CrossSections; else with that folder removed from its
    // front. Empty without a name. The folders are those of the given paths, or of the options in force.
    std::string FullPath(const s_paths& paths, bool full) const
    {
        return PathUnderCrossSections(paths, m_fileName, full);
    }
    ZEFO_IN_FORCE std::string FullPath(bool full) const;

    // Reads the file (mode 1 or 2; lines end in LF, CR LF or CR) into the items, which it adds to or
    // updates. 1 when read; -1 without a name, -2 when the file cannot be opened (also a folder),
    // kDeclined, kMalformed (a line too long, a number too large for a double; reason in error); on a
    // negative result nothing changed. The folders and the kind of items without one ([Mechanism]
    // "Reaction") come from options (the form without them: the options in force).
    int Read(const Options& options, int mode, std::string* error = nullptr);
    ZEFO_IN_FORCE int Read(int mode, std::string* error = nullptr);
    // Writes the items: with a name (relative names go under <user folder>CrossSections) the given comment,
    // without one the file's own name and comment. 1 when written; -1 without any name, -2 when the file
    // could not be written (the old file is then intact; reason in error), kDeclined.
    int Write(const s_paths& paths, const char* name, const char* comment, std::string* error = nullptr);
    ZEFO_IN_FORCE int Write(const char* name, const char* comment, std::string* error = nullptr);

    // A path the user chose in a file dialog or the program chose itself: Read and Write use it without
    // asking. Relative paths go under <user folder>CrossSections.
    void ApprovePath(const s_paths& paths, const std::string& path);
    ZEFO_IN_FORCE void ApprovePath(const std::string& path);

    // Appends an item (returns the new count) or updates the item of the same nucleus and kind (returns its
    // index; its differential entry is dropped); -2 when kMaxItems items are held.
    int AddOrUpdate(const Celement& nucleus, double crossSection, double secondValue, int kind,
                    double extra1 = 0.0, double extra2 = 0.0);
    // The same with a copy of a differential entry, whose total becomes the cross section (second value and
    // extra values 0); -1 without entry.
    int AddDifferential(const Celement& nucleus, int kind, const DifCcross* entry);
    // Item i gets a copy of entry and its integral as the cross section (second value and extras 0).
    // 1; -1 for a bad index, -2 without entry.
    int SetDifferential(int i, const DifCcross* entry);

    // First item of the nucleus (same Z and A) and, for kind >= 0, the kind; -777 when none.
    int Find(const Celement& nucleus, int kind) const;
    // First item of the nucleus with another kind; -777 when none.
    int FindOtherKind(const Celement& nucleus, int kind) const;
    // Values of the item Find gives; -777 when there is none.
    double CrossSectionOf(const Celement& nucleus, int kind) const;
    double SecondValueOf(const Celement& nucleus, int kind) const;
    int KindOf(const Celement& nucleus, int kind) const;

    // By index.
    double CrossSectionAt(int i) const;   // -777 outside 0..count-1
    double GetCrossSection(int i) const;  // 0 outside
    double GetSecondValue(int i) const;   // 0 outside
    int GetKind(int i) const;             // -1 outside
    int GetDataKind(int i) const;         // -1 outside, 2 with a differential entry, else 1
    const DifCcross* DifferentialAt(int i) const;   // null outside or without one
    DifCcross* DifferentialAt(int i);
    int GetItemZ(int i) const;            // 0 outside
    int GetItemN(int i) const;            // 0 outside
    std::string ItemName(int i) const;    // "12C" (one-letter symbols keep their blank); "null" outside
    const Ccross* ItemAt(int i) const;    // null outside

    // kind < 0 and dataKind 0: the item count. Otherwise the items of that data kind (1 plain, 2
    // differential, any other value all) and, for kind >= 0, of that kind.
    int Count(int kind, int dataKind) const;
    int Count() const { return static_cast<int>(m_items.size()); }

    // Removes the first item of the nucleus and kind (the last item takes its place); with kind < 0 every
    // item of the nucleus. False when none matched.
    bool Remove(const Celement& nucleus, int kind);
    void Clear();

private:
    bool inRange(int i) const { return i >= 0 && i < Count(); }
    // The first item of a nucleus and kind through the index (kind >= 0), rebuilding a stale index first.
    int findIndexed(const Celement& nucleus, int kind) const;
    // Every change of the items goes through these three, which keep the index up to date.
    template <class... Args>
    void appendItem(Args&&... args);
    void removeItemAt(int i);              // the last item takes its place
    void setItemKind(Ccross& item, double crossSection, double secondValue, int kind, double extra1,
                     double extra2);
    void rebuildIndex() const;
    // The file as a path of this system, relative names under <user folder>CrossSections.
    static std::filesystem::path resolve(const s_paths& paths, const std::string& name);
    // True when the file may be used: inside the allowed folders, approved, or agreed by the user now.
    bool mayUse(const s_paths& paths, const std::filesystem::path& file, bool writing);

    std::vector<Ccross> m_items;
    std::string m_fileName;
    std::string m_comment;
    std::vector<std::filesystem::path> m_approved;   // canonical forms of approved paths

    // The index of the first item of each (Z, A, kind), so that reading a file of n items costs n look-ups
    // rather than n scans of the items (a file may hold every nucleus of the chart, some 100,000 items). A
    // cache of the items, hence mutable: rebuilt by the first look-up after a change it cannot follow (a
    // kind changed in place, or a removal while two items share a key).
    mutable std::unordered_map<std::uint64_t, int> m_firstOfKey;
    mutable bool m_indexValid = true;
    mutable bool m_keysRepeat = false;   // two items share a key: the first one is not the only one
};

} // namespace zefo
