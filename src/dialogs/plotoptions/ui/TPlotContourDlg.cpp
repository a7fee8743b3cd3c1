/*
 * Manages the contour held by a plot: deleting, loading, saving with a comment, and listing its
 * contents. The contour lives in the plot, while the dialog keeps its comment and the folders of
 * the two file dialogs. Handlers that change the contour call ShowState, which derives buttons and
 * labels from the plot, and repaint, which redraws the window. Load puts a comment in memory, and
 * Save and View make a new one when the contour is not in a file.
 */
#include "dialogs/plotoptions/ui/TPlotContourDlg.h"

#include "views/ui/TCommentsDlg.h"
#include "dialogs/plotoptions/contour_dialog_model.h"
#include "numerics/Contour.h"
#include "platform/ui/file_dialogs.h"
#include "platform/user_hooks.h"
#include "plot/TMyPlot.h"
#include "views/ui/TListWin.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <ctime>
#include <memory>

namespace zefo {

namespace {

constexpr const char* kContourFilter = "Contour files (*.contour)|*.contour";

FileDialogData contourFiles(const std::string& folder)
{
    FileDialogData data;
    data.initialDir = folder;
    data.filter = kContourFilter;
    data.defaultExt = "contour";
    return data;
}

} // namespace

// The initialisers depend on each other: m_window must be declared before m_openData, and that
// before m_saveData. The folder is read from m_window because the parameter has already been moved
// from. Open and save start in the same folder and are updated separately afterwards.
TPlotContourDlg::TPlotContourDlg(QWidget* parent, TMyPlot& plot, Window window, int resourceId)
    : Dialog(parent, resourceId), m_plot(plot), m_window(std::move(window)),
      m_openData(contourFiles(m_window.userFolder + "spectra")), m_saveData(m_openData)
{
    setWindowTitle(QStringLiteral("Contour dialog"));
    auto* info = new QGridLayout;
    info->addWidget(new QLabel(QStringLiteral("Number of points in contour =")), 0, 0);
    info->addWidget(withId(new QLabel, kPointCount), 0, 1);
    info->addWidget(withId(new QLabel, kState), 1, 0, 1, 2);
    info->addWidget(withId(new QLabel, kFileName), 2, 0, 1, 2);
    auto* column = new QVBoxLayout(this);
    column->addLayout(info);
    const struct {
        int id;
        const char* text;
    } buttons[] = {{kCreate, "Create new contour"},    {kDelete, "Delete from memory"}, {kLoad, "Load from file"},
                   {kSave, "Save"},                    {kView, "View contour contents"}, {IDCANCEL, "Quit"}};
    for (const auto& b : buttons) {
        auto* button = withId(new QPushButton(QString::fromLatin1(b.text)), b.id);
        // Push buttons in a Qt dialog are auto-default, so without this Enter could press one of
        // them, such as the one that deletes the contour.
        button->setAutoDefault(false);
        column->addWidget(button);
    }
    // Create only closes with IDOK; no contour is made in this dialog.
    addCommandTable()
        .on(kCreate, [this] { CloseWindow(IDOK); })
        .on(kDelete, this, &TPlotContourDlg::DeleteContour)
        .on(kLoad, this, &TPlotContourDlg::LoadContour)
        .on(kSave, this, &TPlotContourDlg::SaveContour)
        .on(kView, this, &TPlotContourDlg::ViewContour);
}

TPlotContourDlg::~TPlotContourDlg() = default;

void TPlotContourDlg::SetupWindow() { ShowState(); }

void TPlotContourDlg::repaint()
{
    if (m_window.repaint)
        m_window.repaint();
}

// Must run after each change of the plot's contour, since nothing else updates the controls. A
// missing contour, or a count below zero, is shown as 0 points.
void TPlotContourDlg::ShowState()
{
    const Contour* contour = m_plot.contour.get();
    for (int id : {kSave, kDelete, kView})
        FindControl(this, id)->setEnabled(contour != nullptr);
    const ContourState state = ContourStateOf(contour);
    auto* file = control<QLabel>(kFileName);
    file->setVisible(state == kContourInFile);
    if (state == kContourInFile)
        file->setText(QString::fromStdString(ContourFileLine(*contour)));
    control<QLabel>(kPointCount)->setText(QString::number(contour ? std::max(contour->GetCount(), 0) : 0));
    control<QLabel>(kState)->setText(QString::fromLatin1(ContourStateText(state)));
}

void TPlotContourDlg::DeleteContour()
{
    // The contour goes before ShowState, which then finds null and disables Save, Delete and View.
    m_plot.contour.reset();
    ShowState();
    repaint();
}

void TPlotContourDlg::LoadContour()
{
    const auto chosen = OpenFileDialog(this, "Load contour", m_openData);
    if (!chosen)
        return;
    m_fileName = chosen->path;
    SplitFileNameAndFolder(m_openData.initialDir, m_fileName, m_openData);
    // The comment of a refused file does not replace the one of the contour in memory.
    std::string comment;
    // Reads into a separate object, so a file that yields no points leaves the plot's present
    // contour in place.
    auto read = std::make_unique<Contour>(m_fileName.c_str(), &comment);
    const bool loaded = read->GetCount() > 0;
    const std::string name = StripPathAndExtension(m_fileName, 1);
    if (loaded) {
        m_plot.contour = std::move(read);
        m_comment = comment;
        // The statistics are computed from the plot's contour, so this has to follow the move
        // above.
        m_plot.ComputeContourStatistics();
    } else {
        MessageBox(name, "error: open file", MB_ICONSTOP);
    }
    repaint();
    ShowState();
}

// Needs a contour in the plot; both callers return early without one. Overwrites m_comment with
// text built from the current time, the window and axis titles and the point count.
void TPlotContourDlg::MakeComment()
{
    const std::time_t now = std::time(nullptr);
    std::tm when{};
    localtime_r(&now, &when);
    m_comment = NewContourComment(when, m_window.title, m_plot.xTitle, m_plot.yTitle,
                                  std::max(m_plot.contour->GetCount(), 0));
}

void TPlotContourDlg::SaveContour()
{
    if (!m_plot.contour)
        return;
    const auto chosen = SaveFileDialog(this, "Save contour", m_saveData);
    if (!chosen)
        return;
    // A contour already tied to a file keeps its comment; any other gets a fresh one as the
    // starting text for the editor.
    if (ContourStateOf(m_plot.contour.get()) != kContourInFile)
        MakeComment();
    // The user edits a copy, so cancelling the comment dialog leaves m_comment as it was and
    // writes no file.
    std::string comment = m_comment;
    if (TCommentsDlg(this, comment, TCommentsDlg::kMultiLine).Execute() != IDOK)
        return;
    // The cut text is kept as well as written, so memory and file hold the same comment.
    m_comment = CutContourComment(comment);
    m_fileName = chosen->path;
    SplitFileNameAndFolder(m_saveData.initialDir, m_fileName, m_saveData);
    if (m_plot.contour->Write(m_fileName.c_str(), m_comment.c_str()) == Contour::kCannotOpen)
        MessageBox(StripPathAndExtension(m_fileName, 1), "error: open file", MB_ICONSTOP);
    ShowState();
}

void TPlotContourDlg::ViewContour()
{
    if (!m_plot.contour)
        return;
    if (ContourStateOf(m_plot.contour.get()) != kContourInFile)
        MakeComment();
    // Given the dialog's parent rather than the dialog itself, so the list is not tied to this
    // dialog's lifetime and can stay open after Quit.
    auto* list = new TListWin(parentWidget(), nullptr, 0, m_openData.initialDir);
    list->SetCaption("Contour contents");
    for (const std::string& line : ContourListing(*m_plot.contour, m_comment))
        list->AddLine(line);
    list->Create();
}

} // namespace zefo
