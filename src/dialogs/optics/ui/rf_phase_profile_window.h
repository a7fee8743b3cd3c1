#pragma once
// The window of the RF separator's phase-shift profile, "Spatial distribution after the RF separator": the
// setting fragment's curves on the left, the fragment and its neighbours on the right, each with the phase
// shift and the slit of the separation plane marked.
#include <string>

class QWidget;

namespace zefo {

struct RfPhaseProfile;
class Session;
class TGraph;

// Opens the window (a child of parent) with its progress bar running.
TGraph* OpenRfProfileWindow(QWidget* parent, Session& session);
// Draws the profile into it: the two plots, their bands and the three labels; the bar stops.
void DrawRfProfile(TGraph& graph, const RfPhaseProfile& profile, const std::string& fragmentName,
                   const std::string& separatorLine);

} // namespace zefo
