#pragma once
// Registers the plot-type dialogs with the program's dialog registry: each opens on the chain records of the
// options (options/plot_chain_records.h) and leaves its answer there. The request's argument is what the
// command gives: the production mechanism, or the data kind of the database comparison.
namespace zefo {

class DialogRegistry;

void RegisterPlotTypeDialogs(DialogRegistry& registry);

} // namespace zefo
