#pragma once
// The progress window of long calculations: a small captioned window in light blue with a percentage bar,
// two fixed lines that reassure the user, an optional message line and a small picture. The calculation
// drives it:
//
//     TMyGauge gauge(this, "Brho scanning", 0, 0);   // placed at the screen's centre moved by the offsets
//     gauge.Start();                                  // shown at 0 %, painted at once
//     for (...) gauge.SetPercent(100 * i / n);        // clamped to 0..100; ignored before Start
//     gauge.SetMessage("Z = 50");                     // any time; null clears the line
//     gauge.Close();
//
// The creator owns and deletes it.
#include "platform/ui/QtUserHooks.h"
#include "platform/ui/Window.h"

#include <QPixmap>

#include <memory>
#include <optional>
#include <string>

class QProgressBar;

namespace zefo {

struct ScreenMetrics;

class TMyGauge : public Window {
    Q_OBJECT
public:
    static constexpr int kWidth = 300;
    static constexpr int kHeight = 200;   // the client; the window system adds the caption bar above it
    static constexpr int kBarId = 7040;
    static constexpr int kPictureId = 8903;

    // parent: the caller's window (not owned; may be null); xOffset, yOffset: pixels added to the centred
    // position on the screen of ScreenMetrics::current().
    TMyGauge(QWidget* parent, const std::string& caption, int xOffset, int yOffset);
    ~TMyGauge() override;

    // Shows the window with the bar at 0 % and paints it before returning.
    void Start();
    void SetPercent(int percent);
    // Keeps a copy of text as the message line (null: no message) and repaints.
    void SetMessage(const char* text);
    // Removes the message line and repaints; without a message nothing happens.
    void ClearMessage();
    void Close();

    bool running() const { return m_running; }
    const std::optional<std::string>& message() const { return m_message; }
    // The window's top-left corner for that screen and the offsets.
    static QPoint Placement(const ScreenMetrics& screen, int xOffset, int yOffset);
    // Where the picture's top-left lies, for a second fixed line of textHeight pixels.
    static QPoint PicturePlace(const QSize& picture, int textHeight);

protected:
    void Paint(Canvas& dc) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QProgressBar* m_bar;   // child
    bool m_running = false;
    std::optional<std::string> m_message;
    QPixmap m_picture;     // null when it could not be made
    int m_calmTextHeight = 0;   // of the second fixed line, as last painted
};

// The progress window of the program's user hooks (QtUserHooks::progressWindow): a gauge placed by the
// caller's offset, started at once, closed when the calculation stops its progress.
std::unique_ptr<ProgressWindow> MakeGaugeProgressWindow(const std::string& caption, ProgressOffset offset);

} // namespace zefo
