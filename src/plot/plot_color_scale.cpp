// The colour scale of two-dimensional plots: 17 levels, linear or logarithmic, in colour or grey.
#include "plot/TMyPlot.h"

#include <cmath>

namespace zefo {

namespace {

// Entry 0 is the lowest level.
constexpr std::array<Color, kLevelCount> kColorPalette{{
    {79, 63, 143},   {0, 0, 255},     {176, 216, 224}, {0, 207, 208},  {127, 255, 208}, {143, 191, 143},
    {32, 136, 32},   {159, 207, 48},  {175, 255, 47},  {255, 255, 0},  {255, 215, 0},   {255, 167, 0},
    {255, 143, 0},   {255, 96, 64},   {255, 0, 111},   {255, 0, 191},  {255, 31, 255},
}};
constexpr std::array<int, kLevelCount> kGreyPalette{240, 235, 220, 205, 190, 181, 172, 163, 154,
                                                    145, 136, 128, 119, 100, 80,  48,  0};

enum Table { kColorValues = 0, kColorLevels = 1, kGreyValues = 2, kGreyLevels = 3 };

} // namespace

void TMyPlot::BuildColorScale()
{
    if (!levelColors)
        return;
    auto& tables = *levelColors;
    for (int i = 0; i < kLevelCount; ++i) {
        double level = 0.0, value = 0.0;
        if (zLog) {
            // Levels are spaced by the step plus 1e-6 decades.
            level = i * (zLogStep + 1e-6) + std::log10(zMinimumLog);
            value = std::pow(10.0, level);
        } else {
            level = value = i * zLinStep + zMinimumLin;
        }
        const auto grey = static_cast<std::uint8_t>(kGreyPalette[i]);
        tables[kColorValues][i] = {value, kColorPalette[i]};
        tables[kColorLevels][i] = {level, kColorPalette[i]};
        tables[kGreyValues][i] = {value, Color{grey, grey, grey}};
        tables[kGreyLevels][i] = {level, Color{grey, grey, grey}};
    }
}

} // namespace zefo
