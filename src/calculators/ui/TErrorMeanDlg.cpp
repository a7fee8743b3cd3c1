/*
 * Reads a text table of X and Y values with errors, shows the mean and spread of X with three
 * error estimates for each, and can plot or save the outcome. Opening the window, switching the
 * column format and choosing a file all lead to ReadFile, which finishes by refreshing the cells
 * and the button states. The flag m_loaded means that a file is chosen, not that it was
 * understood; plotting, saving and the Monte Carlo step ask ErrorOfMeanHasResults instead. The
 * column format is written to the options at once, the file name only when the dialog closes.
 */
#include "calculators/ui/TErrorMeanDlg.h"

#include "base/file_support.h"
#include "options/Options.h"
#include "platform/AtomicFile.h"
#include "platform/ui/controls.h"
#include "platform/ui/file_dialogs.h"
#include "platform/user_hooks.h"
#include "plot/TMyPlot.h"
#include "plot/ui/TGraph.h"
#include "views/ui/TListWin.h"
#include "views/web_addresses.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zefo {

namespace {

constexpr const char* kDataFilter = "Text files (*.txt)|*.txt|Text files (*.dat)|*.dat|Text files (*.*)|*.*";
constexpr const char* kResultFilter = "Text files (*.*)|*.*";

// Created without a parent; the layout it is added to hands it over to the dialog.
QLabel* valueCell(int id)
{
    return FramedValueCell(nullptr, id, 90, Qt::AlignLeft | Qt::AlignVCenter);
}

} // namespace

TErrorMeanDlg::TErrorMeanDlg(QWidget* parent, Options& options, CalculationState& state, WindowFlags& windows,
                             RandomGenerator& random)
    : Dialog(parent, kResource), m_options(options), m_state(state), m_windows(windows), m_random(random)
{
    setWindowTitle(QStringLiteral("Estimated error of mean"));   // its menu item's name
    auto* layout = new QVBoxLayout(this);

    auto* formats = new QHBoxLayout;
    formats->addWidget(withId(new QRadioButton(QStringLiteral("X, Y, d_Y")), kFormat0));
    formats->addWidget(withId(new QRadioButton(QStringLiteral("X, d_X, Y, d_Y")), kFormat0 + 1));
    formats->addStretch();
    layout->addLayout(formats);

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(withId(new QPushButton(QStringLiteral("Open file")), kOpen));
    fileRow->addWidget(withId(new QPushButton(QStringLiteral("View file")), kView));
    auto* name = withId(new QLabel, kFileName);
    name->setMinimumWidth(200);
    fileRow->addWidget(name, 1);
    layout->addLayout(fileRow);

    auto* sizes = new QHBoxLayout;
    sizes->addWidget(new QLabel(QStringLiteral("N_column")));
    sizes->addWidget(valueCell(kColumns));
    sizes->addWidget(new QLabel(QStringLiteral("N_row")));
    sizes->addWidget(valueCell(kRows));
    sizes->addStretch();
    layout->addLayout(sizes);

    // <X> = [value]  Error of <X>  [stat] [instr] [Monte Carlo]; the same row for Sig(X).
    auto* results = new QGridLayout;
    results->addWidget(new QLabel(QStringLiteral("Statisctical")), 0, 3);
    results->addWidget(new QLabel(QStringLiteral("Instrumental")), 0, 4);
    results->addWidget(new QLabel(QStringLiteral("Monte Carlo Instr.")), 0, 5);
    // Each row owns four consecutive ids: the base for the value, then base + 1 to base + 3 for
    // its errors. The inner loop puts error i in column 2 + i, so i = 2 lands in column 4, under
    // "Instrumental". RefreshCells fills the cells by the same offsets.
    const std::pair<int, const char*> rows[2] = {{kMeanCell0, "<X> ="}, {kSpreadCell0, "Sig(X) ="}};
    const char* errorNames[2] = {"Error of <X>", "Error of Sig(X)"};
    for (int row = 0; row < 2; ++row) {
        results->addWidget(new QLabel(QString::fromUtf8(rows[row].second)), 1 + row, 0);
        results->addWidget(valueCell(rows[row].first), 1 + row, 1);
        results->addWidget(new QLabel(QString::fromUtf8(errorNames[row])), 1 + row, 2, Qt::AlignRight);
        for (int i = 1; i < 4; ++i)
            results->addWidget(valueCell(rows[row].first + i), 1 + row, 2 + i);
    }
    layout->addLayout(results);

    auto* note = new QLabel(QStringLiteral("The Data file is in ASCII format. Comment strings begin with  \" ! \". \n"
                                           "The Columns can be separated by a Space, a Comma or a Tabulation."));
    note->setWordWrap(true);
    layout->addWidget(note);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(withId(new QPushButton(QStringLiteral("Monte Carlo refresh")), kMonteCarlo));
    buttons->addWidget(withId(new QPushButton(QStringLiteral("Plot data")), kPlot));
    buttons->addWidget(withId(new QPushButton(QStringLiteral("Save results to file")), kSave));
    buttons->addStretch();
    auto* quit = withId(new QPushButton(QStringLiteral("Quit")), IDOK);
    // Quit carries IDOK and is the default button, so Enter closes the dialog by way of CmOk.
    quit->setDefault(true);
    buttons->addWidget(quit);
    buttons->addWidget(withId(new QPushButton(QStringLiteral("Help")), kHelp));
    layout->addLayout(buttons);

    CommandTable& table = addCommandTable();
    table.on(kFormat0, this, &TErrorMeanDlg::FormatChanged);
    table.on(kFormat0 + 1, this, &TErrorMeanDlg::FormatChanged);
    table.on(kOpen, this, &TErrorMeanDlg::CmOpen);
    table.on(kView, this, &TErrorMeanDlg::CmView);
    table.on(kMonteCarlo, this, &TErrorMeanDlg::CmMonteCarlo);
    table.on(kPlot, this, &TErrorMeanDlg::CmPlot);
    table.on(kSave, this, &TErrorMeanDlg::CmSave);
    table.on(kHelp, [] {
        OpenWebPage(ProgramWebAddresses().documentationBase, "9_8/9_8_some_issue.pdf#page=10",
                    "the documentation of the error-of-mean calculator");
    });

    // Only the remembered name is taken over here. SetupWindow completes the path and does the
    // first read.
    if (!m_options.paths.errorOfMeanFile.empty()) {
        m_dataFile = m_options.paths.errorOfMeanFile;
        m_loaded = true;
    }
}

void TErrorMeanDlg::SetupWindow()
{
    // Checking the format button below may call FormatChanged, which would read the file before
    // its path is complete and then a second time. The flag holds that back.
    m_ready = false;
    // Any stored value other than kFormatXdXYdY selects the first button.
    const int format = m_options.calculators.ErrorOfMeanFormat == kFormatXdXYdY ? 1 : 0;
    SetChecked(this, kFormat0 + format, true);
    if (m_loaded) {
        // Counterpart of RememberFile, which takes the results folder off the name before storing
        // it.
        MakeFullPath(m_dataFile, m_options.paths.folderResults);
        m_shownName = StripPathAndExtension(m_dataFile, 1);
    }
    m_ready = true;
    ReadFile();
}

// The new format goes into the options first, because ReadFile takes it from there. The file is
// then read again, as the same columns mean something else in the other format.
void TErrorMeanDlg::FormatChanged()
{
    if (!m_ready)
        return;
    m_options.calculators.ErrorOfMeanFormat = IsChecked(this, kFormat0) ? kFormatXYdY : kFormatXdXYdY;
    ReadFile();
}

// With no file chosen, this only refreshes the cells.
void TErrorMeanDlg::ReadFile()
{
    if (m_loaded) {
        switch (m_file.Read(m_dataFile, m_options.calculators.ErrorOfMeanFormat, m_random)) {
        case ErrorOfMeanRead::Absent:
            MessageBox(m_dataFile, "File is absent!", MB_ICONSTOP);
            // The file is dropped and the cells refreshed before the user is asked for another
            // one, so the form does not show the missing file as loaded meanwhile. CmOpen calls
            // back into ReadFile, so the two alternate until a file is found or the user cancels.
            // The return avoids refreshing again after that.
            m_loaded = false;
            RefreshCells();
            CmOpen();
            return;
        case ErrorOfMeanRead::BadFormat:
            // The file stays chosen after a format error, so the user can still switch the format
            // and have it read again.
            MessageBox(m_dataFile, "Bad format!", MB_ICONSTOP);
            break;
        case ErrorOfMeanRead::Ok:
            break;
        }
    }
    RefreshCells();
}

// Every cell text and button state comes from one call that sees the current file state, so this
// must run after any change to m_loaded, m_shownName or m_file.
void TErrorMeanDlg::RefreshCells()
{
    const ErrorOfMeanCells cells = ErrorOfMeanCellTexts(m_loaded, m_shownName, m_file);
    SetCellText(this, kFileName, cells.fileName);
    SetCellText(this, kColumns, cells.columns);
    SetCellText(this, kRows, cells.rows);
    for (int i = 0; i < 4; ++i) {
        SetCellText(this, kMeanCell0 + i, cells.mean[i]);
        SetCellText(this, kSpreadCell0 + i, cells.spread[i]);
    }
    control(kView)->setEnabled(cells.viewEnabled);
    for (const int id : {kPlot, kMonteCarlo, kSave})
        control(id)->setEnabled(cells.resultsEnabled);
}

void TErrorMeanDlg::CmOpen()
{
    FileDialogData data;
    // The chooser starts from the last file, even one that was just found absent, because ReadFile
    // clears m_loaded but keeps the path. Without a path it starts in the results folder.
    if (!m_dataFile.empty())
        SplitFileNameAndFolder(m_options.paths.folderResults, m_dataFile, data);
    else
        data.initialDir = m_options.paths.folderResults;
    data.filter = kDataFilter;
    data.defaultExt = "txt";
    const std::optional<ChosenFile> chosen = OpenFileDialog(this, "Open data file", data);
    // Cancelling leaves the current file and its results as they were.
    if (!chosen)
        return;
    m_dataFile = chosen->path;
    m_shownName = StripPathAndExtension(m_dataFile, 1);
    // Must be set before ReadFile, which skips the reading while the flag is down.
    m_loaded = true;
    ReadFile();
}

void TErrorMeanDlg::CmView()
{
    // Tests the chosen file and not the results, so a file rejected for its format can still be
    // looked at.
    if (!m_loaded)
        return;
    auto* list = new TListWin(this, m_dataFile.c_str(), 1, m_options.paths.folderResults);
    list->Create();
    list->SetCaption(m_dataFile);
}

void TErrorMeanDlg::CmMonteCarlo()
{
    if (!ErrorOfMeanHasResults(m_file))
        return;
    // Works on the data already held and does not go through ReadFile, so the file on disk is not
    // consulted here.
    m_file.RefreshMonteCarlo(m_random);
    RefreshCells();
}

void TErrorMeanDlg::CmPlot()
{
    if (!ErrorOfMeanHasResults(m_file))
        return;
    const ErrorOfMeanPlot built = BuildErrorOfMeanPlot(m_shownName, m_file);
    auto* graph = new TGraph(this, kGraphCurves, 0, 0, m_options, m_state, m_windows);
    graph->Create();
    graph->SetTitle(built.title.c_str());
    graph->StartProgress();
    graph->StopProgress();
    // The plot has to be created before Plot(0) is dereferenced on the next line.
    graph->CreatePlots(1, false);
    TMyPlot& plot = *graph->Plot(0);
    plot.SetFrame(0, 1000, 1000, 0, 1, built.xMin, built.xMax, built.yMin, built.yMax, false, true, false);
    const distribution2* sets[1] = {&built.points};
    const char* names[1] = {"data"};
    const double weights[1] = {1.0};
    plot.AttachDistributions2(1, sets, names, weights, 2, true, 6, true);
    plot.SetAxisTitles("X", "Y");
    // The half-width comes first and the centre second, the reverse of the usual order.
    plot.SetXBand(built.bandHalfWidth, built.bandCentre);
    plot.SetReferenceDistribution(0, &built.yErrors);
    plot.SetXErrorDistribution(0, &built.xErrors);
    for (int i = 0; i < 3; ++i)
        graph->SetLabel(built.labels[i].c_str(), i);
    graph->show();
    graph->Invalidate();
}

void TErrorMeanDlg::CmSave()
{
    if (!ErrorOfMeanHasResults(m_file))
        return;
    FileDialogData data;
    // The suggested name is derived from the data file; the user may change it in the dialog.
    SplitFileNameAndFolder(m_options.paths.folderResults, ErrorOfMeanResultName(m_dataFile), data);
    data.filter = kResultFilter;
    const std::optional<ChosenFile> chosen = SaveFileDialog(this, "Save results to file", data);
    if (!chosen)
        return;
    // Written whole or not at all: a failed save keeps an earlier result file and says why.
    std::string error;
    if (!WriteFileAtomically(chosen->path, ErrorOfMeanResultText(m_dataFile, m_file), &error))
        MessageBox(chosen->path, error, MB_ICONSTOP);
}

// With no file loaded, the name stored earlier stays, so an absent file followed by a cancelled
// choice does not erase it.
void TErrorMeanDlg::RememberFile()
{
    if (!m_loaded)
        return;
    // The folder is taken off a copy, as m_dataFile has to keep its full path.
    std::string name = m_dataFile;
    RemovePathPrefix(name, m_options.paths.folderResults);
    m_options.paths.errorOfMeanFile = name;
}

void TErrorMeanDlg::CmOk()
{
    // The name is stored before the base class ends the dialog.
    RememberFile();
    Dialog::CmOk();
}

// Cancel remembers the file just as Quit does, so the way the dialog is closed makes no
// difference.
void TErrorMeanDlg::CmCancel()
{
    RememberFile();
    Dialog::CmCancel();
}

} // namespace zefo
