#include "app/TMainWindow.h"

#include "analysis/ui/optics_fit_registrations.h"

#include "nucdata/nuclear_data_in_force.h"
#include "numerics/numerics_in_force.h"
#include "options/options_in_force.h"
#include "settings/option_file.h"
#include "settings/settings_file.h"

#include "app/MainWindowCalculationRun.h"
#include "app/dialog_registrations.h"
#include "app/TFrame.h"
#include "calculators/ui/range_registrations.h"
#include "app/main_window_layout.h"
#include "base/dates.h"
#include "base/file_support.h"
#include "options/mechanism_mask.h"
#include "nucdata/s_ionization.h"
#include "nucdata/s_mass.h"
#include "numerics/random_numbers.h"
#include "options/option_groups.h"
#include "options/s_paths.h"
#include "platform/DBF.h"
#include "selection/isomer_database.h"
#include "platform/stored_path.h"
#include "platform/ui/QtUserHooks.h"
#include "platform/ui/printing.h"
#include "platform/ui/waits.h"
#include "platform/user_hooks.h"
#include "reactions/epax/EPAX.h"
#include "reactions/fission/FissionCompare.h"
#include "session/Session.h"
#include "session/global_state.h"
#include "session/program_start.h"
#include "session/s_version.h"
#include "session/startup_folders.h"
#include "session/startup_tables.h"
#include "transport/CalculationState.h"
#include "transport/cross_section_branch_context.h"
#include "views/ui/TIsoTable.h"
#include "app/isotope_information_window.h"
#include "views/ui/TNavigation.h"
#include "views/ui/TScheme.h"
#include "views/ui/TShowSetup.h"
#include "views/ui/TSpeedBallWindow.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCheckBox>
#include <QPrinter>
#include <QResizeEvent>
#include <QStyle>

#include <algorithm>
#include <array>
#include <fstream>

namespace zefo {

namespace {

const std::string kVersionText = std::string("Version ") + kProgramVersion;
const std::string kRevisionText = std::string("Last revision ") + kLastRevision;
constexpr const char* kNoIsoAccessText = "Error! No access to iso-files!\nCorrect MyDocuments path, or\n"
                                         "Set \"WorkInROOT=1\" in Version section of \"zefopp.ini\" file";
constexpr std::size_t kMaxTitleName = 200;
constexpr int kVersionGroup = 10;   // option group of [Internet]

// Days from today to the next version check for [Internet] "periodicity" 0..7 ("never" ... "yearly").

QRect toQRect(const Rect& r) { return QRect(r.left, r.top, std::max(r.right - r.left, 0), std::max(r.bottom - r.top, 0)); }

} // namespace

TMainWindow::TMainWindow(Session& session, SettingsFileAccess files, QWidget* parent)
    : Window(parent), m_session(session), m_files(std::move(files)), m_web(this)
{
    setObjectName(QStringLiteral("TMainWindow"));
    s_paths& paths = session.options.paths;
    fileDialogs = {{
        {{"", paths.folderFiles, "", "zpp"}, 0x1806},
        {{"", paths.folderConfig, "", "zcn"}, 0x1806},
        {{"", paths.folderOptions, "", "zopt"}, 0x1806},
        {{"", paths.folderDegrader,
          "Degrader profiles (*.degra)|*.degra|Custom shape degrader (*.custom)|*.custom", "degra"}, 0x1806},
        {{"", paths.folderDegrader,
          "Custom shape degrader (*.custom)|*.custom|Degrader profiles (*.degra)|*.degra", "custom"}, 0x1806},
        {{"", paths.folderCrossSections, "PACE4 & GEMINI cross section files (*.cs4)|*.cs4", "cs4"}, 0x1804},
        {{"", paths.folderSpectra, "Gamma results files (*.gamma)|*.gamma", "gamma"}, 0x1806},
    }};
    if (paths.startMode == 1) {
        documentUnnamed = false;
        documentName = paths.commandLineFile;
    }
    paths.configurationName = StripPathAndExtension(paths.defaultConfiguration, 0);
    paths.optionName = StripPathAndExtension(paths.defaultOptionFile, 0);
    paths.recentDocumentFlag = false;
    paths.commentText = "***";

    buildCommandTable();
    // Many places set the document-modified flag: the title's marker follows it after each command and
    // whenever the program has handled what was waiting.
    if (QAbstractEventDispatcher* events = QAbstractEventDispatcher::instance())
        connect(events, &QAbstractEventDispatcher::aboutToBlock, this, &TMainWindow::ShowModifiedMarker);
    RegisterProgramDialogs(m_dialogs);
    RegisterOpticsFitDialogs(m_dialogs, [this] { return GetDocumentName(); });   // 11055, 11056 (analysis/ui)
    // The running program's evaporation range question is answered by its range dialog (11460).
    if (auto* hooks = dynamic_cast<QtUserHooks*>(&Hooks()))
        hooks->evaporationRange = [this](const EvaporationRangeFragment& fragment, int& kind, int& lastZ) {
            QWidget* parent = QApplication::activeWindow() ? QApplication::activeWindow() : this;
            return AskEvaporationRangeByDialog(m_dialogs, m_session, parent, fragment, kind, lastZ);
        };
}

TMainWindow::~TMainWindow()
{
    if (auto* hooks = dynamic_cast<QtUserHooks*>(&Hooks()))
        hooks->evaporationRange = nullptr;
    // The settings file first, while everything it reads is still there; only when the start read it, so
    // that a start that ended early never replaces the user's settings with the defaults.
    if (m_files.writeSettingsFile && m_session.nuclear.SetupStage >= 5) {
        const Result<std::filesystem::path> written = m_files.writeSettingsFile(m_session);
        if (!written)
            MessageBox("Error!", written.error.message, MB_ICONSTOP);
    }
    delete m_setupPanel.data();
    delete m_chart.data();
    delete m_animation.data();
    delete m_overview.data();
    delete m_scheme.data();
    m_session.calculation.crossSectionModel.reset();
    for (auto& key : m_session.calculation.reactionCaches.fissionKeys)
        key.reset();
    m_web.closeZEFOabout();
}

TShowSetup* TMainWindow::setupPanel() const { return m_setupPanel.data(); }
TIsoTable* TMainWindow::chart() const { return m_chart.data(); }
TSpeedBallWindow* TMainWindow::animation() const { return m_animation.data(); }
TNavigation* TMainWindow::overview() const { return m_overview.data(); }
TScheme* TMainWindow::scheme() const { return m_scheme.data(); }

TFrame* TMainWindow::frame() const { return qobject_cast<TFrame*>(window()); }

MainMenu* TMainWindow::mainMenu() const
{
    const TFrame* f = frame();
    return f ? f->mainMenu() : nullptr;
}

bool TMainWindow::openIsoFile() const
{
    const std::ifstream iso(ResolveStoredPath("bin\\table2016.iso", m_session.options.paths.userFolder),
                            std::ios::binary);
    return iso.good();
}

void TMainWindow::endStart(int code)
{
    m_exitCode = code;
    ExitProgram(code);
}

void TMainWindow::SetupWindow()
{
    Session& s = m_session;
    s_paths& paths = s.options.paths;
    const int mode = paths.startMode;
    const bool aboutAndSound = mode != 3 && mode != 4;

    if (paths.packageUpdateDue) {
        UpdatePackageFiles();
        paths.packageUpdateDue = false;
    }
    // The user's copy of the isotope files: copied once more from the installation when it cannot be read.
    if (!openIsoFile()) {
        CopyPackageFiles(paths, true);
        if (!openIsoFile()) {
            MessageBox(paths.userFolder, kNoIsoAccessText, MB_ICONSTOP);
            paths.userFolder = paths.programFolder;
        }
    }
    if (aboutAndSound)
        m_web.ZEFOabout(kVersionText, kRevisionText, 1);
    SetTitle();

    if (AllocateIsotopeGrids() < 0) {
        MessageBox("Error!", "Isotope's file is absent!", MB_ICONSTOP);
        endStart(kExitNoIsotopeGrids);
        return;
    }
    if (!s.nuclear.isotopeTable)
        PrepareTableRecords(s.nuclear, paths);
    if (const int code = d_open(*s.nuclear.isotopeTable); code != kDbfOk) {
        MessageBox("Error! [code=" + std::to_string(code) + "]", "\"ZEFO2016.DBF\" file is wrong or absent!",
                   MB_ICONSTOP);
        endStart(kExitNoIsotopeTable);
        return;
    }

    if (m_files.readSettingsFile) {
        if (const std::string problem = m_files.readSettingsFile(s); !problem.empty())
            MessageBox("Settings file", problem, MB_ICONWARNING);
    } else
        RaiseSetupStage(s, 5);   // the settings stay at their defaults
    if (!s.nuclear.mass) {
        CreateMassTables(s.nuclear, paths);
        KeepMassExcessFileRelative(paths);
    }
    LoadMassTables(s.nuclear, paths);
    s.nuclear.ionization = std::make_unique<s_ionization>(paths.ionisationTable);

    // The start-up tables read the default option file first.
    if (m_files.readOptionFile)
        (void)m_files.readOptionFile(s, paths.defaultOptionFile);
    InitStartupTables(s);
    OpenIsomerDatabase(s.nuclear, paths);   // says what is wrong with the table
    CreateFireballObjects(s);
    CreateBaseSR(s, true);
    CreateSwitchObjects(s);
    s.calculation.crossSectionModel = std::make_unique<EPAX>(CrossSectionFlagsOf(CalculationContextOf(s)));
    MakeFissionKeys(s.calculation, FissionKeyInputsOf(s.options, s.nuclear));
    ReadIsomerList();
    SeedRandomFromClock();

    SetupPanelController::Actions panelActions;
    panelActions.writeOptionFile = [this]() -> Result<int> {
        if (!m_files.writeOptionFile)
            return {std::nullopt, {-1, "This build cannot write option files."}};
        return m_files.writeOptionFile(m_session, nullptr, false);
    };
    panelActions.showStatus = [this](const std::string& text) {
        if (TFrame* f = frame())
            f->SetStatusText(text.c_str());
    };
    m_setupPanel = new TShowSetup(this, s, fonts, m_dialogs, std::move(panelActions));
    m_setupPanel->controller().startingUp = true;   // the mass-file notice of the start shows no box
    m_chart = new TIsoTable(this, fonts, m_session);
    m_chart->SetInformationOpener([this](QWidget* parent, const Celement& nucleus, int mode) {
        OpenIsotopeInformation(parent, m_session, m_dialogs, nucleus, mode);
    });
    connect(m_setupPanel, &TShowSetup::refreshed, this, [this] {
        if (TFrame* f = frame())
            f->ShowDegraderInfo();
    });
    m_setupPanel->show();
    m_chart->show();

    if (mode != 1) {
        loadingDefaultOptions = true;
        CmLoadOptions();
    }
    if (mode != 1 && mode != 2) {
        loadingDefaultConfiguration = true;
        CmLoadConfiguration();
    }
    const s_option& option = s.options.option;
    if (option.Display_3d_animation)
        m_animation = new TSpeedBallWindow(this);
    if (option.Display_navigation)
        m_overview = new TNavigation(this, m_session);
    if (s.options.scheme.Work)
        m_scheme = new TScheme(this, s, m_dialogs);
    for (QWidget* view : std::initializer_list<QWidget*>{m_animation, m_overview, m_scheme})
        if (view)
            view->show();
    if (aboutAndSound)
        PlaySoundFile("welcome.wav", 0);
    if (!isVisible())
        show();

    checkForNewVersion();
    SynchroniseState();
    s.windows.DocumentModifiedFlag = false;
    s.calculation.StopFlag = false;
    RebuildPlotMenu();

    if (mode == 1) {
        loadingDefaultConfiguration = false;
        loadingDefaultOptions = false;
        OpenDocumentFile();
    } else if (mode == 2) {
        loadingDefaultConfiguration = false;
        configurationFile = paths.commandLineFile;
        OpenConfigurationFile();
        // A configuration the program was started with is where the user begins, as the default one is:
        // not a change of a document (its views' refresh marks one), so a plain close asks nothing.
        s.windows.DocumentModifiedFlag = false;
    }
    // The transport reads the beam from the line set-up itself: there is no projectile record to refresh.
    if (mode != 1)
        SelectOnlyCurrentMechanism(s.options);
    if (mode == 4) {
        paths.moterTraceFile = paths.commandLineFile;
        OpenRegisteredDialog(kRayTracingDialog, 2);
    } else if (mode == 3) {
        paths.moterSectionFile = paths.commandLineFile;
        OpenRegisteredDialog(kRayTracingDialog, 1);
    }
    ApplicationPrinter().setPageOrientation(QPageLayout::Landscape);
    EvSize();
    if (m_setupPanel)
        m_setupPanel->controller().startingUp = false;
}

void TMainWindow::checkForNewVersion()
{
    Options& o = m_session.options;
    const int period = std::clamp(o.values.Internet_periodicity, 0, 7);
    if (period == 0)
        return;
    const CalendarDate today = Today();
    if (DayNumber(today) < DayNumber(ParseDate(o.values.Internet_CheckingDate)))
        return;
    o.values.Internet_CheckingDate = NextCheckingDate(period, today);
    MarkOptionGroupChanged(o, kVersionGroup);
    if (m_files.writeOptionFile) {
        const Result<int> written = m_files.writeOptionFile(m_session, nullptr, false);
        if (!written)
            MessageBox("Error!", written.error.message, MB_ICONSTOP);
    }
    OpenRegisteredDialog(kNewVersionDialog, 1, false);   // modeless: the start goes on while it asks
}

void TMainWindow::CmAbout() { m_web.ZEFOabout(kVersionText, kRevisionText, 0); }

void TMainWindow::SetTitle()
{
    std::string title = " Z E F O ++   [Noname]";
    if (!documentUnnamed) {
        // At most 200 characters of the name: a longer path keeps the document's file name whole and gives
        // up folders from its middle, so that the caption (and the date line of every plot window, which
        // shows it) still says which document is open.
        const auto fits = [](std::string_view name) { return name.size() <= kMaxTitleName; };
        title = " Z E F O ++  [" + ShortenedKeepingFileName(documentName, fits) + "]";
    }
    // "[*]": the window system's mark of a modified document (an asterisk) while there are unsaved changes.
    window()->setWindowTitle(QString::fromStdString(title) + QStringLiteral("[*]"));
    ShowModifiedMarker();
}

void TMainWindow::ShowModifiedMarker()
{
    const bool modified = m_session.windows.DocumentModifiedFlag;
    QWidget* frame = window();
    if (frame->isWindowModified() != modified && frame->windowTitle().contains(QStringLiteral("[*]")))
        frame->setWindowModified(modified);
}

void TMainWindow::WaitMs(int ms)
{
    waiting = true;
    WaitWithEvents(ms);
    waiting = false;
}

void TMainWindow::resizeEvent(QResizeEvent* event)
{
    Window::resizeEvent(event);
    EvSize();
}

void TMainWindow::EvSize()
{
    if (!m_setupPanel || !m_chart)
        return;
    const TShowSetup& panel = *m_setupPanel;
    const MainViewRects views =
        LayoutMainViews(panel.LeftMargin(), panel.TopMargin(), panel.PanelWidth(), width(), height());
    setupRect = views.setup;
    chartRect = views.chart;
    m_setupPanel->setGeometry(toQRect(setupRect));
    m_chart->setGeometry(toQRect(chartRect));
    LayoutOptionalViews();
    if (TFrame* f = frame()) {
        f->PositionStatusCheckBox();
        f->statusCheckBox()->setChecked(m_session.options.option.Display_ChargeState == 1);
    }
}

void TMainWindow::LayoutOptionalViews()
{
    if (!m_setupPanel || !m_chart)
        return;
    const s_option& option = m_session.options.option;
    const s_scheme_options& schemeOptions = m_session.options.scheme;
    OptionalViewsInput in;
    in.mx = m_setupPanel->LeftMargin();
    in.my = m_setupPanel->TopMargin();
    in.w = m_setupPanel->PanelWidth();
    in.cw = m_chart->CellWidth();
    in.ch = m_chart->CellHeight();
    in.chartClientWidth = m_chart->width();
    in.scrollBarWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    in.animation = option.Display_3d_animation && m_animation;
    in.overview = option.Display_navigation && m_overview;
    in.scheme = schemeOptions.Work && m_scheme;
    in.schemeColumns = schemeOptions.Width;
    in.schemeRows = schemeOptions.Height;
    const OptionalViewRects rects = LayoutOptionalViewRects(in);
    if (rects.animation) {
        animationRect = *rects.animation;
        m_animation->setGeometry(toQRect(animationRect));
        m_animation->raise();
    }
    if (rects.overview) {
        overviewRect = *rects.overview;
        m_overview->setGeometry(toQRect(overviewRect));
        m_overview->raise();
    }
    m_chart->SetOverview(rects.overview ? m_overview.data() : nullptr);
    if (rects.scheme) {
        schemeRect = *rects.scheme;
        m_scheme->setGeometry(toQRect(schemeRect));
        m_scheme->raise();
        SendCommand(m_scheme, TScheme::kCmFit);
    }
}

void TMainWindow::CmToggleAnimation()
{
    if (m_session.options.option.Display_3d_animation && !m_animation) {
        m_animation = new TSpeedBallWindow(this);
        m_animation->show();
    } else {
        delete m_animation.data();
    }
    LayoutOptionalViews();
}

void TMainWindow::CmToggleOverview()
{
    if (m_session.options.option.Display_navigation && !m_overview) {
        m_overview = new TNavigation(this, m_session);
        m_overview->show();
    } else {
        delete m_overview.data();
    }
    LayoutOptionalViews();
}

void TMainWindow::CmToggleScheme()
{
    if (m_session.options.scheme.Work && !m_scheme) {
        m_scheme = new TScheme(this, m_session, m_dialogs);
        m_scheme->show();
    } else {
        delete m_scheme.data();
    }
    LayoutOptionalViews();
}

void TMainWindow::CmChargeStateBox()
{
    TFrame* f = frame();
    if (!f)
        return;
    Options& o = m_session.options;
    const int ticked = f->statusCheckBox()->isChecked() ? 1 : 0;
    if (ticked == o.option.Display_ChargeState)
        return;
    o.option.Display_ChargeState = ticked;
    const int points = ticked ? o.values.Distribution_NPcharge_states : o.values.Distribution_NPsimple;
    if (points != o.CurrentDistributionPoints)
        RecomputeBlocks(m_session, points);
    SynchroniseState();
}

void TMainWindow::refreshStatusBar()
{
    TFrame* f = frame();
    if (!f)
        return;
    f->ShowCalculationCount();
    f->ShowChargeStates();
    f->ShowDegraderInfo();
    f->statusCheckBox()->setChecked(m_session.options.option.Display_ChargeState == 1);
    f->UpdateToolBar();
}

} // namespace zefo
