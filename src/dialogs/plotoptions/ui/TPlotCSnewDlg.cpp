/*
 * Offers the cross-section methods for a chain of nuclei and keeps the chosen method consistent
 * with the plot type, limits and dimension. SetupWindow fills the list, and the change handlers
 * then move the selection through selectMethod, which updates the list and the range's method word
 * together. The rules lean on the list's order, since the last entry is the one treated as "All
 * methods". Ok applies the rule once more to the range before the base class stores it.
 */
#include "dialogs/plotoptions/ui/TPlotCSnewDlg.h"

#include "dialogs/plotoptions/plot_type_tables.h"
#include "dialogs/plotoptions/ui/plot_type_controls.h"
#include "nucdata/CSfile.h"
#include "options/Options.h"
#include "options/plot_chain_records.h"
#include "resultplots/cross_section_names.h"

#include <QComboBox>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace zefo {

namespace {

// The user's cross-section file serves the mechanism's plot: shown with the plots, holding items of the
// mechanism, and the display takes cross sections from it.
bool userFileServes(const PlotTypeSetup& setup, int mechanism)
{
    const CSfile* file = setup.userCrossSections;
    return file && file->ShowCSinPlot && setup.options.option.Display_CrossSection_FitFile == 1 &&
           file->Count(mechanism, 0) > 0;
}

} // namespace

TPlotCSnewDlg::TPlotCSnewDlg(QWidget* parent, const PlotTypeSetup& setup, const PlotTypeRecords& records,
                             int kind,
                             int resource, bool singleMethod)
    : TPlotCS2Dlg(parent, setup, records, resource), m_kind(kind), m_singleMethod(singleMethod)
{
    auto* list = WithId(new QComboBox, kMethodList);
    list->setMinimumContentsLength(40);
    list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_rightColumn->addWidget(list);
    addCommandTable().onNotify(kMethodList, CBN_SELCHANGE, this, &TPlotCSnewDlg::MethodChanged);
}

TPlotCSnewDlg::~TPlotCSnewDlg() = default;

// Gives 0 while the list is missing or still empty, which the change handlers take as a sign to
// leave the method alone.
int TPlotCSnewDlg::methodCount() const
{
    auto* list = control<QComboBox>(kMethodList);
    return list ? list->count() : 0;
}

// An empty list also gives true, because its current index -1 equals 0 - 1.
bool TPlotCSnewDlg::lastMethodSelected() const
{
    auto* list = control<QComboBox>(kMethodList);
    return list && list->currentIndex() == list->count() - 1;
}

void TPlotCSnewDlg::selectMethod(int index)
{
    if (auto* list = control<QComboBox>(kMethodList))
        list->setCurrentIndex(index);
    // Written directly rather than through MethodChanged, because Qt signals no change when the
    // index is already the current one.
    m_range[s_plot_range::kMethod] = index;
}

void TPlotCSnewDlg::MethodChanged()
{
    if (auto* list = control<QComboBox>(kMethodList))
        m_range[s_plot_range::kMethod] = list->currentIndex();
}

void TPlotCSnewDlg::SetupWindow()
{
    TPlotCS2Dlg::SetupWindow();
    if (m_singleMethod) {
        m_dimension = 0;
        CheckRadioInRun(this, kOneDimensional, 2, 0);
    }
    auto* list = control<QComboBox>(kMethodList);
    list->clear();
    if (m_kind == 0) {
        for (int m = 0; m < kFragmentationModels; ++m)
            list->addItem(QString::fromStdString(FragmentationModelName(m)));
    } else if (m_kind == 1) {
        list->addItem(QString::fromStdString(FusionModelName()));
    } else {
        // The blank entry keeps index 0 valid, which is what DefaultMethod returns for these
        // kinds.
        list->addItem(QStringLiteral(" "));
    }
    // The order matters: methods first, then the user's file, then "All methods". For fusion with
    // a serving file the indices are 0, 1 and 2.
    if (userFileServes(m_setup, m_setup.options.option.Mechanism_Reaction))
        list->addItem(QString::fromLatin1(kUserFileCurveName));
    if (list->count() > 1 && !m_singleMethod)
        list->addItem(QStringLiteral("All methods"));
    // Starts on the last entry; the two calls below then correct it. With fragmentation limits 20
    // and 25, UpperLimitChanged finds the last entry selected and moves to index 4, while 20 and
    // 20 keep the last one.
    selectMethod(list->count() - 1);
    list->setEnabled(list->count() > 1);
    UpperLimitChanged();
    DimensionChanged();
    // A tool that redraws plots by itself: the remembered choices, without asking (once the dialog runs).
    if (m_setup.automaticPlot)
        QTimer::singleShot(0, this, [this] { Ok(); });
}

void TPlotCSnewDlg::PlotTypeChanged()
{
    TPlotCS2Dlg::PlotTypeChanged();
    const bool chain = m_choice.plotType < kConstantChainTypes;
    if (!chain) {
        // The summaries are curves over all nuclei of the sum.
        const bool wasReady = ready();
        // The earlier readiness is restored afterwards instead of being set to true, so a call
        // made while the dialog is not ready does not make it ready.
        setReady(false);
        CheckRadioInRun(this, kOneDimensional, 2, 0);
        setReady(wasReady);
        if (methodCount() > 0)
            selectMethod(methodCount() - 1);
    }
    EnableControl(this, kOneDimensional, chain);
    EnableControl(this, kTwoDimensional, chain);
    DimensionChanged();
}

void TPlotCSnewDlg::LowerLimitChanged()
{
    TPlotCS2Dlg::LowerLimitChanged();
    limitsChanged();
}

void TPlotCSnewDlg::UpperLimitChanged()
{
    TPlotCS2Dlg::UpperLimitChanged();
    limitsChanged();
}

// Equal limits select the last entry whatever was chosen before. Different limits replace only the
// last entry, so a single method picked by the user survives a change from 20-25 to 20-30. Sum
// plots keep the method set by PlotTypeChanged.
void TPlotCSnewDlg::limitsChanged()
{
    if (m_choice.plotType >= kConstantChainTypes || methodCount() == 0)
        return;
    if (lowerLimit() == upperLimit())
        selectMethod(methodCount() - 1);
    else if (lastMethodSelected())
        selectMethod(DefaultMethod(m_kind));
}

void TPlotCSnewDlg::DimensionChanged()
{
    TPlotCS2Dlg::DimensionChanged();
    // Replaces any selected method, not just the last entry. A map with equal limits is left alone
    // here and handled by applyMethodRule at OK.
    if (twoDimensional() && lowerLimit() != upperLimit() && methodCount() > 0)
        selectMethod(DefaultMethod(m_kind));
}

void TPlotCSnewDlg::applyMethodRule()
{
    // Changes only the range word; the list goes on showing the last entry.
    if ((twoDimensional() || lowerLimit() != upperLimit()) && lastMethodSelected() &&
        m_choice.plotType < kConstantChainTypes)
        m_range[s_plot_range::kMethod] = DefaultMethod(m_kind);
}

void TPlotCSnewDlg::Ok()
{
    applyMethodRule();
    TPlotCS2Dlg::Ok();
}

} // namespace zefo
