#pragma once
// The overview map of the chart of nuclides ([Display] "navigation"): every existing nucleus of N 0..179
// and Z 0..111 as one dot in its status colour, with a box around the current fragment. A click on the
// miniature makes that nucleus current and centres the chart on it (221); the areas along the edges page
// the chart (222..229); the projectile and fragment labels make the projectile or the setting fragment
// current (26204). The miniature is drawn once per size change into an image.
#include "nucdata/Celement.h"
#include "platform/ui/Window.h"
#include "views/chart_overview.h"

#include <QImage>

namespace zefo {

class Session;

class TNavigation : public Window {
    Q_OBJECT
public:
    static constexpr int kTimer = 25304;
    static constexpr int kTimerPeriod_ms = 500;
    static constexpr int kBackground = 12103;
    static constexpr int kAreaCursor = 13200, kMapCursor = 13201;

    // session: not owned, outlives the window.
    TNavigation(QWidget* mainWindow, Session& session);
    ~TNavigation() override;

    const OverviewLayout& Layout() const { return m_layout; }

protected:
    void SetupWindow() override;
    void Paint(Canvas& dc) override;
    void EvTimer(int id) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void rebuild();

    Session& m_session;
    OverviewLayout m_layout;
    QImage m_picture;
    Celement m_drawn;   // the nucleus the box was last drawn around
};

} // namespace zefo
