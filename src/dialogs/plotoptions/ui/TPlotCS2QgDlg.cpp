/*
 * Adds two odd-even correction check boxes to a plot-type dialog and carries their state between
 * controls, plot range and remembered choices. The constructor builds the boxes, SetupWindow fills
 * them, and Ok reads them back before the base class closes. The three free functions find the
 * boxes by id in whatever dialog they are given, so TPlotCS_SystematicsDlg shares them.
 */
#include "dialogs/plotoptions/ui/TPlotCS2QgDlg.h"

#include "dialogs/plotoptions/ui/TPlotCS_SystematicsDlg.h"
#include "dialogs/plotoptions/ui/plot_type_controls.h"
#include "options/Options.h"
#include "options/plot_chain_records.h"
#include "options/plot_type_memory.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QVBoxLayout>

namespace zefo {

void AddOddEvenCorrectionBoxes(QVBoxLayout* column)
{
    auto* box = new QGroupBox(QStringLiteral("Odd-even corrections"));
    auto* inner = new QVBoxLayout(box);
    inner->addWidget(WithId(new QCheckBox(QStringLiteral("neutron")), kNeutronCorrection));
    inner->addWidget(WithId(new QCheckBox(QStringLiteral("proton")), kProtonCorrection));
    column->addWidget(box);
    column->addStretch();
}

void SetUpOddEvenCorrections(QWidget* dialog, int mode, int neutron, int proton)
{
    // The corrections belong to the modes of the Q-value systematics, not to the binding-energy
    // differences of modes 2 and 3.
    const bool offered = mode < 2;
    // With mode 2 a remembered flag of 1 still shows as an unchecked, disabled box; with mode 1 it
    // shows checked.
    SetChecked(dialog, kNeutronCorrection, offered && neutron != 0);
    SetChecked(dialog, kProtonCorrection, offered && proton != 0);
    EnableControl(dialog, kNeutronCorrection, offered);
    EnableControl(dialog, kProtonCorrection, offered);
}

// A box that was not offered was cleared at set-up, so it stores 0 in both the range word and the
// flag.
void StoreOddEvenCorrections(const QWidget* dialog, s_plot_range& range, int& neutron, int& proton)
{
    neutron = IsChecked(dialog, kNeutronCorrection) ? 1 : 0;
    proton = IsChecked(dialog, kProtonCorrection) ? 1 : 0;
    range[kNeutronCorrectionWord] = neutron;
    range[kProtonCorrectionWord] = proton;
}

TPlotCS2QgDlg::TPlotCS2QgDlg(QWidget* parent, const PlotTypeSetup& setup, const PlotTypeRecords& records,
                             int resource)
    : TPlotCS2Dlg(parent, setup, records, resource)
{
    AddOddEvenCorrectionBoxes(m_rightColumn);
}

TPlotCS2QgDlg::~TPlotCS2QgDlg() = default;

void TPlotCS2QgDlg::SetupWindow()
{
    TPlotCS2Dlg::SetupWindow();
    const PlotTypeDialogMemory& memory = m_remembered;
    SetUpOddEvenCorrections(this, m_range[kSystematicsModeWord], memory.neutronCorrection, memory.protonCorrection);
}

void TPlotCS2QgDlg::Ok()
{
    PlotTypeDialogMemory& memory = m_remembered;
    // Must come before the base Ok, which closes the dialog. If the base refuses the limits, the
    // next OK simply stores the boxes again.
    StoreOddEvenCorrections(this, m_range, memory.neutronCorrection, memory.protonCorrection);
    TPlotCS2Dlg::Ok();
}

} // namespace zefo
