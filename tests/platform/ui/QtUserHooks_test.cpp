#include "options/options_in_force.h"
#include "platform/ui/QtUserHooks.h"
#include "platform/ui/CommandTarget.h"
#include "platform/program_sounds.h"

#include "base/file_support.h"
#include "session/Session.h"
#include "support/patience.h"
#include "support/test_support.h"
#include "ui_test_support.h"

#include <QApplication>
#include <QCloseEvent>
#include <QColorDialog>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <QtTest/QTest>
#include <QtTest/qtestspontaneevent.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string_view>
#include <vector>

using namespace zefo;

namespace {

void postKey(QWidget* to, Qt::Key key, const QString& text = {})
{
    QCoreApplication::postEvent(to, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
    QCoreApplication::postEvent(to, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
}

void postClick(QWidget* to)
{
    const QPointF at(to->width() / 2.0, to->height() / 2.0);
    const QPointF global = to->mapToGlobal(at);
    QCoreApplication::postEvent(to, new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton,
                                                    Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(to, new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton,
                                                    Qt::NoButton, Qt::NoModifier));
}

// The hooks with their message boxes written down instead of shown, and URLs handed to a stand-in.
struct RecordingQtHooks : QtUserHooks {
    explicit RecordingQtHooks(std::string programFolder = {}) : QtUserHooks(std::move(programFolder))
    {
        urlOpener = [this](const QUrl& url) {
            opened.push_back(url);
            return handlerExists;
        };
    }
    int messageBox(const std::string& caption, const std::string& text, unsigned style) override
    {
        messages.push_back({caption, text, style, IDOK});
        return IDOK;
    }
    bool handlerExists = true;
    std::vector<QUrl> opened;
    std::vector<ScriptedUserHooks::Message> messages;
};

struct EscapePolling : ::testing::Test {
    EscapePolling()
    {
        window.resize(200, 100);
        edit.move(0, 0);
        button.move(0, 50);
        window.show();
        QObject::connect(&button, &QPushButton::clicked, [this] { ++clicks; });
    }
    ScopedSession state;
    QtUserHooks hooks;
    ScopedUserHooks installed{hooks};
    QWidget window;
    QLineEdit edit{&window};
    QPushButton button{"Calculate", &window};
    int clicks = 0;
};

} // namespace

TEST_F(EscapePolling, EscBreaksTheLoopAtTheNextPollAndOtherInputIsSwallowed)
{
    int brokeAt = -1;
    for (int step = 0; step < 1000 && brokeAt < 0; ++step) {
        if (step == 10) {                                // the user types, clicks, then presses ESC
            postKey(&edit, Qt::Key_A, "a");
            postClick(&button);
            postKey(&edit, Qt::Key_Escape);
        }
        if (CheckEscapeBreak())
            brokeAt = step;
    }
    EXPECT_EQ(brokeAt, 10);
    EXPECT_EQ(edit.text(), "");                          // swallowed, not typed later either
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(CheckEscapeBreak());                    // the break was taken by the poll that saw it

    postKey(&edit, Qt::Key_B, "b");                      // after the calculation, input works again
    postClick(&button);
    QCoreApplication::processEvents();
    EXPECT_EQ(edit.text(), "b");
    EXPECT_EQ(clicks, 1);
}

TEST_F(EscapePolling, EmptyQueueReturnsAtOnce)
{
    // A poll that waited for an event would sit until this timer fires, the only event to come.
    QTimer guard;
    guard.setSingleShot(true);
    bool fired = false;
    QObject::connect(&guard, &QTimer::timeout, [&fired] { fired = true; });
    guard.start(test::kPatience_ms);
    for (int polls = 0; polls < 200; ++polls)
        ASSERT_FALSE(CheckEscapeBreak());
    EXPECT_FALSE(fired) << "a poll waited for an event";
}

TEST_F(EscapePolling, EscOutsideACalculationIsNoBreak)
{
    postKey(&edit, Qt::Key_Escape);
    QCoreApplication::processEvents();                   // handled normally, no calculation running
    EXPECT_FALSE(CheckEscapeBreak());
}

TEST_F(EscapePolling, LongCalculationScopeSwallowsInputBetweenPolls)
{
    LongCalculationScope calculation(hooks);
    postKey(&edit, Qt::Key_A, "a");
    postKey(&edit, Qt::Key_Escape);
    QCoreApplication::processEvents();                   // e.g. a progress window letting events through
    EXPECT_EQ(edit.text(), "");
    EXPECT_TRUE(CheckEscapeBreak());                     // the ESC was kept for the poll
    EXPECT_FALSE(CheckEscapeBreak());
}

TEST_F(EscapePolling, TheProgramsOwnCloseWorksDuringACalculation)
{
    // A dialog ending itself (CloseWindow, done) closes its window while the calculation swallows the
    // user's close requests. Qt delivers the close of a top-level window to its native window as a
    // window-system event, whatever asked for it.
    QWidget tool;
    tool.show();
    LongCalculationScope calculation(hooks);
    EXPECT_TRUE(tool.close());
    EXPECT_FALSE(tool.isVisible());

    QCloseEvent request;                                 // the user's click on the close box
    QSpontaneKeyEvent::setSpontaneous(&request);
    QCoreApplication::sendEvent(window.windowHandle(), &request);
    EXPECT_TRUE(window.isVisible());
}

TEST_F(EscapePolling, MessageBoxAskedDuringTheCalculationTakesTheUsersAnswer)
{
    // The box a calculation opens must take the user's input that is swallowed for the other windows,
    // else the program waits for an answer that can never be given. The rescue timer only ends the test.
    LongCalculationScope calculation(hooks);
    test::WhenModalShows([](QWidget* box) { postClick(static_cast<QMessageBox*>(box)->button(QMessageBox::No)); });
    QTimer rescue;
    rescue.setSingleShot(true);
    QObject::connect(&rescue, &QTimer::timeout, [] {
        if (QWidget* box = QApplication::activeModalWidget())
            box->hide();                                 // ends the box without a button: Cancel
    });
    rescue.start(2000);
    EXPECT_EQ(MessageBox("Question", "Go on with the next fragment?", MB_YESNOCANCEL), IDNO);

    postKey(&edit, Qt::Key_A, "a");                      // the other windows stay closed to input
    QCoreApplication::processEvents();
    EXPECT_EQ(edit.text(), "");
    EXPECT_FALSE(CheckEscapeBreak());
}

TEST_F(EscapePolling, ModalDialogThatStartedTheCalculationStaysClosedToInput)
{
    // The calculate button of a modal dialog must not be pressed again inside its own calculation.
    QDialog dialog;
    QPushButton calculate("Calculate", &dialog);
    int presses = 0;
    QObject::connect(&calculate, &QPushButton::clicked, [&presses] { ++presses; });
    dialog.open();                                       // modal, without a loop of its own
    QCoreApplication::processEvents();
    LongCalculationScope calculation(hooks);
    postClick(&calculate);
    EXPECT_FALSE(CheckEscapeBreak());
    EXPECT_EQ(presses, 0);
}

TEST(QtUserHooks, ProgressWindowShowsCaptionAndPercent)
{
    QtUserHooks hooks;
    hooks.progressStart("Brho scanning");
    QPointer<QProgressDialog> progress;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<QProgressDialog*>(w); p && p->isVisible())
            progress = p;
    ASSERT_FALSE(progress.isNull());
    EXPECT_EQ(progress->windowTitle(), "Brho scanning");
    EXPECT_EQ(progress->value(), 0);
    hooks.progressSetPercent(40);
    EXPECT_EQ(progress->value(), 40);
    hooks.progressSetPercent(140);
    EXPECT_EQ(progress->value(), 100);
    hooks.progressMessage("Initialization");             // the message line goes under the caption
    EXPECT_EQ(progress->labelText(), "Brho scanning\nInitialization");
    hooks.progressMessage("");
    EXPECT_EQ(progress->labelText(), "Brho scanning");
    hooks.progressStop();
    EXPECT_TRUE(progress.isNull());                      // closed for good
    hooks.progressSetPercent(50);                        // after stop: nothing shows up again
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<QProgressDialog*>(w) && w->isVisible());
}

// A progress window that writes down what it is told and when it goes.
struct ProgressLog {
    std::vector<std::string> events;
};
class RecordingProgress : public ProgressWindow {
public:
    RecordingProgress(ProgressLog& log, const std::string& caption) : m_log(log) { m_log.events.push_back("start " + caption); }
    ~RecordingProgress() override { m_log.events.push_back("closed"); }
    void setPercent(int percent) override { m_log.events.push_back(std::to_string(percent)); }
    void setMessage(const std::string& text) override { m_log.events.push_back("message " + text); }
private:
    ProgressLog& m_log;
};

TEST(QtUserHooks, TheProgressWindowMakerGivesEachCalculationItsWindow)
{
    QtUserHooks hooks;
    ProgressLog log;
    hooks.progressWindow = [&log](const std::string& caption, ProgressOffset offset) {
        return std::make_unique<RecordingProgress>(
            log, caption + " at " + std::to_string(offset.x) + "," + std::to_string(offset.y));
    };
    hooks.progressSetPercent(10);          // before any start: nothing
    hooks.progressMessage("early");
    hooks.progressStart("Area");
    hooks.progressMessage("Initialization");
    hooks.progressSetPercent(-5);
    hooks.progressSetPercent(60);
    hooks.progressStart("Scan", {300, 200});   // a start without a stop replaces the window
    hooks.progressSetPercent(250);
    hooks.progressStop();
    hooks.progressStop();
    hooks.progressSetPercent(70);
    hooks.progressMessage("late");
    EXPECT_EQ(log.events, (std::vector<std::string>{"start Area at 0,0", "message Initialization", "0", "60",
                                                    "closed", "start Scan at 300,200", "100", "closed"}));
}

TEST(QtUserHooks, StatusTextGoesToTheApplicationsStatusBar)
{
    QtUserHooks hooks;
    hooks.statusText("Calculating 48Ca .....  ESC - abort");   // no application bar yet: nothing happens
    std::vector<std::string> shown;
    hooks.statusBarText = [&shown](const std::string& text) { shown.push_back(text); };
    hooks.statusText("Calculating 48Ca .....  ESC - abort");
    hooks.statusText("");
    EXPECT_EQ(shown, (std::vector<std::string>{"Calculating 48Ca .....  ESC - abort", ""}));
}

TEST(QtUserHooks, MainWindowCommandsRunBeforeTheCallReturns)
{
    QtUserHooks hooks;
    hooks.notifyMainWindow(26203);   // no main window yet: nothing happens
    test::RecordingTarget main;
    SetMainCommandWindow(&main);
    hooks.notifyMainWindow(26203);
    hooks.notifyMainWindow(26204);
    EXPECT_EQ(main.log, (std::vector<int>{26203, 26204}));   // handled at once, in order, without the event loop
    SetMainCommandWindow(nullptr);
}

TEST(QtUserHooks, OpensDocumentsAndPagesOrSaysWhyNot)
{
    test::TempDir dir;
    test::WriteFile(dir / "guide.pdf", "%PDF-1.4\n");
    RecordingQtHooks hooks(dir.path().string() + "/");

    EXPECT_TRUE(hooks.openDocument("guide.pdf#page=19"));   // relative to the program folder, with a page
    ASSERT_EQ(hooks.opened.size(), 1u);
    EXPECT_TRUE(hooks.opened[0].isLocalFile());
    EXPECT_EQ(hooks.opened[0].toLocalFile().toStdString(), (dir / "guide.pdf").string());
    EXPECT_EQ(hooks.opened[0].fragment(), "page=19");

    EXPECT_TRUE(hooks.openDocument("https://www.zefo.test/docs/zefo_4_17.html"));
    ASSERT_EQ(hooks.opened.size(), 2u);
    EXPECT_EQ(hooks.opened[1].toString(), "https://www.zefo.test/docs/zefo_4_17.html");
    EXPECT_TRUE(hooks.messages.empty());

    EXPECT_FALSE(hooks.openDocument("missing.pdf"));
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_EQ(hooks.messages[0].caption, "Error!");
    EXPECT_NE(hooks.messages[0].text.find("missing.pdf"), std::string::npos);
    EXPECT_EQ(hooks.opened.size(), 2u);                  // nothing handed on
    const std::string overlong = std::string(300, 'x') + ".pdf#page=2";   // longer than a file name may be
    EXPECT_FALSE(hooks.openDocument(overlong));          // a message, not an exception out of the hook
    ASSERT_EQ(hooks.messages.size(), 2u);
    EXPECT_NE(hooks.messages[1].text.find("was not found"), std::string::npos);
    hooks.messages.pop_back();

    hooks.handlerExists = false;
    EXPECT_FALSE(hooks.openDocument("mailto:someone@zefo.test"));
    ASSERT_EQ(hooks.messages.size(), 2u);
    EXPECT_NE(hooks.messages[1].text.find("No program is set up to open"), std::string::npos);
}

TEST(QtUserHooks, StartsProgramsWithArgumentListsNeverAShell)
{
    test::TempDir dir;
    // A program of the installation, asked for by its Windows name: it writes its arguments, one a line,
    // into the folder it was started in.
    test::WriteFile(dir / "tool", "#!/bin/sh\nprintf '%s\\n' \"$@\" > args.txt\n");
    std::filesystem::permissions(dir / "tool", std::filesystem::perms::owner_all);
    RecordingQtHooks hooks(dir.path().string() + "/");

    EXPECT_TRUE(hooks.startProgram("tool.exe", {"zefo", "two words; touch evil", "$HOME"}));
    const std::string expected = "zefo\ntwo words; touch evil\n$HOME\n";
    QElapsedTimer clock;
    clock.start();
    while (test::ReadFile(dir / "args.txt") != expected && clock.elapsed() < test::kPatience_ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(test::ReadFile(dir / "args.txt"), expected);
    EXPECT_FALSE(std::filesystem::exists(dir / "evil"));
    EXPECT_TRUE(hooks.messages.empty());

    EXPECT_FALSE(hooks.startProgram("moter.exe", {}));
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_EQ(hooks.messages[0].caption, "Error!");
    EXPECT_NE(hooks.messages[0].text.find("moter.exe"), std::string::npos);
}

TEST(QtUserHooks, WebAddressesOpenWithTheDesktopOpenerWhereItIsInstalled)
{
    test::TempDir bin;
    // A stand-in for xdg-open that writes down what it was given.
    test::WriteFile(bin / "xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + (bin / "opened.txt").string() + "\"\n");
    std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", QByteArray(bin.path().string().c_str()) + ":" + oldPath);
    RecordingQtHooks hooks;
    hooks.urlOpener = QtUserHooks().urlOpener;   // the program's own opener, not the recording one
    EXPECT_TRUE(hooks.openDocument("https://www-nds.iaea.org/amdc/"));
    QElapsedTimer clock;
    clock.start();
    while (test::ReadFile(bin / "opened.txt").empty() && clock.elapsed() < test::kPatience_ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    qputenv("PATH", oldPath);
    EXPECT_EQ(test::ReadFile(bin / "opened.txt"), "https://www-nds.iaea.org/amdc/\n");
    EXPECT_TRUE(hooks.messages.empty());
}

TEST(QtUserHooks, OutsideProgramsComeOnlyFromTheProgramFolderOrTheirNamedRunner)
{
    test::TempDir program, elsewhere;
    const std::string folder = program.path().string() + "/";
    // A program of the same name on the search path must never be started in place of a missing one.
    for (const char* name : {"charge", "charge.exe"}) {
        test::WriteFile(elsewhere / name, "#!/bin/sh\ntouch started\n");
        std::filesystem::permissions(elsewhere / name, std::filesystem::perms::owner_all);
    }
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", QByteArray(elsewhere.path().string().c_str()) + ":" + oldPath);
    struct Started { QString program; QStringList arguments; QString folder; };
    std::vector<Started> started;
    RecordingQtHooks hooks(folder);
    hooks.processStarter = [&started](const QString& p, const QStringList& a, const QString& f) {
        started.push_back({p, a, f});
        return true;
    };

    EXPECT_FALSE(hooks.startProgram("charge.exe", {"zefo"}));
    EXPECT_TRUE(started.empty());
    ASSERT_EQ(hooks.messages.size(), 1u);
    // The message says which program would have run, what it does, and how it can still be run here.
    const std::string& missing = hooks.messages[0].text;
    for (const std::string& part : std::vector<std::string>{"CHARGE (charge-state distributions", "\"charge.exe\"",
                                                            "made for Windows", "not installed in " + folder,
                                                            "[OutsidePrograms]"})
        EXPECT_NE(missing.find(part), std::string::npos) << part << " in: " << missing;
    EXPECT_FALSE(hooks.startProgram(elsewhere.path().string() + "/charge", {}));   // no way out of the folder
    EXPECT_TRUE(started.empty());

    // Installed: started from the program folder, in the program folder, whatever the current folder is.
    test::WriteFile(program / "charge.exe", "#!/bin/sh\n");
    std::filesystem::permissions(program / "charge.exe", std::filesystem::perms::owner_all);
    const auto oldCurrent = std::filesystem::current_path();
    std::filesystem::current_path(elsewhere.path());
    EXPECT_TRUE(hooks.startProgram("charge.exe", {"zefo"}));
    std::filesystem::current_path(oldCurrent);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].program.toStdString(), (program / "charge.exe").string());
    EXPECT_EQ(started[0].arguments, QStringList{"zefo"});
    EXPECT_EQ(started[0].folder.toStdString(), folder);

    // A document-like program (not executable itself) opens only through the runner named for it.
    test::WriteFile(program / "zefo.xlsm", "workbook");
    hooks.messages.clear();
    EXPECT_FALSE(hooks.startProgram("zefo.xlsm", {"zefo"}));
    EXPECT_EQ(hooks.messages.size(), 1u);
    test::WriteFile(program / "zefopp.ini", "[OutsidePrograms]\nzefo.xlsm=" + (elsewhere / "charge").string() +
                                                "\npace4.exe=" + (elsewhere / "missing-runner").string() + "\n");
    EXPECT_TRUE(hooks.startProgram("zefo.xlsm", {"zefo"}));
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[1].program.toStdString(), (elsewhere / "charge").string());
    EXPECT_EQ(started[1].arguments, (QStringList{QString::fromStdString((program / "zefo.xlsm").string()), "zefo"}));
    hooks.messages.clear();
    EXPECT_FALSE(hooks.startProgram("pace4.exe", {"zefo"}));   // a runner that is not there starts nothing
    EXPECT_EQ(started.size(), 2u);
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_NE(hooks.messages[0].text.find("missing-runner"), std::string::npos);
    qputenv("PATH", oldPath);
}

// The sounds of the running program: with the sound switch on, the program asks the hooks for the file of
// the installation's "bin" folder (off: nothing is asked), and a build with Qt Multimedia plays it through a
// QSoundEffect that frees itself once played. Where nothing can be heard (a silent build, no sound output,
// as offscreen on a server) the call answers false at once: nothing waits, nothing is left behind.
TEST(QtUserHooks, TheProgramsSoundsPlayThroughQSoundEffect)
{
    test::TempDir program;
    std::filesystem::create_directories(program / "bin");
    for (const char* name : {"brho1.wav", "welcome.wav"})
        std::filesystem::copy_file(test::SourceDataDir() / name, program / "bin" / name);
    const std::string folder = program.path().string() + "/";
    QtUserHooks hooks;
    ScopedUserHooks installed(hooks);
    const auto effects = [] {
        std::vector<QObject*> found;
        for (QObject* child : QCoreApplication::instance()->children())
            if (std::string_view(child->metaObject()->className()) == "QSoundEffect")
                found.push_back(child);
        return found;
    };
    EXPECT_FALSE(PlaySoundFile(false, folder, "brho1.wav", 1));
    EXPECT_TRUE(effects().empty());

    // A call that waits runs the event loop meanwhile: the probe, due at once, then fires inside it.
    bool eventsRan = false;
    QTimer probe;
    probe.setSingleShot(true);
    QObject::connect(&probe, &QTimer::timeout, [&eventsRan] { eventsRan = true; });
    probe.start(0);
    if (!SoundOutputAvailable()) {
        EXPECT_FALSE(PlaySoundFile(true, folder, "welcome.wav", 0));
        EXPECT_FALSE(PlaySoundFile(true, folder, "brho1.wav", 1));
        EXPECT_FALSE(eventsRan) << "a call waited";
        EXPECT_TRUE(effects().empty());
        return;   // a silent build, or no sound output on this system
    }
    // Without waiting it returns at once, the effect playing the installation's file.
    EXPECT_TRUE(PlaySoundFile(true, folder, "brho1.wav", 1));
    EXPECT_FALSE(eventsRan) << "the call waited";
    const std::vector<QObject*> playing = effects();
    ASSERT_EQ(playing.size(), 1u);
    EXPECT_EQ(playing[0]->property("source").toUrl(),
              QUrl::fromLocalFile(QString::fromStdString(folder + "bin/brho1.wav")));
    // Played (or failed) and freed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return effects().empty(); }, test::kPatience_ms));

    // Waiting ends when the sound has played (or failed), or at the wait's limit of 5 s (with room for a
    // loaded machine); events go on meanwhile.
    eventsRan = false;
    probe.start(0);
    QElapsedTimer clock;
    clock.start();
    PlaySoundFile(true, folder, "welcome.wav", 0);
    EXPECT_LT(clock.elapsed(), 5000 + test::kPatience_ms / 4);
    EXPECT_TRUE(eventsRan);
    EXPECT_FALSE(PlaySoundFile(true, folder, "no-such-sound.wav", 0));
    EXPECT_TRUE(QTest::qWaitFor([&] { return effects().empty(); }, test::kPatience_ms));
}

// The colour dialog starts from the colour asked for, without the custom colours of an earlier opening;
// its answer comes back with red in the low byte, a cancel as none.
TEST(QtUserHooks, TheColourDialogStartsFreshAndAnswersTheColourChosen)
{
    QtUserHooks hooks;
    struct Row {
        const char* what;
        QColor answer;   // invalid: cancelled
        std::optional<std::uint32_t> expected;
    };
    const Row rows[] = {{"a colour", QColor(200, 10, 20), 200u | (10u << 8) | (20u << 16)},
                        {"cancelled", QColor(), std::nullopt}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        QColorDialog::setCustomColor(0, QColor(1, 2, 3));
        QColor startedWith;
        bool customCleared = false;
        test::WhenModalShows([&](QWidget* modal) {
            auto* dialog = qobject_cast<QColorDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            startedWith = dialog->currentColor();
            customCleared = QColorDialog::customColor(0) == QColor(Qt::white);
            if (!row.answer.isValid()) {
                dialog->reject();
                return;
            }
            dialog->setCurrentColor(row.answer);
            dialog->accept();
        });
        EXPECT_EQ(hooks.chooseColor(0), row.expected);
        EXPECT_EQ(startedWith, QColor(Qt::black));
        EXPECT_TRUE(customCleared);
    }
}
