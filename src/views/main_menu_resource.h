#pragma once
// The main window's menu bar (menu 200) as data: ten popups, left to right, with their items, separators
// and nested popups. The Qt side (app/MainMenu) builds the bar from it; the item texts are the program's
// own ("&" marks the mnemonic, "&&" stands for one ampersand, the text after "\t" is the shortcut shown).
//
// A few positions are fixed because code addresses items by position, as the menu-text refresh and the
// dynamic plot items do; kMenuPositions below names them.
#include <string>
#include <vector>

namespace zefo {

struct MenuNode {
    enum class Kind { Item, Popup, Separator };
    Kind kind = Kind::Item;
    int id = 0;                    // the command of an item; 0 for popups and separators
    std::string text;              // items and popups
    std::vector<MenuNode> items;   // a popup's contents, top to bottom
};

// The top-level popups of menu 200.
const std::vector<MenuNode>& MainMenuResource();

// The item of a command in a menu tree (depth first), or null.
const MenuNode* FindMenuItem(const std::vector<MenuNode>& menu, int id);
// Every command id of a menu tree, in menu order.
std::vector<int> MenuCommandIds(const std::vector<MenuNode>& menu);

namespace menupos {
// Top-level popups.
constexpr int kFile = 0;
constexpr int kPhysicsModels = 3;
constexpr int kCalculations = 4;
constexpr int kPlot1D = 6;
// Items of the physics-models popup whose texts follow the production mechanism.
constexpr int kPrefragmentOptions = 1;   // command 18021
constexpr int kExcitationEnergy = 2;     // command 19976
// Item of the 1D-plot popup whose text follows the production mechanism (command 18979).
constexpr int kVelocityPlot = 24;
// Sub-popups of the 1D-plot popup that hold the dynamic items of ranges 0-8 (positions 0-8) and of the
// debug range 9 (position 10; position 9 is a separator), and the Monte Carlo sub-popup of the calculations
// popup (range 10).
constexpr int kDebugDistributions = 10;
constexpr int kMonteCarlo = 7;
} // namespace menupos

} // namespace zefo
