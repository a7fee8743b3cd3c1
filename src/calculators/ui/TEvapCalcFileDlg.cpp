/*
 * Keeps the chosen input list and its statistics in step with the dialog's controls. The list name
 * lives in the options, not in the dialog: absoluteName completes it with the cross-sections
 * folder, and reading, viewing and plotting all go through that full name. ReadStatistics parses
 * the file, stores the outcome and ends in ShowState, which writes it to the controls. Setup and a
 * new choice in Browse both take this route, while the rename flag is stored only on OK.
 */
#include "calculators/ui/TEvapCalcFileDlg.h"

#include "base/number_text.h"
#include "calculators/csev_statistics.h"
#include "calculators/ui/csev_dialog_controls.h"
#include "options/Options.h"
#include "platform/ui/controls.h"
#include "platform/ui/file_dialogs.h"
#include "platform/user_hooks.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zefo {

namespace {

constexpr const char* kCsevFormatText =
    "Lines starting with \"!\" are comments. Seven columns:\n"
    "Z, N, CS value, CS error (not used), excitation-energy shape 0-3, Lower, Upper";

} // namespace

// Passes a reference to the member m_ownStatistics before that member is constructed. This works
// because the other constructor only binds the reference; the record is first written in
// ReadStatistics, when the object is complete.
TEvapCalcFileDlg::TEvapCalcFileDlg(QWidget* parent, Options& options, Services services)
    : TEvapCalcFileDlg(parent, m_ownStatistics, options, std::move(services))
{
}

TEvapCalcFileDlg::TEvapCalcFileDlg(QWidget* parent, s_pickup_statistics& statistics, Options& options,
                                   Services services, int resource)
    : Dialog(parent, resource), m_statistics(statistics), m_options(options), m_services(std::move(services))
{
    setWindowTitle(QStringLiteral("File with initial settings for the Evaporation calculator  (CSEV)"));
    PaintCsevDialog(this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QString::fromUtf8(kCsevFormatText)));
    auto* fileRow = new QHBoxLayout;
    auto* fileLine = new QLabel(QStringLiteral(" "));
    SetControlId(fileLine, kFileLine);
    fileLine->setMinimumWidth(300);
    fileRow->addWidget(fileLine, 1);
    AddCsevButton(fileRow, kBrowse, "Browse");
    AddCsevButton(fileRow, kView, "View");
    layout->addLayout(fileRow);

    layout->addLayout(CsevStatisticsGrid(kCount, kSum, "Number of initial excited nuclei ="));
    auto* reason = new QLabel;
    reason->setObjectName(QString::fromUtf8(kReasonLine));
    reason->setWordWrap(true);
    layout->addWidget(reason);

    auto* plotRow = new QHBoxLayout;
    AddCsevButton(plotRow, kPlot, "2D-Plot of initial CS of excited nuclei");
    plotRow->addStretch();
    layout->addLayout(plotRow);
    auto* rename = new QCheckBox(QStringLiteral("Automatically rename output files"));
    SetControlId(rename, kAutoRename);
    layout->addWidget(rename);
    AddCalculateQuitRow(layout, IDOK, "Calculate", IDCANCEL);

    CommandTable& table = addCommandTable();
    table.on(kBrowse, this, &TEvapCalcFileDlg::CmBrowse);
    table.on(kView, this, &TEvapCalcFileDlg::CmView);
    table.on(kPlot, this, &TEvapCalcFileDlg::CmPlot);

    // Takes the folder from m_services, because the services parameter has already been moved from
    // in the initializer list.
    m_files = CsevFileDialogData(m_services.crossSectionsFolder);
}

// m_ready must be set before ReadStatistics: that ends in ShowState, which returns without
// touching a control while m_ready is false.
void TEvapCalcFileDlg::SetupWindow()
{
    SetChecked(this, kAutoRename, m_options.calculators.EvaporationAutoRename == 1);
    m_ready = true;
    ReadStatistics();
}

// Works on a copy, so the option keeps the name as it was stored.
std::string TEvapCalcFileDlg::absoluteName() const
{
    std::string path = m_options.paths.evaporationInputFile;
    MakeFullPath(path, m_services.crossSectionsFolder);
    return path;
}

// Leaves one of three texts in m_reason: the read error, nothing, or the number of rows left out
// with the first problem. With three bad rows it starts "3 rows left out; ". Rows left out do not
// count as a failed read.
void TEvapCalcFileDlg::ReadStatistics()
{
    const CsevListStatistics read = CsevStatistics(absoluteName());
    // Assigned even when the read failed, so the caller's record does not keep the figures of the
    // file chosen before.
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

// Cancelling changes nothing. A chosen name goes into the options at once, even if the file then
// proves unreadable, since ReadStatistics takes the name from there.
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

// The box is stored as 1 or 0, matching SetupWindow, which checks it only for the value 1.
void TEvapCalcFileDlg::CmOk()
{
    m_options.calculators.EvaporationAutoRename = IsChecked(this, kAutoRename) ? 1 : 0;
    Dialog::CmOk();
}

} // namespace zefo
