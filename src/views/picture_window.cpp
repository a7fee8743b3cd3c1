#include "views/picture_window.h"

#include <algorithm>
#include <array>

namespace zefo {

namespace {

struct Picture {
    int number;
    const char* file;
};

constexpr std::array<Picture, 11> kPictures{{
    {0, "bin/zefo.bmp"},
    {1, "bin/m5678.bmp"},
    {2, "bin/r2200.bmp"},
    {3, "bin/RIPS.bmp"},
    {5, "bin/GraphTwinsol.bmp"},
    {6, "bin/levels4.bmp"},
    {7, "bin/ed.bmp"},
    {8, "bin/FitConstraints.bmp"},
    {14, "bin/ribf.bmp"},
    {15, "bin/frs.bmp"},
    {16, "bin/mars.bmp"},
}};

constexpr int kFallbackPicture = 2;

} // namespace

std::string PictureFileFor(int number)
{
    const auto it = std::find_if(kPictures.begin(), kPictures.end(),
                                 [number](const Picture& p) { return p.number == number; });
    return it != kPictures.end() ? it->file : kPictures[kFallbackPicture].file;
}

PictureWindowPlacement InitialZoom(int W, int H, int screenWidth, int screenHeight)
{
    PictureWindowPlacement placement;
    if (W > 0 && H > 0) {
        const double fitY = double(screenHeight - 130) / H;
        const double fitX = double(screenWidth - 90) / W;
        placement.zoom = std::min(1.0, std::min(fitX, fitY));
        // A screen smaller than the margins still shows the picture, at the smallest zoom.
        if (!(placement.zoom > 0.0))
            placement.zoom = kMinPictureZoom;
    }
    placement.width = ZoomedSize(W, placement.zoom) + 45;
    placement.height = ZoomedSize(H, placement.zoom) + 65;
    placement.left = (screenWidth - placement.width) / 2;
    placement.top = (screenHeight - placement.height) / 2;
    return placement;
}

double ZoomedIn(double zoom) { return zoom * 2.0 <= kMaxPictureZoom ? zoom * 2.0 : zoom; }
double ZoomedOut(double zoom) { return zoom * 0.5 >= kMinPictureZoom ? zoom * 0.5 : zoom; }

int ZoomedSize(int pixels, double zoom) { return static_cast<int>(pixels * zoom); }

} // namespace zefo
