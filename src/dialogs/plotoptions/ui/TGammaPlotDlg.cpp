#include "dialogs/plotoptions/ui/TGammaPlotDlg.h"

namespace zefo {

TGammaPlotDlg::TGammaPlotDlg(QWidget* parent, int* choice, int resourceId)
    : RadioChoiceDlg(parent, choice, 0, resourceId, "Fragment/Isomer",
                     {{nullptr,
                       {{kFragments, "Fragments"}, {kIsomericGamma, "Fragments in coincidence with Isomeric Gamma"},
                        {kAnyGamma, "Fragments  in coincidence with Any Gamma"}}}})
{
}

} // namespace zefo
