// Optics along the line: which blocks the commands walk and how they are marked, the envelope points of
// blocks with known triples (also turned about the beam), the matrix-element curves and their
// visibility choices, and the beam half-widths through a line.
#include "beamline/line_in_force.h"
#include "resultplots/optics_along_line.h"

#include "base/missing_value.h"
#include "beamline/BLOCK.h"
#include "beamline/BLOCK_Drift.h"
#include "beamline/BLOCK_Optic.h"
#include "beamline/BeamLine.h"
#include "beamline/CreateBlock.h"
#include "beamline/block_kinds.h"
#include "numerics/BEAM.h"
#include "numerics/MATRIX.h"
#include "session/Session.h"
#include "transport/CalculationState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

using namespace zefo;

namespace {

// The line's own stripper, then drift "D1" (2 m), dipole "B" with a known own matrix, drift "D2" (3 m).
struct OpticsLine {
    // Member order is part of the set-up: the session must exist before the current line is taken
    // from it, and the blocks are created in the order written, which is their order along the
    // line.
    ScopedSession state;
    BeamLine& line = CurrentBeamLine();
    // A null third argument appends the block at the end of the line; giving a block inserts the
    // new one right behind it. The pointers kept here are for access, and this struct does not
    // delete the blocks.
    BLOCK* d1 = CreateBlock(blockkind::kDrift, "D1", nullptr);
    BLOCK* dipole = CreateBlock(blockkind::kDipole, "B", nullptr);
    BLOCK* d2 = CreateBlock(blockkind::kDrift, "D2", nullptr);

    OpticsLine()
    {
        // Lengths are in metres. They have to be set before the cumulative matrices are built,
        // because a drift's matrix depends on its length.
        d1->SetLength(2.0, false);
        d2->SetLength(3.0, false);
        OPTICAL_MATRIX& m = optic(dipole).OwnMatrix();
        m.SetZero();
        // Rows and columns run x, x', y, y', l, d. For example (x|d) is row 0, column 5, here 2.0.
        // The values are fixed by hand so that expected results do not depend on a dipole
        // calculation.
        const double elements[6][6] = {{0.5, 1.2, 0.0, 0.0, 0.0, 2.0},  {-0.3, 1.1, 0.0, 0.0, 0.0, 0.4},
                                       {0.0, 0.0, 1.5, 0.7, 0.0, 0.0},  {0.0, 0.0, 0.2, 0.9, 0.0, 0.0},
                                       {0.3, 0.1, 0.0, 0.0, 1.0, 0.05}, {0.0, 0.0, 0.0, 0.0, 0.0, 1.0}};
        for (int i = 0; i < 6; ++i)
            for (int j = 0; j < 6; ++j)
                m(i, j) = elements[i][j];
        // Goes downstream, since each cumulative matrix builds on the one of the block before it.
        // Updating D2 before the dipole would leave the dipole's elements out of the line product.
        for (BLOCK* b : {d1, dipole, d2})
            optic(b).UpdateCumulativeMatrix();
    }
    // The cast is not checked, so the argument has to be a block whose class derives from
    // BLOCK_Optic, such as the drifts and the dipole here.
    static BLOCK_Optic& optic(BLOCK* b) { return static_cast<BLOCK_Optic&>(*b); }
};

// Finds a curve by its full name, blanks included ("X/X  glob" has two). Returns -1 when there is
// none, which must not be used as an index.
int curveIndex(const OpticsPanel& panel, const std::string& name)
{
    for (std::size_t i = 0; i < panel.names.size(); ++i)
        if (panel.names[i] == name)
            return static_cast<int>(i);
    return -1;
}

} // namespace

// The line becomes stripper, D1, M, B, D2, FC and one more drift. The plain walk gives the five
// blocks from D1 to FC; with both flags set, M and FC drop out and the stripper gets a marker.
TEST(LineWalkForOptics, TakesBlocksAfterStripperUpToFirstCupWithMarkers)
{
    OpticsLine fx;
    BLOCK* material = CreateBlock(blockkind::kMaterial, "M", fx.d1);
    // D2 stays a drift block but changes its kind, so its marker at index 3 must carry 18 instead
    // of the drift's number.
    static_cast<BLOCK_Drift&>(*fx.d2).SetKind(BLOCK_Drift::kMultipole);
    BLOCK* cup = CreateBlock(blockkind::kFaradayCup, "FC", nullptr);
    // Stands behind the cup to show that the walk ends there: it must not be among the five
    // blocks.
    CreateBlock(blockkind::kDrift, "after cup", nullptr);

    const OpticsWalk all = LineWalkForOptics(fx.line, false, false);
    ASSERT_EQ(all.blocks.size(), 5u);
    EXPECT_EQ(all.blocks[1], material);
    EXPECT_EQ(all.blocks.back(), cup);
    ASSERT_EQ(all.markers.size(), 5u);
    EXPECT_EQ(all.markers[0].kind, blockkind::kDrift);
    EXPECT_EQ(all.markers[0].label, "D1");
    // The marker starts 0.001 m ahead of the block, while its upper end is the true end of the 2 m
    // drift.
    EXPECT_NEAR(all.markers[0].xLow, -0.001, 1e-12);
    EXPECT_NEAR(all.markers[0].xHigh, 2.0, 1e-12);
    EXPECT_EQ(all.markers[3].kind, 18) << "a multipole drift";
    // Missing limits rather than numbers: the walk alone knows no y range for the marker.
    EXPECT_TRUE(IsMissing(all.markers[3].yLow));
    EXPECT_TRUE(IsMissing(all.markers[3].yHigh));

    const OpticsWalk optical = LineWalkForOptics(fx.line, true, true);
    ASSERT_EQ(optical.blocks.size(), 3u);
    EXPECT_EQ(optical.blocks[0], fx.d1);
    // One marker more than there are blocks: the stripper is marked first, at 0, but is not itself
    // walked.
    ASSERT_EQ(optical.markers.size(), 4u);
    EXPECT_EQ(optical.markers[0].kind, blockkind::kStripper);
    EXPECT_DOUBLE_EQ(optical.markers[0].xLow, 0.0);
}

// Follows the elements from the start of the line to its end and compares them with a matrix
// product made by hand.
TEST(MatrixElementCurves, DriftDipoleDriftStartsAtUnitAndEndsAtLineProduct)
{
    OpticsLine fx;
    const OpticsWalk walk = LineWalkForOptics(fx.line, true, true);
    MatrixEnvelopeChoice all;
    // These choices show everything: both planes, the three length panels, global and local
    // curves, diagonal and coupling elements.
    all.XY = 2, all.L = 1, all.Matrix = 2, all.Diagonal = 2;
    const OpticsPlotModel model = MatrixElementCurves(walk, all);
    ASSERT_EQ(model.plots.size(), 9u);
    EXPECT_TRUE(model.maximized);

    // The beam meets D1 first, so its matrix stands rightmost. For (x|x) this gives 0.5 + 3 x
    // (-0.3) = -0.4, and for (x|d) 2.0 + 3 x 0.4 = 3.2.
    MATRIX product = MATRIX::Multiply(fx.optic(fx.d2).OwnMatrix(),
                                      MATRIX::Multiply(fx.optic(fx.dipole).OwnMatrix(), fx.optic(fx.d1).OwnMatrix()));
    const OpticsPanel& rr = model.plots[0];
    const int glob = curveIndex(rr, "X/X  glob");
    const int local = curveIndex(rr, "X/X  local");
    ASSERT_GE(glob, 0);
    ASSERT_GE(local, 0);
    const distribution2& xx = rr.curves[static_cast<std::size_t>(glob)];
    // Three blocks give four points: the start of the line and the end of each block, so point i
    // lies behind block i.
    ASSERT_EQ(xx.GetNumberOfBins() + 1, 4);
    const double xs[4] = {0.0, 2.0, 2.0 + fx.dipole->GetLength(false), 5.0 + fx.dipole->GetLength(false)};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(xx.GetGridX(i), xs[i], 1e-12) << i;
    }
    // At the start no block has acted yet, so the matrix is the unit matrix: diagonal elements 1,
    // the others 0.
    EXPECT_DOUBLE_EQ(xx.GetBin(0), 1.0);
    EXPECT_NEAR(xx.GetBin(3), product(0, 0), 1e-12);
    // Point 2 is the end of the dipole. The local curve shows that block's own element, without
    // the drift in front of it.
    EXPECT_NEAR(rr.curves[static_cast<std::size_t>(local)].GetBin(2), 0.5, 1e-12) << "the dipole's own (x|x)";

    // Off-diagonal elements start at 0; (x|d) at the end is the product's.
    const OpticsPanel& rd = model.plots[4];
    const distribution2& xd = rd.curves[static_cast<std::size_t>(curveIndex(rd, "X/D  glob"))];
    EXPECT_DOUBLE_EQ(xd.GetBin(0), 0.0);
    EXPECT_NEAR(xd.GetBin(3), product(0, 5), 1e-12);
    EXPECT_EQ(rd.yTitle, "R/D (mm/%)");

    // The cm dimension scales position rows by 0.1 and leaves the blocks' matrices alone.
    MatrixEnvelopeChoice cm = all;
    cm.Dimension = 1;
    const OpticsPlotModel inCm = MatrixElementCurves(walk, cm);
    const OpticsPanel& rdCm = inCm.plots[4];
    // The end value of (x|d) goes from 3.2 mm/% to 0.32 cm/%.
    EXPECT_NEAR(rdCm.curves[static_cast<std::size_t>(curveIndex(rdCm, "X/D  glob"))].GetBin(3), 0.1 * product(0, 5),
                1e-12);
    // The conversion has to work on copies. Had it touched the block's own matrix, its unit code
    // would no longer be 0 and each further plot would scale the values again.
    EXPECT_EQ(fx.optic(fx.d2).CumulativeMatrix().GetUnits(), 0);
    EXPECT_NEAR(fx.optic(fx.d2).CumulativeMatrix()(0, 5), product(0, 5), 1e-12);
}

// Works out from panel number and curve name alone whether each curve should show, then compares.
// Hidden curves stay in the panel and are marked by a missing weight, so curve indices do not
// shift with the choices.
TEST(MatrixElementCurves, VisibilityFollowsTheChoices)
{
    OpticsLine fx;
    const OpticsWalk walk = LineWalkForOptics(fx.line, true, true);
    // The elements that link one transverse plane (X, T) with the other (Y, P). "Diagonal" in the
    // choices refers to these plane blocks, so X/T counts as diagonal although it is not on the
    // matrix diagonal.
    const std::set<std::string> coupling = {"X/Y", "Y/X", "T/Y", "P/X", "X/P", "Y/T", "T/P", "P/T"};
    struct Case {
        int XY, L, Matrix, Diagonal;
        const char* what;
    };
    const Case cases[] = {
        {2, 1, 2, 2, "everything shown"},
        {2, 1, 2, 0, "diagonal only"},
        {2, 1, 2, 1, "off-diagonal only"},
        {0, 1, 0, 2, "X plane, global"},
        {1, 0, 1, 2, "Y plane, local"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MatrixEnvelopeChoice choice;
        choice.XY = c.XY, choice.L = c.L, choice.Matrix = c.Matrix, choice.Diagonal = c.Diagonal;
        const OpticsPlotModel model = MatrixElementCurves(walk, choice);
        // Without the length rows, the last three panels are left out altogether instead of being
        // hidden.
        ASSERT_EQ(model.plots.size(), c.L == 1 ? 9u : 6u);
        for (std::size_t p = 0; p < model.plots.size(); ++p) {
            const OpticsPanel& panel = model.plots[p];
            for (std::size_t i = 0; i < panel.names.size(); ++i) {
                const std::string& name = panel.names[i];
                const std::string element = name.substr(0, 3);
                const bool local = name.find("local") != std::string::npos;
                // Matrix 0 keeps the global curves, 1 the local ones, and 2 both.
                bool shown = !(c.Matrix == 0 && local) && !(c.Matrix == 1 && !local);
                // In panels 0 to 5 the quantity before the slash decides the plane. In 6 and 7
                // that is L, so the one behind it decides: with the X plane chosen, X/Y stays
                // visible but L/Y is hidden. Panel 8 has no transverse quantity and is exempt.
                const char tested = p <= 5 ? element[0] : element[2];
                if (p <= 7 && ((c.XY == 0 && (tested == 'Y' || tested == 'P')) ||
                               (c.XY == 1 && (tested == 'X' || tested == 'T'))))
                    shown = false;
                // Coupling elements can occur in the first four panels only; the remaining ones
                // involve L or D and ignore this choice.
                if (p <= 3 && ((c.Diagonal == 0 && coupling.count(element)) ||
                               (c.Diagonal == 1 && !coupling.count(element))))
                    shown = false;
                EXPECT_EQ(!IsMissing(panel.weights[i]), shown) << "plot " << p << " " << name;
            }
        }
    }
    // Everything shown: all curves of all nine plots; diagonal only hides exactly the eight couplings.
    MatrixEnvelopeChoice choice;
    choice.XY = 2, choice.L = 1, choice.Matrix = 2, choice.Diagonal = 2;
    int hidden = 0;
    for (const OpticsPanel& panel : MatrixElementCurves(walk, choice).plots)
        for (double w : panel.weights)
            hidden += IsMissing(w);
    EXPECT_EQ(hidden, 0);
    choice.Diagonal = 0;
    std::set<std::string> hiddenElements;
    for (const OpticsPanel& panel : MatrixElementCurves(walk, choice).plots)
        for (std::size_t i = 0; i < panel.names.size(); ++i)
            if (IsMissing(panel.weights[i]))
                hiddenElements.insert(panel.names[i].substr(0, 3));
    // Names are collected in a set because an element can appear twice, as global and as local
    // curve.
    EXPECT_EQ(hiddenElements, coupling);
}

TEST(MatrixElementCurves, TitlesFollowTheDimension)
{
    struct Case {
        int plot, dimension;
        const char* title;
    };
    // The dimension changes position and length units only: A/D keeps mrad/%, and in R/R and L/R
    // the units cancel. The blank at the end of "L/R " belongs to the expected text.
    const Case cases[] = {{1, 0, "A/R (mrad/mm)"}, {1, 1, "A/R (mrad/cm)"}, {2, 1, "R/A (cm/mrad)"},
                          {4, 1, "R/D (cm/%)"},     {5, 1, "A/D (mrad/%)"},  {7, 1, "L/A (cm/mrad)"},
                          {8, 1, "L/D (cm/%)"},     {0, 1, "R/R"},           {6, 1, "L/R "}};
    for (const Case& c : cases) {
        EXPECT_EQ(MatrixPlotYTitle(c.plot, c.dimension), c.title) << c.plot;
    }
}

// The material block has no optics, so the walk is empty. Each curve then holds its single start
// point at 0, and the six panels are those of the default choice.
TEST(MatrixElementCurves, LineWithoutOpticsGivesStartPointsOnly)
{
    ScopedSession state;
    CreateBlock(blockkind::kMaterial, "M", nullptr);
    const OpticsWalk walk = LineWalkForOptics(CurrentBeamLine(), true, true);
    EXPECT_TRUE(walk.blocks.empty());
    const OpticsPlotModel model = MatrixElementCurves(walk, MatrixEnvelopeChoice{});
    ASSERT_EQ(model.plots.size(), 6u);
    for (const OpticsPanel& panel : model.plots) {
        for (const distribution2& curve : panel.curves) {
            EXPECT_EQ(curve.GetNumberOfBins(), 0);
            EXPECT_DOUBLE_EQ(curve.GetGridX(0), 0.0);
        }
        // Limits must remain usable numbers even when the curves have a single point to derive
        // them from.
        EXPECT_TRUE(std::isfinite(panel.yMin));
        EXPECT_TRUE(std::isfinite(panel.yMax));
    }
}

TEST(BeamSigmaCurves, CarriesTheBeamThroughTheCumulativeMatrices)
{
    OpticsLine fx;
    const OpticsWalk walk = LineWalkForOptics(fx.line, true, true);
    const BEAM beam(1.0, 2.0, 0.5, 3.0, 0.0, 1.0);   // mm, mrad, mm, mrad, mm, %
    // The mode changes the title and the label; the beam is passed in, so the curves are checked
    // against the same numbers both times.
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        const OpticsPlotModel model = BeamSigmaCurves(walk, beam, mode);
        ASSERT_EQ(model.plots.size(), 2u);
        EXPECT_EQ(BeamSigmaTitle(mode), mode == 2 ? "Beam Sigmas [#2]" : "Beam Sigmas [#1]");
        EXPECT_EQ(model.label2, mode == 2 ? "Optimization Beam Sigmas ase used [#2]"
                                          : "Primary Beam Sigmas ase used [#1]");
        const OpticsPanel& spatial = model.plots[0];
        EXPECT_EQ(spatial.yTitle, "Spatial:  X, Y, L  (mn)");
        ASSERT_EQ(spatial.curves.size(), 3u);
        EXPECT_EQ(model.plots[1].curves.size(), 2u);
        const distribution2& x = spatial.curves[0];
        // The first point is the incoming half-width itself, before any block.
        EXPECT_DOUBLE_EQ(x.GetBin(0), 1.0);
        // Behind the first drift of 2 m: x = sqrt(1^2 + (2 m x 2 mrad)^2) mm.
        EXPECT_NEAR(x.GetBin(1), std::sqrt(1.0 + 16.0), 1e-9);
        EXPECT_NEAR(x.GetGridX(1), 2.0, 1e-12);
        // At the end: the root of the summed squares through the line's matrix.
        const OPTICAL_MATRIX& m = fx.optic(fx.d2).CumulativeMatrix();
        // The contributions are added as squares, so the six half-widths are treated as
        // independent. Column 0 of beam holds them in the order of the matrix columns.
        double sum = 0.0;
        for (int j = 0; j < 6; ++j)
            sum += std::pow(m(0, j) * beam(j, 0), 2);
        EXPECT_NEAR(x.GetBin(3), std::sqrt(sum), 1e-9);
        EXPECT_GE(spatial.yMax, x.GetBin(3));
        EXPECT_LE(spatial.yMin, 0.5 - 1.0 + 1e-12);
    }
}

// Each block gets values of a different size, so a point taken from the wrong block, plane or side
// shows up at once.
TEST(EnvelopeCurves, PointsPerBlockAndTurnBackIntoTheLineFrame)
{
    OpticsLine fx;
    BLOCK* blocks[3] = {fx.d1, fx.dipole, fx.d2};
    // Known triples: block b has X = (10b-1, 10b, 10b+1) and Y = (100b-2, 100b, 100b+2) everywhere.
    for (int b = 0; b < 3; ++b) {
        // Written straight into the blocks' envelopes, so no transport calculation is needed
        // before the curves are drawn.
        BlockEnvelope& e = blocks[b]->Envelope();
        for (auto q : {BlockEnvelope::kAngleXIn, BlockEnvelope::kAngleXOut, BlockEnvelope::kXBeforeSlits,
                       BlockEnvelope::kXAfterSlits})
            e[q] = {10.0 * b - 1.0, 10.0 * b, 10.0 * b + 1.0};
        for (auto q : {BlockEnvelope::kAngleYIn, BlockEnvelope::kAngleYOut, BlockEnvelope::kYBeforeSlits,
                       BlockEnvelope::kYAfterSlits})
            e[q] = {100.0 * b - 2.0, 100.0 * b, 100.0 * b + 2.0};
        e[BlockEnvelope::kMomentumIn] = {990.0, 1000.0, 1010.0};
        // Different from the incoming triple, so that the entry and exit points of a block can be
        // told apart.
        e[BlockEnvelope::kMomentumOut] = {991.0, 1001.0, 1011.0};
        e[BlockEnvelope::kEnergyIn] = {49.0, 50.0, 51.0};
        e[BlockEnvelope::kEnergyOut] = {48.0, 49.5, 50.5};
    }
    // Only the dipole is turned; the drifts on both sides must keep their own X and Y.
    fx.dipole->SetFrameRotation(90.0);
    const OpticsWalk walk = LineWalkForOptics(fx.line, false, false);
    ASSERT_EQ(walk.blocks.size(), 3u);
    const double lengths[3] = {2.0, fx.dipole->GetLength(false), 3.0};

    // Choice 0 turns the values back into the line frame; choice 1, used at the end, leaves them
    // in each block's own frame.
    const OpticsPlotModel turned = EnvelopeCurves(walk, 0);
    ASSERT_EQ(turned.plots.size(), 6u);
    const char* titles[6] = {"x'angular", "y'angular", "x space", "y space", "Momentum", "Energy"};
    for (int p = 0; p < 6; ++p) {
        const OpticsPanel& panel = turned.plots[static_cast<std::size_t>(p)];
        EXPECT_EQ(panel.title, titles[p]);
        ASSERT_EQ(panel.curves.size(), 3u);
        EXPECT_EQ(panel.names[0], "mean");
        // Two points per block: index 2k for its first quantity, 2k + 1 for its second.
        EXPECT_EQ(panel.curves[0].GetNumberOfBins() + 1, 6);
        EXPECT_EQ(panel.frame, SixPlotFrames()[static_cast<std::size_t>(p)]);
        EXPECT_TRUE(panel.yBand);
        // x: D - length (angles) or D, then D + 0.001; D grows by the length and 0.002 per block.
        double D = 0.0;
        for (int k = 0; k < 3; ++k) {
            D += lengths[k];
            EXPECT_NEAR(panel.curves[0].GetGridX(2 * k), p <= 1 ? D - lengths[k] : D, 1e-12) << p << " " << k;
            EXPECT_NEAR(panel.curves[0].GetGridX(2 * k + 1), D + 0.001, 1e-12) << p << " " << k;
            D += 0.002;
        }
    }
    // The plain drifts show their own values; the dipole, turned by 90 degrees, shows -Y in the X plots
    // and X in the Y plots (the inverse of the rotation step's turn).
    for (int p : {0, 2}) {
        const OpticsPanel& xPlot = turned.plots[static_cast<std::size_t>(p)];
        EXPECT_NEAR(xPlot.curves[0].GetBin(0), 0.0, 1e-12);
        EXPECT_NEAR(xPlot.curves[0].GetBin(2), -100.0, 1e-9);
        // Each member of the triple is turned by itself and not sorted again: curve 1 comes from
        // Y's low value 98 and curve 2 from its high value 102, so after the sign change curve 1
        // lies above curve 2.
        EXPECT_NEAR(xPlot.curves[1].GetBin(2), -98.0, 1e-9);
        EXPECT_NEAR(xPlot.curves[2].GetBin(2), -102.0, 1e-9);
        EXPECT_NEAR(xPlot.curves[0].GetBin(5), 20.0, 1e-12);
        const OpticsPanel& yPlot = turned.plots[static_cast<std::size_t>(p + 1)];
        // Point 3 is the dipole's second point and shows its X of 10; point 4 already belongs to
        // D2 and shows that block's own Y.
        EXPECT_NEAR(yPlot.curves[0].GetBin(3), 10.0, 1e-9);
        EXPECT_NEAR(yPlot.curves[0].GetBin(4), 200.0, 1e-12);
    }
    // Momentum and energy are not turned; limits x 0.7 and x 1.3 around the values.
    EXPECT_DOUBLE_EQ(turned.plots[4].curves[0].GetBin(3), 1001.0);
    EXPECT_NEAR(turned.plots[4].yMin, 0.7 * 990.0, 1e-9);
    EXPECT_NEAR(turned.plots[4].yMax, 1.3 * 1011.0, 1e-9);
    // A negative limit is widened with 1.3 as well, giving -132.6; the factor 0.7 would move it to
    // -71.4 and cut off the curve.
    EXPECT_NEAR(turned.plots[2].yMin, 1.3 * -102.0, 1e-9);

    const OpticsPlotModel own = EnvelopeCurves(walk, 1);
    EXPECT_NEAR(own.plots[0].curves[0].GetBin(2), 10.0, 1e-12);
    EXPECT_NEAR(own.plots[3].curves[2].GetBin(3), 102.0, 1e-12);
}

// The flag is set for the lifetime of the scope object and cleared by its destructor, so an early
// return or an exception clears it too. The inner braces end that lifetime before the last check.
TEST(EnvelopeRecordingScope, ClearsTheFlagOnEveryWayOut)
{
    CalculationState state;
    {
        EnvelopeRecordingScope scope(state);
        EXPECT_TRUE(state.EnvelopeCalculationFlag);
    }
    EXPECT_FALSE(state.EnvelopeCalculationFlag);
}
