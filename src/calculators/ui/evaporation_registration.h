#pragma once
// The evaporation calculator (22000) in the program's dialog registry, modeless, with what it opens: the
// evaporation settings, the choose-nucleus dialog of the initial nucleus, the input-list dialog, the save
// dialogs of its tables and the text windows that show them.
namespace zefo {

class DialogRegistry;

void RegisterEvaporationCalculatorDialog(DialogRegistry& registry);

} // namespace zefo
