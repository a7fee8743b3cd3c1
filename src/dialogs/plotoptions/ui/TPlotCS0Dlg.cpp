#include "dialogs/plotoptions/ui/TPlotCS0Dlg.h"

#include "dialogs/plotoptions/plot_type_tables.h"
#include "dialogs/plotoptions/ui/plot_type_controls.h"
#include "platform/user_hooks.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zefo {

const char* PlotTypeDialogCaption(int resource)
{
    switch (resource) {
    case 18823: return "Choose a Plot Type of Cross-section Calculations";
    case 18824: return "Fusion cross-section plot";
    case 18826: return "Fission cross section plot";
    case 18827:
    case 18829:
    case 18831: return "Fission TKE  &  post-scission emitted nucleons plots";
    case 18828: return "Abrasion-Fission cross section plot";
    case 18830: return "Fusion-Fission cross section plot";
    case 18333: return "Choose a Plot Type";
    case 18334: return "Choose a Plot Type of Cross-Section Calculations vs. Systematics";
    default: return "Choose a Plot Type ";   // 18821, 18332
    }
}

TPlotCS0Dlg::TPlotCS0Dlg(QWidget* parent, const PlotTypeSetup& setup, const PlotTypeRecords& records,
                         int resource,
                         bool hideFunctionOf)
    : Dialog(parent, resource),
      m_setup(setup),
      m_records(records),
      m_choice(records.choice),
      m_range(records.range),
      m_remembered(records.memory),
      m_memory(m_remembered.chain),
      m_energies(records.energies ? *records.energies : s_plot_energies{}),
      m_dimension(records.dimension),
      m_hideFunctionOf(hideFunctionOf),
      m_typeCount(OffersAllPlotTypes(resource) ? kPlotTypes : kConstantChainTypes)
{
    setWindowTitle(QString::fromLatin1(PlotTypeDialogCaption(resource)));
    m_choice.plotType = m_memory.plotType;
    m_choice.functionOf = m_memory.functionOf;

    auto* types = WithId(new QGroupBox(QStringLiteral("Plot type")), kPlotTypeGroup);
    auto* typeColumn = new QVBoxLayout(types);
    typeColumn->setSpacing(2);
    for (int t = 0; t < m_typeCount; ++t)
        typeColumn->addWidget(WithId(new QRadioButton(QString::fromLatin1(PlotVariableOf(t).radioText)),
                                     kFirstPlotType + t));
    auto* functionOf = WithId(new QGroupBox(QStringLiteral("function of ")), kFunctionOfGroup);
    auto* functionColumn = new QVBoxLayout(functionOf);
    functionColumn->setSpacing(2);
    for (int f = 0; f < kFunctionsOf; ++f)
        functionColumn->addWidget(WithId(new QRadioButton(QString::fromLatin1(FunctionOfTexts[static_cast<std::size_t>(f)])),
                                         kFirstFunctionOf + f));

    m_leftColumn = new QVBoxLayout;
    m_leftColumn->addWidget(types);
    m_leftColumn->addWidget(functionOf);
    m_leftColumn->addStretch();
    m_middleColumn = new QVBoxLayout;
    m_rightColumn = new QVBoxLayout;
    auto* columns = new QHBoxLayout;
    columns->addLayout(m_leftColumn);
    columns->addLayout(m_middleColumn);
    columns->addLayout(m_rightColumn);
    columns->setAlignment(m_middleColumn, Qt::AlignTop);
    columns->setAlignment(m_rightColumn, Qt::AlignTop);

    auto* page = new QVBoxLayout(this);
    page->addLayout(columns);
    page->addLayout(OkQuitButtons(QStringLiteral("Cancel")));

    CommandTable& table = addCommandTable();
    for (int t = 0; t < m_typeCount; ++t)
        table.on(kFirstPlotType + t, [this] {
            if (ready())
                PlotTypeChanged();
        });
    for (int f = 0; f < kFunctionsOf; ++f)
        table.on(kFirstFunctionOf + f, [this] {
            if (ready())
                FunctionOfChanged();
        });
}

TPlotCS0Dlg::~TPlotCS0Dlg() = default;

void TPlotCS0Dlg::SetupWindow()
{
    // A remembered type that the template does not offer checks no radio and stays in force.
    CheckRadioInRun(this, kFirstPlotType, m_typeCount, m_choice.plotType);
    m_ready = true;
}

void TPlotCS0Dlg::PlotTypeChanged()
{
    if (const int checked = CheckedRadioInRun(this, kFirstPlotType, m_typeCount); checked >= 0)
        m_choice.plotType = checked;
    UpdateFunctionOf();
}

void TPlotCS0Dlg::UpdateFunctionOf()
{
    const int type = m_choice.plotType;
    const bool chain = type >= 0 && type < kConstantChainTypes;
    // The quantity held constant along the chain cannot be its abscissa.
    for (int f = 0; f < kFunctionsOf; ++f)
        EnableControl(this, kFirstFunctionOf + f, chain && f != type);
    if (m_choice.functionOf == type || !chain)
        m_choice.functionOf = PlotVariableOf(type).defaultFunctionOf;
    const bool wasReady = m_ready;
    m_ready = false;
    CheckRadioInRun(this, kFirstFunctionOf, kFunctionsOf, m_choice.functionOf);
    m_ready = wasReady;
}

void TPlotCS0Dlg::FunctionOfChanged()
{
    if (const int checked = CheckedRadioInRun(this, kFirstFunctionOf, kFunctionsOf); checked >= 0)
        m_choice.functionOf = checked;
}

void TPlotCS0Dlg::CmOk()
{
    if (!CanClose())
        return;
    m_memory.plotType = m_choice.plotType;
    m_memory.functionOf = m_choice.functionOf;
    WriteRecords();
    CloseWindow(IDOK);
}

void TPlotCS0Dlg::WriteRecords()
{
    m_records.choice = m_choice;
    m_records.range = m_range;
    m_records.memory = m_remembered;
    if (m_records.energies)
        *m_records.energies = m_energies;
}

} // namespace zefo
