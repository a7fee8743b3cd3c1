#pragma once
// "Fragment/Isomer": which value the cells of an identification map show: the fragments (0), the fragments
// in coincidence with an isomeric gamma (1) or with any gamma (2).
#include "dialogs/plotoptions/ui/RadioChoiceDlg.h"

namespace zefo {

class TGammaPlotDlg : public RadioChoiceDlg {
    Q_OBJECT
public:
    static constexpr int kResource = 5801;
    static constexpr int kFragments = 5830, kIsomericGamma = 5831, kAnyGamma = 5832;

    // choice: in and out, 0..2 (not owned).
    TGammaPlotDlg(QWidget* parent, int* choice, int resourceId = kResource);
};

} // namespace zefo
