#include "views/ui/TSpeedBallWindow.h"

#include "platform/Canvas.h"

#include <algorithm>

namespace zefo {

TSpeedBallWindow::TSpeedBallWindow(QWidget* mainWindow) : Window(mainWindow)
{
    setObjectName(QStringLiteral("TSpeedBallWindow"));
}

TSpeedBallWindow::~TSpeedBallWindow() = default;

void TSpeedBallWindow::Paint(Canvas& dc)
{
    const int w = width(), h = height();
    dc.fillRect({0, 0, w, h}, {0, 0, 64});
    const int d = std::max(2, std::min(w, h) * 2 / 3);
    dc.setPen({{255, 255, 255}, 1});
    dc.setBrush({{255, 160, 0}});
    dc.drawEllipse({(w - d) / 2, (h - d) / 2, (w + d) / 2, (h + d) / 2});
}

} // namespace zefo
