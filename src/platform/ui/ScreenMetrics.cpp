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
    // Desktops draw the caption bold and often a size larger than the window's text, beside an icon and
    // three buttons of about 32 px each: a 200 px "Comments" box showed "Comm...".
    QFont font = QApplication::font("QWorkspaceTitleBar");
    font.setBold(true);
    const QFontMetrics title(font);
    constexpr int kTitleButton_px = 32;
    return title.horizontalAdvance(caption) * 5 / 4 + 4 * std::max(kTitleButton_px, 2 * title.height())
           + 2 * title.height();
}

ScopedScreenMetrics::ScopedScreenMetrics(const ScreenMetrics& metrics)
    : m_metrics(metrics), m_previous(g_replacement)
{
    g_replacement = &m_metrics;
}

ScopedScreenMetrics::~ScopedScreenMetrics() { g_replacement = m_previous; }

} // namespace zefo
