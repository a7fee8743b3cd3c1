#include "selection/help_page.h"

#include "platform/user_hooks.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace zefo {

namespace {

// The context ids of the Help buttons, F1 and the Help menu, and the section of the user guide
// (docs/user-guide.md) that describes each. Several dialogs share an id: the preferences' one serves the
// option dialogs that the preferences open, the databases' one both database dialogs.
constexpr HelpTopic kTopics[] = {
    {kHelpContentsTopic, kHelpContents},
    {kHelpOnHelpTopic, {kUserGuidePage, "help"}},
    {12048, {kUserGuidePage, "plots"}},                     // the plot windows
    {16001, {kUserGuidePage, "peak-search"}},               // "BI - dialogue"
    {18018, {kUserGuidePage, "preferences"}},               // preferences, target options, cross-section file
    {18820, {kUserGuidePage, "the-production-mechanism"}},  // projectile fragmentation
    {18851, {kUserGuidePage, "wien-filters"}},
    {18859, {kUserGuidePage, "goodies"}},
    {18862, {kUserGuidePage, "calibrations"}},
    {18876, {kUserGuidePage, "physical-calculator"}},
    {18900, {kUserGuidePage, "plot-options"}},
    {18909, {kUserGuidePage, "databases"}},                 // both database dialogs
    {19705, {kUserGuidePage, "magnetic-dipoles"}},
    {22907, {kUserGuidePage, "fortran-to-c"}},              // the FORTRAN-to-C assistant
};

} // namespace

std::span<const HelpTopic> HelpTopics() { return kTopics; }

const HelpSection* FindHelpTopic(int topic)
{
    const auto* found = std::find_if(std::begin(kTopics), std::end(kTopics),
                                     [topic](const HelpTopic& t) { return t.id == topic; });
    return found == std::end(kTopics) ? nullptr : &found->section;
}

std::string HelpSectionAddress(std::string_view programFolder, const HelpSection& section)
{
    std::string address(programFolder);
    address += "help/";
    address += section.page;
    if (!section.anchor.empty()) {
        address += '#';
        address += section.anchor;
    }
    return address;
}

bool OpenHelpSection(const std::string& programFolder, const HelpSection& section)
{
    const std::string page = HelpSectionAddress(programFolder, {section.page, {}});
    std::error_code ec;
    if (!std::filesystem::is_regular_file(page, ec)) {
        MessageBox("Help", "The help page\n" + page + "\nis not installed.", MB_ICONINFORMATION);
        return false;
    }
    return Hooks().openDocument(HelpSectionAddress(programFolder, section));
}

bool OpenHelpTopic(const std::string& programFolder, int topic)
{
    const HelpSection* section = FindHelpTopic(topic);
    return OpenHelpSection(programFolder, section ? *section : kHelpContents);
}

} // namespace zefo
