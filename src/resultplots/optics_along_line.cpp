/*
 * Turns a beam line into ready-to-draw plots of beam envelopes, transport matrix elements and beam
 * sigmas against length. LineWalkForOptics comes first and collects the blocks, their markers and
 * the line length; each of the three curve builders then steps through those blocks, adds up their
 * lengths and sets points at the running distance. While points are set, the value limits of each
 * panel are gathered, then widened and handed to placePanel with the panel's frame. The matrix and
 * sigma builders cast each block to BLOCK_Optic, so their walk must hold optical blocks only. The
 * scope class at the end switches envelope recording on for as long as it lives.
 */
#include "resultplots/optics_along_line.h"

#include "base/missing_value.h"
#include "beamline/BLOCK.h"
#include "beamline/BLOCK_Drift.h"
#include "beamline/BLOCK_Optic.h"
#include "beamline/BeamLine.h"
#include "beamline/block_walkers.h"
#include "beamline/line_positions.h"
#include "numerics/BEAM.h"
#include "numerics/MATRIX.h"
#include "numerics/OPTICAL_MATRIX.h"
#include "options/s_option.h"
#include "transport/CalculationState.h"
#include "transport/block_steps.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace zefo {

namespace {

constexpr double kXMargin = 0.2;             // the curves' grid reaches this far beyond the line (m)
constexpr double kFrameLeft = -0.4;          // x range of the frames: -0.4 .. L + 0.5
constexpr double kFrameRightMargin = 0.5;
constexpr double kEnvelopeGap = 0.002;       // room between two blocks of the envelope (m)
// It also keeps the two points of a block apart in x when both describe the block's end, so the
// change there shows as a steep step.
constexpr double kEnvelopeStep = 0.001;      // the second point of a block
constexpr const char* kLengthTitle = "Length [m]";

// A tabulated curve of the given number of points over the line.
distribution2 lineCurve(double lineLength, int points)
{
    // The third argument is one less than the number of points: three blocks with two points each
    // need 6 points and pass 5. A walk without blocks is held at 0 instead of -1.
    distribution2 curve(-kXMargin, lineLength + kXMargin, std::max(points, 1) - 1);
    return curve;
}

// Starts inverted, at plus and minus infinity, so the first value taken sets both ends and low >
// high means that nothing was taken. Callers test empty() before widening, which keeps the
// infinities out of the arithmetic.
struct Limits {
    double low = std::numeric_limits<double>::infinity();
    double high = -std::numeric_limits<double>::infinity();
    void take(double v)
    {
        low = std::min(low, v);
        high = std::max(high, v);
    }
    bool empty() const { return low > high; }
};

void placePanel(OpticsPanel& panel, const PlotFrame& frame, double lineLength, const Limits& limits)
{
    panel.frame = frame;
    panel.xMin = kFrameLeft;
    panel.xMax = lineLength + kFrameRightMargin;
    // A panel without any shown curve gets the range 0..0 rather than infinities. The x range
    // depends on the line length alone, so all panels of a model line up.
    panel.yMin = limits.empty() ? 0.0 : limits.low;
    panel.yMax = limits.empty() ? 0.0 : limits.high;
    panel.xTitle = kLengthTitle;
}

// The drift kinds that hold magnets or electrodes get a marker of their own.
int markerKind(const BLOCK& block)
{
    if (block.GetKind() == blockkind::kDrift) {
        // The cast is unchecked and relies on kind kDrift being reported by BLOCK_Drift objects
        // only.
        const int mode = static_cast<const BLOCK_Drift&>(block).GetDriftMode();
        if (mode == BLOCK_Drift::kMultipole || mode == BLOCK_Drift::kElectrostaticQuadrupole)
            return 18;
    }
    return block.GetKind();
}

// Coordinates of the matrix plots: X, T, Y, P, L, D = 0..5.
constexpr const char* kCoordinateNames[kOpticCoordinates] = {"X", "T", "Y", "P", "L", "D"};
// These number the rows and columns of the matrices in the table below. Several functions further
// down declare a local D for the running distance, which hides this one inside them.
constexpr int X = 0, T = 1, Y = 2, P = 3, L = 4, D = 5;

// Only the first count pairs are meant; the remaining slots are zero-filled and would read as X/X,
// so loops must stop at count.
struct MatrixPlotInfo {
    const char* title;
    int count;
    std::array<std::array<int, 2>, 4> elements;
    const char* yTitleMm;
    const char* yTitleCm;
};
// The order is part of the logic: the first six plots are shown without the L plots,
// matrixCurveShown picks its tests by plot number, and the band width is chosen by number too.
// Moving a row means changing those places.
constexpr std::array<MatrixPlotInfo, 9> kMatrixPlots{{
    {"R/R", 4, {{{X, X}, {Y, Y}, {X, Y}, {Y, X}}}, "R/R", "R/R"},
    {"A/R", 4, {{{T, X}, {P, Y}, {T, Y}, {P, X}}}, "A/R (mrad/mm)", "A/R (mrad/cm)"},
    {"R/A", 4, {{{X, T}, {Y, P}, {X, P}, {Y, T}}}, "R/A (mm/mrad)", "R/A (cm/mrad)"},
    {"A/A", 4, {{{T, T}, {P, P}, {T, P}, {P, T}}}, "A/A", "A/A"},
    {"R/D", 2, {{{X, D}, {Y, D}}}, "R/D (mm/%)", "R/D (cm/%)"},
    {"A/D", 2, {{{T, D}, {P, D}}}, "A/D (mrad/%)", "A/D (mrad/%)"},
    {"L/R", 2, {{{L, X}, {L, Y}}}, "L/R ", "L/R "},
    {"L/A", 2, {{{L, T}, {L, P}}}, "L/A (mm/mrad)", "L/A (cm/mrad)"},
    {"L/D", 1, {{{L, D}}}, "L/D (mm/%)", "L/D (cm/%)"},
}};

// L and D belong to neither plane, so both tests are false for them.
bool isHorizontal(int coordinate) { return coordinate == X || coordinate == T; }
bool isVertical(int coordinate) { return coordinate == Y || coordinate == P; }

// Whether the curve of element (row, column) of plot p is shown.
bool matrixCurveShown(int p, int row, int column, bool local, const MatrixEnvelopeChoice& c)
{
    // Matrix 0 leaves the global curves, 1 the local ones, and any other value leaves both.
    if ((c.Matrix == 0 && local) || (c.Matrix == 1 && !local))
        return false;
    // Plots 0 to 5 are sorted by the row's plane. In plots 6 and 7 the row is L, which has no
    // plane, so the column decides: L/P is hidden for XY 0 and L/T for XY 1. Plot 8, L/D, has no
    // plane at all and skips the test.
    if (p <= 7) {
        const int tested = p <= 5 ? row : column;
        if ((c.XY == 0 && isVertical(tested)) || (c.XY == 1 && isHorizontal(tested)))
            return false;
    }
    // Only the first four plots mix the planes. Diagonal 0 removes elements such as X/P that
    // couple one plane to the other, and 1 keeps nothing but those.
    if (p <= 3) {
        const bool coupling = (isHorizontal(row) && isVertical(column)) || (isVertical(row) && isHorizontal(column));
        if ((c.Diagonal == 0 && coupling) || (c.Diagonal == 1 && !coupling))
            return false;
    }
    return true;
}

} // namespace

OpticsWalk LineWalkForOptics(const BeamLine& line, bool opticalOnly, bool stripperMarker)
{
    OpticsWalk walk;
    // Measured to the end of the last block of the line, even when the walk below stops earlier at
    // a Faraday cup.
    walk.lineLength = LengthToBlockEnd(line.tail());
    BLOCK* stripper = line.StripperAsBlock();
    // The stripper is never put into walk.blocks; it only gets a marker, which starts at 0, and
    // the walk begins with the enabled block after it.
    if (stripperMarker && stripper)
        walk.markers.emplace_back(stripper->GetKind(), stripper->GetName(), 0.0, stripper->GetLength(false),
                                  kMissingValue, kMissingValue);
    for (BLOCK* block = NextEnabledBlock(stripper); block; block = NextEnabledBlock(block)) {
        if (!opticalOnly || block->IsOptic()) {
            walk.blocks.push_back(block);
            walk.markers.emplace_back(markerKind(*block), block->GetName(), LengthBeforeBlock(block) - 0.001,
                                      LengthToBlockEnd(block), kMissingValue, kMissingValue);
        }
        // Tested outside the optical filter, so a cup ends the walk even when it was not itself
        // collected.
        if (block->IsFaradayCup())
            break;
    }
    return walk;
}

const std::array<PlotFrame, 6>& SixPlotFrames()
{
    // Panels fill the area column by column: 0 and 1 share the first third of the width, 2 and 3
    // the second, 4 and 5 the last. Being static, the array is built once and the returned
    // reference stays valid.
    static const std::array<PlotFrame, 6> frames{{{0, 1000, 333, 500},
                                                  {0, 500, 333, 0},
                                                  {334, 1000, 666, 500},
                                                  {334, 500, 666, 0},
                                                  {667, 1000, 1000, 500},
                                                  {667, 500, 1000, 0}}};
    return frames;
}

const std::array<PlotFrame, 9>& NinePlotFrames()
{
    // The first six panels pair up in columns as in the six-panel layout, with less height. The
    // last three form a row of their own, which in the matrix plots holds L/R, L/A and L/D.
    static const std::array<PlotFrame, 9> frames{{{0, 1000, 333, 666},
                                                  {0, 666, 333, 333},
                                                  {334, 1000, 666, 666},
                                                  {334, 666, 666, 333},
                                                  {667, 1000, 1000, 666},
                                                  {667, 666, 1000, 333},
                                                  {0, 333, 333, 0},
                                                  {334, 333, 666, 0},
                                                  {667, 333, 1000, 0}}};
    return frames;
}

OpticsPlotModel EnvelopeCurves(const OpticsWalk& walk, int xyOrientation)
{
    struct EnvelopePlotInfo {
        const char* title;
        BlockEnvelope::Quantity first, second;
        const char* yTitle;
    };
    static constexpr std::array<EnvelopePlotInfo, 6> kPlots{{
        {"x'angular", BlockEnvelope::kAngleXIn, BlockEnvelope::kAngleXOut, "X-Angle (mrad)"},
        {"y'angular", BlockEnvelope::kAngleYIn, BlockEnvelope::kAngleYOut, "Y-Angle (mrad)"},
        {"x space", BlockEnvelope::kXBeforeSlits, BlockEnvelope::kXAfterSlits, "X (mm)"},
        {"y space", BlockEnvelope::kYBeforeSlits, BlockEnvelope::kYAfterSlits, "Y (mm)"},
        {"Momentum", BlockEnvelope::kMomentumIn, BlockEnvelope::kMomentumOut, "P (MeV/c)"},
        {"Energy", BlockEnvelope::kEnergyIn, BlockEnvelope::kEnergyOut, "Energy (MeV/u)"},
    }};
    // Each block gives two points, so every curve needs 2 * s of them. The three curves of a panel
    // are the mean, the lower and the upper bound, in the order in which the values are read
    // below.
    const int s = static_cast<int>(walk.blocks.size());
    OpticsPlotModel model;
    model.markers = walk.markers;
    model.plots.resize(kPlots.size());
    std::array<Limits, 6> limits;
    for (auto& panel : model.plots) {
        panel.curves.assign(3, lineCurve(walk.lineLength, 2 * s));
        panel.names = {"mean", " ", " "};
        panel.weights.assign(3, 1.0);
        panel.legendMode = 0;
    }
    // The angles and positions of the two planes, as triples, turned back into the line's frame: the
    // inverse of the turn by the block's accumulated angle (the same convention as the rotation step).
    VECTOR blockFrame(4), lineFrame(4);
    double D = 0.0;
    for (int k = 0; k < s; ++k) {
        const BLOCK& block = *walk.blocks[static_cast<std::size_t>(k)];
        const double length = block.GetLength(false);
        D += length;
        const BlockEnvelope& e = block.Envelope();
        const double angle = block.GetFrameRotation();
        // Only orientation 0 asks for the line's frame; otherwise the values are plotted as the
        // block recorded them. A zero angle needs no turn.
        const bool turn = xyOrientation == 0 && angle != 0.0;
        for (int p = 0; p < 6; ++p) {
            const EnvelopePlotInfo& info = kPlots[static_cast<std::size_t>(p)];
            // Only the angle plots put their first point at the block's start. For a block 1.5 m
            // long ending at 4 m the angles sit at 2.5 and 4.001, the other quantities at 4 and
            // 4.001.
            const double x0 = p <= 1 ? D - length : D;
            const double x1 = D + kEnvelopeStep;
            for (int point = 0; point < 2; ++point) {
                const BlockEnvelope::Quantity q = point == 0 ? info.first : info.second;
                std::array<double, 3> v{e[q].mean, e[q].lower, e[q].upper};
                // Momentum and energy are the same in both frames and are left alone. The partner
                // is found by a step of 2 in the enumeration, so the X and Y quantities must stay
                // two places apart there.
                if (turn && p <= 3) {
                    // The other plane's quantity at the same place: X angle <-> Y angle, X <-> Y.
                    const auto other = static_cast<BlockEnvelope::Quantity>(q + (p % 2 == 0 ? 2 : -2));
                    const std::array<double, 3> w{e[other].mean, e[other].lower, e[other].upper};
                    const bool angular = p <= 1;
                    const bool xPlot = p % 2 == 0;
                    // Mean is turned together with mean, lower with lower and upper with upper. A
                    // turn can put the lower value above the upper one; the limits still hold
                    // because all three are taken.
                    for (int c = 0; c < 3; ++c) {
                        const double xValue = xPlot ? v[static_cast<std::size_t>(c)] : w[static_cast<std::size_t>(c)];
                        const double yValue = xPlot ? w[static_cast<std::size_t>(c)] : v[static_cast<std::size_t>(c)];
                        // The vector is shared by all plots, which fill different slots: angles
                        // use 1 and 3, positions 0 and 2. Without clearing it, an earlier plot's
                        // values would stay in the other pair.
                        blockFrame.SetZero();
                        blockFrame(angular ? 1 : 0, 0) = xValue;
                        blockFrame(angular ? 3 : 2, 0) = yValue;
                        RotateCoordinates(lineFrame, blockFrame, angle, 0);
                        // Picks this plot's own plane from the turned vector: slot 0 or 1 for X,
                        // slot 2 or 3 for Y.
                        v[static_cast<std::size_t>(c)] = lineFrame((angular ? 1 : 0) + (xPlot ? 0 : 2), 0);
                    }
                }
                OpticsPanel& panel = model.plots[static_cast<std::size_t>(p)];
                for (int c = 0; c < 3; ++c) {
                    const double y = v[static_cast<std::size_t>(c)];
                    // Block k owns points 2k and 2k + 1, so the third block (k = 2) sets points 4
                    // and 5.
                    panel.curves[static_cast<std::size_t>(c)].SetPoint(2 * k + point, point == 0 ? x0 : x1, y);
                    limits[static_cast<std::size_t>(p)].take(y);
                }
            }
        }
        // Since the second point lies 0.001 past the end, this gap keeps x rising even before a
        // block of zero length. It adds up: after 50 blocks the curve runs 0.1 m ahead of the
        // summed lengths.
        D += kEnvelopeGap;
    }
    for (int p = 0; p < 6; ++p) {
        OpticsPanel& panel = model.plots[static_cast<std::size_t>(p)];
        const EnvelopePlotInfo& info = kPlots[static_cast<std::size_t>(p)];
        Limits& lim = limits[static_cast<std::size_t>(p)];
        if (!lim.empty()) {
            // The factor depends on the sign so that the range always grows outwards: 10..20
            // becomes 7..26, and -20..-10 becomes -26..-7. A limit of exactly 0 stays 0.
            lim.low *= lim.low >= 0.0 ? 0.7 : 1.3;
            lim.high *= lim.high > 0.0 ? 1.3 : 0.7;
        }
        placePanel(panel, SixPlotFrames()[static_cast<std::size_t>(p)], walk.lineLength, lim);
        panel.title = info.title;
        panel.yTitle = info.yTitle;
        panel.yBand = true;
        panel.yBandHalfWidth = 1e-5;
    }
    return model;
}

MatrixEnvelopeChoice MatrixEnvelopeChoiceOf(const s_option& option)
{
    MatrixEnvelopeChoice c;
    c.XY = option.MatrixEnvelope_XY;
    c.L = option.MatrixEnvelope_L;
    c.Matrix = option.MatrixEnvelope_Matrix;
    c.Dimension = option.MatrixEnvelope_Dimension;
    c.Diagonal = option.MatrixEnvelope_Diagonal;
    return c;
}

std::string MatrixPlotYTitle(int plot, int dimension)
{
    // A plot number outside the table gives an empty title instead of reading past its end.
    if (plot < 0 || plot >= static_cast<int>(kMatrixPlots.size()))
        return {};
    const MatrixPlotInfo& info = kMatrixPlots[static_cast<std::size_t>(plot)];
    return dimension == 1 ? info.yTitleCm : info.yTitleMm;
}

OpticsPlotModel MatrixElementCurves(const OpticsWalk& walk, const MatrixEnvelopeChoice& choice)
{
    // One point more than there are blocks: point 0 is the start of the line and point l the end
    // of block l.
    const int s = 1 + static_cast<int>(walk.blocks.size());
    const int plotCount = choice.L == 1 ? 9 : 6;
    OpticsPlotModel model;
    model.markers = walk.markers;
    model.maximized = true;
    model.plots.resize(static_cast<std::size_t>(plotCount));
    std::vector<Limits> limits(static_cast<std::size_t>(plotCount));
    for (int p = 0; p < plotCount; ++p) {
        const MatrixPlotInfo& info = kMatrixPlots[static_cast<std::size_t>(p)];
        OpticsPanel& panel = model.plots[static_cast<std::size_t>(p)];
        // The global curves of a panel come first, then the local ones. The filling loop below
        // computes its index from this order.
        for (int local = 0; local < 2; ++local) {
            for (int e = 0; e < info.count; ++e) {
                const int row = info.elements[static_cast<std::size_t>(e)][0];
                const int column = info.elements[static_cast<std::size_t>(e)][1];
                char name[32];
                std::snprintf(name, sizeof name, "%s/%s  %s", kCoordinateNames[row], kCoordinateNames[column],
                              local ? "local" : "glob");
                distribution2 curve = lineCurve(walk.lineLength, s);
                // Before any block the transport matrix is the identity, so curves such as X/X
                // start at 1 and the others at 0.
                const double unit = row == column ? 1.0 : 0.0;
                curve.SetPoint(0, 0.0, unit);
                const bool shown = matrixCurveShown(p, row, column, local != 0, choice);
                if (shown)
                    limits[static_cast<std::size_t>(p)].take(unit);
                panel.curves.push_back(std::move(curve));
                panel.names.emplace_back(name);
                // A hidden curve is still stored, with a missing weight as its mark. Leaving it
                // out would shift the positions of the curves after it and break the index used
                // below.
                panel.weights.push_back(shown ? 1.0 : kMissingValue);
            }
        }
    }
    // Matrices are converted on copies: the blocks keep theirs in the line's units.
    OPTICAL_MATRIX converted;
    double D = 0.0;
    for (int l = 1; l < s; ++l) {
        // Point l belongs to block l - 1, because point 0 was set before the loop. The cast is
        // unchecked, so the walk must have been made with opticalOnly.
        const auto& block = static_cast<const BLOCK_Optic&>(*walk.blocks[static_cast<std::size_t>(l - 1)]);
        D += block.GetLength(false);
        for (int local = 0; local < 2; ++local) {
            // The own matrix describes this block alone, the cumulative one the line up to it. The
            // assignment overwrites the previous copy, so each conversion starts from unconverted
            // values.
            converted = local ? block.OwnMatrix() : block.CumulativeMatrix();
            MATRIX::ConvertUnits(converted, choice.Dimension, kFirstOrderKind);
            for (int p = 0; p < plotCount; ++p) {
                const MatrixPlotInfo& info = kMatrixPlots[static_cast<std::size_t>(p)];
                OpticsPanel& panel = model.plots[static_cast<std::size_t>(p)];
                for (int e = 0; e < info.count; ++e) {
                    // In R/R, with four elements, the local Y/X curve is 1 * 4 + 3 = 7.
                    const std::size_t index = static_cast<std::size_t>(local * info.count + e);
                    const double value = converted(info.elements[static_cast<std::size_t>(e)][0],
                                                   info.elements[static_cast<std::size_t>(e)][1]);
                    panel.curves[index].SetPoint(l, D, value);
                    // Hidden curves are filled but do not stretch the range of the visible ones.
                    if (!IsMissing(panel.weights[index]))
                        limits[static_cast<std::size_t>(p)].take(value);
                }
            }
        }
    }
    for (int p = 0; p < plotCount; ++p) {
        OpticsPanel& panel = model.plots[static_cast<std::size_t>(p)];
        Limits& lim = limits[static_cast<std::size_t>(p)];
        if (!lim.empty()) {
            // A limit that would move inwards or stay at 0 when multiplied is shifted by 0.7
            // instead. A panel whose values are all 0 thus gets -0.7..0.7 and keeps a visible
            // height.
            lim.low = lim.low >= 0.0 ? lim.low - 0.7 : lim.low * 1.3;
            lim.high = lim.high > 0.0 ? lim.high * 1.3 : lim.high + 0.7;
        }
        const PlotFrame& frame = plotCount == 9 ? NinePlotFrames()[static_cast<std::size_t>(p)]
                                                : SixPlotFrames()[static_cast<std::size_t>(p)];
        placePanel(panel, frame, walk.lineLength, lim);
        panel.title = kMatrixPlots[static_cast<std::size_t>(p)].title;
        panel.yTitle = MatrixPlotYTitle(p, choice.Dimension);
        panel.legendMode = 1;
        panel.yBand = true;
        // Plots 0 and 3 are the ones that contain diagonal elements, which start at 1; they get
        // the wide band.
        panel.yBandHalfWidth = p == 0 || p == 3 ? 1.0 : 1e-5;
    }
    return model;
}

std::string BeamSigmaTitle(int mode)
{
    char text[48];
    std::snprintf(text, sizeof text, "Beam Sigmas [#%1d]", mode);
    return text;
}

OpticsPlotModel BeamSigmaCurves(const OpticsWalk& walk, const BEAM& beam, int mode)
{
    // The coordinates are row numbers in column 0 of the beam. The angular plot uses two of its
    // three slots, so the loops must go by count.
    struct SigmaPlotInfo {
        const char* title;
        int count;
        std::array<int, 3> coordinates;
        std::array<const char*, 3> names;
        const char* yTitle;
        PlotFrame frame;
    };
    static constexpr std::array<SigmaPlotInfo, 2> kPlots{{
        {"spatial", 3, {0, 2, 4}, {" X ", " Y ", " L "}, "Spatial:  X, Y, L  (mn)", {0, 1000, 500, 0}},
        {"angular", 2, {1, 3, 0}, {" T ", " P ", ""}, "Angular:  T, P  (mrad)", {500, 1000, 1000, 0}},
    }};
    const int s = 1 + static_cast<int>(walk.blocks.size());
    OpticsPlotModel model;
    model.markers = walk.markers;
    model.plots.resize(kPlots.size());
    std::array<Limits, 2> limits;
    for (std::size_t p = 0; p < kPlots.size(); ++p) {
        OpticsPanel& panel = model.plots[p];
        for (int c = 0; c < kPlots[p].count; ++c) {
            distribution2 curve = lineCurve(walk.lineLength, s);
            // Point 0 shows the beam as it was given, before any block has acted on it.
            const double v = beam(kPlots[p].coordinates[static_cast<std::size_t>(c)], 0);
            curve.SetPoint(0, 0.0, v);
            limits[p].take(v);
            panel.curves.push_back(std::move(curve));
            panel.names.emplace_back(kPlots[p].names[static_cast<std::size_t>(c)]);
            panel.weights.push_back(1.0);
        }
    }
    double D = 0.0;
    for (int l = 1; l < s; ++l) {
        auto& block = static_cast<BLOCK_Optic&>(*walk.blocks[static_cast<std::size_t>(l - 1)]);
        D += block.GetLength(false);
        // Every block receives the same starting beam, not the result of the block before it. The
        // returned reference is read within this pass and not kept.
        const BEAM& there = block.TransportBeam(beam);
        for (std::size_t p = 0; p < kPlots.size(); ++p) {
            for (int c = 0; c < kPlots[p].count; ++c) {
                const double v = there(kPlots[p].coordinates[static_cast<std::size_t>(c)], 0);
                model.plots[p].curves[static_cast<std::size_t>(c)].SetPoint(l, D, v);
                limits[p].take(v);
            }
        }
    }
    for (std::size_t p = 0; p < kPlots.size(); ++p) {
        OpticsPanel& panel = model.plots[p];
        Limits& lim = limits[p];
        if (!lim.empty()) {
            // Sigmas from 0.5 to 4 give a range of -0.5 to 5.2. The shift by 1 also opens up a
            // panel whose values are all 0.
            lim.low = lim.low >= 0.0 ? lim.low - 1.0 : lim.low * 1.3;
            lim.high = lim.high > 0.0 ? lim.high * 1.3 : lim.high + 1.0;
        }
        placePanel(panel, kPlots[p].frame, walk.lineLength, lim);
        panel.title = kPlots[p].title;
        panel.yTitle = kPlots[p].yTitle;
        panel.legendMode = 1;
    }
    char label[96];
    // Mode 2 is labelled as optimization, any other mode as primary; the number is printed in both
    // cases.
    std::snprintf(label, sizeof label, "%s Beam Sigmas ase used [#%1d]", mode == 2 ? "Optimization" : "Primary",
                  mode);
    model.label2 = label;
    return model;
}

EnvelopeRecordingScope::EnvelopeRecordingScope(CalculationState& state) : m_state(state)
{
    // The flag stays up until the scope object is destroyed, also when the block is left by an
    // exception. The state is held by reference and must outlive the scope.
    m_state.EnvelopeCalculationFlag = true;
}

// The flag is set to false, not back to its earlier value, so with nested scopes the end of the
// inner one already stops the recording for the outer one.
EnvelopeRecordingScope::~EnvelopeRecordingScope() { m_state.EnvelopeCalculationFlag = false; }

} // namespace zefo
