#pragma once
// The two plots of the secondary-reaction list of the session (the list of the secondary-reactions
// dialog): the coefficient chart and the reduced cross sections along the chains chosen in the
// cross-section plot-type dialog (dialogs/secondary/secondary_reaction_plots.h), each in a plot window of
// its own whose parent is the caller.
#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace zefo {

class Session;
class TGraph;

// The list's values in the mode of ReducedCrossSections (0 reduced cross sections, 1 coefficients), from
// the calculated cross sections: the user cross-section file is set aside meanwhile.
std::vector<double> ReducedCrossSectionsInForce(Session& session, int mode);

// "<beam (energy)> + <target with thickness> -> <fragment>" of the session, as a ".cs2" file names it.
std::string SecondaryReactionFileText(Session& session);

// The window made; null while the list is empty.
TGraph* PlotSecondaryCoefficients(QWidget* parent, Session& session);

// chooseChains runs the plot-type dialog (resource 18823, no method choice) and answers IDOK once the
// chain records of the options are set. The window made; null while the list is empty or when the
// plot-type dialog is not confirmed.
TGraph* PlotReducedCrossSections(QWidget* parent, Session& session, const std::function<int()>& chooseChains);

} // namespace zefo
