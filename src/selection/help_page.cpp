#include "selection/help_page.h"

#include "platform/user_hooks.h"

#include <filesystem>
#include <system_error>

namespace zefo {

bool OpenHelpTopic(const std::string& programFolder, int topic)
{
    const std::string page = programFolder + "help/" + std::to_string(topic) + ".html";
    std::error_code ec;
    if (!std::filesystem::is_regular_file(page, ec)) {
        MessageBox("Help", "The help page\n" + page + "\nis not installed.", MB_ICONINFORMATION);
        return false;
    }
    return Hooks().openDocument(page);
}

} // namespace zefo
