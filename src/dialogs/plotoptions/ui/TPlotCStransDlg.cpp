/*
 * Lets the user choose which result column of the transmission calculation to plot for a chain of
 * nuclei. SetupWindow builds the list from the current CalcBlock, or from the global columns alone
 * when there is none. The list index is the column number throughout: Ok writes it to the range's
 * method word and to the remembered choices, and the chart preset selects by it.
 */
#include "dialogs/plotoptions/ui/TPlotCStransDlg.h"

#include "base/number_text.h"
#include "beamline/CalcBlock.h"
#include "beamline/LineSetup.h"
#include "dialogs/plotoptions/ui/plot_type_controls.h"
#include "options/Options.h"
#include "options/plot_chain_records.h"
#include "options/plot_type_memory.h"
#include "resultplots/transmission_characteristics.h"

#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

#include <string>

namespace zefo {

TPlotCStransDlg::TPlotCStransDlg(QWidget* parent, const PlotTypeSetup& setup, const PlotTypeRecords& records,
                                 int resource)
    : TPlotCS2Dlg(parent, setup, records, resource)
{
    setWindowTitle(QStringLiteral("Choose a Plot Type"));
    m_rightColumn->addWidget(WithId(new QLabel, kListLabel));
    auto* list = WithId(new QComboBox, kColumnList);
    list->setMinimumContentsLength(40);
    list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_rightColumn->addWidget(list);
    m_rightColumn->addStretch();
}

TPlotCStransDlg::~TPlotCStransDlg() = default;

void TPlotCStransDlg::SetupWindow()
{
    TPlotCS2Dlg::SetupWindow();
    auto* list = control<QComboBox>(kColumnList);
    list->clear();
    const CalcBlock* columns = m_setup.line.calcBlock.get();
    const int count = columns ? columns->GetCount() : CalcBlock::kGlobalColumns;
    // Each column gets an entry, even one with nothing but its number, since skipping one would
    // shift the later indices away from their columns. Numbering starts at 0 to match.
    for (int i = 0; i < count; ++i) {
        std::string entry = StringPrintf("%02d  ", i);
        if (i == kQuantityIsotopeTransmission)
            entry += kIsotopeTransmissionTitle;
        else if (i == kQuantityIonTransmission)
            entry += kIonTransmissionTitle;
        else if (columns) {
            // Without results this branch is not reached, so columns other than the two
            // transmissions show only a number such as "04".
            const CalcBlock::Column& c = columns->GetColumn(i);
            if (const char* block = c.BlockName())
                entry += std::string(block) + " - ";
            entry += c.title;
        }
        list->addItem(QString::fromStdString(entry));
    }
    // The number of columns can differ from the one at the last OK: a remembered column 30 in a
    // list of 20 falls back to column 0.
    list->setCurrentIndex(m_remembered.transmissionColumn < count
                              ? m_remembered.transmissionColumn
                              : 0);
    SetCellText(this, kListLabel, "transmission characteristic to draw a plot");
    // The sums over chains are sums of the column's values; they and <N>/Z are not offered here.
    const char* letters[] = {"Z", "A", "N"};
    for (int i = 0; i < 3; ++i) {
        SetCellText(this, 7059 + i, StringPrintf("sum(value); %s=const", letters[i]));
        EnableControl(this, 7059 + i, false);
    }
    EnableControl(this, 7058, false);
}

void TPlotCStransDlg::Ok()
{
    const int column = control<QComboBox>(kColumnList)->currentIndex();
    // Stored before the base Ok, which closes the dialog.
    m_range[s_plot_range::kMethod] = column;
    m_remembered.transmissionColumn = column;
    TPlotCS2Dlg::Ok();
}

void TPlotCStransDlg::NuclideChartPreset()
{
    TPlotCS2Dlg::NuclideChartPreset();
    // Index 3 needs at least four entries; an index past the end would leave the list with nothing
    // selected.
    if (auto* list = control<QComboBox>(kColumnList); list && list->count() > 3)
        list->setCurrentIndex(3);
}

} // namespace zefo
