// The catcher utility as the user meets it, offscreen: the set-up file read at opening and shown in every
// control, edits that reach the set-up, the beam and material dialogs (fakes in the registry), the picks on
// the chart through the main window, a save that fails without losing the old file or the edits, and the
// excitation-file dialog on its working copy.
#include "utilities/ui/TIsolCatcherDlg.h"

#include "beamline/selected_fragment.h"
#include "dialogs/beamline/ui/TBeamDlg.h"
#include "nucdata/Creglage.h"
#include "numerics/distribution2.h"
#include "platform/ui/CommandTarget.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/QtUserHooks.h"
#include "platform/ui/controls.h"
#include "platform/ui/ui_test_support.h"
#include "platform/user_hooks.h"
#include "platform/RecordingCanvas.h"
#include "plot/BlockPlotPosition.h"
#include "plot/TMyPlot.h"
#include "support/patience.h"
#include "support/screenshot.h"
#include "base/number_text.h"
#include "plot/ui/TGraph.h"
#include "session/Session.h"
#include "support/installed_session.h"
#include "support/test_support.h"
#include "support/typed_cells.h"
#include "utilities/catcher_file.h"
#include "utilities/ui/TExcitationFileDlg.h"
#include "utilities/ui/utility_registrations.h"
#include "views/nucleus_choice.h"
#include "views/web_addresses.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <map>
#include <sys/resource.h>

using namespace zefo;

namespace {

// A dialog that does what the test says as soon as it runs and closes with the answer.
class CatcherFakeDialog : public Dialog {
public:
    // The number act returns becomes the dialog's result, so a test answers IDOK or IDCANCEL
    // simply by returning it.
    CatcherFakeDialog(QWidget* parent, std::function<int()> act) : Dialog(parent), m_act(std::move(act)) {}

protected:
    void SetupWindow() override
    {
        // The zero timer puts act off until the event loop turns, so CloseWindow is called after
        // SetupWindow has returned and not from inside it. Because this is the timer's context
        // object, the call is dropped if the dialog is destroyed first.
        QTimer::singleShot(0, this, [this] { CloseWindow(m_act()); });
    }

private:
    std::function<int()> m_act;
};

// The main window as far as the dialog sees it: it records the commands and answers them as the test says.
class CatcherMainWindow : public QWidget, public CommandTarget {
public:
    // QWidget is the first base and therefore already constructed when CommandTarget is given
    // this; swapping the two bases would hand over a widget that does not exist yet.
    CatcherMainWindow() : CommandTarget(this)
    {
        // One handler takes the whole 16-bit range of ids. An id is logged before its answer is
        // looked up, so a command without a scripted answer still appears in log, and a test
        // comparing log with a single id also proves that nothing else was sent.
        addCommandTable().onRange(0, 65535, [this](int id) {
            log.push_back(id);
            if (auto it = answers.find(id); it != answers.end())
                it->second();
        });
    }
    std::vector<int> log;
    // Looked up when the command arrives, so a test may fill it in after the dialog is open; an
    // answer may then capture that dialog.
    std::map<int, std::function<void()>> answers;
};

// Files may grow to limit bytes while it lives: a longer save fails, for the superuser too.
class CatcherSaveLimit {
public:
    // The limit counts bytes per file and holds for the whole process, so an object of this class
    // should live just around the save it is meant to break.
    explicit CatcherSaveLimit(rlim_t limit)
    {
        getrlimit(RLIMIT_FSIZE, &m_kept);
        // The default action of SIGXFSZ ends the process. With the signal ignored, a write past
        // the limit fails with an error instead, which is what the code under test has to cope
        // with. It must be ignored before the limit is lowered.
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit tight = m_kept;
        // The soft limit alone is lowered. The hard limit stays as it was, so the destructor can
        // raise the soft one again without privileges.
        tight.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &tight);
    }
    ~CatcherSaveLimit()
    {
        // Undone in the reverse order: the limit goes first, so that there is no moment in which
        // the tight limit meets the restored signal action.
        setrlimit(RLIMIT_FSIZE, &m_kept);
        std::signal(SIGXFSZ, m_signal);
    }

private:
    rlimit m_kept{};
    void (*m_signal)(int) = nullptr;
};

// Member order matters here. The session reference needs installed, and hooked needs hooks, so
// both stand after what they refer to and are destroyed before it. Dialogs opened by a test are
// locals of its body and go before main, their parent, and before the members their services refer
// to.
struct CatcherDialogTest : ::testing::Test {
    test::InstalledSession installed;
    Session& session = installed.state();
    ScriptedUserHooks hooks;
    ScopedUserHooks hooked{hooks};
    test::TempDir user;
    CatcherMainWindow main;
    // Counts calls of writeSettings, so a test can tell a remembered file from one that was merely
    // tried.
    int settingsWritten = 0;
    std::vector<std::string> materialCaptions;
    // Cancels unless a test replaces it. The service calls it through the fixture, so a
    // replacement made after the dialog is open still takes effect.
    std::function<int(Compound&)> materialDialog = [](Compound&) { return IDCANCEL; };
    // Empty means the file dialog gave no file. It is read at the moment of the click, so it can
    // be set or changed while the dialog is open.
    std::optional<std::string> chosenFile;

    CatcherDialogTest()
    {
        // The program's folders are all pointed into the temporary directory, so the tests neither
        // read nor change a real user's files. The user folder is given with its final slash, the
        // cross-section folder without one.
        session.options.paths.userFolder = user.path().string() + "/";
        session.options.paths.folderCrossSections = (user / "CrossSections").string();
        session.options.paths.catcherFile = "catcher_origin.isol";
        // The folders are made but catcher_origin.isol is not: a dialog opens on the defaults
        // unless the test writes that file into "files" before calling open.
        std::filesystem::create_directories(user / "files");
        std::filesystem::create_directories(user / "CrossSections");
    }

    // The three services capture this, so a dialog built from them must not outlive the fixture.
    // Tests that need editBeam or physics as well add them to the returned value before opening.
    TIsolCatcherDlg::Services services()
    {
        TIsolCatcherDlg::Services s;
        s.editMaterial = [this](QWidget*, Compound& material, const std::string& caption) {
            // The caption is noted before the scripted dialog runs, so a cancelled one is recorded
            // too.
            materialCaptions.push_back(caption);
            return materialDialog(material);
        };
        s.chooseFile = [this](QWidget*, bool, const FileDialogData&) { return chosenFile; };
        s.writeSettings = [this] { ++settingsWritten; };
        return s;
    }

    // The returned pointer owns the dialog although main is its Qt parent. It has to be released
    // before main is destroyed, otherwise both would delete it; a local in the test body satisfies
    // this.
    std::unique_ptr<TIsolCatcherDlg> open(TIsolCatcherDlg::Services s)
    {
        auto dialog = std::make_unique<TIsolCatcherDlg>(&main, session, std::move(s));
        dialog->show();
        return dialog;
    }
    std::unique_ptr<TIsolCatcherDlg> open() { return open(services()); }

    // Selecting the old text first makes the first key replace it. The keys arrive one by one, so
    // the dialog sees each intermediate text: "12.5" passes through "1", "12" and "12." on the
    // way. The id must name an existing line edit, as the pointer is not checked.
    static void type(QWidget& dialog, int id, const char* text)
    {
        auto* cell = FindControl<QLineEdit>(&dialog, id);
        cell->setFocus();
        cell->selectAll();
        QTest::keyClicks(cell, text);
    }
    static void click(QWidget& dialog, int id)
    {
        auto* button = FindControl<QAbstractButton>(&dialog, id);
        // ASSERT leaves just this helper, not the calling test: a missing button is reported with
        // its id and the test goes on.
        ASSERT_NE(button, nullptr) << id;
        test::ClickButtonBox(button);
    }
};

// The current file was never written, so opening must be silent and the controls must show exactly
// what a set-up built from the layer defaults holds.
TEST_F(CatcherDialogTest, MissingCurrentFileLeavesTheDefaultsWithoutABox)
{
    auto dialog = open();
    EXPECT_TRUE(hooks.messages.empty());
    EXPECT_EQ(dialog->model(), o_isol_catcher{session.options.layerDefaults});
    EXPECT_EQ(CellText(dialog.get(), TIsolCatcherDlg::kSourceTarget), "20");
    EXPECT_EQ(CellText(dialog.get(), TIsolCatcherDlg::kMinimumSize), "1");
    EXPECT_EQ(CellText(dialog.get(), TIsolCatcherDlg::kFileName), "catcher_origin");
    // The radio buttons have consecutive ids, so the index is added to the first one: place 1 and
    // plot 0 are checked by default.
    EXPECT_TRUE(IsChecked(dialog.get(), TIsolCatcherDlg::kPlace0 + 1));
    EXPECT_TRUE(IsChecked(dialog.get(), TIsolCatcherDlg::kPlot0));
    EXPECT_EQ(CellText(dialog.get(), TIsolCatcherDlg::kExcitationFile), "--- absent ---");
    EXPECT_FALSE(dialog->control(TIsolCatcherDlg::kExcitationFile)->isEnabled());
    // A layer that is not in use has a disabled button, and its caption is the number padded with
    // blanks instead of a material.
    EXPECT_FALSE(dialog->control(TIsolCatcherDlg::kLayer0)->isEnabled());
    EXPECT_EQ(CellText(dialog.get(), TIsolCatcherDlg::kLayer0), "#1                                 .");
}

TEST_F(CatcherDialogTest, EditsReachTheModel)
{
    auto dialog = open();
    struct Cell {
        int id;
        const char* text;
        // A pointer to member lets one loop read a different field of the set-up for each cell.
        double o_isol_catcher::*field;
    };
    for (const Cell& c : {Cell{TIsolCatcherDlg::kSourceTarget, "12.5", &o_isol_catcher::sourceTargetDistance},
                          Cell{TIsolCatcherDlg::kTargetCatcher, "7", &o_isol_catcher::targetCatcherDistance},
                          Cell{TIsolCatcherDlg::kTargetRadius, "3.25", &o_isol_catcher::targetRadius},
                          Cell{TIsolCatcherDlg::kCatcherRadius1, "11", &o_isol_catcher::catcherRadius1},
                          Cell{TIsolCatcherDlg::kCatcherRadius2, "4", &o_isol_catcher::catcherRadius2},
                          Cell{TIsolCatcherDlg::kMinimumSize, "0.5", &o_isol_catcher::minimumSize}}) {
        type(*dialog, c.id, c.text);
        // The check comes straight after the last key, with the focus still in the cell, so the
        // value must reach the set-up while typing and not on leaving the cell or on a button.
        EXPECT_DOUBLE_EQ(dialog->model().*c.field, std::atof(c.text)) << c.id;
    }
    click(*dialog, TIsolCatcherDlg::kPlace0 + 2);
    click(*dialog, TIsolCatcherDlg::kPlot0 + 3);
    click(*dialog, TIsolCatcherDlg::kFusion);
    EXPECT_EQ(dialog->model().place, 2);
    EXPECT_EQ(dialog->model().plot, 3);
    EXPECT_EQ(dialog->model().reaction, 1);

    // The file source enables the excitation button, the built-in one (source 0) disables it again.
    click(*dialog, TIsolCatcherDlg::kFileCrossSection);
    EXPECT_EQ(dialog->model().crossSectionSource, 1);
    EXPECT_TRUE(dialog->control(TIsolCatcherDlg::kExcitationFile)->isEnabled());
    click(*dialog, TIsolCatcherDlg::kBuiltInCrossSection);
    EXPECT_EQ(dialog->model().crossSectionSource, 0);
    EXPECT_FALSE(dialog->control(TIsolCatcherDlg::kExcitationFile)->isEnabled());

    // A layer in use: its button opens the material dialog with the layer's caption and shows the result.
    click(*dialog, TIsolCatcherDlg::kUse0 + 1);
    // Indices start at 0 but captions at 1: kUse0 + 1 sets layerUsed[1], and its button reads
    // "#2".
    EXPECT_EQ(dialog->model().layerUsed[1], 1);
    ASSERT_TRUE(dialog->control(TIsolCatcherDlg::kLayer0 + 1)->isEnabled());
    EXPECT_EQ(CellText(dialog.get(), TIsolCatcherDlg::kLayer0 + 1), "#2: C");   // no thickness yet
    // Stands for the user choosing aluminium (Z = 13) with a thickness and OK. It stays installed,
    // so the target and catcher buttons clicked further down receive the same material.
    materialDialog = [](Compound& m) {
        m.SetIngredientZ(0, 13, true);
        m.SetThickness(0.5, 4);
        return IDOK;
    };
    click(*dialog, TIsolCatcherDlg::kLayer0 + 1);
    EXPECT_EQ(materialCaptions, std::vector<std::string>{"material #2"});
    // Searching backwards from position 0 can match nowhere but at the start, so a result of 0
    // means "begins with". The tail is left open, as it depends on how the thickness is formatted.
    EXPECT_EQ(CellText(dialog.get(), TIsolCatcherDlg::kLayer0 + 1).rfind("#2: Al (", 0), 0u)
        << CellText(dialog.get(), TIsolCatcherDlg::kLayer0 + 1);
    click(*dialog, TIsolCatcherDlg::kTargetMaterial);
    click(*dialog, TIsolCatcherDlg::kCatcherMaterial);
    // Target and catcher were both clicked; back() looks at the later caption, the catcher's,
    // whose wording differs from the "material #2" of a layer.
    EXPECT_EQ(materialCaptions.back(), "Choose material: ISOL catcher");
    EXPECT_EQ(dialog->model().catcher.GetElementZ(0), 13);
    EXPECT_EQ(CellText(dialog.get(), TIsolCatcherDlg::kCatcherMaterial).rfind("Al (", 0), 0u);

    // Emptied so that the count below covers Help alone.
    hooks.messages.clear();
    click(*dialog, TIsolCatcherDlg::kHelp);
    const std::string& base = ProgramWebAddresses().documentationBase;
    if (base.empty()) {   // without a documentation base the user is told so
        EXPECT_TRUE(hooks.openedDocuments.empty());
        EXPECT_EQ(hooks.messages.size(), 1u);
        return;
    }
    ASSERT_EQ(hooks.openedDocuments.size(), 1u);
    // The base is joined to the document path without a separator, so it has to bring its own
    // final slash.
    EXPECT_EQ(hooks.openedDocuments[0], base + "8_5/2009_catcher.pdf");
}

TEST_F(CatcherDialogTest, ProjectilePickedOnTheChartReopensTheBeamDialog)
{
    // A reference to the session's own fragment, not a copy: what the scripted pick writes into it
    // is what the dialog reads back, and what the dialog stores there shows up here.
    Creglage& current = SelectedFragment(session.lineSetup);
    int beamDialogs = 0;
    TIsolCatcherDlg::Services s = services();
    // The lambda captures beamDialogs by reference; the counter is declared before the dialog and
    // therefore outlives it.
    s.editBeam = [&](QWidget*, Cproj& projectile, BEAM& emittance, int& answer) {
        ++beamDialogs;
        if (beamDialogs == 1) {   // the user asks to pick on the chart
            EXPECT_EQ(projectile.GetZ(), 3);
            // The wish to pick travels in answer while the return value is IDCANCEL, so the dialog
            // has to look at answer before it treats the result as a plain cancel.
            answer = TIsolCatcherDlg::kPickOnChart;
            return IDCANCEL;
        }
        EXPECT_EQ(projectile.GetZ(), 8);   // the picked nucleus
        EXPECT_EQ(projectile.GetN(), 10);
        projectile.SetEnergy(12.5);
        emittance(0, 0) = 2.5;
        return IDOK;
    };
    auto dialog = open(std::move(s));
    bool hiddenAtPick = false;
    // Plays the main window's part in the pick: it notes whether the dialog had hidden itself to
    // uncover the chart, then writes Z = 8, N = 10, Q = 8 into the current fragment before
    // returning.
    main.answers[TIsolCatcherDlg::kCmFragmentChanged] = [&] {
        hiddenAtPick = !dialog->isVisible();
        current.SetZNQ(8, 10, 8);
    };
    click(*dialog, TIsolCatcherDlg::kProjectile);
    // One run ended with the wish to pick, the second followed the pick by itself; a single click
    // on the projectile button leads through both.
    EXPECT_EQ(beamDialogs, 2);
    EXPECT_EQ(main.log, std::vector<int>{TIsolCatcherDlg::kCmFragmentChanged});
    EXPECT_TRUE(hiddenAtPick);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->model().projectile.GetZ(), 8);
    EXPECT_DOUBLE_EQ(dialog->model().projectile.GetEnergy(), 12.5);
    EXPECT_DOUBLE_EQ(dialog->model().emittance(0, 0), 2.5);
    // The energy of 12.5 is shown with two decimals, so the text holds "12.50". Only this part is
    // compared, since the rest names the nucleus.
    EXPECT_EQ(CellText(dialog.get(), TIsolCatcherDlg::kProjectileText).find("(12.50 MeV/u; 1pnA)") != std::string::npos,
              true)
        << CellText(dialog.get(), TIsolCatcherDlg::kProjectileText);
    // The program's current fragment is the projectile, fully stripped.
    EXPECT_EQ(current.GetZ(), 8);
    EXPECT_EQ(current.GetQ(), 8);

    // Cancel without a pick changes nothing.
    beamDialogs = 0;
    // The services are built by a lambda called on the spot, so the second dialog gets its own
    // editBeam, which cancels without setting answer.
    auto again = open([&] {
        TIsolCatcherDlg::Services c = services();
        c.editBeam = [&](QWidget*, Cproj& p, BEAM&, int&) {
            ++beamDialogs;
            // The fake changes what it was handed and then cancels. The 99.0 must not show up in
            // the set-up, which the comparison with the copy taken before the click proves.
            p.SetEnergy(99.0);
            return IDCANCEL;
        };
        return c;
    }());
    const o_isol_catcher opened = again->model();
    click(*again, TIsolCatcherDlg::kProjectile);
    EXPECT_EQ(beamDialogs, 1);
    EXPECT_EQ(again->model(), opened);
}

TEST_F(CatcherDialogTest, ReactionProductIsPickedOnTheChart)
{
    Creglage& current = SelectedFragment(session.lineSetup);
    auto dialog = open();
    int shownZ = 0;
    // The answer runs while the command is being handled. By then the dialog must be hidden and
    // must have put its own fragment into the current one, which is why shownZ is 2, and the new
    // nucleus is written to the same place.
    main.answers[TIsolCatcherDlg::kCmChooseNucleus] = [&] {
        EXPECT_FALSE(dialog->isVisible());
        shownZ = current.GetZ();   // the catcher's fragment offered to the pick
        current.SetZNQ(10, 14, 10);
    };
    click(*dialog, TIsolCatcherDlg::kReactionProduct);
    EXPECT_EQ(main.log, std::vector<int>{TIsolCatcherDlg::kCmChooseNucleus});
    EXPECT_EQ(shownZ, 2);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->model().fragment.GetZ(), 10);
    EXPECT_EQ(dialog->model().fragment.GetN(), 14);
    // The expected text is taken from the fragment itself, so the test checks that the label
    // follows the pick and not how a nucleus is spelled.
    EXPECT_EQ(CellText(dialog.get(), TIsolCatcherDlg::kFragmentText), dialog->model().fragment.Name(0));
}

TEST_F(CatcherDialogTest, FailedSaveAndExitKeepsTheDialogTheEditsAndTheOldFile)
{
    const auto path = user / "files" / "catcher_origin.isol";
    // A good file has to exist first: the test is about a failing save leaving its bytes
    // untouched, and old keeps them for the comparison.
    ASSERT_TRUE(WriteCatcherFile(path, o_isol_catcher{session.options.layerDefaults}));
    const std::string old = test::ReadFile(path);
    auto dialog = open();
    type(*dialog, TIsolCatcherDlg::kTargetRadius, "7.5");
    {
        // 64 bytes are fewer than the set-up needs, so the write breaks off part way. The inner
        // block ends the limit right after the click, before the file is read back and saved
        // again.
        CatcherSaveLimit limit(64);
        click(*dialog, TIsolCatcherDlg::kSaveAndExit);
    }
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_EQ(hooks.messages[0].text, "error: open file");
    EXPECT_EQ(hooks.messages[0].caption, path.string());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_DOUBLE_EQ(dialog->model().targetRadius, 7.5);
    // Compares the whole content: a save that had cut the file short or written its first 64 bytes
    // in place would fail here.
    EXPECT_EQ(test::ReadFile(path), old);

    // Once the save can succeed, Save && Exit writes the edits and closes.
    click(*dialog, TIsolCatcherDlg::kSaveAndExit);
    EXPECT_FALSE(dialog->isVisible());
    // 7.5 is written with three decimals and the line ends in CR LF; both belong to the file
    // format the test pins down.
    EXPECT_NE(test::ReadFile(path).find("Target Radius=7.500\r\n"), std::string::npos);
}

TEST_F(CatcherDialogTest, LoadFileRefreshesEveryControlAndRemembersTheFile)
{
    // The values differ from the defaults seen in the other tests, such as a source distance of
    // 20, a minimum size of 1, place 1 and plot 0, so a control that was not refreshed would still
    // show the old value and fail.
    o_isol_catcher fixture{session.options.layerDefaults};
    fixture.sourceTargetDistance = 15.25;
    fixture.targetCatcherDistance = 4;
    fixture.targetRadius = 6;
    fixture.catcherRadius1 = 9;
    fixture.catcherRadius2 = 12;
    fixture.minimumSize = 0.25;
    fixture.place = 0;
    fixture.plot = 4;
    fixture.reaction = 1;
    fixture.crossSectionSource = 1;
    fixture.layerUsed = {0, 0, 1, 0, 0, 0};
    // Z = 29 is copper, so the button of layer index 2 must read "#3: Cu (".
    fixture.layers[2] = Compound(session.options.layerDefaults, 29, 0.1, 4);
    fixture.catcher = Compound(session.options.layerDefaults, 73, 3.0, 4);
    // Z = 3 and N = 6 give the mass number 9 that is checked after loading.
    fixture.fragment.SetZNQ(3, 6, -1);
    // The set-up stores the bare name, which is looked up in the CrossSections folder, so the file
    // has to be there before the set-up is loaded.
    test::WriteFile(user / "CrossSections" / "li.exfunc", "10 5\n20 7\n");
    fixture.SetExcitationFileName("li.exfunc");
    const auto path = user / "files" / "tantalum.isol";
    ASSERT_TRUE(WriteCatcherFile(path, fixture));

    auto dialog = open();
    // Set after opening, so the dialog starts on the defaults and the new values can have come
    // from Load file alone.
    chosenFile = path.string();
    click(*dialog, TIsolCatcherDlg::kLoadFile);
    EXPECT_TRUE(hooks.messages.empty());
    // The full path was chosen, but the part below "files" is what gets remembered.
    EXPECT_EQ(session.options.paths.catcherFile, "tantalum.isol");   // relative to "files"
    EXPECT_EQ(settingsWritten, 1);
    const auto text = [&](int id) { return CellText(dialog.get(), id); };
    EXPECT_EQ(text(TIsolCatcherDlg::kFileName), "tantalum");
    EXPECT_EQ(text(TIsolCatcherDlg::kSourceTarget), "15.25");
    EXPECT_EQ(text(TIsolCatcherDlg::kTargetCatcher), "4");
    EXPECT_EQ(text(TIsolCatcherDlg::kTargetRadius), "6");
    EXPECT_EQ(text(TIsolCatcherDlg::kCatcherRadius1), "9");
    EXPECT_EQ(text(TIsolCatcherDlg::kCatcherRadius2), "12");
    EXPECT_EQ(text(TIsolCatcherDlg::kMinimumSize), "0.25");
    EXPECT_TRUE(IsChecked(dialog.get(), TIsolCatcherDlg::kPlace0));
    EXPECT_TRUE(IsChecked(dialog.get(), TIsolCatcherDlg::kPlot0 + 4));
    EXPECT_TRUE(IsChecked(dialog.get(), TIsolCatcherDlg::kFusion));
    EXPECT_TRUE(IsChecked(dialog.get(), TIsolCatcherDlg::kFileCrossSection));
    EXPECT_TRUE(dialog->control(TIsolCatcherDlg::kExcitationFile)->isEnabled());
    EXPECT_EQ(text(TIsolCatcherDlg::kExcitationFile), "li.exfunc");
    EXPECT_TRUE(IsChecked(dialog.get(), TIsolCatcherDlg::kUse0 + 2));
    EXPECT_EQ(text(TIsolCatcherDlg::kLayer0 + 2).rfind("#3: Cu (", 0), 0u) << text(TIsolCatcherDlg::kLayer0 + 2);
    EXPECT_EQ(text(TIsolCatcherDlg::kCatcherMaterial).rfind("Ta (", 0), 0u);
    EXPECT_EQ(text(TIsolCatcherDlg::kFragmentText), dialog->model().fragment.Name(0));
    EXPECT_EQ(dialog->model().fragment.GetA(), 9);

    // A file that cannot be read: the box names it, the set-up stays.
    chosenFile = (user / "files" / "gone.isol").string();
    // A copy, not a reference, since the failing load could change the set-up in place.
    const o_isol_catcher before = dialog->model();
    click(*dialog, TIsolCatcherDlg::kLoadFile);
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_EQ(hooks.messages[0].text, "error: open file");
    EXPECT_EQ(hooks.messages[0].caption, *chosenFile);
    EXPECT_EQ(dialog->model(), before);
    // Still the one write from the good load: a file that cannot be read is not remembered in the
    // settings.
    EXPECT_EQ(settingsWritten, 1);
}

TEST_F(CatcherDialogTest, OpensThroughTheRegistryWithItsBeamAndMaterialDialogs)
{
    // No Services are given by the test here. The dialog must find its material and beam dialogs
    // through this registry, which checks the wiring made by RegisterUtilityDialogs.
    DialogRegistry registry;
    RegisterUtilityDialogs(registry);
    std::vector<std::string> captions;
    registry.Register(11030, "fake material", DialogRegistry::Mode::Modal, [&](const DialogRequest& r) -> Dialog* {
        captions.push_back(r.caption ? r.caption : "");
        // The pointer is copied out of the request because the fake acts later, from the event
        // loop, when the reference r may no longer be valid.
        Compound* material = r.material;
        return new CatcherFakeDialog(r.parent, [material] {
            material->SetThickness(4.0, 4);
            return IDOK;
        });
    });
    registry.Register(TBeamDlg::kResource, "fake beam", DialogRegistry::Mode::Modal,
                      [&](const DialogRequest& r) -> Dialog* {
                          // The pointer form of any_cast gives null instead of throwing when the
                          // record has another type, so the next line can report it. The result
                          // points into the request's choice, which must live until the fake has
                          // closed.
                          const auto* own = std::any_cast<OwnBeamRecord>(&r.choice->record);
                          EXPECT_NE(own, nullptr);
                          return new CatcherFakeDialog(r.parent, [own] {
                              own->projectile->SetEnergy(50.0);
                              (*own->emittance)(5, 0) = 0.3;
                              return IDOK;
                          });
                      });
    // Open comes back while the dialog is still up, so IDOK here says that it was opened, not how
    // the user left it; OpenDialog then fetches the window.
    ASSERT_EQ(registry.Open(TIsolCatcherDlg::kResource, DialogRequest{&main, session}), IDOK);
    auto* dialog = dynamic_cast<TIsolCatcherDlg*>(registry.OpenDialog(TIsolCatcherDlg::kResource));
    ASSERT_NE(dialog, nullptr);
    click(*dialog, TIsolCatcherDlg::kTargetMaterial);
    // The caption reaches the fake through the request, with the same wording the injected service
    // sees.
    EXPECT_EQ(captions, std::vector<std::string>{"Choose material: target"});
    EXPECT_NEAR(dialog->model().target.ThicknessInUnit(4), 4.0, 1e-12);
    EXPECT_TRUE(dialog->model().target.GetMixtureFlag());
    click(*dialog, TIsolCatcherDlg::kProjectile);
    EXPECT_DOUBLE_EQ(dialog->model().projectile.GetEnergy(), 50.0);
    EXPECT_DOUBLE_EQ(dialog->model().emittance(5, 0), 0.3);
    click(*dialog, IDCANCEL);
    // Lets the events posted by the closing run while the registry and the session still exist.
    QApplication::processEvents();
}

TEST_F(CatcherDialogTest, CalculateOpensARunningCatcherWindow)
{
    TIsolCatcherDlg::Services s = services();
    s.physics = [](const o_isol_catcher&) {
        CatcherPhysics p;
        // A constant stands in for the cross section, so the test does not depend on computed
        // values.
        p.fusionCrossSection = [](const Celement&, const Compound&, double) { return 0.0; };
        return p;
    };
    auto dialog = open(std::move(s));
    // Written straight into the set-up and not through the radio button, so that Calculate is
    // tested by itself.
    dialog->model().plot = 4;   // X-Y: no markers, the x range of the positions
    click(*dialog, TIsolCatcherDlg::kCalculate);
    TGraph* graph = dialog->lastPlotWindow();
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->kind, 27);
    // Either sign will do, as an offscreen platform may report the maximised state in one way and
    // not the other.
    EXPECT_TRUE(graph->isMaximized() || graph->windowState().testFlag(Qt::WindowMaximized));
    EXPECT_TRUE(graph->MonteCarloRunning());
    ASSERT_NE(graph->mcIsolPlot, nullptr);
    // The plot holds a plain pointer to the object owned by the window, so the two must agree and
    // the window must outlive its plot's use of it.
    EXPECT_EQ(graph->Plot(0)->mcIsolPlot, graph->mcIsolPlot.get());
    EXPECT_TRUE(graph->Plot(0)->blockPositions.empty());
    // The positions across the beam run equally far to both sides, so the range must be symmetric
    // about 0.
    EXPECT_DOUBLE_EQ(graph->mcIsolPlot->xMax, -graph->mcIsolPlot->xMin);
    // Later edits do not reach the open window's set-up.
    type(*dialog, TIsolCatcherDlg::kTargetRadius, "3");
    // 20 is the default radius. The dialog now holds 3, so the window must be working on its own
    // copy of the set-up.
    EXPECT_DOUBLE_EQ(graph->mcIsolPlot->Model().targetRadius, 20.0);
    graph->close();
    QApplication::processEvents();
}

// The Monte Carlo window of the default set-up (fragment stopping place): the target "T" and the seven
// catcher slices stand at their plotted z, the events fill cells inside the frame, the legend is drawn.
TEST_F(CatcherDialogTest, MonteCarloWindowOfTheDefaultSetUp)
{
    TIsolCatcherDlg::Services s = services();
    s.physics = [](const o_isol_catcher&) {
        CatcherPhysics p;
        // Constant cross sections, 10 for production and 0 for fusion, let events be generated
        // without depending on computed ones.
        p.productionCrossSection = [](const Cproj&, const Compound&, const Celement&, int) { return 10.0; };
        p.fusionCrossSection = [](const Celement&, const Compound&, double) { return 0.0; };
        return p;
    };
    auto dialog = open(std::move(s));
    // The marker positions checked below hold for place 1, so a changed default should stop the
    // test here and not as a puzzling pixel count.
    ASSERT_EQ(dialog->model().place, 1);
    click(*dialog, TIsolCatcherDlg::kCalculate);
    TGraph* graph = dialog->lastPlotWindow();
    ASSERT_NE(graph, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(graph));
    MonteCarloIsolPlot& mc = *graph->mcIsolPlot;
    QElapsedTimer t;
    t.start();
    // The simulation advances through the event loop, so the test has to keep it turning. The loop
    // ends at 300 events or when patience runs out, and the assertion after it tells the two
    // apart.
    while (mc.events < 300 && t.elapsed() < test::kPatience_ms)
        QApplication::processEvents();
    // Paused before the picture is taken: otherwise the efficiency could change between here and
    // the legend's comparison with mc.efficiency at the end.
    graph->CmPauseRun();
    ASSERT_GE(mc.events, 300);
    // repaint draws at once, whereas update would merely queue the painting and the screenshot
    // could show an older state.
    graph->repaint();
    const QImage shot = test::Screenshot(*graph, "catcher-default-setup");

    TMyPlot& plot = *graph->Plot(0);
    // One marker for the target and seven for the catcher slices.
    ASSERT_EQ(plot.blockPositions.size(), 8u);
    const auto device = [&](double x, double y) {
        // Two steps: the plot turns its units into logical coordinates, then the mapping turns
        // those into pixels. The y axis may run the other way on the device, which is why the
        // rectangles below are normalized.
        const Point p = plot.plotMapping().toDevice({plot.XToLogical(x), plot.YToLogical(y)});
        return QPoint(p.x, p.y);
    };
    const auto markerColour = [](int kind) {
        // The colour is dereferenced unchecked, so kind must be one that has a marker colour. The
        // match is exact, so blended edge pixels do not count.
        const Color c = *BlockMarkerColor(kind);
        return [q = QColor(c.r, c.g, c.b)](const QColor& pixel) { return pixel == q; };
    };
    // Above the beam, where no event lands: the target between 20 and 22 mm up to its radius of 20 mm, each
    // slice of the catcher (10/7 mm wide from 52 mm) up to its cone.
    const QRect target = QRect(device(20.3, 12), device(21.7, 18)).normalized();
    // More than half is asked for, not the whole area, which leaves room for anything else drawn
    // over the marker.
    EXPECT_GT(PixelsIn(shot, target, markerColour(8)), target.width() * target.height() / 2);
    for (int m = 0; m < 7; ++m) {
        // Slice 0 begins at 52 mm and slice 6 at 52 + 60/7 = 60.57 mm, ending at 62 mm. With 0.25
        // mm taken off both sides, a strip about 0.93 mm wide is left to count in.
        const double from = 52.0 + m * 10.0 / 7.0;
        const QRect slice = QRect(device(from + 0.25, 16), device(from + 10.0 / 7.0 - 0.25, 22)).normalized();
        EXPECT_GT(PixelsIn(shot, slice, markerColour(12)), slice.width() * slice.height() / 3) << m;
    }
    // Between the target and the catcher there is no marker.
    const QRect flight = QRect(device(30, 12), device(45, 18)).normalized();
    // The strip from 30 to 45 mm lies clear of the target's end at 22 mm and the catcher's start
    // at 52 mm, so a single pixel in either marker colour is an error.
    EXPECT_EQ(PixelsIn(shot, flight, [&](const QColor& c) { return markerColour(8)(c) || markerColour(12)(c); }), 0);

    // The events' cells lie inside the frame.
    const Rect& box = plot.boxOnDevice;
    // Three pixels are taken off each side, hence 6 from width and height, so the frame's own line
    // is not counted as an event.
    const QRect inner(box.left + 3, box.top + 3, box.right - box.left - 6, box.bottom - box.top - 6);
    const auto cell = [&](const QColor& c) {
        // Black, grey and white have no saturation and drop out, and so do the two marker colours;
        // what remains is a coloured event cell.
        return c.saturation() > 60 && !markerColour(8)(c) && !markerColour(12)(c) && c != QColor(Qt::white);
    };
    EXPECT_GT(PixelsIn(shot, inner, cell), 0);

    // The legend is painted a second time onto a canvas that records its calls, so its texts can
    // be compared as strings and not as pixels.
    RecordingCanvas legend;
    plot.PaintRates(legend, false);
    const std::vector<std::string> texts = legend.texts();
    // The expected text is built from the live efficiency, which matches because the run is
    // paused.
    EXPECT_NE(std::find(texts.begin(), texts.end(), StringPrintf("Eff:%8.3g%%", mc.efficiency)), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Fragment  rate"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Survived"), texts.end());
    graph->close();
    QApplication::processEvents();
}

// ---- The excitation-file dialog ----

struct ExcitationDialogTest : CatcherDialogTest {
    // The set-up the dialog is opened on. The tests compare it with the dialog's working copy to
    // see what was handed back. The base fixture, and with it session, is already constructed
    // here.
    o_isol_catcher model{session.options.layerDefaults};
    std::string folder() const { return (user / "CrossSections").string(); }
    std::unique_ptr<TExcitationFileDlg> make(std::optional<std::string> choice = std::nullopt)
    {
        TExcitationFileDlg::Services s;
        s.chooseFile = [choice](QWidget*, const std::string&) { return choice; };
        auto d = std::make_unique<TExcitationFileDlg>(nullptr, model, folder(), s);
        // Builds the controls without showing or running the dialog, so a test can read and click
        // them directly.
        d->ensureSetup();
        return d;
    }
    // Runs the dialog modally: act clicks in it and must close it.
    int run(TExcitationFileDlg& d, std::function<void(TExcitationFileDlg&)> act)
    {
        // Queued before Execute, because that call blocks: the timer fires inside the modal loop.
        // If act did not close the dialog, Execute would not return and the test would hang.
        QTimer::singleShot(0, &d, [&d, act] { act(d); });
        return d.Execute();
    }
};

TEST_F(ExcitationDialogTest, WithoutFileShowsAbsentAndDisablesViewAndClear)
{
    auto d = make();
    EXPECT_EQ(CellText(d.get(), TExcitationFileDlg::kFileName), "--- absent ---");
    // Without a function the row count is blank, not "0".
    EXPECT_EQ(CellText(d.get(), TExcitationFileDlg::kRows), "");
    EXPECT_FALSE(d->control(TExcitationFileDlg::kViewFile)->isEnabled());
    EXPECT_FALSE(d->control(TExcitationFileDlg::kClear)->isEnabled());
}

TEST_F(ExcitationDialogTest, ClearIsHandedBackOnlyByOk)
{
    // Four lines but three rows: the one starting with ";" is a remark and is not counted, so the
    // dialog shows "3".
    test::WriteFile(user / "CrossSections" / "li.exfunc", "; 7Li\n10 5\n20 7\n30 8\n");
    model.SetExcitationFileName("li.exfunc");
    ASSERT_EQ(model.LoadExcitationFunction(folder()), 1);
    // Kept to prove that a cleared and then cancelled dialog leaves the name and the loaded points
    // alone.
    const o_isol_catcher loaded = model;

    {
        auto d = make();
        EXPECT_EQ(CellText(d.get(), TExcitationFileDlg::kFileName), "li.exfunc");
        EXPECT_EQ(CellText(d.get(), TExcitationFileDlg::kRows), "3");
        EXPECT_TRUE(d->control(TExcitationFileDlg::kClear)->isEnabled());
        const int result = run(*d, [](TExcitationFileDlg& dlg) {
            test::ClickButtonBox(dlg.control<QAbstractButton>(TExcitationFileDlg::kClear));
            // Clear is visible in the dialog at once, though it has touched nothing but the
            // working copy so far.
            EXPECT_EQ(CellText(&dlg, TExcitationFileDlg::kFileName), "--- absent ---");
            test::ClickButtonBox(dlg.control<QAbstractButton>(IDCANCEL));
        });
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_EQ(model, loaded);
    }
    {
        auto d = make();
        const int result = run(*d, [](TExcitationFileDlg& dlg) {
            test::ClickButtonBox(dlg.control<QAbstractButton>(TExcitationFileDlg::kClear));
            test::ClickButtonBox(dlg.control<QAbstractButton>(IDOK));
        });
        EXPECT_EQ(result, IDOK);
        // After OK the name is a null pointer, not an empty string, so callers have to test for
        // null before using it.
        EXPECT_EQ(model.GetExcitationFileName(), nullptr);
        EXPECT_EQ(model.ExcitationFunction(), nullptr);
        EXPECT_EQ(model.GetExcitationPointCount(), 0);
    }
}

TEST_F(ExcitationDialogTest, FilesThatDoNotLoadShowTheirMessageAndAbsent)
{
    struct Case {
        const char* text;
        const char* message;
    };
    // The first two texts differ by the final line end alone and still get different messages. The
    // third has a blank line between two rows that load well without it, as good.exfunc below
    // shows.
    for (const Case& c : {Case{"10 5\n", "File reading error"}, Case{"10 5", "wrong \"number of rows\" value"},
                          Case{"10 5\n\n20 7\n", "wrong data"}}) {
        hooks.messages.clear();
        test::WriteFile(user / "CrossSections" / "bad.exfunc", c.text);
        // A fresh dialog for each text. None is closed with OK, so model stays without a file and
        // the next round starts from the same state.
        auto d = make((user / "CrossSections" / "bad.exfunc").string());
        test::ClickButtonBox(d->control<QAbstractButton>(TExcitationFileDlg::kOpenFile));
        ASSERT_EQ(hooks.messages.size(), 1u) << c.text;
        // The box is headed by the bare file name although the full path was chosen.
        EXPECT_EQ(hooks.messages[0].caption, "bad.exfunc");
        EXPECT_EQ(hooks.messages[0].text, c.message);
        EXPECT_EQ(CellText(d.get(), TExcitationFileDlg::kFileName), "--- absent ---");
        EXPECT_FALSE(d->control(TExcitationFileDlg::kViewFile)->isEnabled());
        // The working copy keeps the name (relative to the folder) without a function.
        EXPECT_STREQ(d->workingModel().GetExcitationFileName(), "bad.exfunc");
        // The name alone therefore does not mean that data are present; code using the working
        // copy has to check the function as well.
        EXPECT_EQ(d->workingModel().ExcitationFunction(), nullptr);
    }
    // A good file loads: its name and row count.
    test::WriteFile(user / "CrossSections" / "good.exfunc", "10 5\n20 7\n");
    auto d = make((user / "CrossSections" / "good.exfunc").string());
    test::ClickButtonBox(d->control<QAbstractButton>(TExcitationFileDlg::kOpenFile));
    EXPECT_EQ(CellText(d.get(), TExcitationFileDlg::kFileName), "good.exfunc");
    // Both lines of the file are counted as rows.
    EXPECT_EQ(CellText(d.get(), TExcitationFileDlg::kRows), "2");
    EXPECT_TRUE(d->control(TExcitationFileDlg::kViewFile)->isEnabled());
}

} // namespace

// The geometry takes only texts its cells take: "12abc" was a distance of 12 cm, "-" one of 0 (the plots
// computed with them); OK names the cell, the text and the range.
TEST_F(CatcherDialogTest, GeometryCellsTakeOnlyNumbers)
{
    auto dialog = open();
    using D = TIsolCatcherDlg;
    using M = o_isol_catcher;
    const struct {
        int id;
        double M::*field;
        const char* refusal;   // for "12abc"
    } rows[] = {
        {D::kSourceTarget, &M::sourceTargetDistance,
         "#1 Distance from the source to the target block \"12abc\" is not accepted: type a finite number >= 0."},
        {D::kCatcherRadius2, &M::catcherRadius2,
         "Catcher: Radius 2 \"12abc\" is not accepted: type a finite number >= 0."},
        {D::kMinimumSize, &M::minimumSize,
         "Minimum detector size to plot (mm) \"12abc\" is not accepted: type a finite number >= 0."},
    };
    for (const auto& row : rows) {
        // Reads the field afresh at each call, so the helper can compare the set-up before and
        // after its typing.
        const auto value = [&] { return dialog->model().*row.field; };
        test::ExpectNoTextReachesTheRecord(*dialog, row.id, value, hooks, row.refusal);
    }
    click(*dialog, IDCANCEL);
}

// Save && Exit, Save file as and Calculate use the set-up as its cells show it. Before, "1.2.3" typed into
// a distance was written as 1.200 (its "1.2" had reached the set-up on the way) and "." kept the 25.000
// typed before, without a word. Each now names the cell, the text and the range first, and writes or
// computes nothing; a text the cell takes is then saved as typed.
TEST_F(CatcherDialogTest, SaveAndCalculateJudgeTheTypedCellsFirst)
{
    const auto path = user / "files" / "catcher_origin.isol";
    const auto other = user / "files" / "other.isol";
    chosenFile = other.string();
    auto dialog = open();
    // Gives the set-up a valid value of 25 first, so that a refused text such as "." has an older
    // number it could wrongly fall back to.
    type(*dialog, TIsolCatcherDlg::kSourceTarget, "25");
    const std::pair<int, const char*> commands[] = {{TIsolCatcherDlg::kSaveAndExit, "Save && Exit"},
                                                    {TIsolCatcherDlg::kSaveFileAs, "Save file as"},
                                                    {TIsolCatcherDlg::kCalculate, "Calculate"}};
    for (const char* text : {"1.2.3", "."}) {
        for (const auto& [command, name] : commands) {
            // The trace names the command and the text, as the same assertions run six times: two
            // texts with three commands.
            SCOPED_TRACE(std::string(name) + " \"" + text + "\"");
            // Typed again for each command, so no round depends on what the previous refusal left
            // in the cell.
            type(*dialog, TIsolCatcherDlg::kSourceTarget, text);
            hooks.messages.clear();
            click(*dialog, command);
            ASSERT_EQ(hooks.messages.size(), 1u);
            EXPECT_EQ(hooks.messages[0].caption, "Error!");
            EXPECT_EQ(hooks.messages[0].text, "#1 Distance from the source to the target block \"" + std::string(text) +
                                                  "\" is not accepted: type a finite number >= 0.");
            EXPECT_TRUE(dialog->isVisible());
            // Neither file existed at the start, so their absence shows that the refusal came
            // before any writing, also for Save file as, where a file name stands ready in
            // chosenFile.
            EXPECT_FALSE(std::filesystem::exists(path));
            EXPECT_FALSE(std::filesystem::exists(other));
            EXPECT_EQ(dialog->lastPlotWindow(), nullptr);
            // The refused text stays in the cell for the user to correct; it is not replaced by
            // the last good number.
            EXPECT_EQ(CellText(dialog.get(), TIsolCatcherDlg::kSourceTarget), text);
        }
    }
    // Save file as did not get as far as remembering a new current file.
    EXPECT_EQ(settingsWritten, 0);

    type(*dialog, TIsolCatcherDlg::kSourceTarget, "30.5");
    hooks.messages.clear();
    click(*dialog, TIsolCatcherDlg::kSaveAndExit);
    EXPECT_TRUE(hooks.messages.empty());
    EXPECT_FALSE(dialog->isVisible());
    // 30.5 is written with three decimals. The earlier refusals must not have left anything behind
    // that blocks this save.
    EXPECT_NE(test::ReadFile(path).find("Length: Source_Target=30.500\r\n"), std::string::npos);
}
