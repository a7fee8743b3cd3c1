#include "radioactivity/ui/decay_plot_services.h"

#include "platform/ui/DialogRegistry.h"
#include "resultplots/decay_half_life_chains.h"
#include "resultplots/ui/nuclide_chart_map_commands.h"

namespace zefo {

namespace {

constexpr int kPlotTypeDataSetDialog = 18333;   // TPlotCS2DB_Dlg

} // namespace

PlotTypeAsker PlotTypeAskerOf(DialogRegistry& registry, Session& session)
{
    return [&registry, &session](QWidget* parent, int dataKind) {
        return registry.Open(kPlotTypeDataSetDialog, {parent, session, dataKind});
    };
}

std::function<void(QWidget* calculator)> DecayHalfLifePlotOf(Session& session, DecayHalfLifeFamily family,
                                                             PlotTypeAsker ask)
{
    if (!ask)
        return {};
    return [&session, family, ask = std::move(ask)](QWidget* calculator) {
        RunDecayHalfLifePlot(calculator, session, family, [&](int dataKind) { return ask(calculator, dataKind); });
    };
}

} // namespace zefo
