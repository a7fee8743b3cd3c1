#include "radioactivity/ui/TRadCalcFileDlg.h"

#include "base/file_support.h"
#include "base/number_text.h"
#include "nucdata/Radiation.h"
#include "platform/ui/controls.h"
#include "platform/ui/file_dialogs.h"
#include "platform/user_hooks.h"
#include "radioactivity/implanted_isotope_list.h"
#include "views/ui/TListWin.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace zefo {

namespace {

constexpr const char* kListFilter = "List of implanted isotopes (*.radlist)|*.radlist|All files (*.*)|*.*";
constexpr const char* kListExtension = "radlist";
constexpr int kFileNameLimit = 100;
constexpr int kRowsLimit = 20;

std::string limited(std::string text, int limit)
{
    if (static_cast<int>(text.size()) > limit)
        text.resize(static_cast<std::size_t>(limit));
    return text;
}

} // namespace

TRadCalcFileDlg::TRadCalcFileDlg(QWidget* parent, const Radiation* chart, const std::vector<double>* detectorRates,
                                 ImplantedListState& list, std::string filesFolder, int resourceId)
    : Dialog(parent, resourceId), m_chart(chart), m_detectorRates(detectorRates), m_list(list),
      m_filesFolder(std::move(filesFolder))
{
    setObjectName(QStringLiteral("TRadCalcFileDlg"));
    setWindowTitle(QStringLiteral("List of isotopes from file to implant in material"));
    buildControls();
    addCommandTable()
        .on(kOpen, this, &TRadCalcFileDlg::CmOpenFile)
        .on(kView, this, &TRadCalcFileDlg::CmViewFile)
        .on(kClear, this, &TRadCalcFileDlg::CmClear)
        .on(kSave, this, &TRadCalcFileDlg::CmSaveDetectorList);
}

TRadCalcFileDlg::~TRadCalcFileDlg() = default;

void TRadCalcFileDlg::buildControls()
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("ASCII text file; lines beginning with \"!\" or \";\" are comments."),
                                 this));
    layout->addWidget(new QLabel(QStringLiteral("Columns separated by a space, a comma or a tabulation; "
                                                "comments are allowed after the data."),
                                 this));
    layout->addWidget(new QLabel(QStringLiteral("Columns: Z, N, Rate (counts per second)."), this));

    auto* state = new QHBoxLayout;
    state->addWidget(new QLabel(QStringLiteral("File:"), this));
    auto* name = withId(new QLabel(this), kFileName);
    name->setMinimumWidth(240);
    state->addWidget(name, 1);
    state->addWidget(new QLabel(QStringLiteral("Rows ="), this));
    state->addWidget(withId(new QLabel(this), kRows));
    layout->addLayout(state);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(withId(new QPushButton(QStringLiteral("Open file"), this), kOpen));
    buttons->addWidget(withId(new QPushButton(QStringLiteral("View file"), this), kView));
    buttons->addWidget(withId(new QPushButton(QStringLiteral("Clear"), this), kClear));
    layout->addLayout(buttons);
    layout->addWidget(
        withId(new QPushButton(QStringLiteral("Save isotopes implanted in selected detector to file"), this), kSave));

    layout->addLayout(OkQuitButtons(QStringLiteral("Cancel")));
    // Enter in the dialog means OK, never one of the file buttons.
    for (QPushButton* button : findChildren<QPushButton*>())
        button->setAutoDefault(button == control(IDOK));
}

bool TRadCalcFileDlg::hasDetectorRates() const
{
    if (!m_chart || !m_detectorRates)
        return false;
    double total = 0.0;
    for (const double rate : *m_detectorRates)
        if (rate > 0.0)
            total += rate;
    return total > 0.0;
}

void TRadCalcFileDlg::SetupWindow()
{
    m_hasFile = !m_list.fileName.empty();
    if (m_hasFile) {
        m_displayName = StripPathAndExtension(m_list.fileName, 1);
        m_fileName = ImplantedListPath(m_list.fileName, m_filesFolder);
    }
    control(kSave)->setEnabled(hasDetectorRates());
    ShowFileState();
}

void TRadCalcFileDlg::ShowFileState()
{
    if (m_hasFile) {
        SetCellText(this, kFileName, limited(m_displayName, kFileNameLimit));
        std::string rows = StringPrintf("%d", m_list.rows);
        if (m_list.skipped > 0)
            rows += StringPrintf(" (%d skipped)", m_list.skipped);
        SetCellText(this, kRows, limited(rows, kRowsLimit));
    } else {
        SetCellText(this, kFileName, "--- absent ---");
        SetCellText(this, kRows, " ");
    }
    control(kView)->setEnabled(m_hasFile);
    control(kClear)->setEnabled(m_hasFile);
}

FileDialogData TRadCalcFileDlg::listDialogData() const
{
    FileDialogData data;
    SplitFileNameAndFolder(m_filesFolder, m_fileName, data);
    data.filter = kListFilter;
    data.defaultExt = kListExtension;
    return data;
}

void TRadCalcFileDlg::CmOpenFile()
{
    const std::optional<ChosenFile> chosen = OpenFileDialog(this, "Open", listDialogData());
    if (!chosen)
        return;
    m_fileName = chosen->path;
    m_displayName = StripPathAndExtension(m_fileName, 1);
    const int rows = CountImplantedIsotopes(Hooks(), m_fileName, m_list);
    m_hasFile = rows > 0;
    ShowFileState();
}

void TRadCalcFileDlg::CmViewFile()
{
    if (!m_hasFile)
        return;
    (new TListWin(this, m_fileName.c_str(), 1, m_filesFolder))->Create();
}

void TRadCalcFileDlg::CmClear()
{
    m_hasFile = false;
    ShowFileState();
}

void TRadCalcFileDlg::CmSaveDetectorList()
{
    if (!hasDetectorRates())
        return;
    const std::optional<ChosenFile> chosen = SaveFileDialog(this, "Save", listDialogData());
    if (!chosen)
        return;
    // A file below "files" is kept by its name relative to it, as the calculation resolves it.
    std::string stored = chosen->path;
    RemovePathPrefix(stored, m_filesFolder);
    m_fileName = ImplantedListPath(stored, m_filesFolder);
    m_displayName = StripPathAndExtension(m_fileName, 1);
    m_list.rows = 0;
    m_list.totalRate = 0.0;
    m_list.skipped = 0;
    int rows = 0;
    double total = 0.0;
    if (WriteImplantedIsotopes(m_fileName, *m_chart, *m_detectorRates, rows, total)) {
        m_list.rows = rows;
        m_list.totalRate = total;
        m_hasFile = true;
    } else {
        MessageBox(m_displayName, "error: open file", MB_OK | MB_ICONSTOP);
        m_hasFile = false;
    }
    ShowFileState();
}

void TRadCalcFileDlg::CmOk()
{
    m_list.fileName = m_hasFile ? m_fileName : std::string();
    CloseWindow(IDOK);
}

void TRadCalcFileDlg::CmCancel()
{
    if (!m_list.fileName.empty()) {
        const std::string path = ImplantedListPath(m_list.fileName, m_filesFolder);
        if (CountImplantedIsotopes(Hooks(), path, m_list) < 0)
            m_list.fileName.clear();
    }
    CloseWindow(IDCANCEL);
}

} // namespace zefo
