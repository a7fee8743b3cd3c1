#pragma once
// The distribution shapes of the six coordinates of the emittance beam as the beam dialog edits them: each
// coordinate is drawn alone with a 1D shape, or together with a partner coordinate as one 2D shape (a
// correlated phase-space pair). The functions take the shapes and return the new shapes, with the states of
// the coordinate's controls and the message a refused link gives.
//
// Coordinates are 0-based (x, a, y, b, l, d); partners in the option words are 1-based (1..6, 0 none).
#include "numerics/BEAM.h"

#include <array>

namespace zefo {

// 1D shapes (mode) and 2D shapes (kind) of an option word.
enum BeamShape1D : int {
    kShapeGaussian = 0,
    kShapeGaussianCut = 1,
    kShapeUniformRectangle = 2,
    kShapeEllipseProjection = 3
};
enum BeamShape2D : int {
    kPairUniformEllipse = 0,
    kPairUniformRectangle = 1,
    kPairHollowEllipse = 2,
    kPairHollowRectangle = 3
};

inline constexpr const char* kShape1DTexts[4] = {"Gaussian", "Gauss.(cut @ 1sigma)", "Rectangle uniform",
                                                 "Ellipse uniform (proj.)"};
inline constexpr const char* kShape2DTexts[4] = {"Ellipse uniform", "Rectangle uniform", "Ellipse hollow",
                                                 "Rectangle hollow"};
inline constexpr const char* kPartnerTexts[7] = {" ", "X", "T", "Y", "P", "L", "D"};

inline constexpr const char* kLinkErrorCaption = "Error!";
inline constexpr const char* kSelfLinkMessage = "You can not link a parameter with itself!";
inline constexpr const char* kAlreadyLinkedMessage = "This parameter has been already link by another one!";

struct BeamShapes {
    std::array<s_coordinate_option, kOpticCoordinates> words;
    // The pair controls (2D check box, 2D shape, partner) of a coordinate are disabled: it is the second of
    // a linked pair, edited through the first.
    std::array<bool, kOpticCoordinates> locked{};
};

// What the controls of one coordinate show.
struct CoordinateControls {
    int mode = 0;              // 1D-shape box selection
    int kind = 0;              // 2D-shape box selection
    int partner = 0;           // partner box selection (0: " ")
    bool twoD = false;         // 2D check box checked
    bool modeEnabled = true;   // 1D-shape box enabled (only while the coordinate is alone)
    bool pairShown = false;    // 2D-shape and partner boxes shown (only while it is paired)
    bool pairEnabled = true;   // check box, 2D-shape and partner boxes enabled
};
CoordinateControls ControlsOf(const BeamShapes& shapes, int i);

// The shapes of a beam's option words: in a pair whose first member names a later partner, the later one
// is locked; then the refresh.
BeamShapes ShapesFromBeam(const BEAM& beam);
void WriteShapes(const BeamShapes& shapes, BEAM& beam);

// Every paired coordinate takes the 1D shape of its 2D shape's projection: the uniform ellipse gives the
// projected ellipse, the others the uniform rectangle.
BeamShapes RefreshShapes(BeamShapes shapes);
// The 1D shape of coordinate i, then the refresh.
BeamShapes SetShapeMode(BeamShapes shapes, int i, int mode);
// The 2D shape of coordinate i and of its partner, then the refresh.
BeamShapes SetShapeKind(BeamShapes shapes, int i, int kind);
// Coordinate i loses its partner; the partner is switched off, loses its partner and is unlocked.
BeamShapes UnlinkCoordinate(BeamShapes shapes, int i);
// The 2D check box of coordinate i: paired when checked; clearing it unlinks the coordinate. Then the
// refresh.
BeamShapes ToggleTwoD(BeamShapes shapes, int i, bool checked);

struct LinkResult {
    BeamShapes shapes;
    const char* message = nullptr;   // the refusal, shown in an kLinkErrorCaption box; null when taken
};
// The partner box of coordinate i chose s (0..6, 0 none): i is unlinked first; a link with itself or with a
// coordinate already paired with another is refused; otherwise s is switched on, takes i's 2D shape and i
// as partner, and is locked. Then the refresh. Nothing changes when s is i's partner already.
LinkResult LinkCoordinate(BeamShapes shapes, int i, int s);

}   // namespace zefo
