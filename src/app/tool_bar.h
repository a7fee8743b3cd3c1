#pragma once
// The frame's tool bar: 35 buttons, in order, each with the space before it, its picture, its command and
// its hint (shown as tool tip and in the status bar). The pictures are drawn by the program.
#include <span>

class QIcon;

namespace zefo {

struct ToolBarButton {
    int separator;      // pixels of space before the button; 0 for none
    int bitmap;         // the picture's id
    int command;
    const char* hint;   // null for none
};

std::span<const ToolBarButton> ToolBarButtons();

// The picture of a tool-bar button (a grey frame for an id without one).
QIcon ToolBarIcon(int bitmap);
// The frame's own picture (large and small).
QIcon FrameIcon();

} // namespace zefo
