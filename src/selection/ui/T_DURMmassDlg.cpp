#include "selection/ui/T_DURMmassDlg.h"

#include "base/file_support.h"
#include "options/s_paths.h"
#include "platform/ui/file_dialogs.h"
#include "platform/user_hooks.h"
#include "views/ui/TListWin.h"
#include "views/ui/TMyButton.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace zefo {

namespace {

constexpr int kButtonWidth = 100, kButtonHeight = 25;

// The dialog's grey face with dark purple texts; the program's buttons draw on the same face.
const QColor kFace(195, 198, 198);
const char* const kStyleSheet = "#T_DURMmassDlg { background-color: rgb(195, 198, 198); }"
                                "QLabel { color: rgb(50, 0, 50); background: transparent; }"
                                "QLabel[cell=\"true\"] { border: 1px solid rgb(130, 130, 140); padding: 1px 4px; }";

const char* const kNote =
    "Input: a text file; lines beginning with \"!\" or \";\" are comments.\n"
    "Five columns \"Z\", \"N\", \"HFB_Energy_LN\", \"Pairing_gap_P\", \"Pairing_gap_N\" separated by blanks,\n"
    "commas or tabs; a comment may follow the data.\n"
    "HFB_Energy_LN is the binding energy in MeV (always negative); the pairing gaps are in MeV.\n"
    "There are only even-even isotopes. ZEFO++ calculates odd values.";

QLabel* valueLabel(QWidget* parent, int id)
{
    auto* label = new QLabel(parent);
    SetControlId(label, id);
    label->setProperty("cell", true);   // framed by the style sheet
    label->setMinimumWidth(80);
    return label;
}

TMyGlyphButton* button(QWidget* parent, int id, const char* text, bool isDefault = false)
{
    auto* b = new TMyGlyphButton(parent, id, text, 0, 0, kButtonWidth, kButtonHeight, isDefault);
    b->setFixedSize(kButtonWidth, kButtonHeight);
    b->SetFaceColor(kFace);
    b->SetDisabledFaceColor(kFace);
    return b;
}

} // namespace

T_DURMmassDlg::T_DURMmassDlg(QWidget* parent, s_paths& paths, int resourceId)
    : Dialog(parent, resourceId), m_paths(paths), m_defaultFolder(paths.userFolder + "files")
{
    setObjectName(QStringLiteral("T_DURMmassDlg"));
    setWindowTitle(QStringLiteral("DURM mass table converter to ZEFO++ zmx file"));
    setStyleSheet(QString::fromLatin1(kStyleSheet));

    auto* layout = new QVBoxLayout(this);
    auto* note = new QLabel(QString::fromLatin1(kNote), this);
    note->setObjectName(QStringLiteral("note"));
    layout->addWidget(note);

    auto* file = new QHBoxLayout;
    file->addWidget(new QLabel(QStringLiteral("Mass table:"), this));
    QLabel* name = valueLabel(this, kFileName);
    name->setMinimumWidth(260);
    file->addWidget(name, 1);
    layout->addLayout(file);

    auto* counts = new QGridLayout;
    const std::pair<int, const char*> rows[] = {
        {kDataRows, "Data rows"}, {kCommentLines, "Comment lines"}, {kTotalLines, "Total lines"}};
    int row = 0;
    for (const auto& [id, text] : rows) {
        counts->addWidget(new QLabel(QString::fromLatin1(text), this), row, 0);
        counts->addWidget(valueLabel(this, id), row, 1);
        ++row;
    }
    counts->setColumnStretch(2, 1);
    auto* files = new QVBoxLayout;
    files->addWidget(button(this, CM_OPEN_FILE, "Open file"));
    files->addWidget(button(this, CM_VIEW_FILE, "View file"));
    files->addWidget(button(this, CM_CLEAR, "Clear"));
    auto* middle = new QHBoxLayout;
    middle->addLayout(counts, 1);
    middle->addLayout(files);
    layout->addLayout(middle);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(button(this, CM_OPEN_LINK, "Mass tables"));
    bottom->addStretch();
    bottom->addWidget(button(this, IDOK, "Convert", true));
    bottom->addWidget(button(this, IDCANCEL, "Cancel"));
    layout->addLayout(bottom);

    if (!m_paths.massConverterFile.empty()) {
        m_fileName = m_paths.massConverterFile;
        m_fileValid = true;
    }
    addCommandTable()
        .on(CM_OPEN_FILE, this, &T_DURMmassDlg::CmOpenFile)
        .on(CM_VIEW_FILE, this, &T_DURMmassDlg::CmViewFile)
        .on(CM_CLEAR, this, &T_DURMmassDlg::CmClear)
        .on(CM_OPEN_LINK, this, &T_DURMmassDlg::CmOpenLink);
}

T_DURMmassDlg::~T_DURMmassDlg() = default;

void T_DURMmassDlg::SetupWindow()
{
    if (m_fileValid)
        takeFile(m_fileName);
    else
        ShowFileInfo();
}

std::string T_DURMmassDlg::fullFileName() const
{
    std::string full = m_fileName;
    MakeFullPath(full, m_defaultFolder);
    return full;
}

void T_DURMmassDlg::takeFile(const std::string& file)
{
    m_fileName = file;
    m_displayName = StripPathAndExtension(file, 1).substr(0, kNameLimit);
    // A table that cannot be read or holds no data row gives nothing to convert.
    m_fileValid = m_converter.ReadMassFile(fullFileName(), false) > 0;
    ShowFileInfo();
}

void T_DURMmassDlg::ShowFileInfo()
{
    if (QWidget* convert = control(IDOK))
        convert->setEnabled(m_fileValid);
    for (int id : {CM_VIEW_FILE, CM_CLEAR})
        if (QWidget* b = control(id))
            b->setEnabled(m_fileValid);
    if (m_fileValid) {
        SetCellText(this, kFileName, m_displayName);
        SetCellText(this, kDataRows, std::to_string(counts().dataRows));
        SetCellText(this, kCommentLines, std::to_string(counts().commentLines));
        SetCellText(this, kTotalLines, std::to_string(counts().totalLines));
    } else {
        SetCellText(this, kFileName, "--- absent ---");
        for (int id : {kDataRows, kCommentLines, kTotalLines})
            SetCellText(this, id, " ");
    }
}

void T_DURMmassDlg::CmOpenFile()
{
    FileDialogData data;
    SplitFileNameAndFolder(m_defaultFolder, m_fileName, data);
    data.filter = "DURM mass table (*.fmass)|*.fmass|DURM mass table (*.dat)|*.dat|"
                  "DURM mass table (*.txt)|*.txt|All files (*.*)|*.*";
    data.defaultExt = "fmass";
    if (const auto chosen = OpenFileDialog(this, "Open DURM mass table", data))
        takeFile(chosen->path);
}

void T_DURMmassDlg::CmViewFile()
{
    if (m_fileName.empty())
        return;
    // A window of its own beside the dialog's parent, so that it stays open once the dialog has closed.
    QWidget* owner = parentWidget() ? parentWidget() : this;
    (new TListWin(owner, fullFileName().c_str(), 1, m_paths.userFolder + "files"))->Create();
}

void T_DURMmassDlg::CmClear()
{
    m_fileValid = false;
    ShowFileInfo();
}

void T_DURMmassDlg::CmConvert()
{
    if (!m_fileValid)
        return;
    const std::string input = fullFileName();
    const auto written = m_converter.Convert(input);
    const std::string caption = StripPathAndExtension(DurmMassConverter::OutputFileFor(input), 1);
    if (written)
        MessageBox(caption, "ZEFO++ mass excess file (zmx) has been succussefully created from the DURM mass table!",
                   MB_OK | MB_ICONINFORMATION);
    else
        MessageBox(caption,
                   "ZEFO++ mass excess file (zmx) has NOT been created from the DURM mass table!\n"
                       + written.error.message,
                   MB_OK | MB_ICONERROR);
    m_paths.massConverterFile = m_fileName;
    CloseWindow(IDOK);
}

void T_DURMmassDlg::CmOpenLink() { Hooks().openDocument(kPublisherSite); }

} // namespace zefo
