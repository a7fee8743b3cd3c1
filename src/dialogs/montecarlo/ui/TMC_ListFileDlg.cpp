/*
 * Lets the user choose an isotope list file while the fragment store is changed at once, not only
 * at OK. Open and Save alter the store's second list directly, and the model keeps the file name
 * that belongs to it. The caller's name, m_file, is not written by these commands: CmOk replaces
 * it with the model's, while CmCancel uses it to rebuild the list that was there before. Each
 * command ends in refresh, which redraws the cells from the model and the store.
 */
#include "dialogs/montecarlo/ui/TMC_ListFileDlg.h"

#include "base/file_support.h"
#include "dialogs/montecarlo/ui/file_choice_rows.h"
#include "platform/ui/controls.h"
#include "platform/ui/file_dialogs.h"
#include "platform/user_hooks.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/Ccalc.h"
#include "transport/transport_in_force.h"
#include "views/ui/TListWin.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zefo {

namespace {

constexpr const char* kListNotes[] = {
    "One isotope per line: Z, N, the reaction (\"R\" and its number), then one charge state per",
    "charge-changing block (\"48+\"). Values are separated by tabs, blanks or commas.",
    "Lines starting with \"!\" or \";\" are comments; text after the charge states is ignored.",
};

} // namespace

int ReadIsotopeList(QWidget* parent, CalculatedFragmentStore& store, const Ccalc& work,
                    const std::filesystem::path& file, const std::string& saveFolder)
{
    // Calls the overload that takes the hooks; this one adds only the report window.
    const IsotopeListReading reading = ReadIsotopeList(store, work, file, Hooks());
    // On a negative result no report window is made, and the caller learns of the failure from the
    // number alone.
    if (reading.result < 0)
        return reading.result;
    // Made without a file name, because its lines are added below.
    auto* report = new TListWin(parent, nullptr, 0, saveFolder);
    report->SetCaption(kIsotopeListReportCaption);
    report->Create();
    for (const std::string& line : reading.ReportLines(file.string()))
        report->AddLine(line);
    report->UpdateMetrics();
    return reading.result;
}

// m_model is built from the member m_filesFolder, since the parameter has been moved from by then.
// This relies on m_filesFolder being declared before m_model.
TMC_ListFileDlg::TMC_ListFileDlg(QWidget* parent, std::string& file, CalculatedFragmentStore& store,
                                 const Ccalc& work, std::filesystem::path filesFolder)
    : Dialog(parent, kResource), m_file(file), m_store(store), m_work(std::make_unique<Ccalc>(work)),
      m_filesFolder(std::move(filesFolder)), m_model(file, m_filesFolder)
{
    setWindowTitle(QStringLiteral("List of isotopes from file to produce inside target"));
    buildControls();
}

TMC_ListFileDlg::~TMC_ListFileDlg() = default;

void TMC_ListFileDlg::buildControls()
{
    auto* layout = new QVBoxLayout(this);
    AddFileButtons(layout, kOpen, kView, kClear);

    auto* grid = new QGridLayout;
    AddValueRow(grid, 0, "File", kFileName);
    AddValueRow(grid, 1, "Rows =", kRows);
    layout->addLayout(grid);

    AddNoteBox(layout, kListNotes);

    auto* saveRow = new QHBoxLayout;
    AddIdButton(saveRow, kSave, "Save isotopes calculated by the Distr.Method to file");
    layout->addLayout(saveRow);
    layout->addLayout(OkQuitButtons(QStringLiteral("Cancel")));

    CommandTable& table = addCommandTable();
    table.on(kOpen, this, &TMC_ListFileDlg::CmOpen);
    table.on(kView, this, &TMC_ListFileDlg::CmView);
    table.on(kClear, this, &TMC_ListFileDlg::CmClear);
    table.on(kSave, this, &TMC_ListFileDlg::SaveCalculatedIsotopes);
}

void TMC_ListFileDlg::SetupWindow()
{
    // Set only here and not in refresh, so Save keeps this state for as long as the dialog is
    // open.
    control<QPushButton>(kSave)->setEnabled(m_store.Top() >= 0);
    refresh();
}

void TMC_ListFileDlg::refresh()
{
    SetCellText(this, kFileName, m_model.FileNameText());
    // SecondTop is the index of the last entry, hence the + 1: a top of 4 means 5 isotopes, and -1
    // means none.
    SetCellText(this, kRows, m_model.RowsText(m_store.SecondTop() + 1));
    control<QPushButton>(kView)->setEnabled(m_model.HasFile());
    control<QPushButton>(kClear)->setEnabled(m_model.HasFile());
}

void TMC_ListFileDlg::CmOpen()
{
    const auto chosen = OpenFileDialog(this, "Open list of isotopes", m_model.DialogData());
    if (!chosen)
        return;
    // The file is taken over only if the reading gave a result above 0; otherwise the model keeps
    // its former name. The report belongs to the dialog's parent, so it can outlive the dialog.
    if (ReadIsotopeList(parentWidget(), m_store, *m_work, chosen->path, m_filesFolder.string()) > 0)
        m_model.SetFile(chosen->path);
    refresh();
}

void TMC_ListFileDlg::CmView()
{
    if (!m_model.HasFile())
        return;
    (new TListWin(parentWidget(), m_model.File().c_str(), 1, m_filesFolder.string()))->Create();
}

void TMC_ListFileDlg::CmClear()
{
    m_model.Clear();
    refresh();
}

void TMC_ListFileDlg::SaveCalculatedIsotopes()
{
    const auto chosen = SaveFileDialog(this, "Save list of isotopes", m_model.DialogData());
    if (!chosen)
        return;
    std::string error;
    if (!WriteIsotopeList(m_store, chosen->path, &error)) {
        // The old file, if any, is kept; the dialog shows no file.
        MessageBox(StripPathAndExtension(chosen->path, 1), "error: open file\n" + error, MB_OK | MB_ICONSTOP);
        m_model.Clear();
    } else {
        // Makes the listed isotopes the ones just written, so that the file name shown and the
        // list in the store agree.
        CopyFragmentsToSecondStore(m_store);
        m_model.SetFile(chosen->path);
    }
    refresh();
}

void TMC_ListFileDlg::CmOk()
{
    m_file = m_model.Accepted();
    Dialog::CmOk();
}

void TMC_ListFileDlg::CmCancel()
{
    // Undoes what Open or Save did to the list: empty it, then read the former file again, if
    // there was one. m_file still holds that former name because only CmOk overwrites it.
    ClearSecondFragmentStore(m_store);
    if (!m_file.empty()) {
        // The path is completed on a copy, so m_file keeps the form in which the program stored
        // it.
        std::string full = m_file;
        MakeFullPath(full, m_filesFolder.string());
        // A former file that fails to open or yields no isotopes is forgotten, so no name is left
        // without a list behind it.
        if (ReadIsotopeList(parentWidget(), m_store, *m_work, full, m_filesFolder.string()) <= 0)
            m_file.clear();
    }
    Dialog::CmCancel();
}

} // namespace zefo
