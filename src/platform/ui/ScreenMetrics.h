#pragma once
// The sizes windows are placed by: the screen and the height of a window's caption bar. Windows ask
// ScreenMetrics::current(); tests replace it for a scope, so that placements can be checked for any screen:
//
//     ScopedScreenMetrics screen({1024, 768, 23});
//     TMyGauge gauge(nullptr, "Scan", 0, 0);         // placed for a 1024 x 768 screen
class QString;

namespace zefo {

struct ScreenMetrics {
    int screenWidth = 0, screenHeight = 0;   // pixels of the primary screen
    int captionHeight = 0;                   // pixels of a window's caption bar

    // The replacement in force, else the primary screen and the style's title-bar height.
    static ScreenMetrics current();
    bool operator==(const ScreenMetrics&) const = default;
};

// The room (pixels) a window's inside may take on the screen: the screen's width less the window frame,
// its height less the caption bar, the frame and a task bar. Empty while the screen is unknown.
struct WindowRoom {
    int width = 0, height = 0;
};
WindowRoom WindowRoomOf(const ScreenMetrics& screen);

// The width (pixels) a window needs so that its caption bar shows the caption whole, not cut to "...":
// the caption in the title-bar font and room for the bar's icon and buttons. Dialogs and message boxes
// that size themselves to their contents are made at least this wide.
int CaptionFitWidth(const QString& caption);

// Replaces the screen metrics for the lifetime of a scope.
class ScopedScreenMetrics {
public:
    explicit ScopedScreenMetrics(const ScreenMetrics& metrics);
    ~ScopedScreenMetrics();
    ScopedScreenMetrics(const ScopedScreenMetrics&) = delete;
    ScopedScreenMetrics& operator=(const ScopedScreenMetrics&) = delete;
private:
    ScreenMetrics m_metrics;
    const ScreenMetrics* m_previous;
};

} // namespace zefo
