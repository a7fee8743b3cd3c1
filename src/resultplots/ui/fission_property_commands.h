#pragma once
// The fission-fragment property plots (kinetic and excitation energy, nucleons, neutrons and charge lost by
// emission) along chains of nuclei for the fission mechanisms: the set-up dialog of the mechanism fills
// the chain records, the fission sources are prepared, and a plot window shows the cross-section weighted
// means. ESC during the preparation ends the command without a window; the Coulomb-fission cache pair the
// command replaces for its run is put back on every way out.
#include <functional>

class QWidget;

namespace zefo {

class Session;
class TGraph;

inline constexpr int kFissionPropertyDlg = 18827;        // Coulomb fission
inline constexpr int kFusFissionPropertyDlg = 18831;     // fusion-fission
inline constexpr int kAbrasionFissionPropertyDlg = 18829;
inline constexpr const char* kFissionPropertyCaption = "Fission TKE  &  post-scission emitted nucleons plots";

struct FissionPropertyServices {
    // Runs the set-up dialog (resource) of the mechanism modally; IDOK once the records are filled.
    std::function<int(int resource, int mechanism)> setup;
    // Called after the sources are prepared (tests use it to press ESC there).
    std::function<void()> prepared;
};

// The window made, or null: not a fission mechanism, a cancelled set-up, a stop.
TGraph* PlotFissionFragmentProperties(QWidget* parent, Session& session, const FissionPropertyServices& services);

} // namespace zefo
