#pragma once
// The shapes of the beam-line scheme: one routine per kind of block, each moving the turtle along the
// line and drawing or measuring through the sink (SchemeSink.h). With s the scale (pixels per metre) and w
// the line width, lengths in metres become s-times as many pixels.
//
// The parameters of each shape are plain values, read off a block by the ...Of functions, so that a shape
// can be checked on its own.
namespace zefo {

class BLOCK;
class SchemeSink;
struct SchemeTurtle;

// A row of quadrupoles drawn before or after an element: how many, and whether their room stays empty.
struct QuadrupoleGroup {
    int count = 0;
    bool hidden = false;
};

// Elements: Wien filter, drift, RF separator, RF buncher, solenoid, fitting constraints.
struct ElementShape {
    double length = 0.0;        // m
    double share = 1.0;         // the element's share of the length; the rest holds the quadrupoles
    double halfHeight = 1.1;    // half the element's height across the line, in metres
    QuadrupoleGroup before, after;
    bool body = true;           // false: only quadrupoles are drawn (a beam-line section holding them)
    bool fitting = false;       // a fitting-constraints block: w long at zero length instead of 4w
    bool shown = true;          // false: nothing is drawn and the turtle stays
};

// Dipoles: magnetic, electrostatic, gas-filled separator, compensating.
struct DipoleShape {
    double angle = 0.0;         // bending angle, degrees
    double radius = 0.0;        // m
    double length = 0.0;        // m, the block's length
    double pathLength = 0.0;    // m, the arc's length
    QuadrupoleGroup before, after;
};

// A shift of the line: transverse offset (mm) and angle (mrad).
struct ShiftShape {
    double offset = 0.0;
    double angle = 0.0;
};

ElementShape ElementShapeOf(const BLOCK& block, bool showFit);
DipoleShape DipoleShapeOf(BLOCK& block);   // the path length comes from BLOCK_D::ArcLength
ShiftShape ShiftShapeOf(const BLOCK& block);
// The size x of the disc of a rotation (0.05 s + w) or a delay (0.1 s + w).
double SmallBlockSize(const BLOCK& block, double scale, double lineWidth);

// Measuring stand-in for a block without a measured shape: along += l; the points h either side are
// marked; the turtle ends on the line.
void AdvanceAndMeasure(SchemeSink& sink, SchemeTurtle& turtle, double l, double h);

// Target, stripper, wedge, material: a bar 2d wide (d = w truncated) and 0.9 s either side, centred 2w
// after the entry; the block is 4w long.
void DrawMatterBar(SchemeSink& sink, SchemeTurtle& turtle);

// Rotation, delay and (size 1.5 w) Faraday cup: a disc of diameter 2.7 f (f = 2x truncated) centred 2.7x
// after the entry, the square of f around the centre marked; the block ends 3x behind the centre.
void DrawSmallBlock(SchemeSink& sink, SchemeTurtle& turtle, double x);
void DrawFaradayCup(SchemeSink& sink, SchemeTurtle& turtle);

// The line jumps across by the offset (a line joins the two), turns by the angle, and a diamond of half
// size b = max(0.4 s, 2) marks the shift; the block ends 2b further on.
void DrawShift(SchemeSink& sink, SchemeTurtle& turtle, const ShiftShape& shift);

// n quadrupoles over l pixels at equal spacing p = l / (n + 1), each p/2 long and 0.6 s either side,
// joined by a line. With a quarter spacing below one pixel (or a hidden group) only the line is drawn.
void DrawQuadrupoleRow(SchemeSink& sink, SchemeTurtle& turtle, double l, QuadrupoleGroup group);

void DrawElement(SchemeSink& sink, SchemeTurtle& turtle, const ElementShape& element);

// The bend about its centre R = r s across the line, a band h = min(0.8 R, s) either side of the radius,
// edges at entrance and exit, the quadrupole groups in the free length (block length less arc) before and
// after. A bend below 1 degree is drawn as a 1-degree bend of 1 m radius and the line keeps its direction.
void DrawDipole(SchemeSink& sink, SchemeTurtle& turtle, const DipoleShape& dipole);

} // namespace zefo
