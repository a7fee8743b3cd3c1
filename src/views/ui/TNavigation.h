#pragma once
// The overview map of the chart of nuclides ([Display] "navigation"): the whole chart in small, with the
// part the chart shows framed. Until it is drawn from the chart it shows its empty frame.
#include "platform/ui/Window.h"

namespace zefo {

class TNavigation : public Window {
    Q_OBJECT
public:
    explicit TNavigation(QWidget* mainWindow);
    ~TNavigation() override;

protected:
    void Paint(Canvas& dc) override;
};

} // namespace zefo
