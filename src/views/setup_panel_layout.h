#pragma once
// The set-up panel at the left of the main window, as numbers and texts: where its boxes and buttons go
// for a given size and production mechanism, and what it writes in them (projectile, compound nucleus or
// abrasion-fission regions, fragment, cache counters, file names, momentum acceptance, mechanism). The
// window (views/ui/TShowSetup.h) draws what these give; the controller (setup_panel_controller.h) decides
// when they are computed.
#include "platform/Canvas.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace zefo {

class Session;

// Where the set-up panel sits in the main window and how big it is (pixels). The main window keeps the
// panel at its left edge and the chart of nuclides places itself to the right of it. It also counts the
// refreshes that found unsaved option changes, which drive the automatic saving of the option file.
struct s_panel_geometry {
    int X = 2;
    int Y = 2;
    int W = 0;
    int H = 0;
    int RepaintsWithChanges = 0;
    bool operator==(const s_panel_geometry&) const = default;
};

// The sizes the layout derives from shared font 1.
struct SetupPanelMetrics {
    int firstLineTop = 5;
    int lineHeight = 0;     // 1.15 x font height, truncated
    int buttonHeight = 0;   // 1.12 x font height, truncated
    int buttonWidth = 0;    // 3 average character widths
    int textLeft = 0;       // where the labels after the buttons begin: button width + 4
    int widthInCharacters = 34;
    int heightInLines = 30;
    bool operator==(const SetupPanelMetrics&) const = default;
};
SetupPanelMetrics SetupPanelMetricsOf(int font1Height, int font1AverageWidth);
// The panel's frame at construction: X 2, Y 2, width 34 characters + text left, height 30 lines.
s_panel_geometry InitialPanelGeometry(const SetupPanelMetrics& metrics, int font1AverageWidth);

// Mechanism classes of the panel.
bool IsFusionMechanism(int mechanism);            // 1, 2
bool IsAbrasionFissionMechanism(int mechanism);   // 4, 5, 6
int CountRegionBits(int regionMask);              // bits 0..2

struct SetupPanelBoxes {
    Rect projectile, blockPanels, files, container;
    Rect abrasionFission{0, 0, 0, 0};   // empty unless the mechanism is abrasion-fission
    int projectileButtonY = 0;
    int compoundButtonY = 0;
    int fragmentButtonY = 0;
    bool compoundButtonShown = false;
    bool fragmentButtonShown = true;
    bool blockPanelsShown = true;        // not for ISOL
    std::array<int, 2> blockPanelY{};    // tops of the target's and the next block's panels
    bool operator==(const SetupPanelBoxes&) const = default;
};

// The layout of a panel W x H pixels (W from the geometry record) for the shown mechanism: the region mask
// counts for abrasion-fission, panelHeights are the preferred heights of the two block panels,
// containerExtra how far the container of the other panels asked to grow.
SetupPanelBoxes SetupPanelLayout(int W, int H, int mechanism, int regionMask, std::array<int, 2> panelHeights,
                                 const SetupPanelMetrics& metrics, int containerExtra, int geometryX = 2);

// One counter of the cache column: label and count.
struct SetupPanelCacheEntry {
    std::string label;
    int count = 0;
    bool operator==(const SetupPanelCacheEntry&) const = default;
};

// One abrasion-fission region row.
struct SetupPanelRegionRow {
    std::string label;      // "LowEx: ", " MidEx:", "HighEx:"
    std::string nucleus;    // "238U *"
    std::string energy;     // "%.0f" MeV
    bool operator==(const SetupPanelRegionRow&) const = default;
};

struct SetupPanelText {
    std::string projectileName;           // mass, symbol, charge state
    std::string energyLine;               // "140 MeV/u   1 pnA"
    std::string compoundName;             // fusion mechanisms only
    std::vector<SetupPanelRegionRow> regions;   // abrasion-fission only
    bool regionsChanged = false;          // a region holds its defaults again: energies in light red
    std::string fragmentLabel;            // "ragment", "esidual", or empty for ISOL
    std::string fragmentCaption;          // "F", "R"
    std::string fragmentName;
    std::string fragmentTag;              // "=beam=", "_residue_", "_fragment_" for the projectile itself
    std::string configName, optionName;   // cut to 24 characters
    std::string crossSectionFile;         // empty when the line is not shown
    std::string version;
    std::string acceptance;               // momentum acceptance, percent, with "%"
    std::string mechanismName;
    std::vector<SetupPanelCacheEntry> caches;
    bool operator==(const SetupPanelText&) const = default;
};

// Everything the texts are made from, as plain values (SetupPanelInputsOf fills it from the session).
struct SetupPanelInputs {
    int mechanism = 0;                    // the mechanism shown
    std::string projectileName;
    double energy_MeVu = 0.0;
    double energyPerCharge_kV = 0.0;
    std::string intensity;
    std::string compoundName;
    int regionMask = 0;
    std::array<std::string, 3> regionNuclei;
    std::array<double, 3> regionEnergies_MeV{};
    bool regionsChanged = false;
    std::string fragmentName;
    bool fragmentIsProjectile = false;
    bool fragmentIsBeam = false;
    std::string configName, optionName;
    std::string crossSectionFile;         // empty: not shown
    double acceptance_percent = 0.0;
    int crossSectionModel = 2;            // [Mechanism] "CrossSection"
    bool fastAbrasionAblation = false;
    // The cache counts that exist (nullopt: the cache is not there, or does not match the settings).
    std::optional<int> abrasionAblation, fusionEvaporation, coulombFission, fusionFission;
    std::array<std::optional<int>, 3> abrasionFission;
    std::optional<int> secondaryReactions;   // set when they are switched on
};

SetupPanelText SetupPanelTexts(const SetupPanelInputs& in);

// The inputs from the session for the shown mechanism. Refreshes the secondary-reaction count (not const).
SetupPanelInputs SetupPanelInputsOf(Session& session, int shownMechanism);

constexpr std::size_t kPanelFileNameLength = 24;

// The scale of a logo in the file box: 1, then 2/3 of it while the box is narrower than the logo, then
// while it is lower; none (the logo is left out) at 0.15 or below, or for a box without height.
std::optional<double> LogoScale(int boxWidth, int boxHeight, int logoWidth, int logoHeight);

} // namespace zefo
