#include "views/ui/TIsoTable.h"

#include "base/number_text.h"
#include "beamline/LineSetup.h"
#include "nucdata/Creglage.h"
#include "nucdata/isotope_database.h"
#include "options/Options.h"
#include "platform/ui/QtCanvas.h"
#include "session/Session.h"
#include "transport/CalculatedFragmentStore.h"
#include "views/ProgramFonts.h"
#include "views/calculation_commands.h"
#include "views/drawing.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace zefo {

namespace {

constexpr Color kChartBackground{128, 128, 128};
constexpr Color kBlack{0, 0, 0};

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

TIsoTable::~TIsoTable() = default;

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

int TIsoTable::PickNucleus(Creglage& fragment)
{
    (void)fragment;
    return 0;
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
    m_session.options.abrasionRange.callerMode = 1;
    m_session.options.abrasionRange.lastZ = n.Z;
    showInformation = true;
    if (FindCalculatedNucleus(Celement(n.Z, n.N, n.Z, 0)) < 0)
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
    CalculatedFragmentStore& store = CalculatedFragments();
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

} // namespace zefo
