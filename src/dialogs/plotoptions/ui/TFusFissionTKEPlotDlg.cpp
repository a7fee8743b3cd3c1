#include "dialogs/plotoptions/ui/TFusFissionTKEPlotDlg.h"

#include "dialogs/plotoptions/ui/fission_plot_controls.h"
#include "dialogs/plotoptions/ui/plot_type_controls.h"
#include "options/plot_chain_records.h"

#include <QTimer>
#include <QVBoxLayout>

namespace zefo {

TFusFissionTKEPlotDlg::TFusFissionTKEPlotDlg(QWidget* parent, const PlotTypeSetup& setup,
                                             const PlotTypeRecords& records, FusionFissionCalculation calculate,
                                             int resource)
    : TPlotCSnewDlg(parent, setup, records, 1, resource), m_calculate(std::move(calculate))
{
    m_range[kFissionModeWord] = 0;
    AddFissionPropertyControls(m_rightColumn, resource);
    m_rightColumn->addStretch();
    CommandTable& table = addCommandTable();
    for (int i = 0; i < kProperties; ++i)
        table.on(kFirstProperty + i, [this] {
            if (ready())
                UpdateFissionItemLabels(this);
        });
}

TFusFissionTKEPlotDlg::~TFusFissionTKEPlotDlg() = default;

void TFusFissionTKEPlotDlg::SetupWindow()
{
    TPlotCSnewDlg::SetupWindow();
    setReady(false);
    FusionFissionQuantities q;
    if (m_calculate && !m_calculate(m_energies, q)) {
        QTimer::singleShot(0, this, [this] { CmCancel(); });   // ESC: no plot
        return;
    }
    SetUpFissionProperty(this, m_range);
    ShowControl(this, kMethodList, false);
    setReady(true);
    UpdateFissionItemLabels(this);
}

void TFusFissionTKEPlotDlg::UpdateLimitLabels()
{
    if (ready())
        TPlotCSnewDlg::UpdateLimitLabels();
}

void TFusFissionTKEPlotDlg::Ok()
{
    StoreFissionProperty(this, m_range);
    TPlotCSnewDlg::Ok();
}

} // namespace zefo
