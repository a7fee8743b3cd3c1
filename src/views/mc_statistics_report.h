#pragma once
// Text of the Monte Carlo statistics window: per transported isotope the started and passed events with
// the transmission and its statistical error, then per block the share of events that survived each
// kind of loss, then the filter gates.
#include "beamline/mc_event_counters.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace zefo {

class BeamLine;
class o_gate;
class TMyPlot;

namespace MonteCarloStatsReport {

// Percent texts: transmission "%.1f%%" at 100, "%.2f%%" above 1, "%.4f%%" otherwise ("%0.f%%" at 0 in
// the isotope rows); error "%.0f%%" at 100, "%.1f%%" above 1, "%.2f%%" otherwise, "%0.f%%" at 0.
std::string TransmissionText(double percent, bool isotopeRow);
std::string ErrorText(double percent);

struct IsotopeRow {
    std::string name;            // mass number and symbol
    int passed = 0;
    int started = 0;
    int z = 0;
    int n = 0;
    int mechanism = 0;
    std::vector<int> chargeStates;
};

// One isotope line (record j): counts always; the transmission passed / started and its error
// sqrt(max(passed, 1)) / started only when events were started.
std::string IsotopeLine(int j, const IsotopeRow& row);

// What is known of a block for its section.
struct BlockCounters {
    std::string name;
    MCEventCounters counters;
    bool optic = false;          // optical category: angular acceptance checked
    bool matter = false;         // matter block or gas-filled separator: reactions, stopping, charge state
    bool stripper = false;       // the stripper after the target
    double thickness = 0;        // of the stripper
};

struct Run {
    std::string title;                 // the plot window's title
    std::array<std::optional<std::string>, 3> labels;   // those the window has
    std::vector<IsotopeRow> isotopes;
    std::vector<BlockCounters> blocks; // from the target block to the run's last block
    std::vector<MCEventCounters> gates;   // the set filter gates, in order (index kept in `gateNumbers`)
    std::vector<int> gateNumbers;
    bool insideBounds = false;         // aperture limits inside blocks checked
};

// Overall transmission in percent: the product of the blocks' and the set gates' transmissions.
double OverallTransmission(const Run& run);

// All lines of the window, markers included, tabs expanded.
std::vector<std::string> Build(const Run& run);

// The run as a Monte Carlo plot window holds it: its title and labels, the isotopes of its first plot
// (null: none) with their event counts, and from that plot's counter table the loss counters of every
// block from the target along the enabled blocks (fitting constraints passed over) up to the run's last
// block (zero for a block no event reached) and the counters of each set gate.
Run RunOfPlotWindow(const std::string& title, const std::array<std::optional<std::string>, 3>& labels,
                    const TMyPlot* firstPlot, BeamLine& line, const std::array<o_gate, 4>& gates,
                    bool insideBounds);

} // namespace MonteCarloStatsReport

} // namespace zefo
