#include "views/ui/TNavigation.h"

#include "beamline/LineSetup.h"
#include "nucdata/Cproj.h"
#include "nucdata/Creglage.h"
#include "nucdata/NuclearData.h"
#include "nucdata/nuclear_data_in_force.h"
#include "nucdata/nuclide_status_grids.h"
#include "options/Options.h"
#include "platform/Canvas.h"
#include "platform/ui/Artwork.h"
#include "platform/ui/CommandTarget.h"
#include "session/Session.h"
#include "views/calculation_commands.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cstdint>
#include <span>

namespace zefo {

namespace {

// The background when the picture is not built in: a light field with paging marks and the two labels.
void drawOwnBackground(QImage& image, const OverviewLayout& o)
{
    QPainter p(&image);
    p.fillRect(image.rect(), QColor(236, 242, 250));
    p.setPen(QColor(90, 110, 160));
    p.setBrush(QColor(170, 190, 225));
    for (int k = 2; k <= 9; ++k) {
        const Rect& r = o.areas[static_cast<std::size_t>(k - 1)];
        if (r.right - r.left < 4 || r.bottom - r.top < 4) continue;
        const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2, d = std::min(r.right - r.left, r.bottom - r.top) / 4;
        p.drawEllipse(QPoint(cx, cy), d, d);
    }
    QFont font = p.font();
    font.setPixelSize(std::max(6, (o.areas[9].bottom - o.areas[9].top)));
    p.setFont(font);
    p.setPen(QColor(0, 0, 128));
    const auto label = [&](const Rect& r, const char* text) {
        p.drawText(QRect(r.left, r.top, r.right - r.left + 1, r.bottom - r.top + 1), Qt::AlignLeft | Qt::AlignVCenter,
                   QString::fromLatin1(text));
    };
    label(o.areas[9], "Projectile");
    label(o.areas[10], "Fragment");
}

} // namespace

TNavigation::TNavigation(QWidget* mainWindow, Session& session)
    : Window(mainWindow), m_session(session), m_drawn(0, 0, 0, 0)
{
    setObjectName(QStringLiteral("TNavigation"));
    setMouseTracking(true);
    setGeometry(400, 300, 232, 139);
}

TNavigation::~TNavigation() { stopWindowTimer(kTimer); }

void TNavigation::SetupWindow()
{
    m_drawn = SelectedFragment(m_session.lineSetup);
    startWindowTimer(kTimer, kTimerPeriod_ms);
    rebuild();
}

void TNavigation::resizeEvent(QResizeEvent* event)
{
    Window::resizeEvent(event);
    rebuild();
}

void TNavigation::rebuild()
{
    const int W = width(), H = height();
    if (W <= 0 || H <= 0) return;
    m_layout = OverviewLayout::Of(W, H);
    m_picture = QImage(W, H, QImage::Format_RGB32);
    if (Artwork::hasBitmap(kBackground)) {
        QPainter p(&m_picture);
        p.drawPixmap(m_picture.rect(), Artwork::bitmap(kBackground));
    } else {
        drawOwnBackground(m_picture, m_layout);
    }
    const DecayColourTable& colours = m_session.options.scheme.decayBackground;
    const NuclideStatusGrids* grids = m_session.nuclear.isotopeGrids.get();
    for (int j = 0; j < m_layout.u; ++j) {
        const int Z = static_cast<int>(j / m_layout.scaleY);
        if (m_layout.y0 - j < 0 || m_layout.y0 - j >= H) continue;
        QRgb* row = reinterpret_cast<QRgb*>(m_picture.scanLine(m_layout.y0 - j));
        for (int i = 0; i < m_layout.t; ++i) {
            const int N = static_cast<int>(i / m_layout.scaleX);
            const int status = grids ? IsotopeStatusIn(*grids, Z, N) : IsotopeStatusAt(Z, N);
            const int x = m_layout.x0 + i;
            if (status > 0 && x >= 0 && x < W) {
                const Color c = Color::fromColorRef(colours[static_cast<std::size_t>(std::min(status, kDecayModeClasses - 1))]);
                row[x] = qRgb(c.r, c.g, c.b);
            }
        }
    }
    update();
}

void TNavigation::Paint(Canvas& dc)
{
    if (!m_picture.isNull()) {
        const QImage argb = m_picture.convertToFormat(QImage::Format_ARGB32);
        const auto* bits = reinterpret_cast<const std::uint32_t*>(argb.constBits());
        dc.drawPixels({0, 0}, argb.width(), argb.height(),
                      std::span<const std::uint32_t>(bits, static_cast<std::size_t>(argb.width()) * argb.height()));
    }
    const Creglage& current = SelectedFragment(m_session.lineSetup);
    if (m_layout.t > 0 && m_layout.u > 0) {
        dc.setPen({{0, 0, 0}, 1});
        dc.setBrush({{255, 255, 255}});
        dc.drawRectangle(m_layout.BoxOf(current.GetZ(), current.GetN()));
    }
    m_drawn = current;
}

void TNavigation::EvTimer(int id)
{
    if (id == kTimer && !SelectedFragment(m_session.lineSetup).SameNucleus(m_drawn)) update();
}

void TNavigation::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton) return;
    const QPoint p = event->position().toPoint();
    LineSetup& setup = m_session.lineSetup;
    Creglage& current = SelectedFragment(setup);
    const int area = m_layout.AreaAt(p.x(), p.y());
    if (area == 10 && setup.projectile) {
        current.AssignFullyStripped(*setup.projectile);
    } else if (area == 11 && setup.settingFragment) {
        current.Assign(*setup.settingFragment);
    } else if (area == 1) {
        const OverviewLayout::Nucleus n = m_layout.NucleusAt(p.x(), p.y());
        current.AssignFullyStripped(Celement(n.Z, n.N, n.Z, 0));
    }
    update();
    if (QWidget* main = parentWidget()) main->activateWindow();
    SendToMainWindow(m_layout.CommandOfArea(area));
}

void TNavigation::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    const int area = m_layout.AreaAt(p.x(), p.y());
    setCursor(Artwork::cursor(area >= 2 ? kAreaCursor : kMapCursor));
}

} // namespace zefo
