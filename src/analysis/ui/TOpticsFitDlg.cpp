#include "analysis/ui/TOpticsFitDlg.h"

#include "analysis/levmar_settings.h"
#include "analysis/optics_fit.h"
#include "base/file_support.h"
#include "options/Options.h"
#include "platform/ui/QtCanvas.h"
#include "platform/ui/clipboard_copy.h"
#include "platform/ui/controls.h"
#include "platform/ui/file_dialogs.h"
#include "platform/ui/window_commands.h"
#include "views/documentation_page.h"
#include "views/ui/TListWin.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace zefo {

namespace {

QPushButton* fitButton(QWidget* parent, int id, const char* text)
{
    auto* b = withId(new QPushButton(QString::fromUtf8(text), parent), id);
    b->setAutoDefault(false);
    return b;
}

QListWidget* fitList(QWidget* parent, int id)
{
    auto* list = withId(new QListWidget(parent), id);
    list->setFont(FixedPitchFont());
    list->setMinimumSize(380, 120);
    InstallItemViewCopy(list);
    return list;
}

} // namespace

TOpticsFitDlg::TOpticsFitDlg(QWidget* parent, BeamLine& line, BEAM& beam, Options& options,
                             std::filesystem::path logPath, Links links, int resourceId)
    : Dialog(parent, resourceId), m_line(line), m_beam(beam), m_options(options), m_logPath(std::move(logPath)),
      m_links(std::move(links)), m_lastResult(kOpticsFitNoResult)
{
    setObjectName(QStringLiteral("TOpticsFitDlg"));
    setWindowTitle(QStringLiteral("Optics fit"));
    buildControls();
    addCommandTable()
        .on(kFitOptions, this, &TOpticsFitDlg::openFitOptions)
        .on(kBrowse, this, &TOpticsFitDlg::browseLogFile)
        .on(kRestore, this, &TOpticsFitDlg::RestorePreviousValues)
        .on(kHelp, [] { OpenDocumentationPage(kHelpDocument); })
        .on(kMatrixPlot, [this] { if (m_links.sendToParent) m_links.sendToParent(kCmMatrixPlot); })
        .on(kBeamSigmaPlot, [this] { if (m_links.sendToParent) m_links.sendToParent(kCmBeamSigmaPlot); })
        .on(kOpticsSettings, this, &TOpticsFitDlg::editOpticsSettings)
        .on(kShowInitial, this, &TOpticsFitDlg::WriteInitialConditions)
        .on(kBeamEdit, this, &TOpticsFitDlg::editBeam);
}

TOpticsFitDlg::~TOpticsFitDlg() = default;

int TOpticsFitDlg::LastResult() const { return m_lastResult; }

void TOpticsFitDlg::buildControls()
{
    auto* outer = new QVBoxLayout(this);
    auto* lists = new QGridLayout;
    lists->addWidget(new QLabel(QStringLiteral("Blocks with parameters to vary"), this), 0, 0);
    lists->addWidget(fitList(this, kParameterList), 1, 0);
    lists->addWidget(new QLabel(QStringLiteral("Active Constraint blocks"), this), 0, 1);
    lists->addWidget(fitList(this, kConstraintList), 1, 1);
    outer->addLayout(lists);

    auto* warning = withId(
        new QLabel(QStringLiteral("No Constraints or Blocks with varying parameters.\nCannot be fitted!"), this),
        kNotFittable);
    warning->setStyleSheet(QStringLiteral("color: #c00000"));
    outer->addWidget(warning);

    auto* settings = new QHBoxLayout;
    settings->addWidget(new QLabel(QStringLiteral("N iter ="), this));
    auto* iterations = withId(new QLabel(this), kIterationLimit);
    iterations->setMinimumWidth(60);
    settings->addWidget(iterations);
    settings->addWidget(fitButton(this, kFitOptions, "Fit Options"));
    settings->addStretch(1);
    settings->addWidget(new QLabel(QStringLiteral("Output information file"), this));
    auto* logName = withId(new QLabel(this), kLogName);
    logName->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    logName->setMinimumWidth(160);
    settings->addWidget(logName);
    settings->addWidget(fitButton(this, kBrowse, "Browse output file"));
    outer->addLayout(settings);

    auto* actions = new QGridLayout;
    QPushButton* fit = fitButton(this, kFit, "   F I T");
    fit->setMinimumHeight(48);
    actions->addWidget(fit, 0, 0, 2, 1);
    actions->addWidget(fitButton(this, kShowInitial, "Show initial conditions"), 0, 1);
    actions->addWidget(fitButton(this, kRestore, "Restore\npreviuos\nvalues"), 0, 2, 2, 1);
    actions->addWidget(fitButton(this, kOpticsSettings, "Optics Settings\n(fast editting)"), 0, 3);
    actions->addWidget(fitButton(this, kBeamEdit, "Beam Sigma Edit [#2]"), 1, 3);
    actions->addWidget(fitButton(this, kMatrixPlot, "Matrix Plot"), 0, 4);
    actions->addWidget(fitButton(this, kBeamSigmaPlot, "Beam Sgma Plot [#2]"), 1, 4);
    outer->addLayout(actions);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(fitButton(this, kHelp, "Help"));
    bottom->addStretch(1);
    bottom->addWidget(fitButton(this, kExit, "Exit"));
    outer->addLayout(bottom);
}

void TOpticsFitDlg::SetupWindow()
{
    m_collected = false;
    CollectFitProblem();
}

void TOpticsFitDlg::CollectFitProblem()
{
    m_problem = std::make_unique<OpticsFitProblem>(m_line, m_beam);
    auto* parameters = control<QListWidget>(kParameterList);
    auto* constraints = control<QListWidget>(kConstraintList);
    for (const std::string& line : m_problem->parameterLines())
        parameters->addItem(QString::fromStdString(line));
    for (const std::string& line : m_problem->constraintLines())
        constraints->addItem(QString::fromStdString(line));
    const bool usable = m_problem->usable();
    control(kFit)->setEnabled(usable);
    control(kShowInitial)->setEnabled(usable);
    control(kNotFittable)->setVisible(!usable);
    m_collected = true;
    UpdateControls();
}

void TOpticsFitDlg::ReleaseFitProblem()
{
    control<QListWidget>(kParameterList)->clear();
    control<QListWidget>(kConstraintList)->clear();
    m_problem.reset();
}

void TOpticsFitDlg::UpdateControls()
{
    if (!m_collected)
        return;
    SetCellText(this, kLogName, m_logPath.filename().string());
    control(kRestore)->setEnabled(m_lastResult >= 0);
    SetCellText(this, kIterationLimit, std::to_string(m_options.values.Levmar_Niter));
}

void TOpticsFitDlg::CmOk() { RunFit(); }

void TOpticsFitDlg::CmCancel()
{
    ReleaseFitProblem();
    CloseWindow(IDCANCEL);
}

void TOpticsFitDlg::RunFit()
{
    if (!m_problem || !m_problem->usable())
        return;
    const OpticsFitOutcome outcome = RunOpticsFit(*m_problem, LevmarSettingsOf(m_options.values), m_logPath);
    m_lastResult = outcome.result;
    if (outcome.written)
        showTextFile(m_logPath);
    UpdateControls();
    if (outcome.result != kOpticsFitLogNotWritable)
        refreshSetupPanel();
}

void TOpticsFitDlg::WriteInitialConditions()
{
    if (!m_problem || !m_problem->usable())
        return;
    const OpticsFitOutcome outcome = InitialConditionsListing(*m_problem, m_logPath);
    if (outcome.result == kOpticsFitLogNotWritable) {
        m_lastResult = outcome.result;
        UpdateControls();
        return;
    }
    if (outcome.written) {
        std::filesystem::path listing = m_logPath;
        listing += "_init";
        showTextFile(listing);
    }
    refreshSetupPanel();
}

void TOpticsFitDlg::RestorePreviousValues()
{
    if (!m_problem)
        return;
    m_problem->RestorePreviousValues();
    m_lastResult = kOpticsFitNoResult;
    refreshSetupPanel();
    UpdateControls();
}

void TOpticsFitDlg::openFitOptions()
{
    if (m_links.openDialog)
        m_links.openDialog(kSettingsDialog, this);
    UpdateControls();
}

void TOpticsFitDlg::browseLogFile()
{
    FileDialogData data;
    SplitFileNameAndFolder(m_options.paths.folderResults, m_logPath.string(), data);
    data.filter = "Fit log-file (*.fit)|*.fit|";
    data.defaultExt = "fit";
    if (auto chosen = SaveFileDialog(this, "Output information file", data))
        m_logPath = chosen->path;
    UpdateControls();
}

void TOpticsFitDlg::editOpticsSettings()
{
    if (m_links.openDialog)
        m_links.openDialog(kFastEditingDialog, this);
    ReleaseFitProblem();
    CollectFitProblem();
}

void TOpticsFitDlg::editBeam()
{
    if (!m_links.openDialog || m_links.openDialog(kBeamDialog, this) != IDOK)
        return;
    ReleaseFitProblem();
    CollectFitProblem();
}

void TOpticsFitDlg::showTextFile(const std::filesystem::path& path)
{
    auto* window = new TListWin(nullptr, path.string().c_str(), 1, m_options.paths.folderResults);
    window->Create();
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize size = screen ? screen->geometry().size() : QSize(1280, 1024);
    const ScreenRect r = OpticsFitLogRect(size.width(), size.height());
    window->setGeometry(r.x, r.y, r.width, r.height);
}

void TOpticsFitDlg::refreshSetupPanel()
{
    if (m_links.refreshSetupPanel)
        m_links.refreshSetupPanel();
}

} // namespace zefo
