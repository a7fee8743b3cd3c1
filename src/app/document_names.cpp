#include "app/document_names.h"

#include "base/file_support.h"
#include "platform/stored_path.h"
#include "settings/DocumentText.h"

#include <ctime>

#include <unistd.h>

namespace zefo {

namespace {

constexpr std::string_view kVersionPrefix = "Version ";

} // namespace

s_version FileVersionOf(const DocumentText& file)
{
    s_version version(-1, 0, 0);
    if (file.LineCount() == 0)
        return version;
    std::string_view first = file.Line(0);
    if (!first.starts_with(kVersionPrefix))
        return version;
    first.remove_prefix(kVersionPrefix.size());
    version.Parse(first);
    return version;
}

std::string ResultsFileName(std::string_view document)
{
    std::string name(document);
    const std::size_t separator = LastSeparator(name);
    const std::size_t nameStart = separator == std::string::npos ? 0 : separator + 1;
    const std::size_t dot = name.rfind('.');
    // A name whose only '.' is its first character (".zpp") is all name.
    if (dot == std::string::npos || dot <= nameStart)
        name += '.';
    else
        name.erase(dot + 1);
    return name + "res";
}

std::string RfOptimizationLogName(std::string_view document)
{
    return StripPathAndExtension(document, 0) + "_RFopt.fit";
}

std::filesystem::path RecoveryFolder(const std::string& userFolder)
{
    return std::filesystem::path(userFolder) / "recovery";
}

std::filesystem::path NewRecoveryCopyPath(const std::string& userFolder)
{
    // Time and process make a name no earlier copy and no file of the user's has.
    const std::filesystem::path folder = RecoveryFolder(userFolder);
    const std::string stem = "unsaved-" + std::to_string(static_cast<long long>(std::time(nullptr))) + "-" +
                             std::to_string(static_cast<long long>(::getpid()));
    std::filesystem::path copy = folder / (stem + ".zpp");
    std::error_code ec;
    for (int n = 2; std::filesystem::exists(copy, ec); ++n)
        copy = folder / (stem + "-" + std::to_string(n) + ".zpp");
    return copy;
}

std::filesystem::path RecoveryNameFile(const std::filesystem::path& copy)
{
    std::filesystem::path name = copy;
    return name.replace_extension(".name");
}

std::optional<std::filesystem::path> NewestRecoveryCopy(const std::string& userFolder)
{
    std::optional<std::filesystem::path> newest;
    std::filesystem::file_time_type newestTime{};
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(RecoveryFolder(userFolder), ec)) {
        if (!entry.is_regular_file(ec) || entry.path().extension() != ".zpp")
            continue;
        const auto time = entry.last_write_time(ec);
        if (!newest || time > newestTime) {
            newest = entry.path();
            newestTime = time;
        }
    }
    return newest;
}

std::string RefusedValuesText(const std::string& heading, const std::vector<std::string>& refused)
{
    std::string text = heading;
    for (std::size_t i = 0; i < refused.size() && i < kListedRefusals; ++i)
        text += "\n" + refused[i];
    if (refused.size() > kListedRefusals)
        text += "\n... and " + std::to_string(refused.size() - kListedRefusals) + " more.";
    return text;
}

} // namespace zefo
