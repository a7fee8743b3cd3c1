// Every help the program can ask for opens a heading of the help the build made from docs/: the topics
// of the Help buttons and F1, every command of the menu bar under context help, and the help links of the
// sources. A topic added to a dialog without a section fails here, and so does a section whose heading
// the guide renamed.
#include "views/command_help.h"

#include "selection/help_page.h"
#include "support/built_help.h"
#include "views/dynamic_plot_menu.h"
#include "views/main_menu_resource.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace zefo;

namespace {

namespace fs = std::filesystem;

// The address of a section below the built help's folder.
std::string builtAddress(const HelpSection& section)
{
    return HelpSectionAddress(test::BuiltHelpFolder().parent_path().string() + "/", section);
}

struct SourceUse {
    std::string file;
    std::string what;   // the topic's number, or a help link
};

// The number written after position at in text (blanks skipped), or "" when none is.
std::string numberAt(const std::string& text, std::size_t at)
{
    at = text.find_first_not_of(" \t\n", at);
    const std::size_t end = at == std::string::npos ? at : text.find_first_not_of("0123456789", at);
    return at == std::string::npos || end == at ? std::string() : text.substr(at, end - at);
}

// Whether position at of text lies after "//" on its line.
bool inComment(const std::string& text, std::size_t at)
{
    const std::size_t lineStart = text.rfind('\n', at) + 1;   // npos + 1 == 0
    return text.substr(lineStart, at - lineStart).find("//") != std::string::npos;
}

// What the sources under src/ ask help for: the numbers given to kHelpTopic constants and to OpenHelpTopic
// calls, and the "help/..." links they open directly (outside comments and the table of topics).
void scanSources(std::vector<SourceUse>& topics, std::vector<SourceUse>& links)
{
    const fs::path src = fs::path(ZEFO_SOURCE_DATA_DIR).parent_path() / "src";
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(src)) {
        const std::string extension = entry.path().extension().string();
        if (extension != ".cpp" && extension != ".h")
            continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string source = text.str();
        const std::string file = fs::relative(entry.path(), src).string();
        for (std::size_t at = source.find("kHelpTopic"); at != std::string::npos;
             at = source.find("kHelpTopic", at + 1)) {
            const std::size_t sign = source.find_first_not_of(" \t", at + 10);
            if (sign != std::string::npos && source[sign] == '=' && source.compare(sign, 2, "==") != 0)
                if (const std::string number = numberAt(source, sign + 1); !number.empty())
                    topics.push_back({file, number});
        }
        for (std::size_t at = source.find("OpenHelpTopic("); at != std::string::npos;
             at = source.find("OpenHelpTopic(", at + 1)) {
            const std::size_t close = source.find(')', at);
            const std::size_t comma = source.rfind(',', close);
            if (close == std::string::npos || comma == std::string::npos || comma < at)
                continue;
            // The last argument, when it is a number written out.
            std::string last = source.substr(comma + 1, close - comma - 1);
            last.erase(0, last.find_first_not_of(" \t\n"));
            last.erase(last.find_last_not_of(" \t\n") + 1);
            if (!last.empty() && last.find_first_not_of("0123456789") == std::string::npos)
                topics.push_back({file, last});
        }
        if (file == fs::path("selection/help_page.cpp"))
            continue;   // the table of topics itself, which makes the addresses
        for (std::size_t at = source.find("\"help/"); at != std::string::npos; at = source.find("\"help/", at + 1))
            if (!inComment(source, at))
                links.push_back({file, source.substr(at + 1, source.find('"', at + 1) - at - 1)});
    }
}

} // namespace

TEST(HelpTopics, EveryTopicAndEveryMenuCommandOpensAHeadingOfTheBuiltHelp)
{
    for (const HelpTopic& topic : HelpTopics())
        EXPECT_TRUE(test::HelpAddressResolves(builtAddress(topic.section))) << "topic " << topic.id;

    std::set<std::string> popups;
    const auto collect = [&popups](const auto& self, const std::vector<MenuNode>& menu) -> void {
        for (const MenuNode& node : menu)
            if (node.kind == MenuNode::Kind::Popup) {
                popups.insert(node.text);
                self(self, node.items);
            }
    };
    collect(collect, MainMenuResource());
    for (const PopupHelp& popup : PopupHelpSections()) {
        EXPECT_EQ(popups.count(std::string(popup.popup)), 1u) << "no popup \"" << popup.popup << "\" in the menu";
        EXPECT_TRUE(test::HelpAddressResolves(builtAddress(popup.section))) << popup.popup;
    }

    for (const int command : MenuCommandIds(MainMenuResource())) {
        const auto section = HelpSectionOfMenuCommand(command);
        ASSERT_TRUE(section.has_value()) << "command " << command << " has no section";
        EXPECT_TRUE(test::HelpAddressResolves(builtAddress(*section))) << "command " << command;
    }
}

TEST(HelpTopics, EveryTopicAndHelpLinkOfTheSourcesHasItsSection)
{
    std::vector<SourceUse> topics, links;
    scanSources(topics, links);
    std::set<std::string> numbers;
    for (const SourceUse& use : topics) {
        numbers.insert(use.what);
        EXPECT_NE(FindHelpTopic(std::stoi(use.what)), nullptr) << use.file << " asks help on topic " << use.what;
    }
    // The scan sees the dialogs' topics: those of the magnetic dipole, the Wien filter, the plot options
    // and the plot window.
    for (const char* known : {"19705", "18851", "18900", "12048"})
        EXPECT_EQ(numbers.count(known), 1u) << known;

    // A help page is named only through the help topics, or as a whole address with its heading.
    for (const SourceUse& use : links) {
        SCOPED_TRACE(use.file + ": " + use.what);
        const std::size_t hash = use.what.find(".html#");
        ASSERT_NE(hash, std::string::npos) << "a help link without its page and heading";
        EXPECT_TRUE(test::HelpAddressResolves(test::BuiltHelpFolder().parent_path().string() + "/" + use.what));
    }
    EXPECT_FALSE(links.empty());   // the set-up panel's pictures link into the help
}

// Context help opens the command's own section when its dialog has a topic, else the section of the
// innermost popup that has one; a command outside the menu bar opens the contents.
TEST(HelpTopics, ACommandOpensItsOwnSectionElseThatOfItsMenu)
{
    struct Row {
        const char* what;
        int command;
        const char* anchor;
    };
    const int xSpaceBlockItem = plotmenu::kFirstId + 2 * plotmenu::kRangeStep + 3;   // a block's item
    const int monteCarloBlockItem = plotmenu::kFirstId + plotmenu::kMonteCarloRange * plotmenu::kRangeStep;
    const Row rows[] = {
        {"Preferences: the dialog's own topic", 18018, "preferences"},
        {"Plot Options: the dialog's own topic", 18900, "plot-options"},
        {"FORTRAN assistant: its own, not its popup's", 22907, "fortran-to-c"},
        {"One nucleus: its top-level menu", 18869, "tuning-and-calculating-rates"},
        {"Brho scanning: the inner popup wins", 29707, "scans-and-optimisations"},
        {"CHARGE: the inner popup of the utilities", 22908, "outside-programs"},
        {"a block's X-space item: the 1D-plot menu", xSpaceBlockItem, "plots"},
        {"a block's Monte Carlo item: the calculations menu", monteCarloBlockItem, "tuning-and-calculating-rates"},
        {"Exit: the File menu", 24310, "documents"},
        {"Contents: the guide's top", kHelpContentsTopic, ""},
        {"a dialog's OK button: outside the menu bar", 1, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const HelpSection section = HelpSectionOfCommand(row.command);
        EXPECT_EQ(section.page, kUserGuidePage);
        EXPECT_EQ(section.anchor, row.anchor);
    }
    EXPECT_FALSE(HelpSectionOfMenuCommand(1).has_value());
}
