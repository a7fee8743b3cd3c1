#pragma once
// The decorative animation in the band over the chart ([Display] "3d-animation"). Until it moves it shows
// its ball at rest.
#include "platform/ui/Window.h"

namespace zefo {

class TSpeedBallWindow : public Window {
    Q_OBJECT
public:
    explicit TSpeedBallWindow(QWidget* mainWindow);
    ~TSpeedBallWindow() override;

protected:
    void Paint(Canvas& dc) override;
};

} // namespace zefo
