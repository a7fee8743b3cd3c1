#include "views/ui/TIsoTable.h"

#include "base/number_text.h"
#include "beamline/LineSetup.h"
#include "nucdata/Creglage.h"
#include "nucdata/isotope_database.h"
#include "nucdata/nuclear_data_in_force.h"
#include "nucdata/nuclide_status_grids.h"
#include "platform/user_hooks.h"
#include "options/Options.h"
#include "platform/drawing.h"
#include "platform/ui/QtCanvas.h"
#include "session/ChartFonts.h"
#include "session/Session.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/transport_in_force.h"
#include "views/ProgramFonts.h"
#include "views/calculation_commands.h"

#include <QApplication>
#include <QEventLoop>
#include <QImage>
#include <QMouseEvent>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <QScrollBar>

#include <algorithm>

namespace zefo {

namespace {

constexpr Color kChartBackground{128, 128, 128};
using palette::kBlack;

} // namespace

TIsoTable::TIsoTable(QWidget* mainWindow, const ProgramFonts& fonts, Session& session)
    : QAbstractScrollArea(mainWindow), CommandTarget(this), m_fonts(fonts), m_session(session)
{
    setObjectName(QStringLiteral("IsoTable"));
    setWindowTitle(QStringLiteral("IsoTable"));
    setFrameShape(QFrame::Box);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setAutoFillBackground(false);

    // The cell size follows the bold chart font.
    QImage probe(1, 1, QImage::Format_RGB32);
    QPainter painter(&probe);
    QtCanvas dc(painter);
    dc.setFont(m_fonts.font(1));
    const TextMetrics metrics = dc.textMetrics();
    m_geometry = ChartGeometry::FromFont(metrics.averageCharWidth, metrics.height);
    m_headHeight = metrics.height;
    painter.end();

    addCommandTable()
        .on(kCmRedraw, this, &TIsoTable::showCurrent)
        .onRange(ChartGeometry::kFirstPagingCommand, ChartGeometry::kLastPagingCommand, this, &TIsoTable::page);
    layOut();
}

TIsoTable::~TIsoTable()
{
    // A pick in progress ends with the chart: its filter stops watching before the chart is gone.
    if (m_pickFilter) qApp->removeEventFilter(m_pickFilter);
    if (m_pickLoop) m_pickLoop->exit(-1);
}

ChartScroll TIsoTable::ScrollPosition() const
{
    return {horizontalScrollBar()->value(), verticalScrollBar()->value()};
}

ChartGeometry::Nucleus TIsoTable::NucleusAt(QPoint point) const
{
    const ChartScroll s = ScrollPosition();
    return m_geometry.NucleusAt(point.x(), point.y(), s.column, s.row);
}

QPoint TIsoTable::CellOnViewport(int Z, int N) const
{
    const ChartScroll s = ScrollPosition();
    const Point origin = m_geometry.CellOrigin(Z, N);
    return {origin.x - s.column * m_geometry.cellWidth, origin.y - s.row * m_geometry.cellHeight};
}

namespace {

constexpr const char* kPickText = "Click left button of mouse to Choose a nucleus, right button to Cancel";

bool isInside(const QObject* object, const QWidget* widget)
{
    for (const QObject* o = object; o && widget; o = o->parent())
        if (o == widget) return true;
    return false;
}

// Watches the whole application's input while a pick runs.
class PickFilter : public QObject {
public:
    PickFilter(TIsoTable& chart, QEventLoop& loop, std::function<bool(QPoint)> take)
        : m_chart(chart), m_loop(loop), m_take(std::move(take)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The window system's input reaches the top-level window first, which hands it on to the widget
        // under the pointer or with the focus; the pick judges it there, where this filter sees it again.
        if (!watched->isWidgetType())
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::RightButton) {
                m_loop.exit(0);
                return true;
            }
            if (isInside(watched, m_chart.Overview())) return false;
            if (watched == m_chart.viewport() && mouse->button() == Qt::LeftButton && m_take(mouse->position().toPoint()))
                m_loop.exit(1);
            return true;
        }
        case QEvent::MouseButtonRelease:
            return !isInside(watched, m_chart.Overview());
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
            return true;
        case QEvent::Wheel:
            // Scrolling another window ends the pick; that window still scrolls.
            if (!isInside(watched, &m_chart) && !isInside(watched, m_chart.Overview())) m_loop.exit(-1);
            return false;
        default:
            return false;
        }
    }

private:
    TIsoTable& m_chart;
    QEventLoop& m_loop;
    std::function<bool(QPoint)> m_take;
};

} // namespace

int TIsoTable::PickNucleus(Creglage& fragment)
{
    if (m_picking) return -1;
    Hooks().statusText(kPickText);
    m_picking = true;
    show();
    showCurrent();

    QEventLoop loop;
    QPointer<TIsoTable> self(this);
    const auto take = [this, &fragment](QPoint point) {
        const ChartGeometry::Nucleus n = NucleusAt(point);
        const int status = m_session.nuclear.isotopeGrids
                               ? IsotopeStatusIn(*m_session.nuclear.isotopeGrids, n.Z, n.N)
                               : IsotopeStatusAt(n.Z, n.N);
        if (status == 0) return false;
        fragment.AssignFullyStripped(Celement(n.Z, n.N, n.Z, 0));
        makeCurrent(n.Z, n.N);
        showCurrent();
        return true;
    };
    PickFilter filter(*this, loop, take);
    qApp->installEventFilter(&filter);
    m_pickLoop = &loop;
    m_pickFilter = &filter;
    const QMetaObject::Connection quitting =
        connect(qApp, &QCoreApplication::aboutToQuit, &loop, [&loop] { loop.exit(-2); });
    const int result = loop.exec();
    disconnect(quitting);
    if (self) {
        qApp->removeEventFilter(&filter);
        m_pickLoop = nullptr;
        m_pickFilter = nullptr;
        m_picking = false;
    }
    Hooks().statusText("");
    return result;
}

void TIsoTable::scrollTo(ChartScroll scroll)
{
    const ChartScroll s = ClampChartScroll(scroll);
    horizontalScrollBar()->setValue(s.column);
    verticalScrollBar()->setValue(s.row);
}

void TIsoTable::makeCurrent(int Z, int N)
{
    SelectedFragment(m_session.lineSetup).AssignFullyStripped(Celement(Z, N, Z, 0));
}

void TIsoTable::layOut()
{
    horizontalScrollBar()->setRange(0, ChartGeometry::kColumns);
    verticalScrollBar()->setRange(0, ChartGeometry::kRows);
    horizontalScrollBar()->setPageStep(VisibleColumns());
    verticalScrollBar()->setPageStep(VisibleRows());
    // The view opens on the setting fragment, which becomes the current fragment.
    if (const Creglage* setting = m_session.lineSetup.settingFragment.get()) {
        makeCurrent(setting->GetZ(), setting->GetN());
        scrollTo(ScrollToCentre(setting->GetZ(), setting->GetN(), VisibleColumns(), VisibleRows()));
    }
}

void TIsoTable::showCurrent()
{
    const Creglage& current = SelectedFragment(m_session.lineSetup);
    scrollTo(ScrollToCentre(current.GetZ(), current.GetN(), VisibleColumns(), VisibleRows()));
    viewport()->update();
}

void TIsoTable::page(int command)
{
    const Creglage& current = SelectedFragment(m_session.lineSetup);
    const ChartPage to = PageChart(command, ScrollPosition(), current.GetZ(), current.GetN(), VisibleColumns(),
                                   VisibleRows());
    scrollTo(to.scroll);
    makeCurrent(to.middle.Z, to.middle.N);
    viewport()->update();
}

void TIsoTable::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    layOut();
}

void TIsoTable::scrollContentsBy(int, int) { viewport()->update(); }

void TIsoTable::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::RightButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const ChartGeometry::Nucleus n = NucleusAt(event->position().toPoint());
    makeCurrent(n.Z, n.N);
    m_session.calculation.abrasionRange.callerMode = 1;
    m_session.calculation.abrasionRange.lastZ = n.Z;
    showInformation = true;
    if (FindCalculatedNucleus(CalculatedFragments(m_session.calculation), Celement(n.Z, n.N, n.Z, 0)) < 0)
        SendToMainWindow(kCmCalculateCurrent);
    if (showInformation && n.Z >= 1 && n.Z <= ChartGeometry::kRows && n.N >= 0 && n.N <= ChartGeometry::kColumns &&
        m_openInformation)
        m_openInformation(this, Celement(n.Z, n.N, n.Z, 0), 0);
    viewport()->update();
}

void TIsoTable::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    const ChartGeometry::Nucleus n = NucleusAt(event->position().toPoint());
    if (m_openInformation && n.Z >= 1 && n.N >= 0) m_openInformation(this, Celement(n.Z, n.N, n.Z, 0), 1);
}

void TIsoTable::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    QtCanvas dc(painter);
    const QRect area = event->rect();
    dc.fillRect({area.left(), area.top(), area.right() + 1, area.bottom() + 1}, kChartBackground);

    const int w = m_geometry.cellWidth, h = m_geometry.cellHeight;
    const ChartScroll s = ScrollPosition();
    const int firstRow = std::max(0, s.row + area.top() / h);
    const int lastRow = std::min(ChartGeometry::kRows - 1, s.row + area.bottom() / h + 1);
    const int firstColumn = std::max(0, s.column + area.left() / w);
    const int lastColumn = std::min(ChartGeometry::kColumns, s.column + area.right() / w + 1);

    Session& session = m_session;
    CalculatedFragmentStore& store = CalculatedFragments(session.calculation);
    const ChartStoreIndex index(store);
    if (!m_isomersRead) {
        m_isomerNuclei = IsomerTableNuclei();
        m_isomersRead = true;
    }
    const ChartCellSources sources{session.options, session.nuclear, session.lineSetup, store, index,
                                   &m_isomerNuclei};
    dc.setFont(m_fonts.font(1));
    const int average = dc.textMetrics().averageCharWidth;
    dc.setFont(m_fonts.font(4));
    const int h8 = dc.textMetrics().height;

    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = firstColumn; column <= lastColumn; ++column) {
            const int Z = ChartGeometry::kRows - row, N = column;
            const int x = (column - s.column) * w, y = (row - s.row) * h;
            const ChartCell cell = ChartCellOf(Z, N, w, h, sources);
            const auto drawMarker = [&](const ChartMarker& m) {
                dc.fillRect({x + m.rect.left, y + m.rect.top, x + m.rect.right, y + m.rect.bottom}, m.color);
            };
            if (!cell.shown) {
                for (const ChartMarker& m : cell.markers) drawMarker(m);
                continue;
            }
            DrawFramedRect(dc, {x, y, x + w + 1, y + h + 1}, cell.background, kChartBorder);
            dc.setBackgroundTransparent(true);
            dc.setTextColor(cell.font);
            if (cell.highlight) {
                dc.fillRect({x + 1, y + 1, x + w, y + m_headHeight + 3}, cell.highlightColor);
                dc.setTextColor(kBlack);
            }
            DrawNuclideSymbol(dc, x + w / 2 - 2 * average, y + 3, cell.name);
            for (const ChartMarker& m : cell.markers) drawMarker(m);
            if (!cell.values) continue;
            dc.setFont(m_fonts.font(4));
            int top = static_cast<int>(y + h - 6 - 2 * h8);
            if (cell.count > 1) {
                dc.setTextColor(kChartCountColor);
                dc.setTextAlign(HAlign::Right, VAlign::Top);
                dc.drawText({x + w - 2, top + 4 - h8}, StringPrintf("%d", cell.count));
            }
            dc.setTextColor(cell.valueColor);
            dc.setTextAlign(HAlign::Center, VAlign::Top);
            for (const std::string& text : cell.valueTexts) {
                if (!text.empty()) dc.drawText({x + w / 2, top}, text);
                top += h8 + 1;
            }
            dc.setTextAlign(HAlign::Left, VAlign::Top);
        }
    }
}

bool TIsoTable::viewportEvent(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QAbstractScrollArea::viewportEvent(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const ChartGeometry::Nucleus n = NucleusAt(help->pos());
    const CalculatedFragmentStore& store = CalculatedFragments(m_session.calculation);
    const ChartStoreIndex index(store);
    const ChartCellSources sources{m_session.options, m_session.nuclear, m_session.lineSetup, store, index,
                                   m_isomersRead ? &m_isomerNuclei : nullptr};
    const std::string tip = ChartCellToolTip(n.Z, n.N, sources);
    if (tip.empty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), QString::fromStdString(tip), viewport());
    return true;
}

} // namespace zefo
