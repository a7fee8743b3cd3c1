#pragma once
// What the alpha-decay and spontaneous-fission calculators' "Plot" does: the chart of the family's model
// half-lives over chains of nuclei, after the plot-type question of the family's data-set kind, with the
// calculator as the parent of both. The main menu's calculators and those of the decay analysis get it.
#include <functional>

class QWidget;

namespace zefo {

class DialogRegistry;
class Session;
enum class DecayHalfLifeFamily;

// Asks the plot-type question of a data-set kind (the answer goes to the options' plot-type records),
// parented to parent; IDOK once the user confirmed.
using PlotTypeAsker = std::function<int(QWidget* parent, int dataKind)>;
// The plot-type question as the registry's dialog (not owned; it outlives the dialogs that ask).
PlotTypeAsker PlotTypeAskerOf(DialogRegistry& registry, Session& session);

// The "Plot" of a calculator of the family; empty when no question can be asked. The session (not owned)
// outlives the calculators.
std::function<void(QWidget* calculator)> DecayHalfLifePlotOf(Session& session, DecayHalfLifeFamily family,
                                                             PlotTypeAsker ask);

} // namespace zefo
