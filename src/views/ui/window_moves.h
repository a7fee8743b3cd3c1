#pragma once
// Moving a window within its parent by one coordinate, as the set-up panel, the text windows and the
// block dialogs do to keep themselves where they belong. Each move keeps the size and the other coordinate
// and repaints the window; a move that would change nothing does nothing.
class QWidget;

namespace zefo {

// To y (x), in the parent's coordinates (screen coordinates for a top-level window).
void MoveWindowToY(QWidget* window, int y);
void MoveWindowToX(QWidget* window, int x);
// By dy (dx) pixels.
void MoveWindowDown(QWidget* window, int dy);
void MoveWindowRight(QWidget* window, int dx);

// Stores value through out and returns out.
int* StoreInt(int* out, int value);

} // namespace zefo
