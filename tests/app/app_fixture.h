#pragma once
// The ground of the application tests: a program folder (with the shipped installation data in "bin" when
// asked) and a documents folder in a fresh temporary folder, scripted user hooks, a recorded exit, a fresh
// session whose command line names the program folder and the arguments given, and an application whose
// main window records what the start asks of the document side.
#include "app/TApp.h"
#include "app/TFrame.h"
#include "app/TMainWindow.h"
#include "beamline/BeamLine.h"
#include "options/s_paths.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MainMenu.h"
#include "platform/ui/controls.h"
#include "platform/user_hooks.h"
#include "session/Session.h"
#include "session/program_start.h"
#include "support/acting_dialog.h"
#include "support/test_support.h"
#include "views/ui/TIsoTable.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zefo::test {

namespace fs = std::filesystem;

// The text of the dialog's edit cell `id` replaced by `text`, typed as the user types it.
inline void typeOver(QWidget* dlg, int id, const char* text)
{
    auto* cell = FindControl<QLineEdit>(dlg, id);
    ASSERT_NE(cell, nullptr) << id;
    cell->setFocus();
    cell->selectAll();
    QTest::keyClicks(cell, text);
}

// The visible widgets of type W.
template <class W>
std::vector<W*> Visible()
{
    std::vector<W*> found;
    for (QWidget* w : QApplication::allWidgets())
        if (auto* window = qobject_cast<W*>(w); window && window->isVisible())
            found.push_back(window);
    return found;
}

// The lines of a text file.
inline std::vector<std::string> FileLines(const fs::path& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Settings and option files that are not read or written but recorded.
struct RecordedFiles {
    std::vector<std::string> optionReads;                    // the names read, in order
    std::vector<std::pair<bool, bool>> optionWrites;         // (name given, write all)
    int settingsReads = 0;
    int settingsWrites = 0;
    std::string settingsProblem;                             // what the settings read says (empty: read)
    std::function<void()> whenSettingsWritten;               // runs inside the settings write

    SettingsFileAccess access()
    {
        SettingsFileAccess files;
        files.readSettingsFile = [this](Session& s) {
            ++settingsReads;
            s.nuclear.SetupStage = std::max(s.nuclear.SetupStage, 5);
            return settingsProblem;
        };
        files.writeSettingsFile = [this](Session& s) {
            ++settingsWrites;
            if (whenSettingsWritten)
                whenSettingsWritten();
            return Result<fs::path>::success(s.options.paths.userFolder + kSettingsFileName);
        };
        files.readOptionFile = [this](Session&, const std::string& name) {
            optionReads.push_back(name);
            return Result<OptionFileRead>::success({name, {}});
        };
        files.writeOptionFile = [this](Session&, const char* name, bool writeAll) {
            optionWrites.emplace_back(name != nullptr, writeAll);
            return Result<int>::success(1);
        };
        return files;
    }
};

struct AppFixture {
    TempDir dir;
    fs::path root;                  // the temporary folder, or the one given
    fs::path program = root / "program";
    fs::path documents = root / "Documents";
    ScriptedUserHooks hooks;
    ScopedUserHooks installedHooks{hooks};
    std::vector<int> exits;
    std::function<void(int)> whenExiting;   // runs inside the exit function
    std::function<void(int)> previousExit;
    Session session;

    // base: a folder of the caller's to work in instead of a temporary one.
    explicit AppFixture(const std::vector<std::string>& arguments = {}, const fs::path& base = {})
        : root(base.empty() ? dir.path() : base)
    {
        fs::create_directories(program);
        fs::create_directories(documents);
        std::vector<const char*> argv{"zefo"};
        for (const std::string& a : arguments)
            argv.push_back(a.c_str());
        RecordCommandLine(session.options.paths, programFolder(), static_cast<int>(argv.size()), argv.data());
        previousExit = SetExitFunction([this](int code) {
            exits.push_back(code);
            if (whenExiting)
                whenExiting(code);
        });
    }
    ~AppFixture() { SetExitFunction(std::move(previousExit)); }
    AppFixture(const AppFixture&) = delete;
    AppFixture& operator=(const AppFixture&) = delete;

    std::string programFolder() const { return program.string() + "/"; }
    // The shipped installation data into the program folder's "bin".
    void installData() const
    {
        fs::copy(SourceDataDir(), program / "bin", fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    // An (empty) option file under the default name, so that the start's option load finds one.
    void installDefaultOptionFile() const { WriteFile(program / "options" / s_paths{}.defaultOptionFile, ""); }
};

// A main window that records the document-side operations the start calls, and answers the save question
// as scripted.
class ScriptedMainWindow : public TMainWindow {
public:
    using TMainWindow::TMainWindow;
    int answer = IDNO;
    std::vector<std::string> opened;               // recent documents
    std::vector<std::string> documentsRead;        // documentName when OpenDocumentFile ran
    std::vector<std::string> configurationsRead;   // configurationFile when OpenConfigurationFile ran
    std::vector<std::pair<int, int>> dialogs;      // (resource, argument)
    std::vector<int> distributionCommands, monteCarloCommands;
    bool runDistributions = false;   // record the distribution commands and run them too

    int AskSaveChanges() override { return answer; }
    void OpenRecentDocument(const std::string& fileName) override { opened.push_back(fileName); }
    void OpenDocumentFile() override { documentsRead.push_back(documentName); }
    void OpenConfigurationFile() override { configurationsRead.push_back(configurationFile); }
    int OpenRegisteredDialog(int resourceId, int argument, bool) override
    {
        dialogs.emplace_back(resourceId, argument);
        return IDCANCEL;
    }
    void CmDistributionAfterBlock(int id) override
    {
        distributionCommands.push_back(id);
        if (runDistributions)
            TMainWindow::CmDistributionAfterBlock(id);
    }
    void CmMonteCarlo(int id) override { monteCarloCommands.push_back(id); }
};

class ScriptedApp : public TApp {
public:
    explicit ScriptedApp(AppFixture& f, RecordedFiles* files = nullptr) : TApp(f.session), m_session(f.session)
    {
        userFolderPlaces = [&f] { return UserFolderPlaces{f.documents.string(), {}, {}}; };
        if (files)
            settingsFiles = files->access();
    }
    ScriptedMainWindow* window() const { return static_cast<ScriptedMainWindow*>(MainWindow()); }
    std::string recentFile;

protected:
    TMainWindow* MakeMainWindow() override { return new ScriptedMainWindow(m_session, settingsFiles); }
    std::string RecentFileMenuText(int itemId) const override { return itemId == 1 ? recentFile : std::string(); }

private:
    Session& m_session;
};

// The program started on the shipped data, its frame shown, what the start posted done and the message
// boxes of the start forgotten.
// A pick on the chart that a test starts is cancelled as a user's right click would (tests that pick script
// their own clicks first).
struct StartedProgram {
    AppFixture f;
    RecordedFiles files;
    std::unique_ptr<ScriptedApp> app;
    QTimer pickCanceller;
    StartedProgram()
    {
        f.installData();
        app = std::make_unique<ScriptedApp>(f, &files);
        if (!app->InitInstance() || !QTest::qWaitForWindowExposed(frame()))
            ADD_FAILURE() << "the program did not start";
        QCoreApplication::processEvents();
        f.hooks.messages.clear();
        QObject::connect(&pickCanceller, &QTimer::timeout, [this] {
            if (TIsoTable* chart = window() ? window()->chart() : nullptr; chart && chart->Picking())
                QTest::mouseClick(chart->viewport(), Qt::RightButton);
        });
        pickCanceller.start(5);
    }
    TFrame* frame() const { return app->Frame(); }
    ScriptedMainWindow* window() const { return app->window(); }
    MainMenu& menu() const { return *frame()->mainMenu(); }
    Session& session() { return f.session; }
    BeamLine& line() { return *f.session.lineSetup.line; }
    std::vector<ScriptedUserHooks::Message>& messages() { return f.hooks.messages; }
};

} // namespace zefo::test
