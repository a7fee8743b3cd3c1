#pragma once
// What the general settings dialog of a block may edit, by kind and mode: the quadrupole symbols drawn
// at the block's beginning and end in the line scheme, and the share of the block length that a Wien
// filter's (or an RF separator's) device takes.
#include <string>
#include <string_view>

namespace zefo {

class BLOCK;

struct BlockOptionFlags {
    bool beginCounts = false;     // the beginning's quadrupole count and empty-space flag may be edited
    bool endCounts = false;       // the same at the end
    bool ratioShown = false;      // the device-length ratio is shown
    bool ratioEditable = false;   // and may be typed (Wien filters); an RF separator's is derived
    bool elementMode = false;     // an optical block whose matrix follows from its parameters
};

// Dipole-like blocks (dipoles, Wien filters, electrostatic and compensating dipoles, gas-filled
// separators) have both counts, an RF separator and a drift in beam-line mode the end count only, and
// element mode takes the quadrupoles out of the picture. Wien filters show their ratio outside element
// mode, RF separators always (read-only).
BlockOptionFlags BlockOptionFlagsOf(const BLOCK& block);

constexpr int kMaxQuadrupoleSymbols = 20;
constexpr double kMinDeviceRatio = 0.1;
constexpr double kMaxDeviceRatio = 1.0;
constexpr std::size_t kMaxUserBlockName = 49;

// The typed ratio kept inside [0.1, 1].
double ClampedDeviceRatio(double ratio);
// A typed name as the block keeps it: its first 49 characters.
std::string UserBlockName(std::string_view typed);

} // namespace zefo
