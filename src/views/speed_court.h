#pragma once
// The computation of the decorative animation, without any window: the model of six atoms, its placing
// on the canvas at each tick, the drawing phases and the copying of sprites into an 8-bit canvas.
//
// The model tumbles by a small rotation per tick. A cycle of 1600 ticks has four phases: 3 (each tick on a
// cleared canvas), 1 (transparent sprites leave trails), 2 (each ball erased before it is drawn again) and
// 0 (opaque sprites leave trails).
#include "platform/Canvas.h"
#include "views/Matrix3D.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace zefo {

inline constexpr int kCourtBalls = 6;
inline constexpr int kCourtTicks = 1600;        // one cycle of the phases

using CourtPoints = std::array<std::array<double, 3>, kCourtBalls>;
using CourtScreenPoints = std::array<std::array<int, 3>, kCourtBalls>;

struct CourtModel {
    CourtPoints points{};                        // model units
    std::array<int, kCourtBalls> spriteSet{};    // 1 for carbon, 0 for the other kinds
    std::array<double, 6> bounds{};              // smallest and largest x, then y, then z

    double extent() const;                       // the largest of the x, y and z ranges
};

// Sprite set of an atom kind: c (carbon) 1; h, n, o, p, s and any unknown letter 0.
int CourtSpriteSetOfKind(char kind);
// The six atoms (two carbon, four hydrogen) read from their text lines.
CourtModel SpeedCourtModel();

struct CourtPhase {
    int mode = 0;          // 0..3
    bool erase = false;    // the whole window is drawn again, background first
};
// The phase that begins at a tick (0 .. 1599): at 0, 400, 800 and 1200; none at other ticks.
std::optional<CourtPhase> CourtPhaseAtTick(int tick);

// The one-tick rotation of the model: 2.8 degrees about x, then 4.48 about y, then 1.2 about z.
Matrix3D CourtStepRotation();
// The model-to-canvas transform of a tick: centre the model, turn it by spin, scale by ballScale pixels per
// model unit (y up, depth to 16 steps across the canvas width), move to the canvas centre (depth + 8).
Matrix3D CourtTickMatrix(const Matrix3D& spin, const CourtModel& model, double ballScale, int canvasWidth,
                         int canvasHeight);
// Pixels per model unit for a canvas: 0.65 of the smaller side over the model's extent.
double CourtBallScale(const CourtModel& model, int canvasWidth, int canvasHeight);

// Ball indices by decreasing depth, balls of equal depth in index order: the farthest is drawn first.
std::array<int, kCourtBalls> CourtDrawOrder(const CourtScreenPoints& screen);

// An 8-bit picture held elsewhere (rows of stride bytes).
struct IndexedPixels {
    std::uint8_t* bits = nullptr;
    int width = 0, height = 0;
    std::ptrdiff_t stride = 0;
};
struct ConstIndexedPixels {
    const std::uint8_t* bits = nullptr;
    int width = 0, height = 0;
    std::ptrdiff_t stride = 0;
};

// Copies the sprite with its top-left corner at (left, top); the part outside the canvas is left out.
// transparent: pixels of colour index 0 are not copied. Returns the canvas rectangle written (may be empty).
Rect CopySprite(IndexedPixels canvas, ConstIndexedPixels sprite, int left, int top, bool transparent);
// Fills the part of a rectangle that lies on the canvas with one colour index.
void FillIndexed(IndexedPixels canvas, const Rect& area, std::uint8_t index);

// The smallest rectangle holding both (an empty one counts as nothing).
Rect UniteRects(const Rect& a, const Rect& b);
bool IsEmptyRect(const Rect& r);

} // namespace zefo
