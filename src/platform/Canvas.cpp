#include "platform/Canvas.h"

#include <cmath>

namespace zefo {

Mapping Mapping::yUp(int width, int height, int deviceWidth, int deviceHeight)
{
    Mapping m;
    m.windowExt = {width > 0 ? width : 1, height > 0 ? height : 1};
    m.viewportOrg = {0, deviceHeight};
    m.viewportExt = {deviceWidth, -deviceHeight};
    return m;
}

Point Mapping::toDevice(Point p) const
{
    return {int(std::lround(toDeviceX(p.x))), int(std::lround(toDeviceY(p.y)))};
}

Point Mapping::toLogical(Point device) const
{
    const double sx = scaleX(), sy = scaleY();
    const double x = sx != 0.0 ? (device.x - viewportOrg.x) / sx + windowOrg.x : windowOrg.x;
    const double y = sy != 0.0 ? (device.y - viewportOrg.y) / sy + windowOrg.y : windowOrg.y;
    return {int(std::lround(x)), int(std::lround(y))};
}

void Canvas::drawPixels(Point origin, int width, int height, std::span<const std::uint32_t> argb)
{
    if (width <= 0 || height <= 0 || argb.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        return;
    for (int j = 0; j < height; ++j) {
        for (int i = 0; i < width; ++i) {
            const std::uint32_t w = argb[static_cast<std::size_t>(j) * static_cast<std::size_t>(width) + static_cast<std::size_t>(i)];
            if ((w >> 24) == 0)
                continue;
            const Color c{std::uint8_t(w >> 16), std::uint8_t(w >> 8), std::uint8_t(w)};
            setPixel(mapping().toLogical({origin.x + i, origin.y + j}), c);
        }
    }
}

void Canvas::drawStretchedPixels(const Rect& rect, int width, int height, std::span<const std::uint32_t> argb)
{
    const int w = rect.right - rect.left, h = rect.bottom - rect.top;
    if (width <= 0 || height <= 0 || w <= 0 || h <= 0
        || argb.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        return;
    for (int y = 0; y < h; ++y) {
        const std::size_t row = static_cast<std::size_t>(std::int64_t(y) * height / h) * static_cast<std::size_t>(width);
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = argb[row + static_cast<std::size_t>(std::int64_t(x) * width / w)];
            if ((p >> 24) != 0)
                setPixel({rect.left + x, rect.top + y}, Color{std::uint8_t(p >> 16), std::uint8_t(p >> 8), std::uint8_t(p)});
        }
    }
}

void Canvas::restore()
{
    if (m_saved.empty())
        return;
    m_state = m_saved.back();
    m_saved.pop_back();
}

void Canvas::lineTo(Point p)
{
    drawLine(m_state.current, p);
    m_state.current = p;
}

} // namespace zefo
