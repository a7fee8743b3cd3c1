#include "views/SchemeSink.h"

#include "views/SchemeTurtle.h"
#include "views/s_scheme_view.h"

#include <algorithm>

namespace zefo {

double SchemeSink::Scale() const { return m_view.scale; }
double SchemeSink::LineWidth() const { return m_view.lineWidth; }

void SchemeSink::BeginBlock(Rect* rect, Color colour, Color quadrupoleFill)
{
    m_rect = rect;
    m_colour = colour;
    m_quadrupoleFill = quadrupoleFill;
}

void SchemeSink::StartShape(const SchemeTurtle& turtle)
{
    if (Drawing())
        StartBlockRect(turtle);
    else
        Mark(turtle);
}

void SchemeSink::Mark(const SchemeTurtle& turtle) { markAt(turtle.pointX, turtle.pointY); }

void SchemeSink::Mark(Point pixel) { markAt(pixel.x, pixel.y); }

void SchemeSink::markAt(double x, double y)
{
    if (Drawing())
        GrowBlockRect(x, y);
    else
        ExtendSchemeBounds(x, y);
}

void SchemeSink::StartBlockRect(const SchemeTurtle& turtle)
{
    if (!m_rect)
        return;
    const Point p = turtle.Pixel();
    *m_rect = {p.x, p.y, p.x, p.y};
}

void SchemeSink::GrowBlockRect(double x, double y)
{
    if (!m_rect)
        return;
    m_rect->left = std::min(m_rect->left, static_cast<int>(x));
    m_rect->top = std::min(m_rect->top, static_cast<int>(y));
    m_rect->right = std::max(m_rect->right, static_cast<int>(x + 0.5));
    m_rect->bottom = std::max(m_rect->bottom, static_cast<int>(y + 0.5));
}

void SchemeSink::ExtendSchemeBounds(double x, double y)
{
    SchemeBounds& b = m_view.bounds;
    b.minX = std::min(b.minX, x);
    b.maxX = std::max(b.maxX, x);
    b.minY = std::min(b.minY, y);
    b.maxY = std::max(b.maxY, y);
}

void SchemeSink::MoveTo(const SchemeTurtle& turtle)
{
    if (m_dc)
        m_dc->moveTo(turtle.Pixel());
}

void SchemeSink::LineTo(const SchemeTurtle& turtle)
{
    if (m_dc)
        m_dc->lineTo(turtle.Pixel());
}

void SchemeSink::SelectPen(int width, Color colour)
{
    if (m_dc)
        m_dc->setPen({colour, width, PenStyle::Solid});
}

void SchemeSink::SelectBrush(Color colour)
{
    if (m_dc)
        m_dc->setBrush({colour, BrushStyle::Solid});
}

void SchemeSink::Polygon(std::span<const Point> corners)
{
    if (m_dc)
        m_dc->drawPolygon(corners);
}

void SchemeSink::Ellipse(const Rect& bounds)
{
    if (m_dc)
        m_dc->drawEllipse(bounds);
}

} // namespace zefo
