/*
 * Checks the arithmetic behind a small turning ball model drawn with indexed sprites. Matrix3D
 * turns model points into whole-number screen positions and depths, s_court_ball holds a ball
 * within its canvas and picks its frame by depth, and the court functions supply the model, its
 * phases, the draw order and the clipped pixel copies. One test runs the whole chain of
 * accumulated spin, tick matrix and transformed points over every tick, to show that the model
 * never leaves the canvas.
 */
#include "views/speed_court.h"

#include "views/Matrix3D.h"
#include "views/s_court_ball.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace zefo {
namespace {

// Transform works on arrays of points, so a single point is wrapped in an array of one. The result
// has already been cut to int, which makes this helper unfit for checks that need fractions.
std::array<int, 3> mapped(const Matrix3D& m, double x, double y, double z)
{
    const std::array<std::array<double, 3>, 1> in{{{x, y, z}}};
    std::array<std::array<int, 3>, 1> out{};
    m.Transform(in, out);
    return out[0];
}

TEST(Matrix3D, OperationsApplyInTheOrderTheyAreCalled)
{
    Matrix3D scale;
    scale.Scale(2, 2, 2);
    Matrix3D shift;
    shift.Translate(1, 0, 0);
    // Multiply appends its argument, so it acts after what the matrix already does: x = 1 gives 1
    // * 2 + 1 = 3 here, and (1 + 1) * 2 = 4 the other way round.
    Matrix3D scaleThenShift = scale;
    scaleThenShift.Multiply(shift);
    EXPECT_EQ(mapped(scaleThenShift, 1, 0, 0), (std::array<int, 3>{3, 0, 0}));
    Matrix3D shiftThenScale = shift;
    shiftThenScale.Multiply(scale);
    EXPECT_EQ(mapped(shiftThenScale, 1, 0, 0), (std::array<int, 3>{4, 0, 0}));

    // The rotation of a row pair (a, b): a := c a + s b, b := c b - s a; at 90 degrees a := b, b := -a.
    struct Row {
        const char* what;
        void (Matrix3D::*rotate)(double);
        std::array<double, 3> point, expected;
    };
    // The pair (a, b) is (y, x) about z, (y, z) about x and (x, z) about y. About z, for example,
    // y takes the old x and x takes the old -y, so (10, 0, 0) goes to (0, 10, 0).
    const Row rows[] = {
        {"about z", &Matrix3D::RotateZ, {10, 0, 0}, {0, 10, 0}},
        {"about z, y axis", &Matrix3D::RotateZ, {0, 10, 0}, {-10, 0, 0}},
        {"about x", &Matrix3D::RotateX, {0, 10, 0}, {0, 0, -10}},
        {"about y", &Matrix3D::RotateY, {10, 0, 0}, {0, 0, -10}},
        {"about y, z axis", &Matrix3D::RotateY, {0, 0, 10}, {10, 0, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Matrix3D m;
        m.Translate(1, 2, 3);   // the translation turns with the rest
        (m.*row.rotate)(90);
        Matrix3D turnOnly;
        (turnOnly.*row.rotate)(90);
        for (int r = 0; r < 3; ++r) {
            // The product is formed by hand in double, starting from the translation in column 3.
            // The cosine of 90 degrees is not exactly 0 in floating point, and mapped() could cut
            // a 9.999... to 9.
            double v = turnOnly.at(r, 3);
            for (int c = 0; c < 3; ++c)
                v += turnOnly.at(r, c) * row.point[c];
            EXPECT_NEAR(v, row.expected[r], 1e-12) << r;
        }
        // The moved origin: (1, 2, 3) turned the same way.
        const double moved[3] = {m.at(0, 3), m.at(1, 3), m.at(2, 3)};
        double origin[3] = {0, 0, 0};
        // c + 1.0 runs through 1, 2, 3, the translation given to m above. About z the moved origin
        // is therefore (-2, 1, 3).
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                origin[r] += turnOnly.at(r, c) * (c + 1.0);
        for (int r = 0; r < 3; ++r)
            EXPECT_NEAR(moved[r], origin[r], 1e-12) << r;
    }
}

TEST(Matrix3D, FourQuarterTurnsAndTruncation)
{
    for (void (Matrix3D::*rotate)(double) : {&Matrix3D::RotateX, &Matrix3D::RotateY, &Matrix3D::RotateZ}) {
        Matrix3D m;
        m.Translate(3, -2, 7);
        const Matrix3D start = m;
        // Four turns of 90 degrees make a full circle, so the translation column has to come back
        // as well as the rotation part.
        for (int i = 0; i < 4; ++i)
            (m.*rotate)(90);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c)
                EXPECT_NEAR(m.at(r, c), start.at(r, c), 1e-12) << r << "," << c;   // rounding of cos, sin only
    }
    Matrix3D m;
    m.Translate(0.9, -0.9, -1.7);
    EXPECT_EQ(mapped(m, 0, 0, 0), (std::array<int, 3>{0, 0, -1}));   // toward zero, not down
    // The scale also takes in the earlier shift: x = 1 becomes (1 + 0.9) * 1e300 and y = -1
    // becomes -1.9e300, and both are held at the limit.
    m.Scale(1e300, 1e300, 0);
    // Beyond the int range or not a number: held, never undefined.
    EXPECT_EQ(mapped(m, 1, -1, 0), (std::array<int, 3>{1000000000, -1000000000, 0}));
    // 0 * NaN is NaN, so the bad x spoils y as well; without that, y would be -0.9e300 and come
    // out as -1000000000 instead of 0.
    EXPECT_EQ(mapped(m, std::numeric_limits<double>::quiet_NaN(), 0, 0), (std::array<int, 3>{0, 0, 0}));
}

TEST(s_court_ball, PlaceCentresHoldsAndTakesTheDepth)
{
    struct Row {
        const char* what;
        int frame, x, y, z;
        int left, top, newFrame;
    };
    // The offset to the centre is 11 - frame, taken from the frame before the call: 11 for frame
    // 0, 8 for frame 3, 2 for frame 9. Only then does z, held to 0 .. 9, become the new frame.
    // Left and top are held between 1 and the maximum, so x = 11 with frame 0 gives 0 and ends at
    // 1.
    const Row rows[] = {
        {"centred by the current frame", 0, 50, 40, 4, 50 - 11, 40 - 11, 4},
        {"a smaller frame", 9, 50, 40, 4, 48, 38, 4},
        {"depth below 0", 3, 50, 40, -3, 50 - 8, 40 - 8, 0},
        {"depth above 9", 3, 50, 40, 12, 42, 32, 9},
        {"beyond max x and y", 0, 500, 300, 5, 95, 75, 5},
        {"at the left and top edge", 0, 11, 5, 5, 1, 1, 5},
        {"far outside up-left", 0, -50, -50, 5, 1, 1, 5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        s_court_ball ball;
        ball.fitCanvas(100, 80);
        // The limits lie 5 inside the canvas size: 100 - 5 and 80 - 5.
        EXPECT_EQ(ball.maxX, 95);
        EXPECT_EQ(ball.maxY, 75);
        ball.frame = row.frame;
        ball.Place(row.x, row.y, row.z);
        EXPECT_EQ(ball.left, row.left);
        EXPECT_EQ(ball.top, row.top);
        EXPECT_EQ(ball.frame, row.newFrame);
        EXPECT_EQ(ball.previousFrame, row.frame);
    }
}

TEST(SpeedCourt, ModelPhasesAndDrawOrder)
{
    const CourtModel model = SpeedCourtModel();
    EXPECT_EQ(model.spriteSet, (std::array<int, 6>{0, 0, 1, 0, 1, 0}));
    EXPECT_DOUBLE_EQ(model.points[4][2], -0.2);
    EXPECT_DOUBLE_EQ(model.points[1][0], -0.8);
    EXPECT_EQ(model.bounds, (std::array<double, 6>{-0.8, 0.8, -0.8, 0.8, -1, 1}));
    // The extent matches the longest side of the bounds: z spans 2, x and y only 1.6.
    EXPECT_DOUBLE_EQ(model.extent(), 2.0);
    for (char kind : {'h', 'n', 'o', 'p', 's', 'x'})
        EXPECT_EQ(CourtSpriteSetOfKind(kind), 0) << kind;
    EXPECT_EQ(CourtSpriteSetOfKind('c'), 1);

    struct Row {
        int tick;
        bool changes;
        int mode;
        bool erase;
    };
    // A phase is reported only on the tick where it begins. 399 and 1599 lie just before a
    // multiple of 400 and give nothing, so a caller has to keep the last phase itself.
    const Row rows[] = {{0, true, 3, true},     {1, false, 0, false},    {399, false, 0, false},
                        {400, true, 1, false},  {800, true, 2, true},    {1200, true, 0, false},
                        {1599, false, 0, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.tick);
        const auto phase = CourtPhaseAtTick(row.tick);
        ASSERT_EQ(phase.has_value(), row.changes);
        if (phase) {
            EXPECT_EQ(phase->mode, row.mode);
            EXPECT_EQ(phase->erase, row.erase);
        }
    }

    const CourtScreenPoints screen{{{0, 0, 3}, {0, 0, 7}, {0, 0, 3}, {0, 0, -1}, {0, 0, 7}, {0, 0, 5}}};
    // Largest depth first, so balls with a smaller depth are painted later and cover the others.
    // Equal depths keep their index order: 1 before 4 at depth 7, 0 before 2 at depth 3.
    EXPECT_EQ(CourtDrawOrder(screen), (std::array<int, 6>{1, 4, 5, 0, 2, 3}));
}

TEST(SpeedCourt, TheModelStaysOnTheCanvasAsItTurns)
{
    // Canvas of a 155 x 139 window: 124 x 111 pixels.
    const CourtModel model = SpeedCourtModel();
    const int w = 124, h = 111;
    const double scale = CourtBallScale(model, w, h);
    // The shorter canvas side, 111, sets the scale: 0.65 * 111 / 2 = 36.075 pixels per unit.
    EXPECT_NEAR(scale, 0.65 * 111 / 2.0, 1e-12);
    Matrix3D spin;
    const Matrix3D step = CourtStepRotation();
    CourtScreenPoints screen{};
    for (int tick = 0; tick < kCourtTicks; ++tick) {
        // Only the spin accumulates from tick to tick. The tick matrix is built afresh from it, so
        // scale and centring are not applied again and again.
        spin.Multiply(step);
        CourtTickMatrix(spin, model, scale, w, h).Transform(model.points, screen);
        for (const auto& p : screen) {
            // Radius of the model at most |(0.8, 0.8, 1)| = 1.51 units: 54 pixels around the centre.
            ASSERT_LE(std::abs(p[0] - w / 2), 55) << tick;
            ASSERT_LE(std::abs(p[1] - h / 2), 55) << tick;
            ASSERT_GE(p[2], 8 - 8) << tick;   // depth 16 * scale / w per unit: 0 .. 16
            ASSERT_LE(p[2], 8 + 8) << tick;
        }
    }
    // Unturned, the first hydrogen (0.8, 0.8, 1) is up and right of the centre, and near (small depth).
    CourtTickMatrix(Matrix3D(), model, scale, w, h).Transform(model.points, screen);
    // In numbers: 28.86 + 62 = 90.86 is cut to 90, -28.86 + 55 = 26.14 to 26, and 4.65 + 8 = 12.65
    // to 12. Model y is negated because screen rows count downwards.
    EXPECT_EQ(screen[0][0], static_cast<int>(0.8 * scale + w / 2));
    EXPECT_EQ(screen[0][1], static_cast<int>(-0.8 * scale + h / 2));
    EXPECT_EQ(screen[0][2], static_cast<int>(16 * scale / w + 8));
}

// A 3 x 3 sprite: a ring of index 7 around a transparent centre.
constexpr std::uint8_t kRing[9] = {7, 7, 7, 7, 0, 7, 7, 7, 7};

TEST(SpeedCourt, SpriteCopiesStayOnTheCanvas)
{
    const int w = 8, h = 6;
    struct Row {
        const char* what;
        int left, top;
        bool transparent;
        Rect written;
        int inked;   // canvas pixels now of index 7
    };
    // The rectangles exclude their right and bottom edges. Over the right edge two columns of
    // three rows remain, six pixels less the centre, so 5 are inked.
    const Row rows[] = {
        {"inside, opaque", 2, 1, false, {2, 1, 5, 4}, 8},
        {"inside, transparent keeps the centre", 2, 1, true, {2, 1, 5, 4}, 8},
        {"over the right edge", 6, 1, false, {6, 1, 8, 4}, 5},
        {"over the bottom right corner", 7, 5, false, {7, 5, 8, 6}, 1},
        {"over the top left corner", -2, -2, false, {0, 0, 1, 1}, 1},
        {"wholly outside right", 8, 0, false, {}, 0},
        {"wholly outside below", 0, 40, false, {}, 0},
        {"wholly outside left", -3, 0, false, {}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The canvas sits inside a larger buffer so that a stray write shows up in the guard bytes.
        const int stride = w + 4;
        std::vector<std::uint8_t> memory(static_cast<std::size_t>(stride * (h + 4)), 0xEE);
        // The canvas starts two rows and two columns into the buffer, which leaves a border of two
        // bytes on every side. The counting loop from -2 to h + 2 and w + 2 thus visits all 12 *
        // 10 bytes and no others.
        IndexedPixels canvas{memory.data() + 2 * stride + 2, w, h, stride};
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                canvas.bits[y * stride + x] = 1;
        const Rect written = CopySprite(canvas, {kRing, 3, 3, 3}, row.left, row.top, row.transparent);
        // A copy that wrote nothing may return any empty rectangle, so those are all compared as
        // Rect{}.
        EXPECT_EQ(IsEmptyRect(written) ? Rect{} : written, row.written);
        int inked = 0, guard = 0;
        for (int y = -2; y < h + 2; ++y) {
            for (int x = -2; x < w + 2; ++x) {
                const std::uint8_t v = canvas.bits[y * stride + x];
                const bool inside = x >= 0 && y >= 0 && x < w && y < h;
                inked += inside && v == 7;
                guard += !inside && v != 0xEE;
            }
        }
        EXPECT_EQ(inked, row.inked);
        EXPECT_EQ(guard, 0);
        if (row.left == 2) {
            // With left 2 and top 1 the centre of the sprite falls on x = 3, y = 2. An opaque copy
            // writes its 0 there, a transparent one leaves the 1.
            const std::uint8_t centre = canvas.bits[2 * stride + 3];
            EXPECT_EQ(centre, row.transparent ? 1 : 0);
        }
    }

    // Filling is clipped the same way.
    std::vector<std::uint8_t> memory(static_cast<std::size_t>(w * h), 5);
    IndexedPixels canvas{memory.data(), w, h, w};
    FillIndexed(canvas, {-4, 4, 20, 30}, 0);
    // The rectangle is cut to columns 0 .. 7 and rows 4 and 5, which makes 16 zeros.
    EXPECT_EQ(std::count(memory.begin(), memory.end(), 0), 2 * w);
    // An empty operand is ignored: taken as a point at the origin, it would stretch the union to
    // {0, 0, 2, 2}.
    EXPECT_EQ(UniteRects({}, {1, 1, 2, 2}), (Rect{1, 1, 2, 2}));
    EXPECT_EQ(UniteRects({0, 0, 2, 2}, {1, 1, 4, 3}), (Rect{0, 0, 4, 3}));
}

} // namespace
} // namespace zefo
