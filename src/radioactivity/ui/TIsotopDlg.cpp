#include "radioactivity/ui/TIsotopDlg.h"

#include "base/number_text.h"
#include "beamline/selected_fragment.h"
#include "nucdata/Celement.h"
#include "nucdata/Creglage.h"
#include "nucdata/decay_modes.h"
#include "nucdata/element_table.h"
#include "nucdata/nuclear_data_in_force.h"
#include "nucdata/nuclide_status_grids.h"
#include "options/Options.h"
#include "platform/ui/controls.h"
#include "platform/ui/window_commands.h"
#include "platform/user_hooks.h"
#include "radioactivity/DecayCells.h"
#include "radioactivity/isotope_status.h"
#include "radioactivity/ui/TIsotopBranchDlg.h"
#include "radioactivity/ui/TIsotopExDlg.h"
#include "radioactivity/ui/decay_dialog_controls.h"
#include "radioactivity/ui/isotope_dialog_controls.h"
#include "session/Session.h"
#include "settings/ui/TColorControl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zefo {

namespace {

QCheckBox* statusCheckBox(QWidget* parent, int id, const char* text)
{
    auto* box = new QCheckBox(QString::fromLatin1(text), parent);
    SetControlId(box, id);
    return box;
}

} // namespace

TIsotopDlg::TIsotopDlg(QWidget* parent, Session& session, Celement& nucleus, int resourceId, const char* caption)
    : TCNSDlg(parent, session.lineSetup, nucleus, caption, 1, nullptr, true, resourceId), m_session(session)
{
    const s_option& o = session.options.option;
    m_kept = {o.Display_ShowUnbound,      o.Display_ShowUnknown,           o.Display_DiscoveryHistory,
              o.Display_IncludeUnbound,   o.Display_HalflifeThresholdUnbound, o.Display_HalflifeThresholdStable,
              o.Display_DecayBranchRatio};
    SetQuitText(*this);
    buildControls();
    addCommandTable()
        .on(kChange, this, &TIsotopDlg::Change)
        .on(kShowUnbound, this, &TIsotopDlg::ShowUnboundClicked)
        .on(kShowUnknown, this, &TIsotopDlg::ShowUnknownClicked)
        .on(kIncludeUnbound, this, &TIsotopDlg::IncludeUnboundClicked)
        .onNotify(kThresholdUnbound, EN_CHANGE, this, &TIsotopDlg::ThresholdChanged)
        .on(kDiscoveryMark, this, &TIsotopDlg::DiscoveryClicked)
        .on(kSeeHistory, this, &TIsotopDlg::SeeHistory)
        .on(kShowDiscovery, this, &TIsotopDlg::ShowDiscoveryClicked)
        .onNotify(kColourStatus, CBN_SELCHANGE, this, &TIsotopDlg::ColourStatusChosen)
        .onNotify(kColourElement, TColorControl::kColorClicked, [this] { ChooseColour(kColourElement); })
        .onNotify(kColourRates, TColorControl::kColorClicked, [this] { ChooseColour(kColourRates); })
        .onNotify(kColourBackground, TColorControl::kColorClicked, [this] { ChooseColour(kColourBackground); })
        .on(kTransformUnknown, this, &TIsotopDlg::TransformUnknown)
        .on(kSearchBound, this, &TIsotopDlg::SearchBound)
        .on(kReadDecayModes, this, &TIsotopDlg::ReadDecayModes)
        .on(kDecayAnalysis, this, &TIsotopDlg::OpenDecayAnalysis)
        .on(kBranchRatios, this, &TIsotopDlg::OpenBranchRatios);
}

Options& TIsotopDlg::options() const { return session().options; }

void TIsotopDlg::buildControls()
{
    auto* top = new QGridLayout;
    top->addWidget(IdLabel(this, kElementName, "element name"), 0, 0);
    top->addWidget(StatusNameCombo(this, kStatusCombo), 0, 1);
    top->addWidget(IdButton(this, kChange, "Change"), 0, 2);
    m_massCaption = IdLabel(this, 0, "Atomic Mass");
    top->addWidget(m_massCaption, 1, 0);
    auto* mass = IdLabel(this, kAtomicMass, "");
    mass->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    top->addWidget(mass, 1, 1);
    m_massUnit = IdLabel(this, 0, "amu");
    top->addWidget(m_massUnit, 1, 2);
    top->addWidget(IdLabel(this, 0, "Masses from :"), 2, 0);
    top->addWidget(IdLabel(this, kMassLabel, ""), 2, 1, 1, 2);
    auto* description = IdLabel(this, kDescription, "");
    description->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    top->addWidget(description, 3, 0, 1, 3);
    extensionLayout()->addLayout(top);

    auto* chart = new QGroupBox(QStringLiteral("Chart of nuclides"), this);
    auto* chartLayout = new QVBoxLayout(chart);
    chartLayout->addWidget(statusCheckBox(chart, kShowUnbound, "Show UnBound isotopes in the chart of nuclides"));
    chartLayout->addWidget(statusCheckBox(chart, kShowUnknown, "Show UnKnown isotopes in the chart of nuclides"));
    auto* discovery = new QHBoxLayout;
    discovery->addWidget(statusCheckBox(chart, kDiscoveryMark, "Discovery History is Available for this isotope"));
    discovery->addWidget(IdButton(chart, kSeeHistory, "See its history"));
    chartLayout->addLayout(discovery);
    chartLayout->addWidget(statusCheckBox(chart, kShowDiscovery, "Show Discovery History availabiltiy in the chart"));
    auto* colours = new QHBoxLayout;
    colours->addWidget(IdLabel(chart, 0, "chose decay  mode"));
    colours->addWidget(StatusNameCombo(chart, kColourStatus));
    for (const auto& [id, text] : {std::pair{kColourElement, "Text: Element"}, std::pair{kColourRates, "Text: Rates"},
                                   std::pair{kColourBackground, "Background"}}) {
        colours->addWidget(IdLabel(chart, 0, text));
        colours->addWidget(new TColorControl(chart, id, 0));
    }
    chartLayout->addLayout(colours);
    extensionLayout()->addWidget(chart);

    auto* grid = new QGroupBox(QStringLiteral("Isotope status grid"), this);
    auto* gridLayout = new QVBoxLayout(grid);
    gridLayout->addWidget(IdButton(grid, kTransformUnknown, "Transform \"Unknown\" to \"Doesn't exist\""));
    gridLayout->addWidget(IdButton(
        grid, kSearchBound,
        "Search particle bound isotopes (set as \"Doesn't exist\") and mark them as \"Unknown\""));
    gridLayout->addWidget(
        statusCheckBox(grid, kIncludeUnbound, "Include proton emitters if their halflives exceed the next threshold"));
    auto* threshold = new QHBoxLayout;
    threshold->addWidget(IdLabel(grid, 0, "T_1/2 threshold ="));
    auto* cell = new QLineEdit(grid);
    SetControlId(cell, kThresholdUnbound);
    SetCellFilter(cell, "0-9.Ee+ -");
    setCellRange(kThresholdUnbound, {1e-20, true});   // a shorter threshold is refused at OK, not raised
    cell->setMaxLength(15);
    cell->setFixedWidth(96);
    threshold->addWidget(cell);
    threshold->addWidget(IdLabel(grid, 0, "sec"));
    threshold->addStretch(1);
    gridLayout->addLayout(threshold);
    gridLayout->addWidget(IdButton(grid, kReadDecayModes, "Load Ascii file. Private"));
    extensionLayout()->addWidget(grid);

    auto* more = new QHBoxLayout;
    more->addWidget(IdButton(this, kDecayAnalysis, "Decay mode analysis"));
    more->addWidget(IdButton(this, kBranchRatios, "Decay branch ratio database"));
    more->addStretch(1);
    more->addWidget(MakeDefaultBox(this));
    extensionLayout()->addLayout(more);
}

void TIsotopDlg::SetupWindow()
{
    TCNSDlg::SetupWindow();   // the cells stay unarmed until the controls are filled
    m_ready = false;
    const s_option& o = options().option;
    for (int id : {kReadDecayModes, static_cast<int>(entrycell::kStatus)})
        if (QWidget* w = control(id))
            w->hide();
    SetChecked(this, kShowUnbound, o.Display_ShowUnbound != 0);
    SetChecked(this, kShowUnknown, o.Display_ShowUnknown != 0);
    SetChecked(this, kIncludeUnbound, o.Display_IncludeUnbound != 0);
    SetChecked(this, kShowDiscovery, o.Display_DiscoveryHistory != 0);
    SetChecked(this, kMakeDefaultBox, false);
    control(kThresholdUnbound)->setEnabled(o.Display_IncludeUnbound == 1);
    SetCellText(this, kThresholdUnbound, FormatNumber("%.2e", o.Display_HalflifeThresholdUnbound));
    SetCellText(this, kMassLabel, MassModelLabel(session().nuclear));
    m_ready = true;
    entry().Arm(true);
    CheckEntry(0);
    if (auto* box = control<QComboBox>(kColourStatus))
        box->setCurrentIndex(std::clamp(m_status, 0, static_cast<int>(kStatusBetap_p)));
    showColours();
}

void TIsotopDlg::CheckEntry(int force)
{
    const Celement& nucleus = entry().Nucleus();
    const int Z = nucleus.GetZ();
    SetCellText(this, kElementName, Z >= 0 && Z <= kMaxZ ? ElementOf(Z).name : "");
    const bool discovered = DiscoveryStatus(session().nuclear, nucleus) != 0;
    m_discoveryLive = false;
    SetChecked(this, kDiscoveryMark, discovered);
    m_discoveryLive = true;
    control(kSeeHistory)->setVisible(discovered);
    TCNSDlg::CheckEntry(force);
}

void TIsotopDlg::BeforeReadCells()
{
    const Celement& nucleus = entry().Nucleus();
    m_status = IsotopeStatus(session().nuclear, nucleus);
    if (auto* box = control<QComboBox>(kStatusCombo))
        box->setCurrentIndex(std::clamp(m_status, 0, static_cast<int>(kStatusBetap_p)));
    SetCellText(this, kAtomicMass, StringPrintf("%.4f", nucleus.AtomicMass(session().nuclear)));
    std::string text;
    m_decayCode = DecayModeText(session().nuclear, nucleus, &text, nullptr);
    SetCellText(this, kDescription, text);
}

void TIsotopDlg::RefreshChart()
{
    SendToMainWindow(kCmChartAtCurrentFragment);
    SendToMainWindow(kCmChartOptions);
    SendToMainWindow(kCmChartOptions);
}

void TIsotopDlg::MakeCurrent()
{
    SelectedFragment(session().lineSetup).AssignFullyStripped(entry().Nucleus());
}

bool TIsotopDlg::WriteStatusGrid()
{
    std::string reason;
    if (WriteIsotopeStatusFile(session().nuclear, options().paths, &reason))
        return true;
    ReportWriteFailure(IsotopeTableFilePath(options().paths).string(), reason);
    return false;
}

void TIsotopDlg::Change()
{
    auto* box = control<QComboBox>(kStatusCombo);
    if (!box || box->currentIndex() < 0)
        return;
    SetIsotopeStatus(session().nuclear, entry().Nucleus(), box->currentIndex());
    (void)WriteStatusGrid();   // the grid in memory keeps the change either way
    MakeCurrent();
    SendToMainWindow(kCmChartAtCurrentFragment);
    update();
    CheckEntry(0);
}

void TIsotopDlg::ShowUnboundClicked()
{
    if (!m_ready)
        return;
    options().option.Display_ShowUnbound = IsChecked(this, kShowUnbound) ? 1 : 0;
    RefreshChart();
}

void TIsotopDlg::ShowUnknownClicked()
{
    if (!m_ready)
        return;
    options().option.Display_ShowUnknown = IsChecked(this, kShowUnknown) ? 1 : 0;
    RefreshChart();
}

void TIsotopDlg::IncludeUnboundClicked()
{
    if (!m_ready)
        return;
    const bool include = IsChecked(this, kIncludeUnbound);
    options().option.Display_IncludeUnbound = include ? 1 : 0;
    control(kThresholdUnbound)->setEnabled(include);
}

void TIsotopDlg::ThresholdChanged()
{
    if (!m_ready)
        return;
    if (const std::optional<double> value = CellNumber(this, kThresholdUnbound))
        options().option.Display_HalflifeThresholdUnbound = std::max(*value, 1e-20);
}

void TIsotopDlg::DiscoveryClicked()
{
    if (!m_ready || !m_discoveryLive)
        return;
    const bool checked = IsChecked(this, kDiscoveryMark);
    SetDiscoveryStatus(session().nuclear, entry().Nucleus(), checked ? 1 : 0);
    std::string reason;
    if (!WriteDiscoveryFile(session().nuclear, options().paths, &reason))
        ReportWriteFailure(DiscoveryFilePath(options().paths).string(), reason);
    control(kSeeHistory)->setVisible(checked);
}

void TIsotopDlg::SeeHistory()
{
    MakeCurrent();
    SendToMainWindow(kCmDiscoveryDocument);
}

void TIsotopDlg::ShowDiscoveryClicked()
{
    if (!m_ready)
        return;
    options().option.Display_DiscoveryHistory = IsChecked(this, kShowDiscovery) ? 1 : 0;
    SendToMainWindow(kCmChartAtCurrentFragment);
}

void TIsotopDlg::ColourStatusChosen() { showColours(); }

void TIsotopDlg::showColours()
{
    auto* box = control<QComboBox>(kColourStatus);
    const int status = box ? std::clamp(box->currentIndex(), 0, static_cast<int>(kStatusBetap_p)) : 0;
    const s_scheme_options& scheme = options().scheme;
    const std::pair<int, std::uint32_t> swatches[] = {{kColourElement, scheme.decayFont[status]},
                                                      {kColourRates, scheme.decayLabel[status]},
                                                      {kColourBackground, scheme.decayBackground[status]}};
    for (const auto& [id, colour] : swatches)
        if (auto* swatch = control<TColorControl>(id))
            swatch->SetColor(colour);
}

void TIsotopDlg::ChooseColour(int controlId)
{
    auto* box = control<QComboBox>(kColourStatus);
    auto* swatch = control<TColorControl>(controlId);
    if (!box || !swatch)
        return;
    const int status = std::clamp(box->currentIndex(), 0, static_cast<int>(kStatusBetap_p));
    const std::optional<std::uint32_t> chosen = Hooks().chooseColor(swatch->Color());
    if (!chosen)
        return;
    s_scheme_options& scheme = options().scheme;
    DecayColourTable& table = controlId == kColourElement ? scheme.decayFont
                              : controlId == kColourRates ? scheme.decayLabel
                                                          : scheme.decayBackground;
    table[status] = *chosen;
    showColours();
    RefreshChart();
}

void TIsotopDlg::TransformUnknown()
{
    TransformUnknownToNonExistent(IsotopeGrids(session().nuclear));
    (void)WriteStatusGrid();
    RefreshChart();
    CheckEntry(0);
}

void TIsotopDlg::SearchBound()
{
    (void)SearchParticleBound(options(), session().nuclear);
    (void)WriteStatusGrid();
    RefreshChart();
    CheckEntry(0);
}

void TIsotopDlg::ReadDecayModes()
{
    const DecayModeTableRead read = ReadDecayModeTable(options(), session().nuclear);
    if (!read.problem.empty()) {
        MessageBox("Read decay modes", read.problem, MB_ICONSTOP);
        return;
    }
    RefreshChart();
    CheckEntry(0);
}

void TIsotopDlg::OpenDecayAnalysis()
{
    MakeCurrent();
    auto* analysis = new TIsotopExDlg(parentWidget(), session(), SelectedFragment(session().lineSetup));
    analysis->SetPlotTypeAsker(m_plotTypeAsker);
    analysis->Create();
    CloseForOther();
}

void TIsotopDlg::OpenBranchRatios()
{
    MakeCurrent();
    (new TIsotopBranchDlg(parentWidget(), session(), SelectedFragment(session().lineSetup)))->Create();
    CloseForOther();
}

void TIsotopDlg::CloseForOther() { CloseWindow(IDCANCEL); }

void TIsotopDlg::ShowAtomicMassRow(bool shown)
{
    QWidget* const row[] = {m_massCaption, control(kAtomicMass), m_massUnit};
    for (QWidget* w : row)
        if (w)
            w->setVisible(shown);
}

void TIsotopDlg::CmOk()
{
    WriteSettingsIfDefault(*this, options());
    TCNSDlg::CmOk();
}

void TIsotopDlg::CmCancel()
{
    s_option& o = options().option;
    o.Display_ShowUnbound = m_kept.showUnbound;
    o.Display_ShowUnknown = m_kept.showUnknown;
    o.Display_DiscoveryHistory = m_kept.discoveryHistory;
    o.Display_IncludeUnbound = m_kept.includeUnbound;
    o.Display_HalflifeThresholdUnbound = m_kept.thresholdUnbound;
    o.Display_HalflifeThresholdStable = m_kept.thresholdStable;
    o.Display_DecayBranchRatio = m_kept.branchRatio;
    RefreshChart();
    TCNSDlg::CmCancel();
}

} // namespace zefo
