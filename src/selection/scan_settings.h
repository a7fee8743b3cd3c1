#pragma once
// What the questions before a scan or an optimisation decide besides the nucleus: the rectangle of nuclei
// whose background rate a rigidity scan computes, the gas-filled separators a pressure scan can work on,
// and the starting switches of the optimal-target search.
#include <array>
#include <optional>
#include <string>
#include <vector>

namespace zefo {

class BLOCK;
class BeamLine;

// The six ints of a rigidity scan's area record, by position.
struct ScanArea {
    static constexpr int kFirstZ = 0, kFirstN = 1, kSecondZ = 2, kSecondN = 3;
    static constexpr int kBackgroundRate = 4;   // 1: the rectangle's background rate is computed
    static constexpr int kBeamOutside = 5;      // 1: the beam is transported when it lies outside the rectangle
    using Record = std::array<int, 6>;
};

// The rectangle of nuclei spanned by two corners, in whichever order they were chosen.
struct ScanRectangle {
    int Zmin = 0, Nmin = 0, Zmax = 0, Nmax = 0;
    bool operator==(const ScanRectangle&) const = default;
};
ScanRectangle ScanRectangleOf(int firstZ, int firstN, int secondZ, int secondN);
ScanRectangle ScanRectangleOf(const ScanArea::Record& area);

// What a rigidity scan asks besides the nucleus; its question edits the caller's record.
struct BrhoScanRecord {
    double brhoMin_Tm = 0.0;
    double brhoMax_Tm = 0.0;
    ScanArea::Record area{};
};
// What a gas-pressure scan asks besides the nucleus. separator: the position in
// GasFilledSeparatorsAfterStripper, -1 for none.
struct PressureScanRecord {
    double pressureMin_Torr = 0.0;
    double pressureMax_Torr = 0.0;
    int separator = -1;
};

// A scan range as typed into its two cells, checked before the question is accepted: a rigidity or a
// pressure has no sign, so each limit must be 0 or more, and the minimum must not lie above the maximum
// (equal limits are accepted: the scan then runs one unit up from the value). None when the range is
// acceptable; else which cell is wrong (0 the minimum, 1 the maximum) and a message naming that field,
// its value and what would be accepted.
struct ScanRangeFault {
    int cell = 0;
    std::string message;
};
struct ScanRangeField {
    const char* name;   // as the dialog labels it, e.g. "Brho min"
    double value;
};
std::optional<ScanRangeFault> CheckScanRange(ScanRangeField minimum, ScanRangeField maximum, const char* unit);

// The enabled gas-filled separators behind the line's stripper (behind the head when it has none), in
// line order: the blocks a pressure scan offers.
std::vector<BLOCK*> GasFilledSeparatorsAfterStripper(const BeamLine& line);

// The optimal-target search counts secondary reactions as the options say, and always above 200 MeV/u,
// where they are no longer a small correction: the option's value, or 1.
int OptimalTargetSecondaryReactions(int secondaryReactionsOption, double projectileEnergy_MeVu);

} // namespace zefo
