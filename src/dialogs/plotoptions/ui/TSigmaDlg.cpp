/*
 * Offers 1 to 4 sigmas as one untitled group of radios with consecutive ids, leaving the rest to
 * RadioChoiceDlg.
 */
#include "dialogs/plotoptions/ui/TSigmaDlg.h"

namespace zefo {

TSigmaDlg::TSigmaDlg(QWidget* parent, int* sigmas, int resourceId)
    : RadioChoiceDlg(parent, sigmas, 1, resourceId, "Ellipse width",
                     {{nullptr,
                       {{kOneSigma, "1 sigma"}, {kOneSigma + 1, "2 sigmas"}, {kOneSigma + 2, "3 sigmas"},
                        {kOneSigma + 3, "4 sigmas"}}}})
{
}

} // namespace zefo
