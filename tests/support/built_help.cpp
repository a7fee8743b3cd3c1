#include "support/built_help.h"

#include "support/test_support.h"

namespace zefo::test {

std::filesystem::path BuiltHelpFolder() { return std::filesystem::path(ZEFO_BUILD_DIR) / "help"; }

void InstallBuiltHelp(const std::filesystem::path& programFolder)
{
    std::filesystem::create_directories(programFolder / "help");
    std::filesystem::copy(BuiltHelpFolder(), programFolder / "help",
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
}

::testing::AssertionResult HelpAddressResolves(const std::string& address)
{
    const std::size_t hash = address.find('#');
    const std::filesystem::path page = address.substr(0, hash);
    if (!std::filesystem::is_regular_file(page))
        return ::testing::AssertionFailure() << "no page " << page;
    if (hash == std::string::npos)
        return ::testing::AssertionSuccess();
    const std::string id = " id=\"" + address.substr(hash + 1) + "\"";
    if (ReadFile(page).find(id) == std::string::npos)
        return ::testing::AssertionFailure() << page << " has no heading with" << id;
    return ::testing::AssertionSuccess();
}

} // namespace zefo::test
