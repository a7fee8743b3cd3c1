#pragma once
// The progress window of long calculations: a small captioned window in light blue with a percentage bar,
// two fixed lines that reassure the user and an optional message line. The calculation drives it:
//
//     TMyGauge gauge(this, "Brho scanning", 0, 0);   // placed at the screen's centre moved by the offsets
//     gauge.Start();                                  // shown at 0 %
//     for (...) gauge.SetPercent(100 * i / n);        // clamped to 0..100; ignored before Start
//     gauge.SetMessage("Z = 50");                     // any time
//     gauge.Close();
//
// The creator owns and deletes it.
#include "platform/ui/QtUserHooks.h"
#include "platform/ui/Window.h"

#include <memory>
#include <optional>
#include <string>

class QProgressBar;

namespace zefo {

class TMyGauge : public Window {
    Q_OBJECT
public:
    static constexpr int kWidth = 300;
    static constexpr int kHeight = 200;   // below the caption bar
    static constexpr int kBarId = 7040;

    // parent: the caller's window (not owned; may be null); xOffset, yOffset: pixels added to the centred
    // position.
    TMyGauge(QWidget* parent, const std::string& caption, int xOffset, int yOffset);
    ~TMyGauge() override;

    // Shows the window with the bar at 0 % and paints it before returning.
    void Start();
    void SetPercent(int percent);
    // Sets the message line; empty text clears it.
    void SetMessage(const std::string& text);
    void ClearMessage();
    void Close();

    bool running() const { return m_running; }
    const std::optional<std::string>& message() const { return m_message; }
    // The window's top-left corner for a screen of that size and the offsets.
    static QPoint Placement(const QSize& screen, int xOffset, int yOffset);

protected:
    void Paint(Canvas& dc) override;

private:
    QProgressBar* m_bar;   // child
    bool m_running = false;
    std::optional<std::string> m_message;
};

// The progress window of the program's user hooks (QtUserHooks::progressWindow): a gauge started at
// once, closed when the calculation stops its progress.
std::unique_ptr<ProgressWindow> MakeGaugeProgressWindow(const std::string& caption);

} // namespace zefo
