/*
 * Lists the four projections as two radio groups for RadioChoiceDlg, in the order of the choice
 * values 0 to 3, and disables the contour pair through the beforeReady hook when the caller
 * reports no contour.
 */
#include "dialogs/plotoptions/ui/TProjectionDlg.h"

#include "dialogs/plotoptions/ui/plot_type_controls.h"

namespace zefo {

TProjectionDlg::TProjectionDlg(QWidget* parent, int* choice, bool contourAvailable, int resourceId)
    : RadioChoiceDlg(parent, choice, 0, resourceId, "Proection",
                     {{"Window projection", {{kWindowX, "X (horizontal)"}, {kWindowY, "Y (vertical)"}}},
                      {"Contour projection", {{kContourX, "X (horizontal)"}, {kContourY, "Y (vertical)"}}}}),
      m_contourAvailable(contourAvailable)
{
}

void TProjectionDlg::beforeReady()
{
    EnableControl(this, kContourX, m_contourAvailable);
    EnableControl(this, kContourY, m_contourAvailable);
}

} // namespace zefo
