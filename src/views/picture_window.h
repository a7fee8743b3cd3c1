#pragma once
// The picture window's arithmetic: which installation picture a number shows, the zoom and place it opens
// at, and its zoom steps.
#include <string>

namespace zefo {

// The picture of a picture number, relative to the program folder ("bin/frs.bmp"). Numbers without a
// picture of their own (4, 9 to 13, and any not listed) show "bin/r2200.bmp".
std::string PictureFileFor(int number);

// The window a picture opens in, in screen pixels.
struct PictureWindowPlacement {
    double zoom = 1.0;
    int left = 0, top = 0, width = 0, height = 0;
};

// A picture of W x H pixels is reduced to fit the screen less 90 x 130 pixels, never enlarged; the window is
// the zoomed picture plus 45 x 65 pixels for frame, menu and scroll bars, centred on the screen.
PictureWindowPlacement InitialZoom(int W, int H, int screenWidth, int screenHeight);

// Zoom steps by powers of two, bounded so that the zoomed picture always stays within the sizes a window
// can scroll over: a step that would leave 1/64 .. 64 leaves the zoom as it is.
inline constexpr double kMinPictureZoom = 1.0 / 64.0;
inline constexpr double kMaxPictureZoom = 64.0;
double ZoomedIn(double zoom);
double ZoomedOut(double zoom);

// The pixels of a side of the picture at a zoom, truncated.
int ZoomedSize(int pixels, double zoom);

} // namespace zefo
