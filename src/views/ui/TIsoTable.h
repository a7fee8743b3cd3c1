#pragma once
// The chart of nuclides: the main window's large view right of the set-up panel, with Z rising upwards
// and N to the right in cells of a fixed size. Command 26201 redraws it. Until its nuclei are drawn it
// shows the empty grid of cells with the axis titles.
#include "platform/ui/Window.h"

#include <QPointer>

namespace zefo {

class Creglage;
struct ProgramFonts;

class TIsoTable : public Window {
    Q_OBJECT
public:
    static constexpr int kCmRedraw = 26201;

    // mainWindow: the parent; fonts are not owned and outlive the chart.
    TIsoTable(QWidget* mainWindow, const ProgramFonts& fonts);
    ~TIsoTable() override;

    int CellWidth() const { return 24; }
    int CellHeight() const { return 24; }
    // A double click waits to be taken by the main window (none yet).
    bool pendingDoubleClick = false;
    // Lets the user pick a nucleus with the left button into fragment (1), or cancel with the right button
    // (0). The chart does not draw its nuclei yet, so nothing can be picked: 0.
    int PickNucleus(Creglage& fragment);

    // The overview map whose frame the chart keeps up to date; null when there is none.
    void SetOverview(QWidget* overview) { m_overview = overview; }
    QWidget* Overview() const { return m_overview.data(); }

protected:
    void Paint(Canvas& dc) override;

private:
    void redraw();

    const ProgramFonts& m_fonts;
    QPointer<QWidget> m_overview;
};

} // namespace zefo
