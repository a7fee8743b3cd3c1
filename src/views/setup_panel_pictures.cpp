#include "views/setup_panel_pictures.h"

namespace zefo {

namespace {

using K = PanelPictureKind;

// Pages of the program's help (the user guide and the other documents as HTML in the program folder's
// "help", sections by the GitHub-style anchors of their headings); the services are those of the IAEA
// Nuclear Data Section, whose tables (AME, NUBASE, ENSDF, EXFOR, stopping powers) the program's data and
// models come from or are checked against.
constexpr std::array<SetupPanelPicture, SetupPanelController::kLogos> kPictures{{
    {K::Dipole, "Try it", "help/index.html#tuning-and-calculating-rates"},
    {K::Chart, "Nuclides", "https://www-nds.iaea.org/livechart/"},
    {K::Wedge, "Wedge", "help/index.html#wedges-and-degraders"},
    {K::MassParabola, "Masses", "https://www-nds.iaea.org/amdc/"},
    {K::RatePlot, "Rates", "help/index.html#areas-and-all-nuclei"},
    {K::StoppingCurve, "Stopping", "https://www-nds.iaea.org/stopping/"},
    {K::Target, "Models", "help/physics.html#models-and-their-references"},
    {K::CrossSections, "Reactions", "https://www-nds.iaea.org/exfor/"},
    {K::Dipole, "Build", "help/building.html#build-and-test"},
    {K::Chart, "Data", "https://www-nds.iaea.org/"},
    {K::Wedge, "Limits", "help/physics.html#known-physics-limits"},
    {K::RatePlot, "Layout", "help/architecture.html#layers"},
    {K::StoppingCurve, "Readers", "help/fuzzing.html#fuzzing-the-file-readers"},
    {K::MassParabola, "Tables", "help/physics.html#data"},
}};

} // namespace

const std::array<SetupPanelPicture, SetupPanelController::kLogos>& SetupPanelPictures() { return kPictures; }

} // namespace zefo
