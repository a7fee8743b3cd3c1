#include "views/ui/TNavigation.h"

#include "platform/Canvas.h"

namespace zefo {

TNavigation::TNavigation(QWidget* mainWindow) : Window(mainWindow)
{
    setObjectName(QStringLiteral("TNavigation"));
}

TNavigation::~TNavigation() = default;

void TNavigation::Paint(Canvas& dc)
{
    const int w = width(), h = height();
    dc.fillRect({0, 0, w, h}, {240, 248, 255});
    dc.setPen({{0, 0, 128}, 1});
    dc.setBrush({{0, 0, 0}, BrushStyle::Null});
    dc.drawRectangle({0, 0, w, h});
    // The band of known nuclei runs from the bottom left to the top right.
    dc.setPen({{0, 128, 0}, 2});
    dc.drawLine({2, h - 2}, {w - 2, 2});
}

} // namespace zefo
