#pragma once
// The commands of the main window: for every command id that reaches it (menu items, tool-bar buttons,
// accelerators and the commands other windows send), which handler serves it and what the handler gets.
// The main window binds each entry; an entry whose handler or dialog this build does not have yet shows
// NotAvailableText instead of doing nothing.
//
// Entries are in menu order, then the commands no menu item carries. The first entry of an id wins.
#include <cstdint>
#include <span>
#include <string>

namespace zefo {

enum class CommandCall : std::uint8_t {
    Plain,      // handler()
    WithId,     // handler(command id)
    WithMode,   // handler(value): one handler serves several commands, each with its mode
    WithTwo,    // handler(value, value2)
    Dialog,     // opens dialog `value` (its resource) through the dialog registry
    Service,    // one call to a service of the platform (an outside program, a web page, a picture)
    Nothing,    // answered, and does nothing
};

struct MainWindowCommand {
    int id = 0;
    CommandCall call = CommandCall::Plain;
    const char* handler = "";   // the handler's name, the dialog's class, or what the service opens
    int value = 0;              // the mode, or the dialog's resource
    int value2 = 0;
};

// Every command entry of the main window.
std::span<const MainWindowCommand> MainWindowCommands();
// The entry of an id, or null.
const MainWindowCommand* FindMainWindowCommand(int id);

// The commands whose menu items and buttons an enabler of the main window greys or enables.
std::span<const int> MainWindowEnablerIds();

// The caption of the message that a dialog or command this build does not have yet shows.
constexpr const char* kNotBuiltCaption = "Not built yet";

// What is missing, in words and without internal names: "The dialog of \"Experiment Settings > Target\" is
// not built yet in this version of the program." for a dialog resource (a dialog no menu item opens is
// named by what it does), and the same for a command id.
std::string NotAvailableText(int resource);
std::string CommandNotAvailableText(int id);
// The path of a command's menu item, "Experiment Settings > Target"; empty when no item carries it.
std::string CommandMenuPath(int id);
// A menu text as words: without the mnemonic mark ("&&" stays one '&'), the shortcut, a trailing
// ellipsis and runs of blanks.
std::string PlainMenuText(const std::string& text);

} // namespace zefo
