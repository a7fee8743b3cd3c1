#pragma once
// The pictures that take turns at the foot of the set-up panel: the program's own drawings of what it
// works with, each opening a section of the program's help pages or a public nuclear-data service.
#include "views/setup_panel_controller.h"

#include <array>

namespace zefo {

enum class PanelPictureKind { Dipole, Wedge, Chart, RatePlot, MassParabola, StoppingCurve, CrossSections, Target };

struct SetupPanelPicture {
    PanelPictureKind kind;
    const char* caption;   // the word drawn beside the picture
    const char* link;      // "help/<page>.html#<section>" in the program folder, or an https address
};

// One picture per step of the panel's rotation.
const std::array<SetupPanelPicture, SetupPanelController::kLogos>& SetupPanelPictures();

} // namespace zefo
