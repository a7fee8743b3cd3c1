// The animation's tick runs every 75 ms for as long as the program is open: placing and drawing the balls
// must not touch the heap.
#include "support/counting_allocator.h"
#include "views/Matrix3D.h"
#include "views/s_court_ball.h"
#include "views/speed_court.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace zefo {
namespace {

TEST(SpeedCourtAllocation, AWholeCycleOfTicksAllocatesNothing)
{
    const CourtModel model = SpeedCourtModel();
    const int w = 124, h = 111;
    std::vector<std::uint8_t> canvasBytes(static_cast<std::size_t>(w * h), 0);
    std::vector<std::uint8_t> spriteBytes(23 * 23, 9);
    IndexedPixels canvas{canvasBytes.data(), w, h, w};
    std::array<s_court_ball, kCourtBalls> balls{};
    for (s_court_ball& ball : balls)
        ball.fitCanvas(w, h);
    const double scale = CourtBallScale(model, w, h);
    const Matrix3D step = CourtStepRotation();
    Matrix3D spin;
    CourtScreenPoints screen{};
    int mode = 0;
    long drawn = 0;

    // The two vectors above allocate, so the count is taken only once they exist; whatever the
    // loop adds comes from the ticks.
    const long before = test::AllocationCount();
    for (int tick = 0; tick < kCourtTicks; ++tick) {
        // A tick without a phase keeps the mode of the last one that had it.
        if (const auto phase = CourtPhaseAtTick(tick))
            mode = phase->mode;
        // The spin carries over, so each tick turns one step further than the one before.
        spin.Multiply(step);
        CourtTickMatrix(spin, model, scale, w, h).Transform(model.points, screen);
        if (mode == 3)
            FillIndexed(canvas, {0, 0, w, h}, 0);
        Rect changed;
        for (const int i : CourtDrawOrder(screen)) {
            s_court_ball& ball = balls[i];
            // Blanking must come before Place, because the copy below already reads left and top
            // for the new position.
            if (mode == 2)
                FillIndexed(canvas, {ball.left, ball.top, ball.left + ball.frameSize(), ball.top + ball.frameSize()}, 0);
            ball.Place(screen[i][0], screen[i][1], screen[i][2]);
            const int size = ball.frameSize();
            // The row stride stays 23, the width of the sprite buffer, even when the frame is
            // smaller.
            changed = UniteRects(changed, CopySprite(canvas, {spriteBytes.data(), size, size, 23}, ball.left,
                                                     ball.top, mode != 0));
        }
        drawn += changed.right - changed.left;
    }
    EXPECT_EQ(test::AllocationCount(), before);
    // A cycle that copied nothing would also allocate nothing, so the summed widths must show that
    // sprites reached the canvas.
    EXPECT_GT(drawn, 0);
}

} // namespace
} // namespace zefo
