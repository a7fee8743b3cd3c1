#pragma once
// What a Monte Carlo transmission window says and draws besides its events: the table of the 32 plotted
// quantities, the window title, the axis titles, the three label lines, the bands of a Range axis, the
// legend of the energy-deposition view, and the envelope profile with its block markers. Every builder
// returns its text or markers; ApplyMcPlotTexts puts them on a new window's plot.
#include "montecarlo/TransPlot_component.h"
#include "montecarlo/o_gate.h"
#include "plot/BlockPlotPosition.h"

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zefo {

class BLOCK;
class BeamLine;
class ClassLegendMode29;
class Compound;
class Creglage;
class Cproj;
struct s_option;

// One plotted quantity: long title (axis titles, gate texts), short name and unit (legends), and the
// widest axis range a run may choose.
struct McQuantity {
    const char* title;
    const char* shortName;
    const char* unit;
    double clipMin;
    double clipMax;
};

// Row k describes quantity kind k (mckind::k..., 0..31).
const std::array<McQuantity, mckind::kCount>& McQuantityTable();
// The row of a kind; kind 0's row for a kind outside 0..31.
const McQuantity& McQuantityOf(int kind);
// Short names of the production mechanisms 0..11 ("ProjFrag" .. "SecTarg3"); "" outside.
const char* McMechanismShortName(int mechanism);
// Names of the source modes 0..3 ("One selected fragment" .. "Ions rays after target"); "" outside.
const char* McSourceModeName(int mode);

// The plot kinds of a transmission window.
inline constexpr int kMcPlotTransmission = 28, kMcPlotDeposition = 29, kMcPlotEnvelope = 30;

// Which axis is an energy-deposition or envelope axis: X first, Y only when X is not the same kind.
struct McAxisFlags {
    bool xDeposition = false, yDeposition = false, xEnvelope = false, yEnvelope = false;
    static McAxisFlags Of(int xKind, int yKind);
    bool Deposition() const { return xDeposition || yDeposition; }
    bool Envelope() const { return xEnvelope || yEnvelope; }
    int Count() const { return xDeposition + yDeposition + xEnvelope + yEnvelope; }
    // 29 with energy deposition, else 30 with an envelope, else 28.
    int PlotKind() const;
};

// What the title and labels of one run are made of.
struct McTextInput {
    int sourceMode = 0;                        // 0..3
    int plotKind = kMcPlotTransmission;
    const Creglage* fragment = nullptr;        // the dialog's fragment; not owned
    int mechanism = 0;                         // the dialog's reaction choice
    bool fragmentIsBeam = false;               // same Z and A as the beam
    TransPlot_component x, y;
    const std::array<o_gate, 4>* gates = nullptr;   // not owned; null: no gate
};

// "%s : %s %s Plot" with the name (the fragment's, or the source mode's), "Monte Carlo" or "MC", and
// "Transmission" or " Yield ", then the deposition or envelope suffix.
std::string McWindowTitle(const McTextInput& in, const s_option& option);
// The X and Y axis titles; in the envelope mode only the long titles.
std::pair<std::string, std::string> McAxisTitles(const TransPlot_component& x, const TransPlot_component& y,
                                                 bool envelopeMode);

// Line 0 of the source modes 0..2: beam, target (and stripper) materials, the fragment and its reaction,
// the optics order.
std::string McLabelLine0(const McTextInput& in, const Cproj& beam, const BeamLine& line, const s_option& option);
// Line 0 of source mode 3: the input-rays file (without folders and extension) and its number of rays.
std::string McLabelLine0InputRays(const std::string& inputRaysFile, int rays, const s_option& option);
// Line 2: acceptance and bounds switches, the last block of the run, the first gate set, the kind letters
// of the line after the stripper (26 at most, then "..."), and the isotopes left out of the run.
std::string McLabelLine2(const McTextInput& in, const BeamLine& line, const s_option& option,
                         const std::string& lastBlockName, int leftOut);

// The layer an energy-deposition or Range axis looks into: the gas of a gas-filled separator (none while
// its filling is off), the compound of a matter block, none for other blocks.
const Compound* McAxisMaterial(const BLOCK* block);
// The band width of an axis: the thickness (mm) of its block's layer for a Range axis, else 1e-10.
double McRangeBand(const TransPlot_component& axis);

// The legend of the energy-deposition view.
std::unique_ptr<ClassLegendMode29> McDepositionLegend(int xKind, int yKind);

// Bins of the envelope profile: 10000 / [Plots] MCpixel (at least 1 pixel).
int McEnvelopeBins(int mcPixel);
// The markers of the blocks from the stripper up to the first Faraday cup or the envelope block, placed
// along the line (m); with a partner kind X (Y) the optical blocks' aperture limits in x (y) give the
// heights.
std::vector<BlockPlotPosition> McEnvelopeMarkers(const BeamLine& line, const BLOCK* envelopeBlock,
                                                 int partnerKind, int xyOrientation);

} // namespace zefo
