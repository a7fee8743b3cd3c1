#include "dialogs/beamline/ui/TBlockCalibrationDlg.h"

#include "base/file_support.h"
#include "beamline/BLOCK_Optic.h"
#include "dialogs/beamline/calibration_file.h"
#include "dialogs/materials/ui/block_dialog_controls.h"
#include "platform/ui/controls.h"
#include "platform/ui/file_dialogs.h"
#include "platform/user_hooks.h"
#include "views/ui/TListWin.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zefo {

namespace {

constexpr const char* kCalibrationNote =
    "The calibration file is in ASCII format. The first line contains 2 integer values describing the "
    "structure of the file : \n 1. Number of columns (either 2 or 3)\n 2. Number of rows  (calibrated points)";
constexpr const char* kCalibrationDataNote =
    "The next lines are the calibration data.\nThe Columns can be separated by a Space, a Comma or a "
    "Tabulation. User can put comments  after the data.";
constexpr const char* kCalibrationColumnsNote =
    "1st column: the Current (I)\n2nd : Magnetic field (B read) from NMR \n3rd :  set Magnetic filed (B set)";

} // namespace

TBlockCalibrationDlg::TBlockCalibrationDlg(QWidget* parent, BLOCK_Optic& block, std::string calibrationsFolder,
                                           std::string filesFolder, int resource)
    : Dialog(parent, resource), m_hasFile(block.GetCalibrationFile() != nullptr),
      m_fileName(m_hasFile ? block.GetCalibrationFile() : ""), m_calibrationsFolder(std::move(calibrationsFolder)),
      m_filesFolder(std::move(filesFolder)), m_block(block)
{
    setWindowTitle(QStringLiteral("Calibration file"));
    auto* column = new QVBoxLayout(this);
    auto* file = new QGridLayout;
    file->addWidget(block_ui::button<QPushButton>(kOpenFile, "Open file"), 0, 0);
    file->addWidget(block_ui::label("FileName", kFileName), 0, 1, 1, 3);
    file->addWidget(block_ui::button<QPushButton>(kViewFile, "View file"), 1, 0);
    file->addWidget(block_ui::label("Columns ="), 1, 1);
    file->addWidget(block_ui::label("Col", kColumns), 1, 2);
    file->addWidget(block_ui::button<QPushButton>(kClear, "Clear"), 2, 0);
    file->addWidget(block_ui::label("Rows ="), 2, 1);
    file->addWidget(block_ui::label("Row", kRows), 2, 2);
    file->setColumnStretch(3, 1);
    column->addLayout(file);

    auto* note = new QGroupBox(QStringLiteral("Note"));
    auto* noteColumn = new QGridLayout(note);
    noteColumn->addWidget(block_ui::label(kCalibrationNote), 0, 0, 1, 2);
    noteColumn->addWidget(block_ui::label(kCalibrationDataNote), 1, 0, 1, 2);
    noteColumn->addWidget(block_ui::label(kCalibrationColumnsNote), 2, 0);
    noteColumn->addWidget(block_ui::label("required\nrequired\noptional"), 2, 1);
    for (QLabel* text : note->findChildren<QLabel*>())
        text->setWordWrap(true);
    column->addWidget(note);
    column->addLayout(OkQuitButtons(QStringLiteral("Cancel")));

    addCommandTable()
        .on(kOpenFile, this, &TBlockCalibrationDlg::CmOpenFile)
        .on(kViewFile, this, &TBlockCalibrationDlg::CmViewFile)
        .on(kClear, this, &TBlockCalibrationDlg::CmClear);
}

TBlockCalibrationDlg::~TBlockCalibrationDlg() = default;

void TBlockCalibrationDlg::SetupWindow()
{
    if (m_hasFile) {
        m_displayName = StripPathAndExtension(m_fileName, 1);
        MakeFullPath(m_fileName, m_calibrationsFolder);
    }
    ReadHeader();
}

void TBlockCalibrationDlg::ReadHeader()
{
    if (m_hasFile) {
        const CalibrationHeader header = ReadCalibrationHeader(m_fileName);
        if (header.status == CalibrationHeader::Status::Absent) {
            MessageBox(m_fileName, "File is absent!", MB_ICONSTOP);
            m_hasFile = false;
            ShowFile();
            // The file dialog comes once this dialog is up, so that it opens over it.
            QMetaObject::invokeMethod(this, [this] { CmOpenFile(); }, Qt::QueuedConnection);
            return;
        }
        m_columns = header.columns;
        m_rowsRead = header.rows.has_value();
        m_rows = header.rows.value_or(0);
        if (header.status == CalibrationHeader::Status::BadFormat)
            MessageBox(m_fileName, "Bad format!", MB_ICONSTOP);
    }
    ShowFile();
}

void TBlockCalibrationDlg::ShowFile()
{
    SetCellText(this, kFileName, m_hasFile ? m_displayName : "absent");
    SetCellText(this, kColumns, m_hasFile ? std::to_string(m_columns) : " ");
    SetCellText(this, kRows, m_hasFile && m_rowsRead ? std::to_string(m_rows) : " ");
    control(kViewFile)->setEnabled(m_hasFile);
    control(kClear)->setEnabled(m_hasFile);
}

void TBlockCalibrationDlg::CmOpenFile()
{
    FileDialogData data;
    SplitFileNameAndFolder(m_calibrationsFolder, m_fileName, data);
    if (m_fileName.empty())
        data.initialDir = m_calibrationsFolder;
    data.filter = "Calibration files (*.cal)|*.cal|";
    data.defaultExt = "cal";
    const auto chosen = OpenFileDialog(this, "Calibration file", data);
    if (!chosen)
        return;
    m_fileName = chosen->path;
    m_displayName = StripPathAndExtension(m_fileName, 1);
    m_hasFile = true;
    ReadHeader();
}

void TBlockCalibrationDlg::CmViewFile()
{
    if (!m_hasFile)
        return;
    auto* view = new TListWin(this, m_fileName.c_str(), 1, m_filesFolder);
    view->Create();
}

void TBlockCalibrationDlg::CmClear()
{
    m_hasFile = false;
    ShowFile();
}

void TBlockCalibrationDlg::CmOk()
{
    if (m_hasFile) {
        std::string name = m_fileName;
        RemovePathPrefix(name, m_calibrationsFolder);
        m_block.SetCalibrationFile(name.c_str());
    } else {
        m_block.ClearCalibrationFile();
    }
    CloseWindow(IDOK);
}

} // namespace zefo
