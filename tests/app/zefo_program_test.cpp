// The built program as a process: started in a fresh program folder laid out as an installation (the
// data in "bin", the sample configuration in "config", the folders of the user's files), with a fresh home
// folder, offscreen.
#include "support/patience.h"
#include "support/test_support.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>

namespace fs = std::filesystem;

namespace {

struct ProgramRun {
    zefo::test::TempDir dir;
    fs::path program = dir / "program";
    fs::path home = dir / "home";
    QProcess process;
    const fs::path examples = ZEFO_EXAMPLES_DIR;

    explicit ProgramRun(const fs::path& executable = ZEFO_EXECUTABLE)
    {
        fs::create_directories(program);
        fs::create_directories(home);
        // A copy, not a link: the program finds its folder through its own file.
        fs::copy_file(executable, program / "zefo");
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
    void start(const QStringList& arguments = {}, const QStringList& environment = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString& variable : environment)
            env.insert(variable, "1");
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
    // True once the program wrote the line on its standard output, within the time given.
    bool waitForLine(const QByteArray& line, int ms)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms) {
            if (standardOutput.contains(line + "\n"))
                return true;
            if (process.state() == QProcess::NotRunning)
                return false;
            process.waitForReadyRead(50);
            standardOutput += process.readAllStandardOutput();
        }
        return false;
    }
    QByteArray standardOutput;
    // Closes the main window the way the desktop does when the session ends (SIGTERM) and waits.
    void closeAndWait()
    {
        process.terminate();
        ASSERT_TRUE(process.waitForFinished(test::kPatience_ms))
            << "the program did not end after its window was closed";
    }
};

} // namespace

TEST(ZefoProgram, ComesUpInItsFolderAndEndsWithZeroWhenItsWindowCloses)
{
    ProgramRun run;
    run.start({QString::fromStdString((run.examples / "48Ca_Be_two_dipoles.zpp").string())});
    // The settings file made at start: the program folder is the user folder.
    ASSERT_TRUE(run.waitFor(run.program / "zefopp.ini", test::kPatience_ms))
        << run.process.readAllStandardError().toStdString();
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
    ASSERT_TRUE(run.waitFor(run.home / "Documents" / "ZEFO", test::kPatience_ms))
        << run.process.readAllStandardError().toStdString();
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
    ASSERT_TRUE(
        run.waitFor(run.home / ".local" / "share" / "zefo" / "bin" / "table2016.iso", test::kPatience_ms))
        << run.process.readAllStandardError().toStdString();
    run.closeAndWait();
    EXPECT_EQ(run.process.exitCode(), 0);
    EXPECT_FALSE(fs::exists(run.home / "Documents"));
    EXPECT_TRUE(fs::is_regular_file(run.home / ".local" / "share" / "zefo" / "zefopp.ini"));
}

// Ending on a signal whatever the program shows: the probe is the program with one addition (it says when
// its window shows and can edit the document as a user would). SIGTERM then ends it by itself with exit
// code 0, no box waits (a program kept by a box would end only by its 10-s alarm, killed by SIGALRM), and
// the unsaved work is in a recovery copy: (a) while the start offers an earlier recovery copy, which stays
// for the next start; (b) with a modified document; (c) with a modified document and an option file that
// can no longer be written, which is said on the standard error.
TEST(ZefoProgram, EndsOnASignalWhateverBoxIsOpen)
{
    enum class Case { RecoveryOffered, ModifiedDocument, OptionFileUnwritable };
    struct Row {
        const char* what;
        Case which;
        int signal;
    };
    const Row rows[] = {
        {"(a) the start asks about an earlier recovery copy", Case::RecoveryOffered, SIGTERM},
        {"(b) a modified document", Case::ModifiedDocument, SIGTERM},
        {"(c) and an option file that cannot be written", Case::OptionFileUnwritable, SIGTERM},
        {"Ctrl+C in the terminal, with a modified document", Case::ModifiedDocument, SIGINT},
        {"the terminal closed, with a modified document", Case::ModifiedDocument, SIGHUP},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ProgramRun run(ZEFO_ENDING_PROBE);
        const fs::path sample = run.program / "files" / "sample.zpp";
        fs::copy_file(run.examples / "48Ca_Be_two_dipoles.zpp", sample);
        const fs::path recovery = run.program / "recovery";
        const fs::path earlier = recovery / "unsaved-1-1.zpp";
        if (row.which == Case::RecoveryOffered) {
            fs::create_directories(recovery);
            fs::copy_file(sample, earlier);
            zefo::test::WriteFile(recovery / "unsaved-1-1.name", sample.string());
        }
        QStringList environment;
        if (row.which != Case::RecoveryOffered)
            environment << "ZEFO_PROBE_EDIT";
        run.start({QString::fromStdString(sample.string())}, environment);
        ASSERT_TRUE(run.waitForLine("shown", 60000)) << run.process.readAllStandardError().toStdString();
        if (row.which == Case::OptionFileUnwritable)
            fs::remove_all(run.program / "options");   // the folder of the current option file is gone

        ASSERT_EQ(::kill(static_cast<pid_t>(run.process.processId()), row.signal), 0);
        ASSERT_TRUE(run.process.waitForFinished(test::kPatience_ms)) << "the program did not end";
        const std::string errors = run.process.readAllStandardError().toStdString();
        EXPECT_EQ(run.process.exitStatus(), QProcess::NormalExit) << errors;
        EXPECT_EQ(run.process.exitCode(), 0) << errors;

        std::vector<fs::path> copies;
        for (const auto& entry : fs::directory_iterator(recovery))
            if (entry.path().extension() == ".zpp")
                copies.push_back(entry.path());
        ASSERT_EQ(copies.size(), 1u);
        if (row.which == Case::RecoveryOffered) {
            EXPECT_EQ(copies[0], earlier);   // not opened, not deleted: offered again next time
        } else {
            EXPECT_EQ(zefo::test::ReadFile(fs::path(copies[0]).replace_extension(".name")), sample.string());
            EXPECT_NE(zefo::test::ReadFile(copies[0]), zefo::test::ReadFile(sample));
        }
        if (row.which == Case::OptionFileUnwritable) {
            EXPECT_NE(errors.find("Option file"), std::string::npos) << errors;
        }
    }
}
