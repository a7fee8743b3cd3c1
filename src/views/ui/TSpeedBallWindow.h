#pragma once
// The decorative animation in the band over the chart ([Display] "3d-animation"): a model of six atoms
// (two carbon, four hydrogen) tumbling slowly over a background picture, drawn as ball sprites whose size
// follows their depth. Every 75 ms (timer 25303) the model turns a little; a cycle of 1600 ticks (two
// minutes) passes through four drawing phases (TSpeedCourt). A click with either mouse button opens the
// about box (command 14220 to the main window).
#include "platform/ui/Window.h"
#include "views/Matrix3D.h"

#include <QPixmap>

#include <memory>

namespace zefo {

class TSpeedCourt;

class TSpeedBallWindow : public Window {
    Q_OBJECT
public:
    static constexpr int kTimer = 25303;
    static constexpr int kTimerPeriod_ms = 75;
    static constexpr int kAboutCommand = 14220;
    static constexpr int kCursor = 13201;
    static constexpr int kBackground = 12102;
    static constexpr int kFirstSpriteSet0 = 19320;   // hydrogen and the other kinds, frames 0..9
    static constexpr int kFirstSpriteSet1 = 19310;   // carbon, frames 0..9

    // mainWindow: the parent, which lays the window out and takes its clicks.
    explicit TSpeedBallWindow(QWidget* mainWindow);
    ~TSpeedBallWindow() override;

    // One step of the animation: the phase of the tick, the model turned once more, the balls drawn and
    // the changed part of the window repainted.
    void EvTimer(int id) override;
    // A new client size: the background stretched to it and the canvas (80 % of it, centred) made again.
    // Nothing for a side of 0, or before the set-up.
    void EvSize(int width, int height);

    int tick() const { return m_tick; }
    double ballScale() const { return m_ballScale; }
    QSize canvasSize() const { return m_canvasSize; }
    const QPixmap& background() const { return m_background; }
    // Null before the set-up.
    const TSpeedCourt* court() const { return m_court.get(); }

protected:
    void SetupWindow() override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    std::unique_ptr<TSpeedCourt> m_court;
    Matrix3D m_spin;               // the rotation so far
    Matrix3D m_step;               // the rotation of one tick
    double m_ballScale = 0.0;      // pixels per model unit
    QSize m_canvasSize;
    int m_tick = 0;                // 0 .. 1599
    QPixmap m_background;          // the picture stretched to the client size
};

} // namespace zefo
