#include "platform/ui/ScreenMetrics.h"

#include <QApplication>
#include <QFontMetrics>
#include <QScreen>
#include <QStyle>

#include <algorithm>

namespace zefo {

namespace {
const ScreenMetrics* g_replacement = nullptr;   // set by a test's ScopedScreenMetrics; GUI thread only
} // namespace

ScreenMetrics ScreenMetrics::current()
{
    if (g_replacement)
        return *g_replacement;
    ScreenMetrics m;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        m.screenWidth = screen->geometry().width();
        m.screenHeight = screen->geometry().height();
    }
    m.captionHeight = QApplication::style() ? QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight) : 0;
    return m;
}

WindowRoom WindowRoomOf(const ScreenMetrics& screen)
{
    constexpr int kFrame_px = 8;      // both borders of a window frame together
    constexpr int kTaskBar_px = 40;   // a desktop's panel or task bar along one edge
    if (screen.screenWidth <= 0 || screen.screenHeight <= 0)
        return {};
    return {std::max(screen.screenWidth - kFrame_px, 0),
            std::max(screen.screenHeight - screen.captionHeight - kFrame_px - kTaskBar_px, 0)};
}

int CaptionFitWidth(const QString& caption)
{
    const QFontMetrics title(QApplication::font("QWorkspaceTitleBar"));
    return title.horizontalAdvance(caption) + 8 * title.height();
}

ScopedScreenMetrics::ScopedScreenMetrics(const ScreenMetrics& metrics)
    : m_metrics(metrics), m_previous(g_replacement)
{
    g_replacement = &m_metrics;
}

ScopedScreenMetrics::~ScopedScreenMetrics() { g_replacement = m_previous; }

} // namespace zefo
