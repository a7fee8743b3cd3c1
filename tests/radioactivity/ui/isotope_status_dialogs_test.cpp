// The isotope status editor, the decay analysis and the branching-ratio editor as the user meets them:
// the installed data, a user folder of their own, scripted message boxes, colours and documents, and a
// main window that writes down the commands it gets.
#include "decay_fixture.h"

#include "beamline/selected_fragment.h"
#include "dialogs/plotoptions/ui/plot_type_registrations.h"
#include "nucdata/Celement.h"
#include "nucdata/Creglage.h"
#include "nucdata/NuclearData.h"
#include "nucdata/nuclear_data_in_force.h"
#include "nucdata/nuclide_status_grids.h"
#include "nucdata/s_me_table.h"
#include "platform/ui/CommandTarget.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/ScreenMetrics.h"
#include "platform/ui/window_commands.h"
#include "radioactivity/ui/TIsotopBranchDlg.h"
#include "radioactivity/ui/TIsotopDlg.h"
#include "radioactivity/ui/TIsotopExDlg.h"
#include "radioactivity/ui/isotope_status_registrations.h"
#include "plot/TMyPlot.h"
#include "plot/ui/TGraph.h"
#include "platform/ui/ScreenMetrics.h"
#include "support/screenshot.h"
#include "support/ui_test_support.h"

#include <QLabel>
#include <QLineEdit>

#include <map>
#include <string>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

using namespace zefo;

namespace {

// The main window as the dialogs meet it: every command is written down.
class RecordingMainWindow : public QObject, public CommandTarget {
public:
    RecordingMainWindow() : CommandTarget(this)
    {
        addCommandTable().onRange(0, 65535, [this](int id) { commands.push_back(id); });
    }
    bool got(int id) const { return std::find(commands.begin(), commands.end(), id) != commands.end(); }
    std::vector<int> commands;
};

// Files may grow to limit bytes while it lives: a longer write fails (for the superuser too).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t limit)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lower = m_old;
        lower.rlim_cur = limit;
        ::setrlimit(RLIMIT_FSIZE, &lower);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_handler);
    }
private:
    rlimit m_old{};
    void (*m_handler)(int) = nullptr;
};

class IsotopeStatusDialogTest : public test::DecayDialogTest {
protected:
    IsotopeStatusDialogTest()
    {
        std::filesystem::create_directories(folder / "bin");
        SetMainCommandWindow(&main);
    }
    ~IsotopeStatusDialogTest() override { SetMainCommandWindow(nullptr); }

    NuclearData& data() { return state().nuclear; }
    std::filesystem::path gridFile() { return IsotopeTableFilePath(options().paths); }
    void setStatus(int Z, int N, int status) { SetIsotopeStatus(data(), Celement(Z, N, Z, 0), status); }
    // Clicks a check box on its box (a box stretched over a wide row takes no click past its text).
    static void clickBox(QWidget& dlg, int id)
    {
        auto* box = FindControl<QAbstractButton>(&dlg, id);
        ASSERT_NE(box, nullptr) << id;
        ASSERT_TRUE(box->isVisible()) << id;
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    }
    static bool visible(QWidget& dlg, int id)
    {
        QWidget* w = FindControl(&dlg, id);
        return w && w->isVisible();
    }

    RecordingMainWindow main;
};

} // namespace

TEST_F(IsotopeStatusDialogTest, ChangeStoresTheStatusWritesTheGridAndMovesTheChart)
{
    Celement fluorine("18F");
    TIsotopDlg dlg(nullptr, state(), fluorine);
    dlg.show();
    EXPECT_EQ(text(dlg, TIsotopDlg::kElementName), "Fluorine");
    EXPECT_EQ(FindControl<QComboBox>(&dlg, TIsotopDlg::kStatusCombo)->currentIndex(), kStatusBetap);
    EXPECT_FALSE(text(dlg, TIsotopDlg::kAtomicMass).empty());
    choose(dlg, TIsotopDlg::kStatusCombo, kStatusAlpha);
    click(dlg, TIsotopDlg::kChange);

    EXPECT_EQ(IsotopeStatusAt(data(), 9, 9), kStatusAlpha);
    const std::string written = test::ReadFile(gridFile());
    ASSERT_EQ(written.size(), 201u * 502u);
    EXPECT_EQ(written[9 * 502 + 9], '0' + kStatusAlpha);
    EXPECT_TRUE(main.got(kCmChartAtCurrentFragment));
    const Creglage& current = SelectedFragment(state().lineSetup);
    EXPECT_EQ(current.GetZ(), 9);
    EXPECT_EQ(current.GetN(), 9);
    EXPECT_TRUE(hooks.messages.empty());
}

TEST_F(IsotopeStatusDialogTest, FailedGridWriteIsReportedAndKeepsTheOldFile)
{
    test::WriteFile(gridFile(), "the old grid\n");
    Celement fluorine("18F");
    TIsotopDlg dlg(nullptr, state(), fluorine);
    dlg.show();
    choose(dlg, TIsotopDlg::kStatusCombo, kStatusAlpha);
    {
        FileSizeLimit limit(64);   // the grid needs about 100 kB
        click(dlg, TIsotopDlg::kChange);
    }
    EXPECT_EQ(test::ReadFile(gridFile()), "the old grid\n");
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_EQ(hooks.messages[0].text.rfind("Could not write " + gridFile().string() + ": ", 0), 0u)
        << hooks.messages[0].text;
    EXPECT_EQ(IsotopeStatusAt(data(), 9, 9), kStatusAlpha);   // the change stays in memory
}

TEST_F(IsotopeStatusDialogTest, SaveIntoAReadOnlyFolderKeepsTheOldTableAndSaveEnabled)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser (the file-size test covers the failure)";
    const auto locked = folder / "locked";
    std::filesystem::create_directories(locked);
    test::WriteFile(locked / "branching_ratio.zbase", "6008 5.000000e-01\n");
    options().paths.halfLifeTables[2] = (locked / "branching_ratio.zbase").string();
    ::chmod(locked.c_str(), 0500);
    setStatus(6, 8, kStatusBetap_Betam);
    Celement carbon("14C");
    TIsotopBranchDlg dlg(nullptr, state(), carbon);
    dlg.show();
    type(dlg, TIsotopBranchDlg::kFirstCell, "30");
    click(dlg, TIsotopBranchDlg::kSave);
    ::chmod(locked.c_str(), 0700);
    EXPECT_EQ(test::ReadFile(locked / "branching_ratio.zbase"), "6008 5.000000e-01\n");
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_EQ(hooks.messages[0].text.rfind("Could not write ", 0), 0u);
    EXPECT_TRUE(FindControl(&dlg, TIsotopBranchDlg::kSave)->isEnabled());
}

TEST_F(IsotopeStatusDialogTest, BranchingSaveThatTheDiskRefusesKeepsSaveEnabled)
{
    const auto table = folder / "bin" / "branching_ratio.zbase";
    test::WriteFile(table, "6008 5.000000e-01\n");
    options().paths.halfLifeTables[2] = table.string();
    setStatus(6, 8, kStatusBetap_Betam);
    Celement carbon("14C");
    TIsotopBranchDlg dlg(nullptr, state(), carbon);
    dlg.show();
    type(dlg, TIsotopBranchDlg::kFirstCell, "30");
    ASSERT_TRUE(FindControl(&dlg, TIsotopBranchDlg::kSave)->isEnabled());
    {
        FileSizeLimit limit(8);
        click(dlg, TIsotopBranchDlg::kSave);
    }
    EXPECT_EQ(test::ReadFile(table), "6008 5.000000e-01\n");
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_EQ(hooks.messages[0].text.rfind("Could not write " + table.string() + ": ", 0), 0u);
    EXPECT_TRUE(FindControl(&dlg, TIsotopBranchDlg::kSave)->isEnabled());

    click(dlg, TIsotopBranchDlg::kSave);   // the disk takes it now
    EXPECT_FALSE(FindControl(&dlg, TIsotopBranchDlg::kSave)->isEnabled());
    EXPECT_NE(test::ReadFile(table).find("6008 3.000000e-01"), std::string::npos);
}

TEST_F(IsotopeStatusDialogTest, QuitRestoresTheSwitchesAndRedrawsTheChart)
{
    option().Display_ShowUnbound = 0;
    option().Display_HalflifeThresholdUnbound = 1e-9;
    Celement lead("208Pb");
    TIsotopDlg dlg(nullptr, state(), lead);
    dlg.show();
    clickBox(dlg, TIsotopDlg::kShowUnbound);
    EXPECT_EQ(option().Display_ShowUnbound, 1);
    EXPECT_TRUE(main.got(kCmChartAtCurrentFragment));
    type(dlg, TIsotopDlg::kThresholdUnbound, "0");
    EXPECT_DOUBLE_EQ(option().Display_HalflifeThresholdUnbound, 1e-20);
    type(dlg, TIsotopDlg::kThresholdUnbound, "2.5e-3");
    EXPECT_DOUBLE_EQ(option().Display_HalflifeThresholdUnbound, 2.5e-3);
    main.commands.clear();
    dlg.reject();
    EXPECT_EQ(option().Display_ShowUnbound, 0);
    EXPECT_DOUBLE_EQ(option().Display_HalflifeThresholdUnbound, 1e-9);
    EXPECT_TRUE(main.got(kCmChartAtCurrentFragment));
    EXPECT_TRUE(main.got(TIsotopDlg::kCmChartOptions));
    EXPECT_FALSE(settingsWritten());
}

TEST_F(IsotopeStatusDialogTest, IncludeUnboundEnablesTheThreshold)
{
    option().Display_IncludeUnbound = 0;
    Celement lead("208Pb");
    TIsotopDlg dlg(nullptr, state(), lead);
    dlg.show();
    EXPECT_FALSE(FindControl(&dlg, TIsotopDlg::kThresholdUnbound)->isEnabled());
    clickBox(dlg, TIsotopDlg::kIncludeUnbound);
    EXPECT_EQ(option().Display_IncludeUnbound, 1);
    EXPECT_TRUE(FindControl(&dlg, TIsotopDlg::kThresholdUnbound)->isEnabled());
}

TEST_F(IsotopeStatusDialogTest, ColourOfThePickedStatusComesFromTheColourDialog)
{
    hooks.colorAnswers = {std::nullopt, 0x123456u};
    Celement lead("208Pb");
    TIsotopDlg dlg(nullptr, state(), lead);
    dlg.show();
    EXPECT_EQ(FindControl<QComboBox>(&dlg, TIsotopDlg::kColourStatus)->currentIndex(), kStatusStable);
    choose(dlg, TIsotopDlg::kColourStatus, kStatusAlpha);
    const auto before = options().scheme;
    QTest::mouseClick(FindControl(&dlg, TIsotopDlg::kColourBackground), Qt::LeftButton);   // cancelled
    EXPECT_EQ(options().scheme, before);
    QTest::mouseClick(FindControl(&dlg, TIsotopDlg::kColourBackground), Qt::LeftButton);
    EXPECT_EQ(options().scheme.decayBackground[kStatusAlpha], 0x123456u);
    EXPECT_EQ(options().scheme.decayFont, before.decayFont);
    ASSERT_EQ(hooks.colorRequests.size(), 2u);
    EXPECT_EQ(hooks.colorRequests[0], before.decayBackground[kStatusAlpha]);
}

TEST_F(IsotopeStatusDialogTest, TransformUnknownWritesTheGrid)
{
    setStatus(30, 70, kStatusUnknown);
    Celement lead("208Pb");
    TIsotopDlg dlg(nullptr, state(), lead);
    dlg.show();
    click(dlg, TIsotopDlg::kTransformUnknown);
    EXPECT_EQ(IsotopeStatusAt(data(), 30, 70), kStatusDoesntexist);
    EXPECT_EQ(test::ReadFile(gridFile())[30 * 502 + 70], '0');
}

// "Read decay modes" takes a table saved as "UTF-8 with BOM" (the mark ended it at once, after every status
// was set to 0, and the dialog said nothing), and refuses with a message a table that gives no status,
// leaving the statuses as they were.
TEST_F(IsotopeStatusDialogTest, ReadDecayModesTakesAMarkedTableAndRefusesOneWithoutAStatus)
{
    setStatus(9, 9, kStatusUnknown);
    setStatus(30, 70, kStatusUnknown);
    Celement lead("208Pb");
    TIsotopDlg dlg(nullptr, state(), lead);
    dlg.show();
    const std::filesystem::path table = folder / "bin" / "nubtab03_mode.txt";

    test::WriteFile(table, "0 1\n9009 2\n");
    dlg.ReadDecayModes();
    EXPECT_EQ(IsotopeStatusAt(data(), 9, 9), kStatusUnknown);
    EXPECT_EQ(IsotopeStatusAt(data(), 30, 70), kStatusUnknown);
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_EQ(hooks.messages[0].caption, "Read decay modes");
    EXPECT_EQ(hooks.messages[0].style & MB_ICONMASK, MB_ICONSTOP);
    EXPECT_NE(hooks.messages[0].text.find("the statuses were not changed"), std::string::npos)
        << hooks.messages[0].text;

    hooks.messages.clear();
    test::WriteFile(table, "\xEF\xBB\xBF" "9009 2\n82126 1\n");
    dlg.ReadDecayModes();
    EXPECT_TRUE(hooks.messages.empty());
    EXPECT_EQ(IsotopeStatusAt(data(), 9, 9), kStatusBetap);
    EXPECT_EQ(IsotopeStatusAt(data(), 82, 126), kStatusStable);
    EXPECT_EQ(IsotopeStatusAt(data(), 30, 70), kStatusDoesntexist);   // not in the table
}

TEST_F(IsotopeStatusDialogTest, DecayAnalysisShowsTheConflictAndLooksTheNucleusUp)
{
    setStatus(82, 126, kStatusDoesntexist);   // 208Pb is bound: the grid conflicts with it
    Celement lead("208Pb");
    ScopedScreenMetrics laptop({1366, 768, ScreenMetrics::current().captionHeight});   // not the small offscreen one
    TIsotopExDlg dlg(nullptr, state(), lead);
    dlg.show();
    EXPECT_TRUE(dlg.analysis().conflict);
    EXPECT_TRUE(visible(dlg, TIsotopExDlg::kConflictPicture));
    EXPECT_EQ(text(dlg, TIsotopExDlg::kPredicted), "Stable");
    EXPECT_EQ(text(dlg, TIsotopExDlg::kExperimental), "stable");
    for (int id : {TIsotopDlg::kDecayAnalysis, TIsotopDlg::kSearchBound, TIsotopDlg::kColourStatus,
                   TIsotopDlg::kBranchRatios, TIsotopDlg::kSeeHistory})
        EXPECT_FALSE(visible(dlg, id)) << id;
    EXPECT_TRUE(visible(dlg, TIsotopExDlg::kPictures[kRowS1n][0]));   // Sn > 0: closed
    EXPECT_EQ(text(dlg, TIsotopExDlg::kThresholdStable), "1e+14");

    click(dlg, TIsotopExDlg::kNudat);
    click(dlg, TIsotopExDlg::kToi);
    ASSERT_EQ(hooks.openedDocuments.size(), 2u);
    EXPECT_NE(hooks.openedDocuments[0].find("reCenter.jsp?z=82&n=126"), std::string::npos);
    EXPECT_NE(hooks.openedDocuments[1].find("nuclide.asp?iZA=820208"), std::string::npos);

    // The grid agrees again after "Change" to the predicted status.
    choose(dlg, TIsotopDlg::kStatusCombo, kStatusStable);
    click(dlg, TIsotopDlg::kChange);
    EXPECT_FALSE(dlg.analysis().conflict);
    EXPECT_FALSE(visible(dlg, TIsotopExDlg::kConflictPicture));
}

// From the isotope editor as the main menu opens it, through the decay analysis it opens, to the alpha
// and fission calculators that the analysis opens modally: their "Plot" asks the plot type and draws the
// map of model half-lives in a window of the calculator's.
TEST_F(IsotopeStatusDialogTest, DecayAnalysisCalculatorsChartTheirHalfLives)
{
    DialogRegistry registry;
    RegisterIsotopeStatusDialogs(registry);
    RegisterPlotTypeDialogs(registry);
    SelectedFragment(state().lineSetup).AssignFullyStripped(Celement("238U"));
    ASSERT_EQ(registry.Open(TIsotopDlg::kResource, {nullptr, state()}), IDOK);
    Dialog* editor = registry.OpenDialog(TIsotopDlg::kResource);
    ASSERT_NE(editor, nullptr);
    click(*editor, TIsotopDlg::kDecayAnalysis);
    QApplication::processEvents();
    TIsotopExDlg* analysis = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* a = qobject_cast<TIsotopExDlg*>(w); a && a->isVisible())
            analysis = a;
    ASSERT_NE(analysis, nullptr);

    // The alpha map of the first formula, the fission map of formula 1 (even-even nuclei).
    const std::pair<int, int> calculators[] = {{TIsotopExDlg::kAlphaDialog, 1}, {TIsotopExDlg::kFissionDialog, 0}};
    for (const auto& [calculatorButton, model] : calculators) {
        SCOPED_TRACE(calculatorButton);
        int cells = 0, windows = 0, coloured = 0;
        test::WhenModalShows([&](QWidget* calculator) {
            test::WhenModalShows(
                [model = model](QWidget* question) { answerWithMap(*question, model, 90, 100); });
            click(*calculator, 7374);
            const QList<TGraph*> graphs = calculator->findChildren<TGraph*>();
            windows = static_cast<int>(graphs.size());
            if (windows == 1) {
                cells = graphs[0]->Plot(0)->count();
                graphs[0]->resize(1000, 760);
                const QImage shot = test::Screenshot(*graphs[0], "decay-analysis-map-" + std::to_string(calculatorButton));
                coloured = test::PixelsIn(shot, shot.rect(),
                                          [](const QColor& c) { return c.saturation() > 120 && c.value() > 60; });
            }
            static_cast<QDialog*>(calculator)->reject();
        });
        click(*analysis, calculatorButton);
        EXPECT_EQ(windows, 1);
        EXPECT_GT(cells, 20);
        EXPECT_GT(coloured, 1000);
    }
    EXPECT_TRUE(hooks.messages.empty());
    analysis->close();
}

TEST_F(IsotopeStatusDialogTest, StableThresholdIsClampedAndReanalyses)
{
    Celement lead("208Pb");
    ScopedScreenMetrics laptop({1366, 768, ScreenMetrics::current().captionHeight});   // not the small offscreen one
    TIsotopExDlg dlg(nullptr, state(), lead);
    dlg.show();
    type(dlg, TIsotopExDlg::kThresholdStable, "5");
    EXPECT_DOUBLE_EQ(option().Display_HalflifeThresholdStable, 1e6);
    type(dlg, TIsotopExDlg::kBranchRatio, "80");
    EXPECT_DOUBLE_EQ(option().Display_DecayBranchRatio, 50.0);
    dlg.reject();
    EXPECT_DOUBLE_EQ(option().Display_HalflifeThresholdStable, 1e14);
    EXPECT_DOUBLE_EQ(option().Display_DecayBranchRatio, 5.0);
}

TEST_F(IsotopeStatusDialogTest, NextMovesToTheConflictAndMakesItCurrent)
{
    setStatus(82, 126, kStatusDoesntexist);
    Celement lead("208Pb");
    ScopedScreenMetrics laptop({1366, 768, ScreenMetrics::current().captionHeight});   // not the small offscreen one
    TIsotopExDlg dlg(nullptr, state(), lead);
    dlg.show();
    const ConflictStep expected = DecayAnalysis(options(), data()).PrevConflict(82, 126);
    click(dlg, TIsotopExDlg::kPrev);
    const Creglage& current = SelectedFragment(state().lineSetup);
    EXPECT_EQ(current.GetZ(), expected.Z);
    EXPECT_EQ(current.GetN(), expected.N);
    EXPECT_EQ(dlg.analysis().conflict, expected.found);
    main.commands.clear();
    click(dlg, TIsotopExDlg::kNext);   // from there, the planted conflict is the next one or an earlier one
    EXPECT_TRUE(dlg.analysis().conflict);
    EXPECT_TRUE(current.GetZ() < 82 || (current.GetZ() == 82 && current.GetN() <= 126));
    EXPECT_TRUE(main.got(kCmChartAtCurrentFragment));
}

TEST_F(IsotopeStatusDialogTest, BranchingCellsOfAStableAndATwoModeNucleus)
{
    Celement carbon("12C");
    TIsotopBranchDlg dlg(nullptr, state(), carbon);
    dlg.show();
    EXPECT_EQ(text(dlg, TIsotopBranchDlg::kFirstName), "Stable  ");
    EXPECT_EQ(text(dlg, TIsotopBranchDlg::kFirstCell), "100");
    EXPECT_TRUE(FindControl<QLineEdit>(&dlg, TIsotopBranchDlg::kFirstCell)->isReadOnly());
    EXPECT_FALSE(visible(dlg, TIsotopBranchDlg::kSecondCell));
    EXPECT_FALSE(visible(dlg, TIsotopBranchDlg::kSecondName));
    EXPECT_FALSE(FindControl(&dlg, TIsotopBranchDlg::kSave)->isEnabled());
    EXPECT_FALSE(visible(dlg, IDCANCEL));

    setStatus(6, 8, kStatusBetap_Betam);
    data().branchingRatios->Clear();
    Celement carbon14("14C");
    TIsotopBranchDlg two(nullptr, state(), carbon14);
    two.show();
    EXPECT_EQ(text(two, TIsotopBranchDlg::kFirstName), "Beta +  ");
    EXPECT_EQ(text(two, TIsotopBranchDlg::kSecondName), "Beta -  ");
    EXPECT_EQ(text(two, TIsotopBranchDlg::kFirstCell), "50");
    EXPECT_EQ(text(two, TIsotopBranchDlg::kSecondCell), "50");
    type(two, TIsotopBranchDlg::kFirstCell, "130");
    EXPECT_EQ(text(two, TIsotopBranchDlg::kSecondCell), "0");
    EXPECT_DOUBLE_EQ(two.cells().first_percent(), 100.0);
    EXPECT_TRUE(FindControl(&two, TIsotopBranchDlg::kSave)->isEnabled());
}

// The atomic mass row is a caption, the value and its unit: the status editor shows the three on one line,
// the decay analysis, which hides the value, none of them (no "Atomic Mass" standing before an empty gap
// and "amu").
TEST_F(IsotopeStatusDialogTest, TheAtomicMassRowShowsWithItsValueOrNotAtAll)
{
    ScopedScreenMetrics screen({1366, 768, 30});
    Celement lead("208Pb");
    // The labels the user can see, by their text, with their places in the dialog.
    const auto shownLabels = [](QWidget& dlg) {
        std::map<std::string, QRect> labels;
        for (const QLabel* l : dlg.findChildren<QLabel*>())
            if (l->isVisible() && !l->text().isEmpty())
                labels[l->text().toStdString()] = QRect(l->mapTo(&dlg, QPoint(0, 0)), l->size());
        return labels;
    };
    {
        TIsotopDlg editor(nullptr, state(), lead);
        editor.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
        (void)test::Screenshot(editor, "isotope-status-mass-row");
        const auto labels = shownLabels(editor);
        ASSERT_TRUE(labels.count("Atomic Mass") && labels.count("amu"));
        QWidget* value = FindControl(&editor, TIsotopDlg::kAtomicMass);
        ASSERT_TRUE(value && value->isVisible());
        const QRect cell(value->mapTo(&editor, QPoint(0, 0)), value->size());
        EXPECT_FALSE(text(editor, TIsotopDlg::kAtomicMass).empty());
        // Caption, value, unit from left to right on one line.
        EXPECT_LT(labels.at("Atomic Mass").right(), cell.left());
        EXPECT_LT(cell.right(), labels.at("amu").left());
        EXPECT_NEAR(labels.at("Atomic Mass").center().y(), cell.center().y(), cell.height() / 2);
        EXPECT_NEAR(labels.at("amu").center().y(), cell.center().y(), cell.height() / 2);
        editor.reject();
    }
    TIsotopExDlg analysis(nullptr, state(), lead);
    analysis.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&analysis));
    (void)test::Screenshot(analysis, "decay-analysis-mass-row");
    const auto labels = shownLabels(analysis);
    EXPECT_FALSE(visible(analysis, TIsotopDlg::kAtomicMass));
    EXPECT_EQ(labels.count("Atomic Mass"), 0u);
    EXPECT_EQ(labels.count("amu"), 0u);
    analysis.reject();
}

TEST_F(IsotopeStatusDialogTest, DecayAnalysisScreenshotOfAConflictingNucleus)
{
    setStatus(82, 126, kStatusDoesntexist);
    Celement lead("208Pb");
    ScopedScreenMetrics laptop({1366, 768, ScreenMetrics::current().captionHeight});   // not the small offscreen one
    TIsotopExDlg dlg(nullptr, state(), lead);
    dlg.show();
    const QImage shot = test::Screenshot(dlg, "decay-analysis-208Pb-conflict");
    const auto rectOf = [&](int id) {
        QWidget* w = FindControl(&dlg, id);
        return w ? QRect(w->mapTo(&dlg, QPoint(0, 0)), w->size()) : QRect();
    };
    const auto redText = [](const QColor& c) { return c.red() > 150 && c.green() < 60 && c.blue() < 60; };
    const auto green = [](const QColor& c) { return c.green() > 100 && c.red() < 80 && c.blue() < 80; };
    const QRect conflict = rectOf(TIsotopExDlg::kConflictPicture);
    ASSERT_FALSE(conflict.isEmpty());
    EXPECT_GT(test::PixelsIn(shot, conflict, redText), 20) << "the word conflict";
    for (int row : {kRowS1n, kRowS2n, kRowS1p, kRowS2p}) {
        const QRect check = rectOf(TIsotopExDlg::kPictures[row][0]);
        ASSERT_FALSE(check.isEmpty()) << row;
        EXPECT_GT(test::PixelsIn(shot, check, green), 10) << "the check mark of row " << row;
    }
    const QColor background = dlg.palette().color(QPalette::Window);
    EXPECT_GT(test::InkIn(shot, rectOf(TIsotopExDlg::kEnergyCells[5]).adjusted(2, 2, -2, -2), background), 20)
        << "the S1n value";
}
