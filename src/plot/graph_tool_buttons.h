#pragma once
// Which buttons the tool box of a plot window has, in the order of its column: the command each sends
// (the button's picture has the same number, but for export), its hint and whether it starts enabled.
#include <string_view>
#include <vector>

namespace zefo {

struct GraphToolButton {
    int command = 0;
    int picture = 0;
    std::string_view hint;   // empty: no hint
    bool enabled = true;
};

// The buttons for a window of graph kind; fragmentSelected: the main window has a selected calculated
// fragment (kind 20 then offers the gamma plot).
std::vector<GraphToolButton> GraphToolButtons(int kind, bool fragmentSelected);

// The commands the tool box forwards to its window: the 30 of its buttons and the zoom (12751).
std::vector<int> GraphToolCommands();

// The hint of a plot-window command, or empty.
std::string_view GraphToolHint(int command);

} // namespace zefo
