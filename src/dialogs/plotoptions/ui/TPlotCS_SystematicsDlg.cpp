/*
 * Combines the cross-section method list of TPlotCSnewDlg with the odd-even correction boxes
 * defined beside TPlotCS2QgDlg. Set-up runs the parent's version first, then hides the map
 * controls and fills the boxes; Ok stores the boxes and goes straight to TPlotCS2Dlg.
 */
#include "dialogs/plotoptions/ui/TPlotCS_SystematicsDlg.h"

#include "dialogs/plotoptions/ui/TPlotCS2QgDlg.h"
#include "dialogs/plotoptions/ui/plot_type_controls.h"
#include "options/Options.h"
#include "options/plot_chain_records.h"
#include "options/plot_type_memory.h"

#include <QComboBox>

namespace zefo {

TPlotCS_SystematicsDlg::TPlotCS_SystematicsDlg(QWidget* parent, const PlotTypeSetup& setup,
                                               const PlotTypeRecords& records, int kind, int resource)
    : TPlotCSnewDlg(parent, setup, records, kind, resource)
{
    AddOddEvenCorrectionBoxes(m_rightColumn);
}

TPlotCS_SystematicsDlg::~TPlotCS_SystematicsDlg() = default;

void TPlotCS_SystematicsDlg::SetupWindow()
{
    TPlotCSnewDlg::SetupWindow();
    // Curves only; the remembered dimension is left as it is.
    for (const int id : {kDimensionGroup, kOneDimensional, kTwoDimensional, kNuclideChart})
        ShowControl(this, id, false);
    const PlotTypeDialogMemory& memory = m_remembered;
    SetUpOddEvenCorrections(this, m_range[kSystematicsModeWord], memory.neutronCorrection, memory.protonCorrection);
    // Takes the method word from the list's current entry once more, so range and list agree when
    // set-up ends.
    MethodChanged();
}

void TPlotCS_SystematicsDlg::Ok()
{
    PlotTypeDialogMemory& memory = m_remembered;
    StoreOddEvenCorrections(this, m_range, memory.neutronCorrection, memory.protonCorrection);
    // Skipping applyMethodRule means a last list entry stays the method even when the limits span
    // several chains.
    TPlotCS2Dlg::Ok();   // without the method rule of the cross-section dialog
}

} // namespace zefo
