#include "views/command_help.h"

#include "views/dynamic_plot_menu.h"
#include "views/main_menu_resource.h"

#include <vector>

namespace zefo {

namespace {

// Every top-level popup has a section; a few inner popups have a closer one.
constexpr PopupHelp kPopups[] = {
    {" &File ", {kUserGuidePage, "documents"}},
    {" &Options ", {kUserGuidePage, "options"}},
    {" &Experiment Settings ", {kUserGuidePage, "setting-up-the-experiment"}},
    {"&Optics", {kUserGuidePage, "blocks-slits-and-optics"}},
    {" Physics &Models ", {kUserGuidePage, "physics-models"}},
    {" &Calculations ", {kUserGuidePage, "tuning-and-calculating-rates"}},
    {"Optimi&zation", {kUserGuidePage, "scans-and-optimisations"}},
    {" &Utilities ", {kUserGuidePage, "utilities-and-calculators"}},
    {"CODES : Charge, Global, PACE4, etc.", {kUserGuidePage, "outside-programs"}},
    {" 1D-&Plot ", {kUserGuidePage, "plots"}},
    {" &2D-Plot ", {kUserGuidePage, "plots"}},
    {" &Databases ", {kUserGuidePage, "databases"}},
    {" &Help ", {kUserGuidePage, "help-web-addresses-and-outside-programs"}},
    {"&Web sites", {kUserGuidePage, "web-addresses"}},
};

const HelpSection* popupSection(const std::string& popup)
{
    for (const PopupHelp& p : kPopups)
        if (p.popup == popup)
            return &p.section;
    return nullptr;
}

// The section of the innermost popup on the way to the command that has one; found tells whether the
// command is in the tree at all.
const HelpSection* sectionInTree(const std::vector<MenuNode>& menu, int command, const HelpSection* outer,
                                 bool& found)
{
    for (const MenuNode& node : menu) {
        if (node.kind == MenuNode::Kind::Item && node.id == command) {
            found = true;
            return outer;
        }
        if (node.kind != MenuNode::Kind::Popup)
            continue;
        const HelpSection* own = popupSection(node.text);
        const HelpSection* inner = sectionInTree(node.items, command, own ? own : outer, found);
        if (found)
            return inner;
    }
    return nullptr;
}

} // namespace

std::span<const PopupHelp> PopupHelpSections() { return kPopups; }

std::optional<HelpSection> HelpSectionOfMenuCommand(int command)
{
    if (const HelpSection* topic = FindHelpTopic(command))
        return *topic;
    // A block's item of a dynamic plot popup sits below the popup's fixed stripper item.
    if (const auto range = PlotMenuRange(command))
        command = plotmenu::kFirstId - 1 + plotmenu::kRangeStep * *range;
    bool found = false;
    if (const HelpSection* section = sectionInTree(MainMenuResource(), command, nullptr, found))
        return *section;
    return std::nullopt;
}

HelpSection HelpSectionOfCommand(int command)
{
    return HelpSectionOfMenuCommand(command).value_or(kHelpContents);
}

} // namespace zefo
