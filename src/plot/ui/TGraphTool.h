#pragma once
// The tool box of a plot window: one column of picture buttons at the window's top left, chosen by the
// window's graph kind (plot/graph_tool_buttons.h). A button makes its window the active one and sends it
// the button's command, so each does what the window's command of that id does. The window greys,
// enables or removes a few buttons later (ButtonOf, RemoveIdentButton).
#include <QWidget>

#include <map>
#include <vector>

class QToolButton;

namespace zefo {

class TGraphTool : public QWidget {
    Q_OBJECT
public:
    static constexpr int kButtonSize = 24;

    // owner: the plot window, which the tool box is a child of; kind: its graph kind; fragmentSelected:
    // the main window has a selected calculated fragment.
    TGraphTool(QWidget* owner, int kind, bool fragmentSelected);

    // Activates the owner and sends it command id.
    void ForwardCommand(int id);
    // Removes the identification button that a window of kind 28 has twice (the last one in the column).
    void RemoveIdentButton();
    // The button of a command (for kind 28's identification the second one), or null.
    QToolButton* ButtonOf(int command) const;
    void EnableButton(int command, bool enable);
    // The commands of the buttons, top to bottom.
    std::vector<int> ButtonCommands() const;

private:
    QWidget* m_owner;
    int m_kind;
    std::vector<std::pair<int, QToolButton*>> m_buttons;   // in the column's order
    QToolButton* m_identButton = nullptr;                  // the removable identification button
};

} // namespace zefo
