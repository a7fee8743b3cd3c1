#pragma once
// Registers the plot-type dialogs with the program's dialog registry: each opens on the chain records of the
// options (options/plot_chain_records.h) and leaves its answer there. The request's argument is what the
// command gives: the production mechanism, or the data kind of the database comparison.
#include "dialogs/plotoptions/ui/TFusionPlotDlg.h"

namespace zefo {

class DialogRegistry;
class Session;

void RegisterPlotTypeDialogs(DialogRegistry& registry);

// What the plot-type dialogs read of a session, and the records of it they edit: the chain records, the
// remembered choices, the dimension and the energies of the options; for the fusion set-ups also the
// selected fragment as the residue and the excitation-function settings.
PlotTypeSetup PlotTypeSetupOf(Session& session);
PlotTypeRecords PlotTypeRecordsOf(Options& options);
FusionPlotRecords FusionPlotRecordsOf(Session& session);

} // namespace zefo
