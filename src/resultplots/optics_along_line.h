#pragma once
// Ion-optical quantities along the beam line, one point pair or point per block, with the blocks marked on
// the x axis (path length in m):
// - the envelope of one fragment (mean and the two half-maximum points of its angles, positions, momentum
//   and energy after every block), from the triples the blocks keep after a recording transport;
// - the first-order transfer-matrix elements of the optical blocks, cumulative ("glob") and own ("local");
// - the beam half-widths carried through the optical blocks.
// The curves are computed here without windows; resultplots/ui builds the plot windows.
#include "numerics/distribution2.h"
#include "plot/BlockPlotPosition.h"
#include "resultplots/distribution_plots.h"

#include <array>
#include <string>
#include <vector>

namespace zefo {

class BEAM;
class BLOCK;
class BeamLine;
struct CalculationState;
struct s_option;

// The blocks a command plots: from the stripper (excluded) over the enabled blocks, up to and including
// the first Faraday cup; all blocks or the optical ones only. markers: one per block taken (from its start
// - 0.001 to its end), drifts holding a multipole or an electric quadrupole marked as kind 18; with
// stripperMarker a first marker for the stripper from 0 to its length. lineLength: from the start of the
// line to the end of its last block.
struct OpticsWalk {
    std::vector<BLOCK*> blocks;
    std::vector<BlockPlotPosition> markers;
    double lineLength = 0.0;   // m
};
OpticsWalk LineWalkForOptics(const BeamLine& line, bool opticalOnly, bool stripperMarker);

// One plot of an optics window.
struct OpticsPanel {
    std::string title;
    PlotFrame frame;
    double xMin = 0.0, xMax = 0.0, yMin = 0.0, yMax = 0.0;
    std::vector<distribution2> curves;
    std::vector<std::string> names;
    std::vector<double> weights;   // -777: the curve is hidden
    int legendMode = 1;            // display values of the curves
    std::string xTitle, yTitle;
    bool yBand = false;            // a line at 0 of yBandHalfWidth
    double yBandHalfWidth = 0.0;
};

struct OpticsPlotModel {
    std::vector<OpticsPanel> plots;       // as many as the window shows
    std::vector<BlockPlotPosition> markers;
    std::string label2;                   // the third window label; empty: none
    bool maximized = false;
};

// The six envelope plots of the walk (every block) of three curves ("mean", " ", " ") of 2 points per
// block. xyOrientation 0: a block turned about the beam shows its values turned back into the line's frame.
OpticsPlotModel EnvelopeCurves(const OpticsWalk& walk, int xyOrientation);

// The matrix-element plots of the walk (optical blocks) with the "MatrixEnvelope" choices of the options:
// 9 plots with the "L" row, else 6.
struct MatrixEnvelopeChoice {
    int XY = 2;          // 0 X, X'; 1 Y, Y'; 2 both
    int L = 0;           // 1: the L row too
    int Matrix = 0;      // 0 global, 1 local, 2 both
    int Dimension = 0;   // 0 mm/mrad, 1 cm/mrad
    int Diagonal = 0;    // 0 diagonal only, 1 off-diagonal only, 2 all
};
MatrixEnvelopeChoice MatrixEnvelopeChoiceOf(const s_option& option);
OpticsPlotModel MatrixElementCurves(const OpticsWalk& walk, const MatrixEnvelopeChoice& choice);
// The y title of matrix plot p for the dimension (0 mm, 1 cm).
std::string MatrixPlotYTitle(int plot, int dimension);

// The beam half-widths through the optical blocks of the walk (each block's cumulative matrix applied to
// beam); mode 1 the primary beam, 2 the optimisation beam (for the labels).
OpticsPlotModel BeamSigmaCurves(const OpticsWalk& walk, const BEAM& beam, int mode);
std::string BeamSigmaTitle(int mode);

// Frames of the six- and nine-plot layouts (thousandths of the window).
const std::array<PlotFrame, 6>& SixPlotFrames();
const std::array<PlotFrame, 9>& NinePlotFrames();

// Sets the calculation's envelope-recording flag for its lifetime; clears it on every way out.
class EnvelopeRecordingScope {
public:
    explicit EnvelopeRecordingScope(CalculationState& state);
    ~EnvelopeRecordingScope();
    EnvelopeRecordingScope(const EnvelopeRecordingScope&) = delete;
    EnvelopeRecordingScope& operator=(const EnvelopeRecordingScope&) = delete;

private:
    CalculationState& m_state;
};

} // namespace zefo
