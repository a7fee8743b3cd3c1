#pragma once
// "Proection": the projection of a two-dimensional plot, on the x or the y axis, of the cells inside the
// window or inside the contour (choice 0 window on x, 1 window on y, 2 contour on x, 3 contour on y). The
// contour choices are greyed out while the plot has no contour.
#include "dialogs/plotoptions/ui/RadioChoiceDlg.h"

namespace zefo {

class TProjectionDlg : public RadioChoiceDlg {
    Q_OBJECT
public:
    static constexpr int kResource = 11301;
    static constexpr int kWindowX = 5821, kWindowY = 5822, kContourX = 5823, kContourY = 5824;

    // choice: in and out, 0..3 (not owned); contourAvailable: the plot has a contour.
    TProjectionDlg(QWidget* parent, int* choice, bool contourAvailable, int resourceId = kResource);

protected:
    void beforeReady() override;

private:
    bool m_contourAvailable;
};

} // namespace zefo
