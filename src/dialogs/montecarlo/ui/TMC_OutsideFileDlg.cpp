/*
 * Edits the choice of an input-rays file on a model and hands the result back when the dialog
 * ends. The model starts from the caller's file and count; Open and Clear change the model only,
 * and showState redraws the cells from it. CmOk and CmCancel both write back through store, the
 * first from the model and the second from the caller's own former values.
 */
#include "dialogs/montecarlo/ui/TMC_OutsideFileDlg.h"

#include "dialogs/montecarlo/ui/file_choice_rows.h"
#include "platform/ui/controls.h"
#include "platform/ui/file_dialogs.h"
#include "platform/user_hooks.h"
#include "views/ui/TListWin.h"
#include "views/web_addresses.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zefo {

namespace {

// Twelve columns come first, Z to E, then up to three optional ones, which makes 15 at most. This
// text must change together with the format the reader accepts.
constexpr const char* kNotes[] = {
    "Lines starting with \"!\" or \";\" are comments.",
    "Values are separated by blanks, commas or tabs.",
    "Columns: Z, N, q, X [mm], dX [mm], X' [mrad], dX' [mrad], Y [mm], dY [mm], Y' [mrad], dY' [mrad],",
    "E [MeV/u], then optionally dE [MeV/u], t [ns], dt [ns].",
    "d... is the standard deviation of the value before it; 0 keeps the value.",
};

} // namespace

// The model gets its own copy of the pair, while m_file and m_count refer to the caller's
// variables. m_filesFolder must stay declared before m_model, which is built from it.
TMC_OutsideFileDlg::TMC_OutsideFileDlg(QWidget* parent, std::string& file, int& count,
                                       std::filesystem::path filesFolder)
    : Dialog(parent, kResource), m_file(file), m_count(count), m_filesFolder(std::move(filesFolder)),
      m_model(InputRaysChoice{file, count}, m_filesFolder)
{
    setWindowTitle(QStringLiteral("Input ions rays from file emitted from target"));
    buildControls();
}

void TMC_OutsideFileDlg::buildControls()
{
    auto* layout = new QVBoxLayout(this);
    AddFileButtons(layout, kOpen, kView, kClear);

    auto* grid = new QGridLayout;
    AddValueRow(grid, 0, "File", kFileName);
    AddValueRow(grid, 1, "Number of rows (Data)", kRows);
    AddValueRow(grid, 2, "Comments", kComments);
    AddValueRow(grid, 3, "Total", kTotal);
    layout->addLayout(grid);

    AddNoteBox(layout, kNotes);

    auto* buttons = OkQuitButtons(QStringLiteral("Cancel"));
    AddIdButton(buttons, kHelp, "Help");
    layout->addLayout(buttons);

    CommandTable& table = addCommandTable();
    table.on(kOpen, this, &TMC_OutsideFileDlg::CmOpen);
    table.on(kView, this, &TMC_OutsideFileDlg::CmView);
    table.on(kClear, this, &TMC_OutsideFileDlg::CmClear);
    table.on(kHelp, [] {
        OpenWebPage(ProgramWebAddresses().documentationBase, kHelpPage, "the documentation of input-rays files");
    });
}

void TMC_OutsideFileDlg::SetupWindow() { showState(); }

// The cells do not follow the model by themselves, so this must be called after each change to it.
// View and Clear are enabled only while there is a file.
void TMC_OutsideFileDlg::showState()
{
    SetCellText(this, kFileName, m_model.FileNameText());
    SetCellText(this, kRows, m_model.RowsText());
    SetCellText(this, kComments, m_model.CommentsText());
    SetCellText(this, kTotal, m_model.TotalText());
    control<QPushButton>(kView)->setEnabled(m_model.HasFile());
    control<QPushButton>(kClear)->setEnabled(m_model.HasFile());
}

void TMC_OutsideFileDlg::CmOpen()
{
    if (const auto chosen = OpenFileDialog(this, "Open input rays file", m_model.OpenDialogData())) {
        m_model.Open(chosen->path);
        showState();
        // Asked for after showState, so the new counts are already in the cells when the warning
        // about refused lines appears.
        if (const std::string refused = m_model.RefusedLinesText(); !refused.empty())
            MessageBox(chosen->path, refused, MB_ICONWARNING);
    }
}

void TMC_OutsideFileDlg::CmView()
{
    if (!m_model.HasFile())
        return;
    // The window is given the dialog's parent, not the dialog, so the text can stay open after the
    // dialog is gone.
    auto* window = new TListWin(parentWidget(), m_model.FullPath().string().c_str(), 1, m_filesFolder.string());
    window->Create();
}

void TMC_OutsideFileDlg::CmClear()
{
    m_model.Clear();
    showState();
}

// Writes both values together, so the count stored is the one that belongs to the file stored.
void TMC_OutsideFileDlg::store(const InputRaysChoice& choice)
{
    m_file = choice.file;
    m_count = choice.count;
}

void TMC_OutsideFileDlg::CmOk()
{
    store(m_model.Accepted());
    Dialog::CmOk();
}

// The isotope list of the Monte Carlo is not this dialog's: Cancel leaves it as it is.
void TMC_OutsideFileDlg::CmCancel()
{
    // Starts from m_file and m_count, which still hold the values from before the dialog, so
    // whatever was opened or cleared in the model is dropped.
    store(InputRaysFileModel::AfterCancel(InputRaysChoice{m_file, m_count}, m_filesFolder));
    Dialog::CmCancel();
}

} // namespace zefo
