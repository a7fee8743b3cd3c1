#pragma once
// One decay class per nucleus for Z 0..200 and N 0..500, kept in three character grids: the status grid
// (the chart's current classes, file "table2016.iso" in the user folder's "bin"), the discovery grid
// ("discovery.iso") and the comparison grid (a user's status file, or the map of unknown nuclei that a
// facility's rates would reach). A cell holds '0' + code; the files hold one row per line.
#include <array>
#include <filesystem>
#include <string>

namespace zefo {

class Celement;
struct NuclearData;
struct Options;
struct s_paths;

// Decay classes stored in the grids ('0' + code).
enum NuclideStatusCode : int {
    kStatusDoesntexist = 0,
    kStatusStable = 1,
    kStatusBetap = 2,
    kStatusBetam = 3,
    kStatusBetap_Betam = 4,
    kStatusAlpha = 5,
    kStatusAlpha_Betap = 6,
    kStatusAlpha_Betam = 7,
    kStatusProton = 8,
    kStatusProton_Betap = 9,
    kStatusProton_Alpha = 10,
    kStatusSpontaneous_fission = 11,
    kStatusSF_Betap = 12,
    kStatusSF_Betam = 13,
    kStatusSF_Alpha = 14,
    kStatusUnbound = 15,
    kStatusUnknown = 16,
    kStatusBetam_n = 17,
    kStatusBetap_p = 18,
    kStatusReachable = 19,   // comparison grid only: unknown, but the facility's rates would reach it
};

// The key names of codes 0..18 ("Doesntexist" ... "Betap_p"); null outside.
const char* NuclideStatusKey(int code);

struct NuclideStatusGrids {
    static constexpr int kMaxZ = 200;
    static constexpr int kMaxN = 500;
    static constexpr int kRowLength = kMaxN + 1;                 // 501 cells a row
    static constexpr int kCells = (kMaxZ + 1) * kRowLength;      // 100701
    using Grid = std::array<char, kCells>;                       // cell of (Z, N) at Z * 501 + N

    NuclideStatusGrids();   // every cell '0'

    Grid status;
    Grid discovery;
    Grid comparison;
};

// The grids of data; made (every cell '0') on first use when the start-up has not made them. Every function
// below has a form that takes the nuclear data (and the path record) it works on first; the forms without
// them work on those in force.
NuclideStatusGrids& IsotopeGrids(NuclearData& data);

// The status and discovery files: <user folder>bin/<status file name of the paths, table2016.iso> and
// <user folder>bin/discovery.iso.
std::filesystem::path IsotopeTableFilePath(const s_paths& paths);
std::filesystem::path DiscoveryFilePath(const s_paths& paths);

// Readers. A file holds up to 201 lines, line k being row Z = k, each of up to 501 characters '0'..'C'
// without blanks; the rest of a short line and the rows of missing lines become '0'. Blank lines are
// skipped (rows are whitespace-delimited words). A file that cannot be opened gives -1, a line longer
// than 501 characters or holding another character gives -2 with the reason in error; either way the
// grid keeps its old content.
int ReadIsotopeTableFile(NuclearData& data, const s_paths& paths, std::string* error = nullptr);   // status
int ReadDiscoveryFile(NuclearData& data, const s_paths& paths, std::string* error = nullptr);   // discovery
// Comparison grid; returns the number of characters copied from the file (cells not filled with '0').
int ReadIsotopeStatusFile(NuclearData& data, const std::filesystem::path& path, std::string* error = nullptr);

// Writers: 201 lines of 501 characters and "\n" each, row 0 always written as '0's. The old file is
// replaced only when the whole grid was written; false with the reason in error otherwise.
[[nodiscard]] bool WriteIsotopeStatusFile(NuclearData& data, const s_paths& paths,
                                          std::string* error = nullptr);
[[nodiscard]] bool WriteDiscoveryFile(NuclearData& data, const s_paths& paths, std::string* error = nullptr);

// Setters: cell = '0' + code; nuclei outside Z 0..200, N 0..500 and codes outside 0..19 are ignored.
// Return N.
int SetIsotopeStatus(NuclearData& data, const Celement& nucleus, int code);
int SetDiscoveryStatus(NuclearData& data, const Celement& nucleus, int code);

// Accessors: 0 for Z outside 0..200 or N outside 0..500, -1 for (0, 0), which is not a nucleus. The status
// and discovery grids answer 0 for the comparison-only code 19; the comparison grid returns it. Grids not
// made yet read as every cell '0'.
int IsotopeStatusAt(const NuclearData& data, int Z, int N);
// The status grid's code of (Z, N) in the given grids (for loops over many nuclei).
int IsotopeStatusIn(const NuclideStatusGrids& grids, int Z, int N);
int DiscoveryStatusAt(const NuclearData& data, int Z, int N);
int RateGridStatusAt(const NuclearData& data, int Z, int N);
int IsotopeStatus(const NuclearData& data, const Celement& nucleus);
int DiscoveryStatus(const NuclearData& data, const Celement& nucleus);
int RateGridStatus(const NuclearData& data, const Celement& nucleus);

// The comparison grid becomes a copy of the status grid in which every unknown nucleus (code 16) that the
// facility rate file <program folder>bin/rates/DURM_rate108.cs gives more than one nucleus in the time
// (days / max(divisor, 1) per unit of the rates) is marked code 19. Returns the number of rate items, or -1
// (the comparison grid then a plain copy of the status grid) when the rate file cannot be read.
int MarkReachableUnknownNuclei(NuclearData& data, const Options& options, double days, int divisor);

// Index of the nucleus in the isomer list read at start, -1 when it is not listed.
int FindInIsomerList(const NuclearData& data, const Celement& nucleus);

// True when Z is 0..200, N is 0..500 and the isotope table holds the nucleus.
bool IsInIsotopeDatabase(NuclearData& data, const Celement& nucleus);
// Number of isomer-table records of the nucleus (0 when it has none); -1 when the isomer table is not open,
// -2 for Z outside 0..200 or N outside 0..500.
int IsomerRecordCount(NuclearData& data, const Celement& nucleus);

} // namespace zefo
