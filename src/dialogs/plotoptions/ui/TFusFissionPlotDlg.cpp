#include "dialogs/plotoptions/ui/TFusFissionPlotDlg.h"

#include "base/number_text.h"
#include "dialogs/plotoptions/ui/fission_plot_controls.h"
#include "dialogs/plotoptions/ui/plot_type_controls.h"
#include "options/plot_chain_records.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace zefo {

TFusFissionPlotDlg::TFusFissionPlotDlg(QWidget* parent, const PlotTypeSetup& setup, const PlotTypeRecords& records,
                                       const FusionPlotRecords& fusion, FusionFissionCalculation calculate,
                                       Services services)
    : TFusionPlotDlg(parent, setup, records, fusion, kResource, std::move(services)), m_calculate(std::move(calculate))
{
    m_range[kFissionModeWord] = 0;
    auto* box = new QGroupBox(QStringLiteral("Fusion-Fission"));
    auto* grid = new QGridLayout(box);
    int row = 0;
    for (const auto& [caption, id] : {std::pair{"Fusion-fission CS, mb", kFusionFissionCS},
                                      std::pair{"<Ex> of fission, MeV", kMeanExcitation},
                                      std::pair{"Fission barrier, MeV", kBarrier},
                                      std::pair{"Fusion CS, mb", kFusionCS}}) {
        grid->addWidget(new QLabel(QString::fromLatin1(caption)), row, 0);
        grid->addWidget(WithId(new QLabel, id), row++, 1);
    }
    m_rightColumn->addWidget(box);
    AddFissionStageControls(m_rightColumn);
}

TFusFissionPlotDlg::~TFusFissionPlotDlg() = default;

void TFusFissionPlotDlg::SetupWindow()
{
    TFusionPlotDlg::SetupWindow();
    setReady(false);
    FusionFissionQuantities q;
    if (m_calculate && !m_calculate(m_energies, q)) {
        QTimer::singleShot(0, this, [this] { CmCancel(); });   // ESC: no plot
        return;
    }
    SetCellText(this, kFusionFissionCS, FormatNumber("%.1f", q.fusionFission_mb));
    SetCellText(this, kMeanExcitation, FormatNumber("%.2f", q.meanExcitation_MeV));
    SetCellText(this, kBarrier, FormatNumber("%.2f", q.barrier_MeV));
    SetCellText(this, kFusionCS, FormatNumber("%.2f", q.fusion_mb));
    SetUpFissionStage(this, m_range);
    ShowControl(this, kMethodList, false);
    setReady(true);
}

void TFusFissionPlotDlg::UpdateLimitLabels()
{
    if (ready())
        TFusionPlotDlg::UpdateLimitLabels();
}

void TFusFissionPlotDlg::Ok()
{
    StoreFissionStage(this, m_range);
    TFusionPlotDlg::Ok();
}

} // namespace zefo
