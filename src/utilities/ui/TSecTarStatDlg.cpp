#include "utilities/ui/TSecTarStatDlg.h"

#include "base/number_text.h"
#include "beamline/BeamLine.h"
#include "options/Options.h"
#include "platform/ui/CommandTable.h"
#include "platform/ui/controls.h"
#include "platform/user_hooks.h"
#include "plot/PlotWindowModel.h"
#include "plot/TMyPlot.h"
#include "plot/ui/TGraph.h"
#include "transport/D2calc.h"
#include "transport/SecondaryTargetLists.h"
#include "views/ui/TMyGauge.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <filesystem>
#include <algorithm>
#include <memory>
#include <tuple>
#include <utility>

namespace zefo {

namespace {

constexpr int kSecTargetCellIds[kSecTargetCells] = {
    TSecTarStatDlg::kParents,   TSecTarStatDlg::kParentRate,    TSecTarStatDlg::kLinkedParentRate,
    TSecTarStatDlg::kDaughters, TSecTarStatDlg::kDaughterRate, TSecTarStatDlg::kLinks,
};
constexpr const char* kSecTargetProgressCaption = "Statistics";
constexpr int kSecTargetComboLimit = 100;

} // namespace

TSecTarStatDlg::TSecTarStatDlg(QWidget* parent, Context context, const Creglage& fragment)
    : Dialog(parent, kResource), m_c(std::move(context)), m_fragment(fragment)
{
    setWindowTitle(QStringLiteral("Statistics of Fragment Production in Material (Wedge)"));
    buildControls();
    addCommandTable()
        .onNotify(kTarget, CBN_SELCHANGE, this, &TSecTarStatDlg::targetChanged)
        .on(kAsParent, this, &TSecTarStatDlg::directionChanged)
        .on(kAsDaughter, this, &TSecTarStatDlg::directionChanged)
        .on(kAllLinks, this, &TSecTarStatDlg::allLinks)
        .on(kChooseFragment, this, &TSecTarStatDlg::chooseFragment)
        .on(kShowLinks, this, &TSecTarStatDlg::showLinks)
        .on(kMatrix, this, &TSecTarStatDlg::matrix);
}

TSecTarStatDlg::~TSecTarStatDlg() = default;

void TSecTarStatDlg::buildControls()
{
    auto* column = new QVBoxLayout(this);
    auto* targetRow = new QHBoxLayout;
    targetRow->addWidget(new QLabel(QStringLiteral("Secondary target:"), this));
    auto* target = new QComboBox(this);
    SetControlId(target, kTarget);
    target->setMinimumContentsLength(20);
    targetRow->addWidget(target, 1);
    column->addLayout(targetRow);

    auto* totals = new QGroupBox(QStringLiteral("Statistics"), this);
    auto* grid = new QGridLayout(totals);
    const std::pair<int, const char*> cells[] = {
        {kParents, "Number of parents"},
        {kParentRate, "Total intensity of parent nuclei before the secondary target, pps"},
        {kLinkedParentRate, "Total intensity of parent nuclei with links, pps"},
        {kDaughters, "Number of daughters"},
        {kDaughterRate, "Total intensity of daughter nuclei after the secondary target, pps"},
        {kLinks, "Number of links"},
    };
    int row = 0;
    for (auto [id, caption] : cells) {
        grid->addWidget(new QLabel(QString::fromUtf8(caption), totals), row, 0);
        grid->addWidget(FramedValueCell(totals, id, fontMetrics().averageCharWidth() * 12), row++, 1);
    }
    grid->addWidget(withId(new QPushButton(QStringLiteral("Generate the all-link table"), totals), kAllLinks), row, 0, 1, 2);
    column->addWidget(totals);

    auto* fragment = new QGroupBox(QStringLiteral("Fragment"), this);
    auto* f = new QGridLayout(fragment);
    auto* directions = new QButtonGroup(this);
    for (auto [id, caption, c] : {std::tuple{kAsParent, "Parent (outcoming)", 0}, std::tuple{kAsDaughter, "Daughter (incoming)", 1}}) {
        auto* radio = withId(new QRadioButton(QString::fromUtf8(caption), fragment), id);
        directions->addButton(radio);
        f->addWidget(radio, 0, c);
    }
    f->addWidget(withId(new QPushButton(QStringLiteral("Choose fragment"), fragment), kChooseFragment), 1, 0);
    f->addWidget(FramedValueCell(fragment, kFragmentName), 1, 1);
    auto* label = new QLabel(QStringLiteral("Number of daughters:"), fragment);
    SetControlId(label, kLinkLabel);
    f->addWidget(label, 2, 0);
    f->addWidget(FramedValueCell(fragment, kFragmentLinks), 2, 1);
    f->addWidget(withId(new QPushButton(QStringLiteral("Show links"), fragment), kShowLinks), 3, 0);
    f->addWidget(withId(new QPushButton(QStringLiteral("E&&X matrix"), fragment), kMatrix), 3, 1);
    column->addWidget(fragment);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(withId(new QPushButton(QStringLiteral("Quit"), this), IDOK));
    column->addLayout(buttons);
}

SecondaryTargetLists* TSecTarStatDlg::lists() const { return m_c.lists ? m_c.lists() : nullptr; }

void TSecTarStatDlg::SetupWindow()
{
    auto* box = control<QComboBox>(kTarget);
    box->blockSignals(true);
    if (m_c.line)
        for (const std::string& choice : SecTargetChoices(*m_c.line))
            box->addItem(QString::fromUtf8(choice.substr(0, kSecTargetComboLimit)));
    box->setCurrentIndex(box->count() > 0 ? 0 : -1);
    box->blockSignals(false);
    box->setEnabled(box->count() > 1);
    m_target = 0;
    SetChecked(this, m_direction == kSecTargetAsParent ? kAsParent : kAsDaughter, true);
    m_ready = true;
    computeStatistics();
}

void TSecTarStatDlg::computeStatistics()
{
    if (!m_ready)
        return;
    std::unique_ptr<TMyGauge> gauge;
    if (m_c.showProgress) {
        gauge = std::make_unique<TMyGauge>(this, kSecTargetProgressCaption, 0, 0);
        gauge->Start();
        gauge->SetMessage("Initialization");
    }
    const SecTargetTotals totals = ComputeSecTargetTotals(lists(), m_target, m_c.escape, [&gauge](int percent) {
        if (gauge)
            gauge->SetPercent(percent);
    });
    const auto texts = SecTargetTotalTexts(totals);
    for (int cell = 0; cell < kSecTargetCells; ++cell)
        SetCellText(this, kSecTargetCellIds[cell], texts[static_cast<std::size_t>(cell)]);
    control(kAllLinks)->setEnabled(totals.parents > 0);
    m_linkCount = totals.links;
    if (totals.brokenAt < 0)
        showFragmentLinks();
    if (gauge)
        gauge->Close();
}

void TSecTarStatDlg::showFragmentLinks()
{
    if (!m_ready)
        return;
    SetCellText(this, kFragmentName, m_fragment.Celement::Name(0));
    SetCellText(this, kLinkLabel, m_direction == kSecTargetAsParent ? "Number of daughters:" : "Number of parents:");
    m_fragmentLinks = SecTargetFragmentLinks(lists(), m_target, m_fragment, m_direction);
    SetCellText(this, kFragmentLinks, StringPrintf("%d", m_fragmentLinks));
    control(kShowLinks)->setEnabled(m_fragmentLinks > 0);
    control(kMatrix)->setEnabled(m_fragmentLinks > 0 && m_direction == kSecTargetAsDaughter && m_c.options
                                 && m_c.options->secondaryTarget.method == 2);
}

void TSecTarStatDlg::targetChanged()
{
    if (!m_ready)
        return;
    m_target = std::max(0, control<QComboBox>(kTarget)->currentIndex());
    computeStatistics();
}

void TSecTarStatDlg::directionChanged()
{
    if (!m_ready)
        return;
    m_direction = IsChecked(this, kAsParent) ? kSecTargetAsParent : kSecTargetAsDaughter;
    showFragmentLinks();
}

void TSecTarStatDlg::chooseFragment()
{
    if (m_ready && m_c.chooseFragment && m_c.chooseFragment(m_fragment))
        showFragmentLinks();
}

bool TSecTarStatDlg::writeTable(const std::string& name, const std::string& text)
{
    const std::filesystem::path file = std::filesystem::path(m_c.resultsFolder) / name;
    std::error_code ignored;
    std::filesystem::create_directories(file.parent_path(), ignored);
    std::string error;
    if (!WriteSecTargetTable(file, text, &error)) {
        // The old table, if any, stays as it was.
        Hooks().messageBox(file.string().c_str(), "Can't open file!", MB_OK | MB_ICONSTOP);
        return false;
    }
    if (m_c.showFile)
        m_c.showFile(file.string());
    return true;
}

void TSecTarStatDlg::showLinks()
{
    D2calcArray* produced = SecTargetListsAt(lists(), m_target).produced;
    if (!m_ready || !produced || !m_c.options || !m_c.nuclear)
        return;
    const std::string name = m_fragment.Celement::Name(0);
    std::string text;
    if (m_direction == kSecTargetAsDaughter) {
        if (D2calc* daughter = produced->Find(m_fragment))
            text = SecTargetDaughterTable(*daughter, *m_c.options, *m_c.nuclear, m_c.chargeColumns);
    } else if (const P2calc* record = SecTargetParentRecord(*produced, m_fragment, m_c.mechanism)) {
        text = SecTargetParentTable(*produced, *record, name);
    }
    writeTable(SecTargetLinksFileName(m_direction, name, m_target), text);
}

void TSecTarStatDlg::allLinks()
{
    D2calcArray* produced = SecTargetListsAt(lists(), m_target).produced;
    if (!m_ready || !produced)
        return;
    std::unique_ptr<TMyGauge> gauge;
    if (m_c.showProgress) {
        gauge = std::make_unique<TMyGauge>(this, kSecTargetProgressCaption, 0, 0);
        gauge->Start();
        gauge->SetMessage("Generation link table");
    }
    const std::string text = SecTargetAllLinksTable(*produced, m_c.chargeColumns, m_linkCount, [&gauge](int percent) {
        if (gauge)
            gauge->SetPercent(percent);
    });
    if (gauge)
        gauge->Close();
    writeTable(SecTargetAllLinksFileName(m_target), text);
}

void TSecTarStatDlg::matrix()
{
    D2calcArray* produced = SecTargetListsAt(lists(), m_target).produced;
    if (!m_ready || !produced || !m_c.options || !m_c.nuclear || !m_c.plotMatrix
        || m_direction != kSecTargetAsDaughter)
        return;
    D2calc* daughter = produced->Find(m_fragment);
    if (!daughter)
        return;
    const auto points = SecTargetMatrixPointsOf(*daughter, *m_c.options, *m_c.nuclear);
    if (!points)
        return;
    const std::string label = StringPrintf("Fragment: %s    Intensity: %.3g    Number of parents: %d    Secondary target %s",
                                           daughter->Celement::Name(10).c_str(), daughter->rate,
                                           daughter->GetPointCount(), CellText(this, kTarget).c_str());
    m_c.plotMatrix(*points, label);
}

TGraph* PlotSecTargetMatrix(QWidget* parent, Options& options, CalculationState& state, WindowFlags& windows,
                            const SecTargetMatrixPoints& points, const std::string& label,
                            const std::string& settings0, const std::string& settings1)
{
    auto* graph = new TGraph(parent, kGraphChart, 1, 0, options, state, windows);
    graph->Create();
    graph->SetTitle("E & X matrix after Fragment Production Material");
    graph->CreatePlots(1, false);
    TMyPlot& plot = *graph->Plot(0);
    plot.SetUnits("pps");
    plot.SetFrame(0, 1000, 900, 0, 2, points.xLow, points.xHigh, points.yLow, points.yHigh, false, true, false);
    plot.AttachPoints(static_cast<int>(points.value.size()), points.x.data(), points.xHalf.data(), points.y.data(),
                      points.yHalf.data(), points.value.data(), false, kPlotChart, nullptr, nullptr);
    plot.SetAxisTitles("Spatial [mm]", "Energy [MeV/u]");
    plot.SetXBand(0.001, 0.0);
    plot.SetYBand(0.001, 0.0);
    graph->SetLabel(label.c_str(), 0);
    graph->SetLabel(settings0.c_str(), 1);
    graph->SetLabel(settings1.c_str(), 2);
    graph->ToggleSizedCells();
    graph->Invalidate();
    return graph;
}

} // namespace zefo
