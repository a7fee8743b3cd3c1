#pragma once
// "Ellipse width": how many standard deviations wide the ellipses around two-dimensional distributions
// are drawn, 1 to 4.
#include "dialogs/plotoptions/ui/RadioChoiceDlg.h"

namespace zefo {

class TSigmaDlg : public RadioChoiceDlg {
    Q_OBJECT
public:
    static constexpr int kResource = 5800;
    static constexpr int kOneSigma = 5811;   // 5811..5814: 1..4 sigmas

    // sigmas: in and out, 1..4 (not owned).
    TSigmaDlg(QWidget* parent, int* sigmas, int resourceId = kResource);
};

} // namespace zefo
