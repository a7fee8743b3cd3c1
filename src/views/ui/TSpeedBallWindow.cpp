#include "views/ui/TSpeedBallWindow.h"

#include "platform/ui/Artwork.h"
#include "views/speed_court.h"
#include "views/ui/TSpeedCourt.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

#include <vector>

namespace zefo {

TSpeedBallWindow::TSpeedBallWindow(QWidget* mainWindow) : Window(mainWindow)
{
    setObjectName(QStringLiteral("TSpeedBallWindow"));
    setGeometry(400, 300, 100, 100);   // the main window lays it out
}

TSpeedBallWindow::~TSpeedBallWindow() { stopWindowTimer(kTimer); }

void TSpeedBallWindow::SetupWindow()
{
    setCursor(Artwork::cursor(kCursor));
    m_spin.Identity();
    m_step = CourtStepRotation();
    std::vector<QImage> sprites;
    for (const int first : {kFirstSpriteSet0, kFirstSpriteSet1})
        for (int frame = 0; frame < TSpeedCourt::kFrames; ++frame)
            sprites.push_back(Artwork::image(first + frame));
    m_court = std::make_unique<TSpeedCourt>(std::move(sprites));
    startWindowTimer(kTimer, kTimerPeriod_ms);
    EvSize(width(), height());
}

void TSpeedBallWindow::EvSize(int w, int h)
{
    if (!m_court || w <= 0 || h <= 0)
        return;
    m_background = Artwork::bitmap(kBackground, QSize(155, 139))
                       .scaled(QSize(w, h), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    m_canvasSize = QSize(w * 8 / 10, h * 8 / 10);
    m_ballScale = CourtBallScale(m_court->model(), m_canvasSize.width(), m_canvasSize.height());
    // The canvas is centred: a tenth of the client on each side, which is an eighth of the canvas.
    m_court->Resize(m_canvasSize, QPoint(m_canvasSize.width() / 8, m_canvasSize.height() / 8));
    update();
}

void TSpeedBallWindow::resizeEvent(QResizeEvent* event)
{
    Window::resizeEvent(event);
    EvSize(event->size().width(), event->size().height());
}

void TSpeedBallWindow::EvTimer(int id)
{
    if (id != kTimer || !m_court)
        return;
    if (m_tick >= kCourtTicks)
        m_tick = 0;
    if (const auto phase = CourtPhaseAtTick(m_tick)) {
        m_court->setMode(phase->mode);
        if (phase->erase)
            update();
    }
    ++m_tick;
    m_spin.Multiply(m_step);
    m_court->matrix() = CourtTickMatrix(m_spin, m_court->model(), m_ballScale, m_canvasSize.width(),
                                        m_canvasSize.height());
    m_court->markPointsStale();
    const QRect changed = m_court->Render();
    if (!changed.isEmpty())
        update(changed.translated(m_court->origin()));
}

void TSpeedBallWindow::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setClipRegion(event->region());
    if (!m_background.isNull())
        painter.drawPixmap(0, 0, m_background);
    else
        painter.fillRect(rect(), Qt::black);
    if (m_court)
        m_court->Paint(painter);
}

void TSpeedBallWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton) {
        SendCommand(parentWidget(), kAboutCommand);
        event->accept();
        return;
    }
    Window::mousePressEvent(event);
}

} // namespace zefo
