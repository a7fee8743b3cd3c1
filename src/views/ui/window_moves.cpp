#include "views/ui/window_moves.h"

#include <QWidget>

namespace zefo {

namespace {

void moveTo(QWidget* window, int x, int y)
{
    if (!window || window->pos() == QPoint(x, y))
        return;
    window->move(x, y);
    window->update();
}

} // namespace

void MoveWindowToY(QWidget* window, int y)
{
    if (window)
        moveTo(window, window->x(), y);
}

void MoveWindowToX(QWidget* window, int x)
{
    if (window)
        moveTo(window, x, window->y());
}

void MoveWindowDown(QWidget* window, int dy)
{
    if (window && dy != 0)
        moveTo(window, window->x(), window->y() + dy);
}

void MoveWindowRight(QWidget* window, int dx)
{
    if (window && dx != 0)
        moveTo(window, window->x() + dx, window->y());
}

int* StoreInt(int* out, int value)
{
    if (out)
        *out = value;
    return out;
}

} // namespace zefo
