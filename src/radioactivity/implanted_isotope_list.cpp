/*
 * Reads, counts and writes lists of isotopes with their rates. Reading goes from file to text to
 * rows: the parser cuts the text into lines and pieces, passes over blanks and comments, and
 * either keeps a row or counts it as skipped. Counting uses the same parser with a longer line
 * limit and copies the totals into the dialog state. Writing builds the whole text in memory
 * before it touches the file.
 */
#include "radioactivity/implanted_isotope_list.h"

#include "base/file_support.h"
#include "base/number_text.h"
#include "base/text_lines.h"
#include "nucdata/Radiation.h"
#include "platform/AtomicFile.h"
#include "platform/user_hooks.h"

#include <cstdio>
#include <sstream>

namespace zefo {

namespace {

constexpr int kListMaxZ = 200;
constexpr int kListMaxN = 200;

// Only the first character decides, so a marker after leading blanks does not make a comment.
bool isComment(std::string_view line) { return !line.empty() && (line[0] == '!' || line[0] == ';'); }

bool isBlank(std::string_view line)
{
    // The carriage return counts as blank, so empty lines of a file with Windows line ends are not
    // counted as skipped.
    for (const char c : line)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            return false;
    return true;
}

// One line (at most maxLine characters, NUL-terminated copy): true with the row when it is valid.
bool parseRow(const std::string& line, ImplantedRow& row)
{
    // A reader returns null after the last token of a line too: a missing value is one with no token left.
    const char* p = line.c_str();
    int Z = 0, N = 0;
    double rate = -777.0;
    if (!SkipSeparators(p))
        return false;
    // The pointer must be tested before separators are skipped, because it is null once the line
    // has run out.
    p = ReadIntToken(Z, p);
    if (!p || !SkipSeparators(p))
        return false;
    p = ReadIntToken(N, p);
    if (!p || !SkipSeparators(p))
        return false;
    ReadDoubleToken(rate, p);
    // Written as a negated comparison so that a rate that is not a number is rejected along with
    // zero and negative ones.
    if (Z < 1 || Z > kListMaxZ || N < 0 || N > kListMaxN || !(rate > 0.0))
        return false;
    row = {Z, N, rate};
    return true;
}

} // namespace

ImplantedList ParseImplantedIsotopes(std::string_view text, int maxLine)
{
    ImplantedList list;
    // A limit of at least 1 keeps the piece loop below advancing; with 0 it would never reach the
    // end of a non-empty line.
    const std::size_t limit = maxLine > 0 ? static_cast<std::size_t>(maxLine) : 1;
    std::size_t pos = 0;
    std::string chunk;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        const bool lastLine = end == std::string_view::npos;
        std::string_view line = text.substr(pos, lastLine ? std::string_view::npos : end - pos);
        pos = lastLine ? text.size() : end + 1;
        // A line longer than the reader's buffer is read in pieces, each a line of its own.
        for (std::size_t from = 0;; from += limit) {
            // A line of 450 characters with a limit of 199 gives pieces of 199, 199 and 52.
            const std::string_view piece = line.substr(from, limit);
            if (!isBlank(piece) && !isComment(piece)) {
                chunk.assign(piece);
                ImplantedRow row;
                if (parseRow(chunk, row)) {
                    // Repeated isotopes are not merged: each row is kept and adds its own rate to
                    // the total.
                    list.rows.push_back(row);
                    list.totalRate += row.rate;
                } else {
                    ++list.skipped;
                }
            }
            if (from + limit >= line.size())
                break;
        }
    }
    return list;
}

std::optional<ImplantedList> ReadImplantedIsotopes(const std::filesystem::path& path, int maxLine)
{
    std::string text;
    if (!ReadTextFile(path, text))   // a regular file only: no folder, no FIFO wait
        return std::nullopt;
    return ParseImplantedIsotopes(text, maxLine);
}

std::string ImplantedListPath(const std::string& name, const std::string& filesFolder)
{
    std::string path = name;
    // With no folder given the name is returned unchanged.
    if (!filesFolder.empty())
        MakeFullPath(path, filesFolder);
    return path;
}

int CountImplantedIsotopes(UserHooks& hooks, const std::string& path, ImplantedListState& state)
{
    const std::optional<ImplantedList> list = ReadImplantedIsotopes(path, kListLineCount);
    // On failure the state keeps its earlier values.
    if (!list) {
        hooks.messageBox("File open error!", path, MB_OK | MB_ICONSTOP);
        return -1;
    }
    state.totalRate = list->totalRate;
    state.rows = static_cast<int>(list->rows.size());
    state.skipped = list->skipped;
    return state.rows;
}

bool WriteImplantedIsotopes(const std::filesystem::path& path, const Radiation& chart,
                            const std::vector<double>& detectorRates, int& rows, double& totalRate,
                            std::string* error)
{
    // Cleared first and filled only after the write succeeds, so a failed call reports nothing
    // written.
    rows = 0;
    totalRate = 0.0;
    std::string text = "; Z\tN\tRate\n";
    int written = 0;
    double total = 0.0;
    // The shorter of the two lengths limits the loop, so neither the rates nor the chart are read
    // past their end.
    const std::size_t n = std::min(detectorRates.size(), static_cast<std::size_t>(chart.count));
    for (std::size_t slot = 0; slot < n; ++slot) {
        const double rate = detectorRates[slot];
        if (!(rate > 0.0))
            continue;
        const int code = chart.CodeOf(static_cast<int>(slot));
        text += StringPrintf("%d\t%d\t%.4e\n", ZOfCode(code), NOfCode(code), rate);
        ++written;
        // The total sums the unrounded rates, while the file holds five significant digits:
        // 1.23456 is written as 1.2346e+00, so a list read back can give a slightly different sum.
        total += rate;
    }
    if (!WriteFileAtomically(path, text, error))
        return false;
    rows = written;
    totalRate = total;
    return true;
}

} // namespace zefo
