#pragma once
// The chart of nuclides: the main window's large view right of the set-up panel, one cell per nucleus with
// Z rising upwards and N to the right, scrolled in whole cells over N 0..200 and Z 1..130. Each cell shows
// the nucleus in its status colours with markers and, once calculated, two result values (views/
// chart_cells.h computes them). Command 26201 shows the current fragment; 211..219 page the view. A double
// click opens the information window of the nucleus; a right click makes it the current fragment, has it
// calculated when the store does not hold it (command 7778 to the main window) and opens its full
// information window.
#include "platform/ui/CommandTarget.h"
#include "views/chart_cells.h"

#include <QAbstractScrollArea>
#include <QPointer>

class QEventLoop;

#include <functional>
#include <vector>

namespace zefo {

class Celement;
class Creglage;
class Session;
struct ProgramFonts;

class TIsoTable : public QAbstractScrollArea, public CommandTarget {
    Q_OBJECT
public:
    static constexpr int kCmRedraw = 26201;
    static constexpr int kCmCalculateCurrent = 7778;

    // mainWindow: the parent; fonts and session are not owned and outlive the chart.
    TIsoTable(QWidget* mainWindow, const ProgramFonts& fonts, Session& session);
    ~TIsoTable() override;

    int CellWidth() const { return m_geometry.cellWidth; }
    int CellHeight() const { return m_geometry.cellHeight; }
    int VisibleColumns() const { return m_geometry.VisibleColumns(viewport()->width()); }
    int VisibleRows() const { return m_geometry.VisibleRows(viewport()->height()); }
    ChartScroll ScrollPosition() const;
    // The nucleus under a point of the viewport.
    ChartGeometry::Nucleus NucleusAt(QPoint point) const;
    // Document pixels of the top-left corner of a nucleus's cell relative to the viewport.
    QPoint CellOnViewport(int Z, int N) const;

    // Set by a right click before the nucleus is calculated; a calculation the user cancels clears it,
    // and the information window then stays closed.
    bool showInformation = false;
    // Lets the user pick a nucleus: a left click on a cell of a nucleus that exists (status not 0) makes it
    // the fragment and the current fragment with every charge state Z and centres the chart on it (1); a
    // right click anywhere cancels (0); the chart going away or another window scrolled ends the pick (-1),
    // and so does the application quitting (-2). Meanwhile clicks on the overview map go through (the user may move the
    // chart with it), other input is swallowed, and the status bar says what to do.
    int PickNucleus(Creglage& fragment);
    bool Picking() const { return m_picking; }

    // Opens the information window of a nucleus (mode 0 full, 1 information only) as a child of the chart.
    using InformationOpener = std::function<void(QWidget* parent, const Celement& nucleus, int mode)>;
    void SetInformationOpener(InformationOpener opener) { m_openInformation = std::move(opener); }

    // The overview map whose frame the chart keeps up to date; null when there is none.
    void SetOverview(QWidget* overview) { m_overview = overview; }
    QWidget* Overview() const { return m_overview.data(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool viewportEvent(QEvent* event) override;   // tooltips: what a cell's two values are, with units
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void layOut();
    void showCurrent();
    void page(int command);
    void scrollTo(ChartScroll scroll);
    void makeCurrent(int Z, int N);

    const ProgramFonts& m_fonts;
    Session& m_session;
    ChartGeometry m_geometry;
    int m_headHeight = 13;   // character height of the bold chart font
    QPointer<QWidget> m_overview;
    InformationOpener m_openInformation;
    // The nuclei of the isomer table (read only while the program runs), read at the first repaint.
    std::vector<int> m_isomerNuclei;
    bool m_isomersRead = false;
    bool m_picking = false;
    QEventLoop* m_pickLoop = nullptr;   // the pick's loop and input filter while it runs
    QObject* m_pickFilter = nullptr;
};

} // namespace zefo
