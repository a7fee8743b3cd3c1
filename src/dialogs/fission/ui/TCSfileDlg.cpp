#include "dialogs/fission/ui/TCSfileDlg.h"

#include "views/ui/TCommentsDlg.h"
#include "dialogs/fission/ui/fission_controls.h"
#include "nucdata/CSfile.h"
#include "options/Options.h"
#include "platform/ui/CommandTarget.h"
#include "platform/ui/controls.h"
#include "platform/ui/file_dialogs.h"
#include "platform/user_hooks.h"
#include "views/ui/TListWin.h"
#include "views/ui/TMyButton.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zefo {

namespace {

const QColor kCsFileBackground(195, 195, 200);
const QColor kCsFileText(40, 0, 0);
constexpr int kCsFileButtonWidth = 150;

} // namespace

TCSfileDlg::TCSfileDlg(QWidget* parent, Options& options, CSfile& file, Services services)
    : Dialog(parent, kResource), m_options(options), m_file(file),
      m_model(options, file, services.calculated), m_services(std::move(services))
{
    setWindowTitle(QStringLiteral("Cross section file"));
    buildControls();
}

TCSfileDlg::~TCSfileDlg() = default;

void TCSfileDlg::buildControls()
{
    using namespace fission_ui;
    using namespace csfilecell;
    QPalette colours = palette();
    colours.setColor(QPalette::Window, kCsFileBackground);
    colours.setColor(QPalette::WindowText, kCsFileText);
    setPalette(colours);
    setAutoFillBackground(true);

    auto* layout = new QVBoxLayout(this);

    auto* fileBox = new QGroupBox(QStringLiteral("User cross-section file"));
    auto* fileGrid = new QGridLayout(fileBox);
    QLabel* name = FramedValueCell(nullptr, kFileName, 320, Qt::AlignLeft | Qt::AlignVCenter);
    fileGrid->addWidget(name, 0, 0, 1, 3);
    fileGrid->addWidget(GlyphButton(this, kBrowse, "Browse", kCsFileButtonWidth), 0, 3);
    fileGrid->addWidget(GlyphButton(this, kLoad, "Load CS to memory", kCsFileButtonWidth), 1, 0);
    fileGrid->addWidget(GlyphButton(this, kView, "View", kCsFileButtonWidth), 1, 1);
    fileGrid->addWidget(GlyphButton(this, kSaveAs, "Save As", kCsFileButtonWidth), 1, 2);
    auto* values = withId(new QPushButton(QStringLiteral("CS dialog")), kValues);
    values->setAutoDefault(false);
    fileGrid->addWidget(values, 1, 3);
    layout->addWidget(fileBox);

    auto* switches = new QHBoxLayout;
    auto* reading = new QGroupBox(QStringLiteral("Reading a file"));
    auto* readingColumn = new QVBoxLayout(reading);
    readingColumn->addWidget(Radio(kAppend, "Append to existing CS"));
    readingColumn->addWidget(Radio(kOverwrite, "Overwrite  existing CS"));
    switches->addWidget(reading);
    auto* keeping = new QGroupBox(QStringLiteral("A document keeps the file"));
    auto* keepingColumn = new QVBoxLayout(keeping);
    keepingColumn->addWidget(Radio(kAttached, "Attached CS file"));
    keepingColumn->addWidget(Radio(kInside, "Inside ZEFO++ file"));
    switches->addWidget(keeping);
    layout->addLayout(switches);

    auto* memory = new QGroupBox(QStringLiteral("User (memory) cross sections"));
    auto* memoryGrid = new QGridLayout(memory);
    memoryGrid->addWidget(GlyphButton(this, kPlot, "2D-Plot  of User(memory) CS", 220, kGlyphPlot), 0, 0);
    memoryGrid->addWidget(GlyphButton(this, kCopy, "Copy AA (ZefFus,Fiss) CS to memory", 260), 0, 1);
    memoryGrid->addWidget(GlyphButton(this, kRemoveAll, "Remove all CS from memory", 220), 0, 2);
    memoryGrid->addWidget(Text("of the current reaction"), 1, 0);
    memoryGrid->addWidget(FramedValueCell(nullptr, kMechanismCount, 60), 1, 1);
    memoryGrid->addWidget(Text("in all"), 2, 0);
    memoryGrid->addWidget(FramedValueCell(nullptr, kTotalCount, 60), 2, 1);
    memoryGrid->addWidget(Check(kShowInPlots, "Show User CS in Cross section plots"), 3, 0, 1, 3);
    memoryGrid->addWidget(Check(kChi2, "Calculate and show Chi2 between\nUser and calculated cross sections"),
                          4, 0, 1, 3);
    layout->addWidget(memory);

    auto* format = new QGroupBox(QStringLiteral("File format"));
    auto* formatColumn = new QVBoxLayout(format);
    formatColumn->addWidget(Text("Comment lines begin with \"!\".\n"
                                 "Five columns: Z, N, cross section, error (0 when absent) and reaction "
                                 "number (R0-R7),\nseparated by blanks, tabulations or commas."));
    layout->addWidget(format);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Check(kMakeDefault, "Make default"));
    bottom->addLayout(OkCancelHelpRow(this, true));
    layout->addLayout(bottom);

    addCommandTable()
        .on(kBrowse, this, &TCSfileDlg::CmBrowse)
        .on(kLoad, this, &TCSfileDlg::CmLoad)
        .on(kView, this, &TCSfileDlg::CmView)
        .on(kSaveAs, this, &TCSfileDlg::CmSaveAs)
        .on(kRemoveAll, this, &TCSfileDlg::CmRemoveAll)
        .on(kValues, this, &TCSfileDlg::CmValuesDialog)
        .on(kCopy, this, &TCSfileDlg::CmCopyCalculated)
        .on(kPlot, this, &TCSfileDlg::CmPlot)
        .on(kHelp, this, &TCSfileDlg::CmHelp)
        .on(kAppend, this, &TCSfileDlg::SettingChanged)
        .on(kOverwrite, this, &TCSfileDlg::SettingChanged)
        .on(kAttached, this, &TCSfileDlg::SettingChanged)
        .on(kInside, this, &TCSfileDlg::SettingChanged)
        .on(kShowInPlots, this, &TCSfileDlg::SettingChanged)
        .on(kChi2, this, &TCSfileDlg::SettingChanged);
}

void TCSfileDlg::SetupWindow()
{
    using namespace csfilecell;
    const CsFileSettings s = m_model.Settings();
    SetChecked(this, kAppend, s.appendOverwrite == 0);
    SetChecked(this, kOverwrite, s.appendOverwrite != 0);
    SetChecked(this, kAttached, s.attachedInside == 0);
    SetChecked(this, kInside, s.attachedInside != 0);
    SetChecked(this, kShowInPlots, s.showInPlots != 0);
    SetChecked(this, kChi2, s.chi2 != 0);
    SetChecked(this, kMakeDefault, false);
    m_model.Setup();
    showState();
}

void TCSfileDlg::showState()
{
    using namespace csfilecell;
    const CsFileState& s = m_model.State();
    control(kCopy)->setEnabled(s.copyEnabled);
    SetCellText(this, kMechanismCount, std::to_string(s.mechanismCount).substr(0, kCountLimit));
    SetCellText(this, kTotalCount, std::to_string(s.totalCount).substr(0, kCountLimit));
    control(kRemoveAll)->setEnabled(s.removeEnabled);
    control(kSaveAs)->setEnabled(s.saveEnabled);
    control(kPlot)->setEnabled(s.plotEnabled);
    control(kLoad)->setEnabled(s.loadEnabled);
    control(kView)->setEnabled(s.viewEnabled);
    SetCellText(this, kFileName, s.fileName.substr(0, kFileNameLimit));
}

void TCSfileDlg::SettingChanged()
{
    using namespace csfilecell;
    if (!isSetUp())
        return;
    CsFileSettings shown;
    shown.appendOverwrite = IsChecked(this, kAppend) ? 0 : 1;
    shown.attachedInside = IsChecked(this, kAttached) ? 0 : 1;
    shown.showInPlots = IsChecked(this, kShowInPlots) ? 1 : 0;
    shown.chi2 = IsChecked(this, kChi2) ? 1 : 0;
    m_model.SettingChanged(shown);
}

void TCSfileDlg::CmBrowse()
{
    const std::optional<ChosenFile> chosen = OpenFileDialog(this, "User cross-section file", m_model.BrowseStart());
    if (!chosen)
        return;
    m_model.Browse(chosen->path);
    showState();
}

void TCSfileDlg::CmLoad()
{
    m_model.Load();
    showState();
}

void TCSfileDlg::CmView()
{
    const std::string path = m_model.ViewPath();
    (new TListWin(this, path.c_str(), 1, m_options.paths.folderCrossSections))->Create();
}

void TCSfileDlg::CmSaveAs()
{
    const std::optional<ChosenFile> chosen = SaveFileDialog(this, "Save user cross sections", m_model.SaveAsStart());
    if (!chosen)
        return;
    std::string& comment = m_model.CommentBuffer();
    const int answer = m_services.editComment ? m_services.editComment(this, comment)
                                              : TCommentsDlg(this, comment, TCommentsDlg::kMultiLine).Execute();
    if (answer != IDOK)
        return;
    m_model.SaveAs(chosen->path);
    SetCellText(this, csfilecell::kFileName, m_model.State().fileName.substr(0, csfilecell::kFileNameLimit));
}

void TCSfileDlg::CmRemoveAll()
{
    m_model.RemoveAll();
    showState();
}

void TCSfileDlg::CmValuesDialog()
{
    const int before = m_file.Count();
    if (m_services.valuesDialog)
        (void)m_services.valuesDialog(this);
    m_model.AfterValuesDialog(before);
    showState();
}

void TCSfileDlg::CmCopyCalculated()
{
    if (m_model.CopyCalculated())
        showState();
}

void TCSfileDlg::CmPlot()
{
    if (m_services.plot)
        m_services.plot(this);
}

void TCSfileDlg::CmHelp()
{
    if (m_services.help)
        m_services.help();
}

void TCSfileDlg::sendToMainWindow(const std::vector<int>& commands)
{
    for (const int command : commands)
        SendToMainWindow(command);
}

void TCSfileDlg::CmOk()
{
    const std::vector<int> commands = m_model.Ok(IsChecked(this, csfilecell::kMakeDefault));
    Dialog::CmOk();
    sendToMainWindow(commands);
}

void TCSfileDlg::CmCancel()
{
    const std::vector<int> commands = m_model.Cancel();
    Dialog::CmCancel();
    sendToMainWindow(commands);
}

} // namespace zefo
