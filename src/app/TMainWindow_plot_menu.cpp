// The dynamic plot menus of the main window: the items of the blocks behind the stripper in the
// distribution popups of the 1D-plot menu and in the Monte Carlo popup of the calculations menu.
#include "app/TMainWindow.h"

#include "beamline/BeamLine.h"
#include "platform/ui/MainMenu.h"
#include "platform/ui/qt_text.h"
#include "platform/user_hooks.h"
#include "session/Session.h"
#include "views/main_menu_resource.h"

#include <QMenu>

namespace zefo {

namespace {

constexpr int kDistributionRanges = 10;   // ranges 0-9 live in the 1D-plot popup; 10 is the Monte Carlo one

// The popup that holds the items of a range.
QMenu* popupOfRange(const MainMenu& menu, int range)
{
    if (range == plotmenu::kMonteCarloRange)
        return menu.popup({menupos::kCalculations, menupos::kMonteCarlo});
    return menu.popup({menupos::kPlot1D, range == kDistributionRanges - 1 ? menupos::kDebugDistributions : range});
}

} // namespace

void TMainWindow::RebuildPlotMenu()
{
    for (int slot = 0; slot < plotmenu::kSlots; ++slot) {
        if (!plotMenuItems[static_cast<std::size_t>(slot)])
            continue;
        RemovePlotMenuItem(slot);
        plotMenuItems[static_cast<std::size_t>(slot)].reset();
    }
    const BeamLine* line = m_session.lineSetup.line.get();
    if (!line)
        return;
    // A line longer than the slots gets one message, and its further blocks no items.
    for (BLOCK* block : PlotMenuBlocks(*line))
        if (!AddPlotMenuItem(block))
            return;
}

bool TMainWindow::AddPlotMenuItem(BLOCK* block)
{
    const int slot = FindFreePlotMenuSlot(plotmenu::kFirstId, plotmenu::kRangeEnd);
    if (slot < 0)
        return false;
    const int id = plotmenu::kFirstId + slot;
    auto& item = plotMenuItems[static_cast<std::size_t>(slot)];
    item = std::make_unique<TDynamicPlotMenuAttr>(block, id);
    if (MainMenu* menu = mainMenu()) {
        const QString name = LiteralMenuText(ToQString(item->name));   // a block's name shows as typed
        for (int range = 0; range < plotmenu::kRanges; ++range)
            menu->insertByPosition(popupOfRange(*menu, range), plotMenuCount, id + plotmenu::kRangeStep * range, name);
    }
    ++plotMenuCount;
    return true;
}

void TMainWindow::RemovePlotMenuItem(int slot)
{
    if (MainMenu* menu = mainMenu()) {
        const int id = plotmenu::kFirstId + slot;
        for (int range = 0; range < plotmenu::kRanges; ++range)
            menu->deleteByCommand(popupOfRange(*menu, range), id + plotmenu::kRangeStep * range);
    }
    --plotMenuCount;
}

int TMainWindow::FindFreePlotMenuSlot(int start, int end)
{
    for (int id = start; id < end && id - start < plotmenu::kSlots; ++id)
        if (!plotMenuItems[static_cast<std::size_t>(id - start)])
            return id - start;
    MessageBox("Error", "Number not in range", MB_ICONSTOP);
    return -1;
}

} // namespace zefo
