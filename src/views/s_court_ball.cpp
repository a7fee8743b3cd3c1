#include "views/s_court_ball.h"

#include <algorithm>

namespace zefo {

namespace {

int held(int position, int highest)
{
    if (position > highest)
        return highest;
    return position <= 0 ? 1 : position;
}

} // namespace

void s_court_ball::Place(int x, int y, int z)
{
    const int size = frameSize();
    left = held(x - size / 2, maxX);
    top = held(y - size / 2, maxY);
    previousFrame = frame;
    frame = std::clamp(z, 0, static_cast<int>(kCourtFrameSizes.size()) - 1);
}

void s_court_ball::fitCanvas(int canvasWidth, int canvasHeight)
{
    maxX = canvasWidth - kCourtFrameSizes.back();
    maxY = canvasHeight - kCourtFrameSizes.back();
}

} // namespace zefo
