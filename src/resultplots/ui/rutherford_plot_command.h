#pragma once
// The main window's straggling and Rutherford scattering plot of the projectile in the target: four plots
// in one window shown maximized, then, when the Rutherford tail is absent or dominant, an information box.
// A model that cannot be built (no energy, no thickness, the ion stops, no straggling) says why under
// "Check settings!" and makes no window; so does a line without a target block.
class QWidget;

namespace zefo {

class Session;
class TGraph;

inline constexpr const char* kNoTargetBlockMessage = "No target block in the line.";

// The window made, or null after a message.
TGraph* RunStragglingRutherford(QWidget* parent, Session& session);

} // namespace zefo
