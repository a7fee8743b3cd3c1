#pragma once
// The program's help: the user guide and the other documents as HTML pages in the program folder's "help"
// (help/index.html the guide, help/physics.html, ...; made by the build from docs/), each heading with the
// GitHub-style anchor of its text. A help topic (the context id of a dialog's or window's Help button and
// F1, or of the Help menu's Contents and Help on help) opens the section of the guide that describes it;
// the table of topics is the one place that says which section that is.
#include <span>
#include <string>
#include <string_view>

namespace zefo {

// A section of the help: a page of help/ and the anchor of one of its headings ("" the top of the page).
struct HelpSection {
    std::string_view page;
    std::string_view anchor;
    bool operator==(const HelpSection&) const = default;
};

struct HelpTopic {
    int id;                // the context id the Help buttons pass
    HelpSection section;
};

// The topics of the Help menu's Contents (and F1) and Help on help: their command ids.
inline constexpr int kHelpContentsTopic = 14210;
inline constexpr int kHelpOnHelpTopic = 14230;
// The user guide's page, and its top.
inline constexpr std::string_view kUserGuidePage = "index.html";
inline constexpr HelpSection kHelpContents{kUserGuidePage, ""};

// Every topic the program opens help on, with its section.
std::span<const HelpTopic> HelpTopics();
// The section of a topic; null for a topic the table does not have.
const HelpSection* FindHelpTopic(int topic);

// "<programFolder>help/<page>" followed by "#<anchor>" when the section has one.
std::string HelpSectionAddress(std::string_view programFolder, const HelpSection& section);

// Opens the section with the desktop's handler; false (after the box "The help page ... is not
// installed.", which names the page) when the page is missing, or when no handler opened it.
bool OpenHelpSection(const std::string& programFolder, const HelpSection& section);
// Opens the section of the topic; a topic the table does not have opens the guide's contents.
bool OpenHelpTopic(const std::string& programFolder, int topic);

} // namespace zefo
