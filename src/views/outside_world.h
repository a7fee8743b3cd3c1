#pragma once
// What the Help and Utilities menus open outside the program: the outside programs the installation
// may hold, and the web pages and mail address of the menus.
#include <span>
#include <string>

namespace zefo {

class Celement;
struct WebAddresses;

// An outside program of a menu command: its file in the program folder and whether it is given the
// argument "zefo".
struct OutsideProgram {
    int command;
    const char* file;
    bool zefoArgument;
    const char* what;   // the program and what it does, in words for the user
};
std::span<const OutsideProgram> OutsidePrograms();
const OutsideProgram* FindOutsideProgram(int command);

// The message for an outside program that cannot start because the program folder does not hold it:
// what the program would have done, that it is a Windows program, and how it can still be run (a runner
// named in [OutsidePrograms] of the settings file). A file outside the table gets a plain sentence.
std::string OutsideProgramMissingText(const std::string& file, const std::string& programFolder);

// Whether the command opens a web page or mail (the rate pages, the beam lists, the program's sites, the
// mail to the makers).
bool IsWebLinkCommand(int command);
// The address a web-link command opens; empty for another command, and where the project has no address.
std::string WebLinkAddress(int command, const WebAddresses& web);

// The user folder as the Help menu and the package update name it: the home folder written "~"
// ("~/Documents/ZEFO"), without the closing separator.
std::string UserFolderText(const std::string& userFolder, const std::string& home);
// The Help menu's item of the package update, with the user folder of this platform: "Update
// ~/Documents/ZEFO with last installation user files". A program that works in its own folder (the item
// is then greyed out) names no folder: "Update the user folder with last installation user files".
std::string PackageUpdateMenuText(const std::string& userFolder, const std::string& home,
                                  bool inProgramFolder);
// Why the package update is greyed out for a program that works in its own folder.
inline constexpr const char* kPackageUpdateInProgramFolder =
    "The program works in its own folder: there is no separate user folder to update.";

// The abstract of the discovery of a nucleus: "<base><Z>-<element name>/<Z>-<symbol>-<A>.pdf", Z with two
// digits and the name in lower case in the folder ("50-tin/50-Sn-132.pdf"); empty without a base.
std::string DiscoveryAbstractAddress(const Celement& nucleus, const WebAddresses& web);

} // namespace zefo
