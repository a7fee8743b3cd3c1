/*
 * Decides from the kind of graph which tool buttons a plot window gets. A table with one row per
 * button, in column order, holds the condition for each; the rows that apply become buttons, and
 * their hints are looked up by command number. The list of forwarded commands is kept separately
 * and does not depend on the kind, so a new button needs a row and an entry in that list, plus a
 * hint if it should have one.
 */
#include "plot/graph_tool_buttons.h"

#include <algorithm>
#include <array>
#include <utility>

namespace zefo {

namespace {

bool In(int k, std::initializer_list<int> kinds) { return std::find(kinds.begin(), kinds.end(), k) != kinds.end(); }
bool Simulation(int k) { return k >= 26 && k <= 30; }

struct Hint {
    int command;
    std::string_view text;
};

// The whole page is printed on a landscape sheet and the half page on the upper half of a portrait
// sheet; the hints say so.
constexpr std::array<Hint, 29> kHints{{
    {12030, "Print whole page, landscape"},
    {12037, "Print half page, portrait"},
    {12031, "Log/Lin scale"},
    {12034, "Invert X-axis"},
    {12035, "Fill Circles"},
    {12036, "Identification"},
    {12039, "Put Optimal parameters to config"},
    {12041, "Make different colors"},
    {12042, "Make a legend"},
    {12045, "Make a Realistic Picture"},
    {12046, "Save X-axis and plots to TXT-file"},
    {12047, "Interchange X-axis and Y-axis"},
    {12048, "Help for Plot-Window"},
    {12056, "choose a method to draw the plot: simple, interpolation(2or 3 points), cubic spline"},
    {12057, "Change axis scales"},
    {12058, "Calibrations"},
    {12059, "Make Different Size Rectangles plot"},
    {12061, "Edit Z-scale"},
    {12065, "Get distribution statistics: mean, deviation, maximum, area"},
    {12067, "Choose an ellipse width as number of sigmas"},
    {12068, "Save peak charateristic changes to file"},
    {12587, "Read file 'contribution.txt' from disk"},
    {12755, "Restore original view"},
    {12069, ""},
    {12070, ""},
    {12071, ""},
    {12072, ""},
    {12073, ""},
    {12074, ""},
}};

} // namespace

std::string_view GraphToolHint(int command)
{
    // An unlisted command such as 12075 gives the same empty view as one listed with an empty
    // text. The views point to string literals, so they stay valid after the call.
    for (const Hint& h : kHints)
        if (h.command == command)
            return h.text;
    return {};
}

std::vector<GraphToolButton> GraphToolButtons(int k, bool fragmentSelected)
{
    struct Row {
        int command;
        bool added;
        // Rows that give no third value start enabled; 12072 is added disabled, and 12071 is
        // enabled for kind 20 alone.
        bool enabled = true;
    };
    // Kinds 4 and 6 are below 10 but are not curves, and they are not cells either, so the rows
    // that apply to them name them or use a condition of their own.
    const bool curves = k < 10 && !In(k, {4, 6});
    const bool cells = k >= 10;
    // The row order is the button order. 12036 stands twice because kind 28 has it at the end of
    // the column: 28 is a simulation kind, which the earlier row excludes, so the two never appear
    // together.
    const Row rows[] = {
        {12030, true},
        {12037, true},
        {12034, !In(k, {25, 29, 30, 35})},
        {12057, true},
        {12041, k != 35},
        {12031, (k < 10 && k != 6) || In(k, {25, 29})},
        {12056, curves},
        {12042, curves},
        {12046, curves || In(k, {25, 30, 35})},
        {12039, k == 2},
        {12587, k == 3},
        {12065, In(k, {1, 8})},
        {12035, k == 6 || (cells && k != 21 && !In(k, {25, 35}) && !Simulation(k))},
        {12036, k == 6 || (cells && !Simulation(k))},
        {12047, cells && !In(k, {29, 30})},
        {12069, In(k, {4, 20, 25}) || Simulation(k)},
        {12070, In(k, {4, 20, 25}) || Simulation(k)},
        {12071, k == 20 || Simulation(k), k == 20},
        {12074, In(k, {28, 29, 30})},
        {12058, cells && !In(k, {35}) && !(k >= 25 && k <= 30)},
        {12073, k == 20 && fragmentSelected},
        {12067, k == 6 || (cells && !In(k, {35}) && !(k >= 25 && k <= 30))},
        {12059, In(k, {25, 35})},
        {12072, In(k, {25, 35}), false},
        {12061, (k >= 20 || In(k, {4, 6})) && !In(k, {26, 27, 28, 30, 35})},
        {12068, k == 6},
        {12755, true},
        {12075, true},
        {12076, true},
        {12048, true},
        {12036, k == 28},
    };
    std::vector<GraphToolButton> buttons;
    for (const Row& row : rows) {
        if (!row.added)
            continue;
        // The picture of 12071 is that of 12046, while the button still sends 12071.
        buttons.push_back({row.command, row.command == 12071 ? 12046 : row.command, GraphToolHint(row.command),
                           row.enabled});
    }
    return buttons;
}

std::vector<int> GraphToolCommands()
{
    // Holds each command of the rows once, although 12036 has two rows there, plus 12751, which
    // has no button.
    return {12031, 12030, 12037, 12034, 12035, 12036, 12039, 12041, 12042, 12046, 12047,
            12057, 12048, 12755, 12751, 12056, 12587, 12058, 12059, 12061, 12065, 12067,
            12068, 12069, 12070, 12071, 12072, 12073, 12074, 12075, 12076};
}

} // namespace zefo
