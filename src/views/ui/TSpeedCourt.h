#pragma once
// The drawing side of the decorative animation: an 8-bit canvas (the colour table of the first sprite),
// the six balls and the model-to-canvas transform of the current tick. Render draws one tick into the
// canvas and tells which part changed; Paint copies the whole canvas to a window.
//
//     TSpeedCourt court(sprites);                 // 20 sprites: set 0 frames 0..9, then set 1 frames 0..9
//     court.Resize({124, 111}, {15, 13});
//     court.matrix() = CourtTickMatrix(spin, court.model(), scale, 124, 111);
//     court.markPointsStale();
//     window.update(court.Render().translated(court.origin()));
#include "views/Matrix3D.h"
#include "views/s_court_ball.h"
#include "views/speed_court.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <array>
#include <vector>

class QPainter;

namespace zefo {

class TSpeedCourt {
public:
    static constexpr int kFrames = static_cast<int>(kCourtFrameSizes.size());

    // sprites: 2 x kFrames 8-bit pictures sharing one colour table, set 0 first; each frame i of the size
    // kCourtFrameSizes[i].
    explicit TSpeedCourt(std::vector<QImage> sprites);

    // A new black canvas of the size at origin (its place in the window); nothing when a side is 0.
    void Resize(QSize size, QPoint origin);
    // Places and draws the balls for the current matrix in the current mode. Returns the part of the canvas
    // that changed (canvas coordinates); empty before the first Resize.
    QRect Render();
    // Copies the whole canvas to the painter at the origin.
    void Paint(QPainter& painter) const;

    Matrix3D& matrix() { return m_matrix; }
    void markPointsStale() { m_pointsStale = true; }
    int mode() const { return m_mode; }
    void setMode(int mode) { m_mode = mode; }

    const CourtModel& model() const { return m_model; }
    const QImage& canvas() const { return m_canvas; }
    QPoint origin() const { return m_origin; }
    const std::array<s_court_ball, kCourtBalls>& balls() const { return m_balls; }
    const CourtScreenPoints& screenPoints() const { return m_screen; }

private:
    const QImage& spriteOf(const s_court_ball& ball) const;
    Rect ballRect(const s_court_ball& ball) const;

    CourtModel m_model;
    Matrix3D m_matrix;
    bool m_pointsStale = true;
    CourtScreenPoints m_screen{};
    std::array<int, kCourtBalls> m_drawOrder{};
    std::vector<QImage> m_sprites;
    std::array<s_court_ball, kCourtBalls> m_balls{};
    int m_mode = 0;
    QImage m_canvas;       // Format_Indexed8; null until the first Resize
    QPoint m_origin;
};

} // namespace zefo
