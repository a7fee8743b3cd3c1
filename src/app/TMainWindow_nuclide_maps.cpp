// The main window's maps over the chart of nuclides: nuclear properties, half-lives and the facility chart
// of new isotopes.
#include "app/TMainWindow.h"

#include "platform/ui/DialogRegistry.h"
#include "platform/user_hooks.h"
#include "resultplots/half_life_chart.h"
#include "resultplots/ui/nuclide_chart_map_commands.h"
#include "views/nucleus_choice.h"
#include "views/rate_tables.h"
#include "views/web_addresses.h"

namespace zefo {

namespace {

constexpr int kFirstPropertyMap = 18911, kLastPropertyMap = 18941;
constexpr int kCmStabilityDocumentation = 18942;
constexpr int kCmHalfLifeChart = 18918;
constexpr int kCmFacilityIsotopeLocation = 26228;
constexpr int kPlotTypeDataSetDialog = 18333;   // TPlotCS2DB_Dlg
constexpr int kFacilityRunDialog = 31015;       // TDURMisoDlg

} // namespace

void TMainWindow::addNuclideMapCommands(CommandTable& table)
{
    for (int id = kFirstPropertyMap; id <= kLastPropertyMap; ++id)
        if (id != kCmHalfLifeChart)
            table.on(id, [this, id] { CmNuclideChartMap(id); });
    table.on(kCmStabilityDocumentation, [] { OpenStabilityDocumentation(ProgramWebAddresses().documentationBase); })
        .on(kCmHalfLifeChart, [this] { PlotRateChart(0, 1.0, 1); })
        .on(kCmFacilityIsotopeLocation, [this] { CmFacilityIsotopeLocation(); });
    // The facility chart is made from the facility's rate table, which the installation may not hold.
    enableWithRateTable(table, kCmFacilityIsotopeLocation, kFacilityRateTable);
}

TGraph* TMainWindow::CmNuclideChartMap(int id)
{
    if (calculationRunning())
        return nullptr;
    return RunNuclideChartMap(this, m_session, id, [this](int dataKind) {
        return m_dialogs.Open(kPlotTypeDataSetDialog, {this, m_session, dataKind});
    });
}

TGraph* TMainWindow::PlotRateChart(int mode, double days, int events)
{
    if (calculationRunning())
        return nullptr;
    // The question fills the plot-type records of the options; its argument is the data-set kind.
    return zefo::PlotRateChart(this, m_session, mode, days, events, [this](int dataKind) {
        return m_dialogs.Open(kPlotTypeDataSetDialog, {this, m_session, dataKind});
    });
}

TGraph* TMainWindow::CmFacilityIsotopeLocation()
{
    if (calculationRunning())
        return nullptr;
    FacilityRun run{m_facilityDays, m_facilityEvents};
    TGraph* graph = RunFacilityIsotopeLocation(this, m_session, run, [this](FacilityRun& asked) {
        // The dialog edits the run it finds in the request's record.
        NucleusChoice request;
        request.record = &asked;
        return m_dialogs.Open(kFacilityRunDialog, DialogRequest{this, m_session, 0, &request});
    });
    m_facilityDays = run.days;
    m_facilityEvents = run.events;
    return graph;
}

} // namespace zefo
