#include "dialogs/plotoptions/ui/TPlotCS_SystematicsDlg.h"

#include "dialogs/plotoptions/ui/TPlotCS2QgDlg.h"
#include "dialogs/plotoptions/ui/plot_type_controls.h"
#include "options/plot_chain_records.h"
#include "options/plot_type_memory.h"
#include "session/Session.h"

#include <QComboBox>

namespace zefo {

TPlotCS_SystematicsDlg::TPlotCS_SystematicsDlg(QWidget* parent, Session& session, s_plot_chain& choice,
                                               s_plot_range& range, int kind, int resource)
    : TPlotCSnewDlg(parent, session, choice, range, kind, resource)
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
    const PlotTypeDialogMemory& memory = m_session.options.plotTypeMemory;
    SetUpOddEvenCorrections(this, m_range[kSystematicsModeWord], memory.neutronCorrection, memory.protonCorrection);
    MethodChanged();
}

void TPlotCS_SystematicsDlg::Ok()
{
    PlotTypeDialogMemory& memory = m_session.options.plotTypeMemory;
    StoreOddEvenCorrections(this, m_range, memory.neutronCorrection, memory.protonCorrection);
    TPlotCS2Dlg::Ok();   // without the method rule of the cross-section dialog
}

} // namespace zefo
