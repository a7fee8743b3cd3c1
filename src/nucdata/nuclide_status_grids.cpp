/*
 * Loads, edits, queries and saves per-nucleus decay codes held as characters in flat arrays, row Z
 * after row Z. Files pass through readGrid into a grid and leave through writeGrid; the setters
 * change single cells, and the lookups by Z and N end in cellStatus, which turns a character back
 * into a code. Readers, writers and setters make the grids when they are absent, while the const
 * lookups answer without making them. MarkReachableUnknownNuclei derives the comparison grid from
 * the status grid, so the status must be loaded first and later edits to it need a new call.
 */
#include "nucdata/nuclide_status_grids.h"

#include "nucdata/CSfile.h"
#include "nucdata/Celement.h"
#include "nucdata/isotope_database.h"
#include "platform/DBF.h"
#include "base/number_text.h"
#include "base/text_lines.h"
#include "platform/AtomicFile.h"
#include "platform/stored_path.h"
#include "nucdata/NuclearData.h"
#include "options/Options.h"
#include "base/made_on_first_use.h"
#include "nucdata/isomer_list.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace zefo {

namespace {

using Grid = NuclideStatusGrids::Grid;
constexpr int kRows = NuclideStatusGrids::kMaxZ + 1;
constexpr int kRowLength = NuclideStatusGrids::kRowLength;
// Codes above 9 simply run on through ASCII (10 is ':', 16 is '@'), so the valid characters form
// one unbroken range that two comparisons can check.
constexpr char kHighestCode = '0' + kStatusReachable;   // 'C'

// Indexed directly by code, so the order must follow NuclideStatusCode. Code 19 has no entry,
// which is why NuclideStatusKey stops at 18.
constexpr const char* kStatusKeys[] = {
    "Doesntexist", "Stable", "Betap", "Betam", "Betap_Betam", "Alpha", "Alpha_Betap", "Alpha_Betam",
    "Proton", "Proton_Betap", "Proton_Alpha", "Spontaneous_fission", "SF_Betap", "SF_Betam", "SF_Alpha",
    "Unbound", "Unknown", "Betam_n", "Betap_p",
};

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The bound on N protects the neighbouring row as well as the array: (5, 501) would give index
// 3006, the cell of (6, 0).
bool inGrid(int Z, int N) { return Z >= 0 && Z <= NuclideStatusGrids::kMaxZ && N >= 0 && N < kRowLength; }

// The rows of a grid file: one whitespace-delimited word per row Z = 0, 1, ..., each copied to the front of
// its row with the rest '0'. Rows beyond the file's last word stay '0'; words after row 200 are not read.
// Returns the number of characters copied, -1 when the file cannot be opened, -2 for a word longer than a
// row or a character that is no status code. grid changes only on success.
int readGrid(const std::filesystem::path& path, Grid& grid, std::string* error)
{
    // A folder or other non-file is refused here: a stream opened on a folder throws from its first read.
    std::string reason;
    FileHandle in = OpenTextFile(path, &reason);
    if (!in) {
        if (error)
            *error = StringPrintf("Cannot open the nuclide status file \"%s\". %s", path.string().c_str(),
                                  reason.c_str());
        return -1;
    }
    // Filled apart from grid, so a bad character halfway down cannot leave new rows mixed with old
    // ones.
    auto rows = std::make_unique<Grid>();
    rows->fill('0');
    int copied = 0;
    int row = 0;
    int column = 0;          // characters of the current word so far
    int line = 1;
    const auto fail = [&](const std::string& what) {
        if (error)
            *error = StringPrintf("Nuclide status file \"%s\", line %d: %s", path.string().c_str(), line,
                                  what.c_str());
        return -2;
    };
    // got stays an int so that a byte 0xFF is not taken for EOF; it reaches the status code check
    // and is refused there.
    for (int got = std::getc(in.get()); got != EOF && row < kRows; got = std::getc(in.get())) {
        const char c = static_cast<char>(got);
        if (isBlank(c)) {
            // Only a blank that ends a word moves to the next Z, so runs of blanks skip no row. A
            // blank inside a line does split it: "11 22" at the top of a file fills rows 0 and 1.
            if (column > 0) {
                ++row;
                column = 0;
            }
            // LF, CR LF and a lone CR each end a line of the message's count.
            if (c == '\r') {
                const int after = std::getc(in.get());
                if (after != '\n' && after != EOF)
                    std::ungetc(after, in.get());
            }
            if (c == '\n' || c == '\r')
                ++line;
            continue;
        }
        // Tested before the store: character 502 would land in the first cell of the next row, or
        // past the array's end in row 200.
        if (column == kRowLength)
            return fail(StringPrintf("the row is longer than %d characters.", kRowLength));
        if (c < '0' || c > kHighestCode) {
            // Without the unsigned char step a negative char would be sign-extended and print as
            // eight hex digits instead of two.
            const unsigned code = static_cast<unsigned char>(c);
            const std::string shown = code >= 0x20 && code < 0x7f ? StringPrintf("'%c'", c)
                                                                  : StringPrintf("0x%02X", code);
            return fail(StringPrintf("character %d %s is not a status code ('0' to 'C').", column + 1,
                                     shown.c_str()));
        }
        (*rows)[static_cast<std::size_t>(row * kRowLength + column)] = c;
        ++column;
        ++copied;
    }
    // getc returns EOF for a read error too; unchecked, a half-read file would pass as one with
    // missing rows.
    if (std::ferror(in.get()))
        return fail("the file could not be read to its end.");
    grid = *rows;
    return copied;
}

bool writeGrid(const std::filesystem::path& path, const Grid& grid, std::string* error)
{
    std::string text;
    text.reserve(static_cast<std::size_t>(kRows * (kRowLength + 1)));
    // The row is written although it is empty because readGrid numbers rows by counting words;
    // leaving it out would shift each nucleus down by one Z.
    text.append(kRowLength, '0');   // row 0 holds no nuclei
    text += '\n';
    for (int Z = 1; Z < kRows; ++Z) {
        text.append(grid.data() + Z * kRowLength, kRowLength);
        text += '\n';
    }
    return WriteFileAtomically(path, text, error);
}

// Status of a cell: -1 for (0, 0), 0 outside the grid, codes above highest and characters below '0' read 0.
int cellStatus(const Grid& grid, int Z, int N, int highest)
{
    if (!inGrid(Z, N))
        return 0;
    const int index = Z * kRowLength + N;
    // Past inGrid, only (0, 0) has index 0.
    if (index < 1)
        return -1;
    const int code = grid[static_cast<std::size_t>(index)] - '0';
    // highest decides whether 'C' (19) counts: with a limit of 18 it reads 0, with 19 it reads 19.
    return code >= 0 && code <= highest ? code : 0;
}

// Returns N whether or not the cell was stored, so the result does not report success. Code 5 for
// Z = 84, N = 126 puts '5' at index 84 * 501 + 126 = 42210.
int setCell(Grid& grid, const Celement& nucleus, int code)
{
    const int Z = nucleus.GetZ();
    const int N = nucleus.GetN();
    // Only status codes are stored: any other character would make the written file unreadable.
    if (inGrid(Z, N) && code >= 0 && code <= kStatusReachable)
        grid[static_cast<std::size_t>(Z * kRowLength + N)] = static_cast<char>('0' + code);
    return N;
}

std::filesystem::path userBinFile(const s_paths& paths, const char* name)
{
    return ResolveStoredPath(std::string("bin\\") + name, paths.userFolder);
}

// The code of (Z, N) in one grid of data; grids not made yet read as every cell '0'.
int statusIn(const NuclearData& data, Grid NuclideStatusGrids::*grid, int Z, int N, int highest)
{
    // Const data cannot have its grids made here, so this gives what cellStatus would read from
    // cells that are all '0'.
    if (!data.isotopeGrids)
        return inGrid(Z, N) && Z == 0 && N == 0 ? -1 : 0;
    return cellStatus((*data.isotopeGrids).*grid, Z, N, highest);
}

} // namespace

const char* NuclideStatusKey(int code)
{
    return code >= 0 && code <= kStatusBetap_p ? kStatusKeys[code] : nullptr;
}

// The arrays have no initial values of their own, and writeGrid copies cells out unchecked, so
// each must hold a valid character from the start.
NuclideStatusGrids::NuclideStatusGrids()
{
    status.fill('0');
    discovery.fill('0');
    comparison.fill('0');
}

NuclideStatusGrids& IsotopeGrids(NuclearData& data) { return MadeOnFirstUse(data.isotopeGrids); }

std::filesystem::path IsotopeTableFilePath(const s_paths& paths)
{
    return userBinFile(paths, paths.isotopeStatusFile.c_str());
}

std::filesystem::path DiscoveryFilePath(const s_paths& paths) { return userBinFile(paths, "discovery.iso"); }

// The character count is reduced to 1 for success, so even an empty file succeeds and clears the
// grid to '0'.
int ReadIsotopeTableFile(NuclearData& data, const s_paths& paths, std::string* error)
{
    const int result = readGrid(IsotopeTableFilePath(paths), IsotopeGrids(data).status, error);
    return result < 0 ? result : 1;
}

int ReadDiscoveryFile(NuclearData& data, const s_paths& paths, std::string* error)
{
    const int result = readGrid(DiscoveryFilePath(paths), IsotopeGrids(data).discovery, error);
    return result < 0 ? result : 1;
}

int ReadIsotopeStatusFile(NuclearData& data, const std::filesystem::path& path, std::string* error)
{
    return readGrid(path, IsotopeGrids(data).comparison, error);
}

// Grids first made by this call are all '0', and that is what then replaces the file.
bool WriteIsotopeStatusFile(NuclearData& data, const s_paths& paths, std::string* error)
{
    return writeGrid(IsotopeTableFilePath(paths), IsotopeGrids(data).status, error);
}

bool WriteDiscoveryFile(NuclearData& data, const s_paths& paths, std::string* error)
{
    return writeGrid(DiscoveryFilePath(paths), IsotopeGrids(data).discovery, error);
}

int SetIsotopeStatus(NuclearData& data, const Celement& nucleus, int code)
{
    return setCell(IsotopeGrids(data).status, nucleus, code);
}

int SetDiscoveryStatus(NuclearData& data, const Celement& nucleus, int code)
{
    return setCell(IsotopeGrids(data).discovery, nucleus, code);
}

int IsotopeStatusIn(const NuclideStatusGrids& grids, int Z, int N)
{
    return cellStatus(grids.status, Z, N, kStatusBetap_p);
}

int IsotopeStatusAt(const NuclearData& data, int Z, int N)
{
    return statusIn(data, &NuclideStatusGrids::status, Z, N, kStatusBetap_p);
}

int DiscoveryStatusAt(const NuclearData& data, int Z, int N)
{
    return statusIn(data, &NuclideStatusGrids::discovery, Z, N, kStatusBetap_p);
}

int RateGridStatusAt(const NuclearData& data, int Z, int N)
{
    return statusIn(data, &NuclideStatusGrids::comparison, Z, N, kStatusReachable);
}

int IsotopeStatus(const NuclearData& data, const Celement& nucleus)
{
    return IsotopeStatusAt(data, nucleus.GetZ(), nucleus.GetN());
}

int DiscoveryStatus(const NuclearData& data, const Celement& nucleus)
{
    return DiscoveryStatusAt(data, nucleus.GetZ(), nucleus.GetN());
}

int RateGridStatus(const NuclearData& data, const Celement& nucleus)
{
    return RateGridStatusAt(data, nucleus.GetZ(), nucleus.GetN());
}

int MarkReachableUnknownNuclei(NuclearData& data, const Options& options, double days, int divisor)
{
    CSfile rates;
    const std::string path = options.paths.binFolder() + "rates/DURM_rate108.cs";
    rates.SetFileNameAndComment(path.c_str(), nullptr);
    const bool read = rates.Read(options, 1) >= 0;
    // A divisor of 0 or less counts as 1. With days = 1 and divisor = 10 a unit is 8640 s, so a
    // rate of 2e-4 gives 1.728 nuclei and is marked, while 1e-4 gives 0.864 and is not.
    const double secondsPerUnit = days * 24.0 * 3600.0 / std::max(divisor, 1);
    NuclideStatusGrids& grids = IsotopeGrids(data);
    // Copied before the read result is tested, so a failed read does not leave an earlier map
    // standing.
    grids.comparison = grids.status;
    if (!read)
        return -1;
    for (int i = 0; i < rates.Count(); ++i) {
        const int Z = rates.GetItemZ(i);
        const int N = rates.GetItemN(i);
        // Each rate item is judged alone; several items for one nucleus are not summed. A status
        // of 16 also proves that (Z, N) lies in the grid, which makes the direct index below
        // valid.
        if (cellStatus(grids.status, Z, N, kStatusBetap_p) == kStatusUnknown &&
            rates.GetCrossSection(i) * secondsPerUnit > 1.0)
            grids.comparison[static_cast<std::size_t>(Z * kRowLength + N)] = kHighestCode;
    }
    return rates.Count();
}

int FindInIsomerList(const NuclearData& data, const Celement& nucleus)
{
    const IsomerList* list = data.isomerList.get();
    if (!list)
        return -1;
    const int key = nucleus.GetCode();
    // Linear search in which the first record with the key wins.
    for (int i = 0; i < list->count; ++i) {
        if (list->records[static_cast<std::size_t>(i)].key == key)
            return i;
    }
    return -1;
}

bool IsInIsotopeDatabase(NuclearData& data, const Celement& nucleus)
{
    if (!inGrid(nucleus.GetZ(), nucleus.GetN()))
        return false;
    return FindIsotopeRecord(data, nucleus);
}

int IsomerRecordCount(NuclearData& data, const Celement& nucleus)
{
    if (!inGrid(nucleus.GetZ(), nucleus.GetN()))
        return -2;
    const DBF* table = data.isomerTable.get();
    if (!table || !table->open)
        return -1;
    int state = 1;
    const int count = FindIsomerRecords(data, nucleus, state);
    // The search's -1 means no records, but this function's own -1 means a table that is not open,
    // so it is turned into 0.
    return count == -1 ? 0 : count;
}

} // namespace zefo
