// The built program as a process: started in a fresh program folder laid out as an installation (the
// data in "bin", the sample configuration in "config", the folders of the user's files), with a fresh home
// folder, offscreen.
#include "support/test_support.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

struct ProgramRun {
    zefo::test::TempDir dir;
    fs::path program = dir / "program";
    fs::path home = dir / "home";
    QProcess process;
    const fs::path examples = ZEFO_EXAMPLES_DIR;

    ProgramRun()
    {
        fs::create_directories(program);
        fs::create_directories(home);
        // A copy, not a link: the program finds its folder through its own file.
        fs::copy_file(ZEFO_EXECUTABLE, program / "zefo");
        fs::copy(zefo::test::SourceDataDir(), program / "bin", fs::copy_options::recursive);
        for (const char* folder : {"config", "files", "options"})
            fs::create_directories(program / folder);
        fs::copy_file(examples / "48Ca_Be_two_dipoles.zcn", program / "config" / "48Ca_Be_two_dipoles.zcn");
    }
    ~ProgramRun()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
    void start(const QStringList& arguments = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("HOME", QString::fromStdString(home.string()));
        env.insert("XDG_CONFIG_HOME", QString::fromStdString((home / ".config").string()));
        env.remove("XDG_DOCUMENTS_DIR");
        env.remove("XDG_DATA_HOME");
        env.insert("ZEFO_OFFLINE", "1");   // the version check at start asks nothing outside
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(QString::fromStdString(dir.path().string()));
        process.start(QString::fromStdString((program / "zefo").string()), arguments);
        ASSERT_TRUE(process.waitForStarted(10000));
    }
    // True once path exists while the program runs, within the time given.
    bool waitFor(const fs::path& path, int ms)
    {
        for (int waited = 0; waited < ms; waited += 20) {
            if (fs::exists(path))
                return true;
            if (process.state() == QProcess::NotRunning)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    // Closes the main window the way the desktop does when the session ends (SIGTERM) and waits.
    void closeAndWait()
    {
        process.terminate();
        ASSERT_TRUE(process.waitForFinished(30000)) << "the program did not end after its window was closed";
    }
};

} // namespace

TEST(ZefoProgram, ComesUpInItsFolderAndEndsWithZeroWhenItsWindowCloses)
{
    ProgramRun run;
    run.start({QString::fromStdString((run.examples / "48Ca_Be_two_dipoles.zpp").string())});
    // The settings file made at start: the program folder is the user folder.
    ASSERT_TRUE(run.waitFor(run.program / "zefopp.ini", 30000)) << run.process.readAllStandardError().toStdString();
    EXPECT_FALSE(run.process.waitForFinished(500));   // still up
    run.closeAndWait();
    EXPECT_EQ(run.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run.process.exitCode(), 0) << run.process.readAllStandardError().toStdString();
    EXPECT_FALSE(fs::exists(run.home / "Documents"));
}

TEST(ZefoProgram, AProgramFolderKeptForItselfSendsTheUserFilesToTheDocuments)
{
    ProgramRun run;
    zefo::test::WriteFile(run.program / "zefopp.ini", "[Version]\r\nWorkInROOT=0\r\n");
    fs::create_directories(run.home / "Documents");
    run.start();
    ASSERT_TRUE(run.waitFor(run.home / "Documents" / "ZEFO", 30000)) << run.process.readAllStandardError().toStdString();
    EXPECT_FALSE(run.process.waitForFinished(500));
    run.closeAndWait();
    EXPECT_EQ(run.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run.process.exitCode(), 0);
    EXPECT_EQ(zefo::test::ReadFile(run.program / "zefopp.ini"), "[Version]\r\nWorkInROOT=0\r\n");
}

// Without a documents folder the user files go to the user's data folder; no documents folder is made.
TEST(ZefoProgram, WithoutADocumentsFolderTheUserFilesGoToTheDataFolder)
{
    ProgramRun run;
    zefo::test::WriteFile(run.program / "zefopp.ini", "[Version]\r\nWorkInROOT=0\r\n");
    run.start();
    ASSERT_TRUE(run.waitFor(run.home / ".local" / "share" / "zefo" / "bin" / "table2016.iso", 30000))
        << run.process.readAllStandardError().toStdString();
    run.closeAndWait();
    EXPECT_EQ(run.process.exitCode(), 0);
    EXPECT_FALSE(fs::exists(run.home / "Documents"));
    EXPECT_TRUE(fs::is_regular_file(run.home / ".local" / "share" / "zefo" / "zefopp.ini"));
}
