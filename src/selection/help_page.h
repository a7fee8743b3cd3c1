#pragma once
// The help pages of the program: "help/<topic>.html" in the program folder, opened with the desktop's
// handler; a page that is not installed is said so.
#include <string>

namespace zefo {

// Opens the page of the topic; false (after the box "The help page ... is not installed.") without it.
bool OpenHelpTopic(const std::string& programFolder, int topic);

} // namespace zefo
