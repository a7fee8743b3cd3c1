#pragma once
// The rules of the Monte Carlo options dialog without Qt: what its set-up already changes in the option
// record, and how the two sigma cells are stored.
namespace zefo {

struct s_option;

inline constexpr double kMcSigmaMin = 0.001, kMcSigmaMax = 0.5;   // widths for plotting integer values
inline constexpr int kMcOptionsGroup = 28;                         // [MC_options]

// What opening the dialog changes, kept after Cancel: lateral straggling off, the optics order cut to the
// configuration's highest (at least 1), and with a fission reaction the momentum distributions taken
// from the angular ones. Returns the highest order.
int ApplyMcOptionsSetup(s_option& option, int highestOrder, bool fission);
// A sigma as a cell holds it: read as the runtime reads text (leading number, 0 for none), then limited
// to [kMcSigmaMin, kMcSigmaMax].
double McSigmaFromText(const char* text);

} // namespace zefo
