#pragma once
// The help pages the build made from docs/ (build/help: index.html the user guide, physics.html, ...), for
// the tests that check where the program's help goes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace zefo::test {

// build/help.
std::filesystem::path BuiltHelpFolder();
// Copies the built pages into programFolder/help, as the installation puts them beside the program.
void InstallBuiltHelp(const std::filesystem::path& programFolder);
// Success when address ("<folder>help/<page>" or "<folder>help/<page>#<anchor>") names a page that
// exists and, with an anchor, a heading of that page with that id; else says what is missing.
::testing::AssertionResult HelpAddressResolves(const std::string& address);

} // namespace zefo::test
