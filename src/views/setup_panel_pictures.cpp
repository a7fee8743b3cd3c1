#include "views/setup_panel_pictures.h"

namespace zefo {

namespace {

using K = PanelPictureKind;

// README sections are the GitHub-style anchors of its headings; the services are those of the IAEA
// Nuclear Data Section, whose tables (AME, NUBASE, ENSDF, EXFOR, stopping powers) the program's data and
// models come from or are checked against.
constexpr std::array<SetupPanelPicture, SetupPanelController::kLogos> kPictures{{
    {K::Dipole, "Try it", "README.md#try-it"},
    {K::Chart, "Nuclides", "https://www-nds.iaea.org/livechart/"},
    {K::Wedge, "Wedge", "README.md#try-it"},
    {K::MassParabola, "Masses", "https://www-nds.iaea.org/amdc/"},
    {K::RatePlot, "Rates", "README.md#try-it"},
    {K::StoppingCurve, "Stopping", "https://www-nds.iaea.org/stopping/"},
    {K::Target, "Models", "README.md#built-so-far"},
    {K::CrossSections, "Reactions", "https://www-nds.iaea.org/exfor/"},
    {K::Dipole, "Build", "README.md#build-and-test"},
    {K::Chart, "Data", "https://www-nds.iaea.org/"},
    {K::Wedge, "Limits", "README.md#the-whole-program-is-built"},
    {K::RatePlot, "Layout", "README.md#layout"},
    {K::StoppingCurve, "Readers", "README.md#fuzzing-the-file-readers"},
    {K::MassParabola, "Tables", "README.md#built-so-far"},
}};

} // namespace

const std::array<SetupPanelPicture, SetupPanelController::kLogos>& SetupPanelPictures() { return kPictures; }

} // namespace zefo
