/*
 * Lets the user pick one of ten momentum characteristics to plot along a chain of fragments. The
 * constructor adds a label and a list to the base dialog's right column, and SetupWindow fills the
 * list and restores the remembered entry. Ok passes the list index on as the method word of the
 * plot range.
 */
#include "dialogs/plotoptions/ui/TPlotCS_VelocityConvolution_Dlg.h"

#include "base/number_text.h"
#include "dialogs/plotoptions/ui/plot_type_controls.h"
#include "options/Options.h"
#include "options/plot_chain_records.h"
#include "options/plot_type_memory.h"

#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace zefo {

namespace {

// The position in this array is the value stored in the range and in the remembered choices, so
// reordering the names changes what a stored index means.
constexpr std::array<const char*, TPlotCS_VelocityConvolution_Dlg::kCharacteristics> kNames{
    "v/v0: mean", "v/v0: peak", "FWHM*g", "sigma*g", "sigma", "PsigmaL*g", "PsigmaR*g", "Asymmetry", "SepEnergy",
    "tau"};

} // namespace

TPlotCS_VelocityConvolution_Dlg::TPlotCS_VelocityConvolution_Dlg(QWidget* parent, const PlotTypeSetup& setup,
                                                                 const PlotTypeRecords& records,
                                                                 int resource)
    : TPlotCS2Dlg(parent, setup, records, resource)
{
    setWindowTitle(QStringLiteral("Fragment momentum distribution :  <Convolution> method"));
    m_rightColumn->addWidget(WithId(new QLabel, kListLabel));
    m_rightColumn->addWidget(WithId(new QComboBox, kCharacteristicList));
    m_rightColumn->addStretch();
}

TPlotCS_VelocityConvolution_Dlg::~TPlotCS_VelocityConvolution_Dlg() = default;

void TPlotCS_VelocityConvolution_Dlg::SetupWindow()
{
    TPlotCS2Dlg::SetupWindow();
    auto* list = control<QComboBox>(kCharacteristicList);
    list->clear();
    // Labels count from 1 but the stored index counts from 0: "05" is sigma, stored as 4.
    for (int i = 0; i < kCharacteristics; ++i)
        list->addItem(QString::fromStdString(StringPrintf("%02d :   ", i + 1) + kNames[static_cast<std::size_t>(i)]));
    // A remembered index outside the list is pulled to its nearer end: 12 becomes 9 and -1 becomes
    // 0.
    list->setCurrentIndex(std::clamp(m_remembered.momentumCharacteristic, 0, kCharacteristics - 1));
    SetCellText(this, kListLabel, "Convolution method characteristic to draw a plot");
    // As in the transmission dialog: the sums and <N>/Z are not offered.
    const char* letters[] = {"Z", "A", "N"};
    // Ids 7059, 7060 and 7061 follow the order of the letters Z, A, N.
    for (int i = 0; i < 3; ++i) {
        SetCellText(this, 7059 + i, StringPrintf("sum(value); %s=const", letters[i]));
        EnableControl(this, 7059 + i, false);
    }
    EnableControl(this, 7058, false);
}

void TPlotCS_VelocityConvolution_Dlg::Ok()
{
    // Qt gives -1 when nothing is selected; that is stored as 0, the first characteristic.
    const int characteristic = std::max(0, control<QComboBox>(kCharacteristicList)->currentIndex());
    m_range[s_plot_range::kMethod] = characteristic;
    m_remembered.momentumCharacteristic = characteristic;
    TPlotCS2Dlg::Ok();
}

} // namespace zefo
