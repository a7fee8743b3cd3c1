#pragma once
// Context help on the main window's commands (Shift+F1, then a command; F1 on an open menu): the section
// of the user guide for a command. A command with a help topic of its own (a dialog's context id) opens
// that topic's section; any other command of the menu bar opens the section of the menu it sits in (the
// innermost popup that has one); a command outside the menu bar opens the guide's contents.
#include "selection/help_page.h"

#include <optional>
#include <span>

namespace zefo {

// A popup of the menu bar (its text as the menu resource has it) and the section that describes its
// commands.
struct PopupHelp {
    std::string_view popup;
    HelpSection section;
};
std::span<const PopupHelp> PopupHelpSections();

// The section of a command of the menu bar (also of a block's item in the dynamic plot popups); none for
// a command outside the menu bar.
std::optional<HelpSection> HelpSectionOfMenuCommand(int command);
// The section context help opens for the command: the one above, else the guide's contents.
HelpSection HelpSectionOfCommand(int command);

} // namespace zefo
