#include "calculators/ui/TEvapCalcFileDlg.h"

#include "base/number_text.h"
#include "calculators/csev_statistics.h"
#include "options/Options.h"
#include "platform/ui/controls.h"
#include "platform/ui/file_dialogs.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zefo {

namespace {

constexpr const char* kCsevFormatText =
    "Lines starting with \"!\" are comments. Seven columns:\n"
    "Z, N, CS value, CS error (not used), excitation-energy shape 0-3, Lower, Upper";

QPushButton* listFileButton(QBoxLayout* row, int id, const char* text)
{
    auto* button = new QPushButton(QString::fromUtf8(text));
    SetControlId(button, id);
    row->addWidget(button);
    return button;
}

} // namespace

TEvapCalcFileDlg::TEvapCalcFileDlg(QWidget* parent, Options& options, Services services)
    : TEvapCalcFileDlg(parent, m_ownStatistics, options, std::move(services))
{
}

TEvapCalcFileDlg::TEvapCalcFileDlg(QWidget* parent, s_pickup_statistics& statistics, Options& options,
                                   Services services, int resource)
    : Dialog(parent, resource), m_statistics(statistics), m_options(options), m_services(std::move(services))
{
    setWindowTitle(QStringLiteral("File with initial settings for the Evaporation calculator  (CSEV)"));
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(195, 195, 200));
    colours.setColor(QPalette::WindowText, QColor(40, 0, 0));
    setPalette(colours);
    setAutoFillBackground(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QString::fromUtf8(kCsevFormatText)));
    auto* fileRow = new QHBoxLayout;
    auto* fileLine = new QLabel(QStringLiteral(" "));
    SetControlId(fileLine, kFileLine);
    fileLine->setMinimumWidth(300);
    fileRow->addWidget(fileLine, 1);
    listFileButton(fileRow, kBrowse, "Browse");
    listFileButton(fileRow, kView, "View");
    layout->addLayout(fileRow);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Number of initial excited nuclei =")), 0, 0);
    auto* count = new QLabel(QStringLiteral("0"));
    SetControlId(count, kCount);
    grid->addWidget(count, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Sum of CS =")), 1, 0);
    auto* sum = new QLabel(QStringLiteral("0"));
    SetControlId(sum, kSum);
    grid->addWidget(sum, 1, 1);
    layout->addLayout(grid);
    auto* reason = new QLabel;
    reason->setObjectName(QString::fromUtf8(kReasonLine));
    reason->setWordWrap(true);
    layout->addWidget(reason);

    auto* plotRow = new QHBoxLayout;
    listFileButton(plotRow, kPlot, "2D-Plot of initial CS of excited nuclei");
    plotRow->addStretch();
    layout->addLayout(plotRow);
    auto* rename = new QCheckBox(QStringLiteral("Automatically rename output files"));
    SetControlId(rename, kAutoRename);
    layout->addWidget(rename);
    auto* buttons = new QHBoxLayout;
    listFileButton(buttons, IDOK, "Calculate");
    buttons->addStretch();
    listFileButton(buttons, IDCANCEL, "Quit");
    layout->addLayout(buttons);

    CommandTable& table = addCommandTable();
    table.on(kBrowse, this, &TEvapCalcFileDlg::CmBrowse);
    table.on(kView, this, &TEvapCalcFileDlg::CmView);
    table.on(kPlot, this, &TEvapCalcFileDlg::CmPlot);

    m_files.filter = "EvapCS files (*.csev)|*.csev|";
    m_files.defaultExt = "csev";
    m_files.initialDir = m_services.crossSectionsFolder;
}

void TEvapCalcFileDlg::SetupWindow()
{
    SetChecked(this, kAutoRename, m_options.calculators.EvaporationAutoRename == 1);
    m_ready = true;
    ReadStatistics();
}

std::string TEvapCalcFileDlg::absoluteName() const
{
    std::string path = m_options.paths.evaporationInputFile;
    MakeFullPath(path, m_services.crossSectionsFolder);
    return path;
}

void TEvapCalcFileDlg::ReadStatistics()
{
    const CsevListStatistics read = CsevStatistics(absoluteName());
    m_statistics = read.statistics;
    m_fileSet = read.read;
    if (!read.read)
        m_reason = read.error;
    else if (read.problems.empty())
        m_reason.clear();
    else
        m_reason = StringPrintf("%zu rows left out; ", read.problems.size()) + read.problems.front();
    ShowState();
}

void TEvapCalcFileDlg::ShowState()
{
    if (!m_ready)
        return;
    for (const int id : {IDOK, kView, kPlot})
        control(id)->setEnabled(m_fileSet);
    SetCellText(this, kCount, StringPrintf("%d", m_statistics.count));
    SetCellText(this, kSum, FormatNumber("%.4g", m_statistics.sum));
    SetCellText(this, kFileLine,
                m_fileSet ? StripPathAndExtension(m_options.paths.evaporationInputFile, 1) : std::string(" "));
    findChild<QLabel*>(QString::fromUtf8(kReasonLine))->setText(QString::fromStdString(m_reason));
}

void TEvapCalcFileDlg::CmBrowse()
{
    if (m_fileSet)
        SplitFileNameAndFolder(m_services.crossSectionsFolder, absoluteName(), m_files);
    const std::optional<ChosenFile> chosen = OpenFileDialog(this, "Evaporation input list (CSEV)", m_files);
    if (!chosen)
        return;
    std::string name = chosen->path;
    RemovePathPrefix(name, m_services.crossSectionsFolder);
    m_options.paths.evaporationInputFile = name;
    ReadStatistics();
}

void TEvapCalcFileDlg::CmView()
{
    if (m_services.view)
        m_services.view(absoluteName());
}

void TEvapCalcFileDlg::CmPlot()
{
    if (m_services.plot)
        m_services.plot(absoluteName(), 1);
}

void TEvapCalcFileDlg::CmOk()
{
    m_options.calculators.EvaporationAutoRename = IsChecked(this, kAutoRename) ? 1 : 0;
    Dialog::CmOk();
}

} // namespace zefo
