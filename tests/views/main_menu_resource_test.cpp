// Menu 200 and the command table side by side: what code reaches by position is where it expects it, and
// every item of the menu has its command.
#include "views/main_menu_resource.h"

#include "views/main_window_commands.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

using namespace zefo;

namespace {

const MenuNode& at(const std::vector<MenuNode>& menu, int position)
{
    return menu.at(static_cast<std::size_t>(position));
}

} // namespace

TEST(MainMenuResource, TopLevelMenusInTheirOrder)
{
    std::vector<std::string> titles;
    for (const MenuNode& node : MainMenuResource())
        titles.push_back(node.text);
    EXPECT_EQ(titles, (std::vector<std::string>{" &File ", " &Options ", " &Experiment Settings ", " Physics &Models ",
                                                " &Calculations ", " &Utilities ", " 1D-&Plot ", " &2D-Plot ",
                                                " &Databases ", " &Help "}));
}

TEST(MainMenuResource, ItemsThatCodeFindsByPosition)
{
    const std::vector<MenuNode>& bar = MainMenuResource();
    const std::vector<MenuNode>& physics = at(bar, menupos::kPhysicsModels).items;
    EXPECT_EQ(at(physics, menupos::kPrefragmentOptions).id, 18021);
    EXPECT_EQ(at(physics, menupos::kExcitationEnergy).id, 19976);
    const std::vector<MenuNode>& plots = at(bar, menupos::kPlot1D).items;
    EXPECT_EQ(at(plots, menupos::kVelocityPlot).id, 18979);

    // The distribution popups 0-8 hold the fixed items of their range, position 9 is a separator and
    // the debug popup holds only the stripper's; the Monte Carlo popup likewise.
    for (int range = 0; range < 9; ++range) {
        SCOPED_TRACE(range);
        const MenuNode& popup = at(plots, range);
        ASSERT_EQ(popup.kind, MenuNode::Kind::Popup);
        ASSERT_EQ(popup.items.size(), 2u);
        EXPECT_EQ(popup.items[0].id, 36301 + 500 * range);
        EXPECT_EQ(popup.items[0].text, "Target");
        EXPECT_EQ(popup.items[1].id, 36302 + 500 * range);
        EXPECT_EQ(popup.items[1].text, "Stripper");
    }
    EXPECT_EQ(at(plots, 9).kind, MenuNode::Kind::Separator);
    const MenuNode& debug = at(plots, menupos::kDebugDistributions);
    ASSERT_EQ(debug.items.size(), 1u);
    EXPECT_EQ(debug.items[0].id, 40802);
    const MenuNode& monteCarlo = at(at(bar, menupos::kCalculations).items, menupos::kMonteCarlo);
    ASSERT_EQ(monteCarlo.items.size(), 1u);
    EXPECT_EQ(monteCarlo.items[0].id, 41302);
    EXPECT_EQ(monteCarlo.items[0].text, "Stripper");
    // The File menu ends with the exit item and its shortcut.
    const MenuNode& exit = at(bar, menupos::kFile).items.back();
    EXPECT_EQ(exit.id, 24310);
    EXPECT_EQ(exit.text, "E&xit\tAlt+F4");
}

TEST(MainMenuResource, EveryItemHasItsCommandOnce)
{
    const std::vector<int> ids = MenuCommandIds(MainMenuResource());
    const std::set<int> unique(ids.begin(), ids.end());
    EXPECT_EQ(unique.size(), ids.size()) << "an id carried by two items";
    // Exit belongs to the frame and the help contents to the application; every other item is the main
    // window's.
    for (const int id : ids) {
        if (id == 24310 || id == 14210)
            continue;
        EXPECT_NE(FindMainWindowCommand(id), nullptr) << id;
    }
    EXPECT_EQ(FindMenuItem(MainMenuResource(), 18979)->text, "Velocity after reaction / TKE(for fission)");
    EXPECT_EQ(FindMenuItem(MainMenuResource(), 12345), nullptr);
}

TEST(MainWindowCommands, OneEntryPerIdAndTheHandlerWithWhatItGets)
{
    std::set<int> ids;
    for (const MainWindowCommand& c : MainWindowCommands())
        EXPECT_TRUE(ids.insert(c.id).second) << "second entry for " << c.id << " is never reached";
    EXPECT_EQ(ids.size(), 285u);
    EXPECT_EQ(MainWindowEnablerIds().size(), 11u);

    using C = CommandCall;
    struct Row { int id; CommandCall call; const char* handler; int value, value2; };
    const Row rows[] = {
        {24332, C::Plain, "CmOpen", 0, 0},
        {24351, C::WithId, "MakeResultsFile", 0, 0},           // the results kind comes from the id
        {18912, C::WithId, "CmNuclideChartMap", 0, 0},
        {18907, C::WithMode, "PlotCrossSectionSystematicsQ", 2, 0},   // one handler, a mode per command
        {9488, C::WithMode, "PlotCrossSections", 1, 0},
        {26226, C::WithTwo, "PlotRateTable", 2, 1},
        {24342, C::Dialog, "TCommentsDlg", 1011, 0},
        {14755, C::Service, "Outside program \"pace4.exe\"", 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        const MainWindowCommand* c = FindMainWindowCommand(row.id);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->call, row.call);
        EXPECT_STREQ(c->handler, row.handler);
        EXPECT_EQ(c->value, row.value);
        EXPECT_EQ(c->value2, row.value2);
    }
}

// A command or dialog this build does not have is named in words: by its menu item, or for a dialog no
// item opens by what it does; never by a class, handler or resource number.
TEST(MainWindowCommands, WhatIsNotBuiltIsSaidInWords)
{
    struct Row { int id; bool command; const char* text; };
    const Row rows[] = {
        {24342, true, "The dialog of \"File > Comments\" is not built yet in this version of the program."},
        {1011, false, "The dialog of \"File > Comments\" is not built yet in this version of the program."},
        {19905, true,
         "The command \"Experiment Settings > Optics > OPTIMIZATION (optical element parameters fitting)\" is not "
         "built yet in this version of the program."},
        {11300, false,
         "The peak editor (\"Edit 2d-peak characteristics\") is not built yet in this version of the program."},
        {4242, false, "This dialog is not built yet in this version of the program."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(row.command ? CommandNotAvailableText(row.id) : NotAvailableText(row.id), row.text);
    }

    // Every entry of the table: no internal name, no number that is not in its menu text.
    const std::regex internal(R"(\bT[A-Z_][A-Za-z_]*(Dlg|Dialog)\b|\bCm[A-Z]|resource|\(\d)");
    for (const MainWindowCommand& c : MainWindowCommands()) {
        SCOPED_TRACE(c.id);
        const std::string text = CommandNotAvailableText(c.id);
        EXPECT_FALSE(std::regex_search(text, internal)) << text;
        EXPECT_EQ(text.find(std::to_string(c.id)), std::string::npos) << text;
        if (!CommandMenuPath(c.id).empty()) {
            EXPECT_NE(text.find(CommandMenuPath(c.id)), std::string::npos) << text;
        }
    }
}
