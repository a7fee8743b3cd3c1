#pragma once
// One ball of the decorative animation: where its sprite stands on the canvas and which of its ten depth
// frames it shows (0 the largest, 9 the smallest).
#include <array>

namespace zefo {

// Sides in pixels of the ten square depth frames of a ball sprite, largest first.
inline constexpr std::array<int, 10> kCourtFrameSizes = {23, 21, 19, 17, 15, 13, 11, 9, 7, 5};

struct s_court_ball {
    int maxX = 0, maxY = 0;          // highest allowed left and top of the sprite on the canvas
    int left = 0, top = 0;           // the sprite's top-left corner
    int frame = 0;                   // current depth frame 0..9
    int previousFrame = 0;           // the frame before the last Place
    int spriteSet = 0;               // 0 or 1

    int frameSize() const { return kCourtFrameSizes[static_cast<std::size_t>(frame)]; }
    // Centres the current frame on (x, y), held to 1 .. max on each axis, then takes the depth z (held to
    // 0..9) as the new frame.
    void Place(int x, int y, int z);
    // Sets the limits for a canvas of the size: the smallest frame still fits inside.
    void fitCanvas(int canvasWidth, int canvasHeight);
};

} // namespace zefo
