#include "plot/BlockPlotPosition.h"

#include "analysis/MOTER_block.h"

#include <array>
#include <cmath>
#include <utility>

namespace zefo {

namespace {

using palette::kLightGreen;
using palette::kLightGrey;
using palette::kLightMagenta;
using palette::kLightYellow;

constexpr std::array<Color, kMarkerKindCount> kMarkerColors{{
    {255, 255, 255},    // 0 target
    {255, 255, 255},    // 1 stripper
    {0, 0, 0},          // 2 wedge
    {21, 151, 219},     // 3 material
    {255, 0, 0},        // 4 Faraday cup
    {159, 223, 235},    // 5 dipole
    {243, 216, 215},    // 6 Wien filter
    kLightGrey,         // 7 drift
    kLightMagenta,      // 8 rotation
    kLightMagenta,      // 9 shift of the optical axis
    {212, 243, 222},    // 10 electrostatic dipole
    kLightYellow,       // 11 gas-filled separator
    {237, 211, 247},    // 12 compensating dipole
    kLightMagenta,      // 13 RF separator
    kLightYellow,       // 14 RF buncher
    kLightGreen,        // 15 solenoid
    kLightMagenta,      // 16 delay
    {255, 128, 0},      // 17 fitting constraints
    {170, 192, 192},    // 18 drift with a multipole or an electric quadrupole
}};

constexpr std::array<int, 18> kTraceElementKinds{4, 5, 11, 6, 6, 6, 6, 8, 7, 7, 1, 10, 2, 3, 6, 12, 12, 12};

} // namespace

std::optional<Color> BlockMarkerColor(int kind)
{
    if (kind < 0 || kind >= kMarkerKindCount)
        return std::nullopt;
    return kMarkerColors[static_cast<std::size_t>(kind)];
}

bool IsWideMarker(int kind) { return kind == 5 || kind == 6 || kind == 11 || kind == 12; }

int TraceElementMarkerKind(int elementType)
{
    if (elementType < 0 || elementType >= static_cast<int>(kTraceElementKinds.size()))
        return 7;
    return kTraceElementKinds[static_cast<std::size_t>(elementType)];
}

BlockPlotPosition BlockPlotPosition::FromTraceElement(const MOTER_block& element, int apertureMode)
{
    BlockPlotPosition marker;
    marker.xLow = element.d2;
    marker.xHigh = element.d3;
    marker.yLow = -10000.0;
    marker.yHigh = 10000.0;
    const double aperture = apertureMode == 1 ? element.d5 : apertureMode == 2 ? element.d6 : 0.0;
    if (aperture > 0.0) {
        marker.yLow = -std::abs(aperture);
        marker.yHigh = std::abs(aperture);
    }
    marker.kind = TraceElementMarkerKind(element.kind);
    marker.label = element.name;
    return marker;
}

BlockPlotPosition::BlockPlotPosition(int kind, const char* label, double xLow, double xHigh, double yLow,
                                     double yHigh)
    : xLow(xLow), xHigh(xHigh), yLow(yLow), yHigh(yHigh), kind(kind), label(label ? label : "")
{
    if (this->xLow > this->xHigh)
        std::swap(this->xLow, this->xHigh);
    if (this->yLow > this->yHigh)
        std::swap(this->yLow, this->yHigh);
}

} // namespace zefo
