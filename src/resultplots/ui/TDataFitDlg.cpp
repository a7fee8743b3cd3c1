#include "resultplots/ui/TDataFitDlg.h"

#include "base/file_support.h"
#include "base/number_text.h"
#include "options/s_datafit_options.h"
#include "platform/ui/CommandTable.h"
#include "platform/ui/controls.h"
#include "platform/user_hooks.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>
#include <string_view>
#include <type_traits>
#include <utility>

namespace zefo {

namespace {

constexpr const char* kDataFitNumberFilter = "0-9. ";
constexpr int kDataFitUnsetLine = -777;

QLineEdit* dataFitCell(QWidget* parent, int id)
{
    auto* edit = new QLineEdit(parent);
    SetControlId(edit, id);
    edit->setMinimumWidth(parent->fontMetrics().averageCharWidth() * 9);
    return edit;
}

} // namespace

TDataFitDlg::TDataFitDlg(QWidget* parent, Context context)
    : Dialog(parent, kResource), m_c(std::move(context)), m_s(*m_c.settings)
{
    setWindowTitle(QStringLiteral("User Cross-Section analysis using Abrasion-Ablation model"));
    buildControls();
    addCommandTable()
        .on(kChangeLine, this, &TDataFitDlg::changeLine)
        .on(kLogBrowse, [this] { browse(m_c.logFile, "Analysis log-file (*.fit)|*.fit|"); })
        .on(kStatisticsBrowse, [this] { browse(m_c.statisticsFile, "Statistics  (*.fit)|*.fit|"); })
        .on(kHelpId, [this] {
            if (m_c.help)
                m_c.help();
        });
}

TDataFitDlg::~TDataFitDlg() = default;

void TDataFitDlg::buildControls()
{
    auto* column = new QVBoxLayout(this);
    auto* lineRow = new QHBoxLayout;
    lineRow->addWidget(new QLabel(QStringLiteral("Local analysis along"), this));
    lineRow->addWidget(FramedValueCell(this, kLine));
    SetCellText(this, kLine, "Z = 11");
    lineRow->addWidget(withId(new QPushButton(QStringLiteral("Change"), this), kChangeLine));
    lineRow->addWidget(new QLabel(QStringLiteral("Calculate down to Z = "), this));
    lineRow->addWidget(dataFitCell(this, kLowestZ));
    column->addLayout(lineRow);

    auto* grid = new QGroupBox(QStringLiteral("Grid of the abrasion-ablation parameters (MeV)"), this);
    auto* g = new QGridLayout(grid);
    g->addWidget(new QLabel(QStringLiteral("Min Value"), grid), 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Max Value"), grid), 0, 2);
    g->addWidget(new QLabel(QStringLiteral("Number of Points"), grid), 0, 3);
    g->addWidget(new QLabel(QStringLiteral("<E*>"), grid), 1, 0);
    g->addWidget(new QLabel(QStringLiteral("sigma"), grid), 2, 0);
    for (auto [row, ids] : {std::pair{1, std::array{kEmin, kEmax, kEpoints}}, std::pair{2, std::array{kSmin, kSmax, kSpoints}}})
        for (int c = 0; c < 3; ++c)
            g->addWidget(dataFitCell(grid, ids[static_cast<std::size_t>(c)]), row, c + 1);
    column->addWidget(grid);

    auto* weights = new QGroupBox(QStringLiteral("Weights"), this);
    auto* w = new QGridLayout(weights);
    const std::pair<int, const char*> weightCells[] = {
        {kLocalChi2, "Local chi2"}, {kLocalLoD, "Local LoD"}, {kGlobalChi2, "Global chi2"}, {kGlobalLoD, "Global LoD"}};
    int c = 0;
    for (auto [id, caption] : weightCells) {
        w->addWidget(new QLabel(QString::fromUtf8(caption), weights), 0, c);
        w->addWidget(dataFitCell(weights, id), 1, c++);
    }
    column->addWidget(weights);
    column->addWidget(withId(new QCheckBox(QStringLiteral("Correct for the number of data points used"), this), kDivide));

    auto* files = new QGridLayout;
    files->addWidget(new QLabel(QStringLiteral("Analysis log-file"), this), 0, 0);
    files->addWidget(FramedValueCell(this, kLogName), 0, 1);
    files->addWidget(withId(new QPushButton(QStringLiteral("Browse"), this), kLogBrowse), 0, 2);
    files->addWidget(new QLabel(QStringLiteral("Statistics"), this), 1, 0);
    files->addWidget(FramedValueCell(this, kStatisticsName), 1, 1);
    files->addWidget(withId(new QPushButton(QStringLiteral("Browse"), this), kStatisticsBrowse), 1, 2);
    column->addLayout(files);

    column->addWidget(new QLabel(QStringLiteral("The analysis needs: #1 projectile fragmentation as the reaction; "
                                                "#2 the abrasion-ablation cross-section method;\n#3 at least two "
                                                "user cross sections in memory; #4 the user cross sections shown "
                                                "(\"File\" option)."),
                                 this));
    auto* error = new QLabel(QStringLiteral("IDC_DATAFIT_ERROR_MESSAGE"), this);
    SetControlId(error, kErrorMessage);
    column->addWidget(error);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(withId(new QCheckBox(QStringLiteral("Make default"), this), kMakeDefault));
    buttons->addStretch();
    buttons->addWidget(withId(new QPushButton(QStringLiteral("Make Analysis"), this), IDOK));
    auto* cancel = withId(new QPushButton(QStringLiteral("Cancel"), this), IDCANCEL);
    cancel->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(withId(new QPushButton(QStringLiteral("Help"), this), kHelpId));
    column->addLayout(buttons);
}

void TDataFitDlg::SetupWindow()
{
    for (int* value : {m_c.lineKind, m_c.lineValue, m_c.lowestZ})
        if (value)
            keepForCancel(*value);
    for (std::string* path : {m_c.logFile, m_c.statisticsFile})
        if (path)
            keepForCancel(*path);

    const std::pair<int, double> numbers[] = {{kEmin, m_s.Emin},   {kEmax, m_s.Emax},   {kSmin, m_s.Smin},
                                              {kSmax, m_s.Smax},   {kLocalChi2, m_s.coef0}, {kLocalLoD, m_s.coef1},
                                              {kGlobalChi2, m_s.coef2}, {kGlobalLoD, m_s.coef3}};
    for (auto [id, value] : numbers) {
        SetCellText(this, id, FormatNumber("%.3f", value));
        setNumericCell(id, kDataFitNumberFilter);
    }
    SetCellText(this, kEpoints, StringPrintf("%d", m_s.E_N));
    SetCellText(this, kSpoints, StringPrintf("%d", m_s.S_N));
    SetChecked(this, kDivide, m_s.Divide > 0);
    SetChecked(this, kMakeDefault, false);

    const int failed = FailedDataFitCondition(m_c.conditions);
    control(kErrorMessage)->setVisible(failed != 0);
    if (failed != 0) {
        SetCellText(this, kErrorMessage, DataFitConditionText(failed));
        control(IDOK)->setEnabled(false);
    }

    if (m_c.lineKind)
        *m_c.lineKind = DataFitLineKind(*m_c.lineKind);
    if (m_c.lineValue && *m_c.lineValue == kDataFitUnsetLine)
        *m_c.lineValue = m_c.fragmentZ;
    if (m_c.lowestZ && m_c.lineKind && m_c.lineValue)
        *m_c.lowestZ = DataFitLowestZ(*m_c.lowestZ, *m_c.lineKind, *m_c.lineValue, m_c.projectileZ);
    SetCellText(this, kLowestZ, StringPrintf("%d", m_c.lowestZ ? *m_c.lowestZ : 1));
    showLine();
    showFileNames();
}

void TDataFitDlg::showLine()
{
    if (m_c.lineKind && m_c.lineValue)
        SetCellText(this, kLine, DataFitLineText(*m_c.lineKind, *m_c.lineValue));
}

void TDataFitDlg::showFileNames()
{
    SetCellText(this, kLogName, m_c.logFile ? StripPathAndExtension(*m_c.logFile, 1) : std::string());
    SetCellText(this, kStatisticsName, m_c.statisticsFile ? StripPathAndExtension(*m_c.statisticsFile, 1) : std::string());
}

void TDataFitDlg::changeLine()
{
    if (!m_c.chooseLine || !m_c.lineKind || !m_c.lineValue)
        return;
    int kind = *m_c.lineKind, value = *m_c.lineValue;
    if (!m_c.chooseLine(kind, value))
        return;
    *m_c.lineKind = DataFitLineKind(kind);
    *m_c.lineValue = value;
    showLine();
}

void TDataFitDlg::browse(std::string* path, const char* filter)
{
    if (!m_c.chooseFile || !path)
        return;
    std::string chosen = m_c.chooseFile(m_c.resultsFolder, *path, filter);
    if (chosen.empty())
        return;
    RemovePathPrefix(chosen, m_c.resultsFolder);
    *path = chosen;
    showFileNames();
}

void TDataFitDlg::CmOk()
{
    if (!control(IDOK)->isEnabled() || !CanClose())
        return;
    auto read = [this](int id, auto& value) {
        if (const auto v = CellNumber(this, id))
            value = static_cast<std::remove_reference_t<decltype(value)>>(*v);
    };
    read(kEmin, m_s.Emin);
    read(kEmax, m_s.Emax);
    read(kEpoints, m_s.E_N);
    read(kSmin, m_s.Smin);
    read(kSmax, m_s.Smax);
    read(kSpoints, m_s.S_N);
    FinishDataFitRanges(m_s);
    read(kLocalChi2, m_s.coef0);
    read(kLocalLoD, m_s.coef1);
    read(kGlobalChi2, m_s.coef2);
    read(kGlobalLoD, m_s.coef3);
    m_s.Divide = IsChecked(this, kDivide) ? 1 : 0;
    if (IsChecked(this, kMakeDefault) && m_c.markDefault)
        m_c.markDefault();
    if (m_c.lowestZ)
        read(kLowestZ, *m_c.lowestZ);
    CloseWindow(IDOK);
}

} // namespace zefo
