#include "utilities/ui/TExcitationFileDlg.h"

#include "base/file_support.h"
#include "base/number_text.h"
#include "platform/ui/controls.h"
#include "platform/ui/file_dialogs.h"
#include "platform/user_hooks.h"
#include "views/ui/TListWin.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <filesystem>

namespace zefo {

namespace {

constexpr const char* kExcitationFormatNote =
    "Lines starting with '!' or ';' are comments. Each other line holds two numbers separated by blanks, "
    "commas or tabs: the projectile energy (MeV/u) and the production cross section (mb); a remark may "
    "follow them.";

std::string excitationFileNameOnly(const std::string& path)
{
    return std::filesystem::path(path).filename().string();
}

} // namespace

TExcitationFileDlg::TExcitationFileDlg(QWidget* parent, o_isol_catcher& model, std::string crossSectionsFolder,
                                       Services services, int resource)
    : Dialog(parent, resource),
      m_working(model),
      m_model(model),
      m_folder(std::move(crossSectionsFolder)),
      m_services(std::move(services)),
      m_fileLoaded(model.GetExcitationFileName() != nullptr),
      m_name(model.GetExcitationFileName() ? model.GetExcitationFileName() : "")
{
    setWindowTitle(QStringLiteral("Excitation energy file"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("File:")), 0, 0);
    grid->addWidget(FramedValueCell(this, kFileName, 240, Qt::AlignLeft | Qt::AlignVCenter), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Number of rows:")), 1, 0);
    grid->addWidget(FramedValueCell(this, kRows, 60), 1, 1);
    layout->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    for (const auto& [id, text] : {std::pair{kOpenFile, "Open file"}, std::pair{kViewFile, "View file"},
                                   std::pair{kClear, "Clear"}})
        buttons->addWidget(withId(new QPushButton(QString::fromUtf8(text)), id));
    layout->addLayout(buttons);
    auto* note = new QLabel(QString::fromUtf8(kExcitationFormatNote));
    note->setWordWrap(true);
    layout->addWidget(note);
    layout->addLayout(OkQuitButtons(QStringLiteral("Cancel")));

    CommandTable& table = addCommandTable();
    table.on(kOpenFile, this, &TExcitationFileDlg::CmOpenFile);
    table.on(kViewFile, this, &TExcitationFileDlg::CmViewFile);
    table.on(kClear, this, &TExcitationFileDlg::CmClear);
}

std::string TExcitationFileDlg::fullName() const
{
    std::string full = m_name;
    MakeFullPath(full, m_folder);
    return full;
}

void TExcitationFileDlg::SetupWindow()
{
    if (m_fileLoaded)
        m_display = excitationFileNameOnly(m_name);
    ShowFile();
}

void TExcitationFileDlg::ShowFile()
{
    SetCellText(this, kFileName, m_fileLoaded ? m_display : kAbsent);
    SetCellText(this, kRows, m_fileLoaded ? StringPrintf("%d", m_working.GetExcitationPointCount()) : "");
    control(kViewFile)->setEnabled(m_fileLoaded);
    control(kClear)->setEnabled(m_fileLoaded);
}

void TExcitationFileDlg::CmOpenFile()
{
    std::optional<std::string> chosen;
    if (m_services.chooseFile) {
        chosen = m_services.chooseFile(this, m_folder);
    } else {
        FileDialogData data;
        data.initialDir = m_folder;
        data.filter = "Excitation energy files (*.exfunc)|*.exfunc|";
        data.defaultExt = "exfunc";
        if (auto file = OpenFileDialog(this, "Excitation energy file", data))
            chosen = file->path;
    }
    if (!chosen)
        return;
    m_name = *chosen;
    m_display = excitationFileNameOnly(m_name);
    RemovePathPrefix(m_name, m_folder);
    m_working.SetExcitationFileName(m_name.c_str());
    const int code = m_working.LoadExcitationFunction(m_folder);
    m_fileLoaded = code == o_isol_catcher::kExcitationLoaded;
    if (!m_fileLoaded)
        MessageBox(m_display, o_isol_catcher::ExcitationMessage(code), MB_OK | MB_ICONSTOP);
    ShowFile();
}

void TExcitationFileDlg::CmViewFile()
{
    if (!m_fileLoaded)
        return;
    if (m_services.viewFile)
        m_services.viewFile(this, fullName());
    else
        (new TListWin(this, fullName().c_str(), 1, m_folder))->Create();
}

void TExcitationFileDlg::CmClear()
{
    m_working.SetExcitationFileName(nullptr);
    m_fileLoaded = false;
    m_name.clear();
    m_display.clear();
    ShowFile();
}

void TExcitationFileDlg::CmOk()
{
    m_model.Assign(m_working);
    Dialog::CmOk();
}

} // namespace zefo
