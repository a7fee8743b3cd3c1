#pragma once
// One block's items in the dynamic plot menus: the distribution popups of the 1D-plot menu and the Monte
// Carlo popup give every block behind the stripper an item named after it. The record keeps what the items
// were made from; it is not updated when the block changes later (the next rebuild of the menus is).
#include <cstdint>
#include <string>

namespace zefo {

class BLOCK;

class TDynamicPlotMenuAttr {
public:
    // block: not owned. id: the item's base command (36303 + its slot).
    TDynamicPlotMenuAttr(BLOCK* block, int id);

    // The block was enabled, and not behind an enabled Faraday cup, when the items were made.
    bool IsEnabled() const { return enabled != 0; }

    std::string text;             // "<block name> selection plot"
    std::string name;             // the block's name: the items' text
    int id = 0;
    std::uint8_t enabled = 0;
    BLOCK* block = nullptr;       // not owned
};

} // namespace zefo
