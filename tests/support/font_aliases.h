#pragma once
// Font-dependent checks under the fontconfig aliases of other machines. Font packages (the ghostscript
// fonts, Noto Mono) move "monospace", "Courier" and "Courier New" to other faces: a proportional one, or a
// monospaced one that does not set the fixed-pitch flag. Fontconfig reads its configuration once per
// process, so a test reruns itself in child processes started with such a configuration:
//
//     TEST(Listing, KeepsItsColumns)
//     {
//         if (!test::InFontAliasChild()) {
//             test::RunThisTestUnderFontAliases(test::DesktopFontAliases());
//             return;
//         }
//         ... checks of what the user sees ...
//     }
#include <string>
#include <vector>

namespace zefo::test {

struct FontAlias {
    std::string family;      // the family a program asks for
    std::string sentTo;      // the face fontconfig prefers for it
};

struct FontAliasConfig {
    std::string what;
    std::vector<FontAlias> aliases;
};

// The aliases of the machines met so far: fixed-pitch names sent to proportional faces, to Noto Sans Mono
// (monospaced without the flag) and to the ghostscript fonts. A face that is not installed leaves
// fontconfig's usual choice, which the row then checks.
const std::vector<FontAliasConfig>& DesktopFontAliases();

// True inside a child started by RunThisTestUnderFontAliases.
bool InFontAliasChild();

// Runs the current test again in one child process per configuration (offscreen, FONTCONFIG_FILE set) and
// fails, naming the configuration and showing the child's output, when the child's test fails.
void RunThisTestUnderFontAliases(const std::vector<FontAliasConfig>& configs);

} // namespace zefo::test
