#pragma once
// The lines of a text-output window: what a calculation adds, what a text file gives, what a save writes.
//
//     ListLines list;
//     list.AddLine("Z   N   rate\n");        // the trailing newline is cut
//     auto file = ReadListFile("rates.txt");  // nothing when the file cannot be opened
//
// A file is read in pieces of at most kListLinePiece - 1 characters (a longer line gives several lines),
// up to kMaxListLines lines; tabs are then expanded to stops every kListTabStop columns.
#include "base/result.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zefo {

constexpr int kListLinePiece = 1024;   // bytes of the read buffer, terminator included
constexpr int kMaxListLines = 32000;   // a file shows at most this many lines
constexpr int kListTabStop = 10;       // columns between tab stops

class ListLines {
public:
    // Appends text as a line with one trailing newline cut; returns 1. An empty text adds nothing and
    // returns 0, so a text that is only a newline adds an empty line.
    int AddLine(std::string_view text);
    // Appends a line as it stands (no newline handling).
    void append(std::string line);
    void clear();

    const std::vector<std::string>& lines() const { return m_lines; }
    int count() const { return static_cast<int>(m_lines.size()); }
    // The greatest length in characters (bytes) of any line added so far.
    int longest() const { return m_longest; }

    bool operator==(const ListLines&) const = default;

private:
    std::vector<std::string> m_lines;
    int m_longest = 0;
};

// Replaces each tab at column c (from 0) by kListTabStop - c % kListTabStop blanks.
std::string ExpandListTabs(std::string_view line);

// The lines of a text file as a text window shows them: read in pieces of at most kListLinePiece - 1
// characters, one trailing newline (or carriage return and newline) cut from each, at most kMaxListLines
// lines, tabs expanded; a line end right after a full piece belongs to it. The longest length counts the
// expanded lines. Nothing when the file cannot be opened or is no regular file (a folder, a FIFO).
std::optional<ListLines> ReadListFile(const std::filesystem::path& path);

// Writes every line followed by a newline (a line that ends in a carriage return of its own gets one more,
// so that it reads back with it), replacing path only when the whole text was written. The error
// says "Could not write <path>: <reason>".
[[nodiscard]] Result<bool> WriteListFile(const std::filesystem::path& path, const std::vector<std::string>& lines);

} // namespace zefo
