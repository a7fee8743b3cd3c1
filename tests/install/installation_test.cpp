// The program as a physicist installs it: `cmake --install` into a fresh prefix, made read-only, and started
// from there with a home folder of its own, offscreen; and the Debian package that cpack makes.
#include "support/patience.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A fresh folder below the system's temporary folder, removed with everything in it (write permission
// given back first).
class Scratch {
public:
    Scratch()
    {
        std::string pattern = (fs::temp_directory_path() / "zefo-install-XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            m_path = pattern;
    }
    ~Scratch()
    {
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(m_path, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(m_path, ec);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    fs::path operator/(const std::string& name) const { return m_path / name; }
    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

// Every file and folder below a folder with its size, last change and permissions: two of them equal
// when nothing below was written, made, removed or changed.
using Snapshot = std::map<std::string, std::tuple<std::uintmax_t, long long, unsigned>>;
Snapshot snapshotOf(const fs::path& folder)
{
    Snapshot files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        const fs::file_status status = entry.symlink_status();
        const std::uintmax_t size = fs::is_regular_file(status) ? entry.file_size() : 0;
        files[fs::relative(entry.path(), folder).string()] = {
            size, entry.last_write_time().time_since_epoch().count(), static_cast<unsigned>(status.permissions())};
    }
    return files;
}

void removeWritePermissions(const fs::path& folder)
{
    const auto write = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        if (!entry.is_symlink())
            fs::permissions(entry.path(), write, fs::perm_options::remove);
    fs::permissions(folder, write, fs::perm_options::remove);
}

// Runs a command to its end; its exit code, its output in output.
int run(const QString& program, const QStringList& arguments, std::string& output, int timeoutMs = 300000)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        output = "timed out";
        return -1;
    }
    output = process.readAll().toStdString();
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// The build installed into a fresh prefix.
struct Installation {
    Scratch scratch;
    fs::path prefix = scratch / "prefix";

    Installation()
    {
        std::string output;
        const int status = run(ZEFO_CMAKE_COMMAND, {"--install", ZEFO_BUILD_DIR, "--prefix", QString::fromStdString(prefix.string())},
                               output);
        EXPECT_EQ(status, 0) << output;
    }
};

// The installed program run from its prefix with a home folder of its own, offscreen, the driver's hands
// in it when asked.
struct InstalledRun {
    QProcess process;
    std::string errors;

    void start(const fs::path& prefix, const fs::path& home, const fs::path& temporary, const QStringList& arguments,
               const fs::path& driverReport = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DOCUMENTS_DIR", "XDG_CACHE_HOME",
                                 "XDG_STATE_HOME", "LD_PRELOAD"})
            env.remove(name);
        env.insert("HOME", QString::fromStdString(home.string()));
        env.insert("TMPDIR", QString::fromStdString(temporary.string()));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("ZEFO_OFFLINE", "1");   // the version check asks nothing outside
        if (!driverReport.empty()) {
            env.insert("LD_PRELOAD", ZEFO_PROGRAM_DRIVER);
            env.insert("ZEFO_DRIVER_REPORT", QString::fromStdString(driverReport.string()));
        }
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(QString::fromStdString(home.string()));
        process.start(QString::fromStdString((prefix / "bin" / "zefo").string()), arguments);
        ASSERT_TRUE(process.waitForStarted(10000));
    }
    // Waits until the file holds a line starting with start, or the program ended, or ms passed.
    std::string waitForLine(const fs::path& file, const std::string& start, int ms)
    {
        for (int waited = 0; waited < ms; waited += 50) {
            std::istringstream lines(readFile(file));
            for (std::string line; std::getline(lines, line);)
                if (line.rfind(start, 0) == 0 || line.rfind("failed", 0) == 0)
                    return line;
            if (process.state() == QProcess::NotRunning)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return {};
    }
    // Waits until the program's standard output holds a line starting with start, or the program ended, or
    // ms passed; that line, or empty.
    std::string waitForOutput(const std::string& start, int ms)
    {
        for (int waited = 0; waited < ms; waited += 50) {
            process.waitForReadyRead(50);
            output += process.readAllStandardOutput().toStdString();
            std::istringstream lines(output);
            for (std::string line; std::getline(lines, line);)
                if (line.rfind(start, 0) == 0)
                    return line;
            if (process.state() == QProcess::NotRunning)
                break;
        }
        return {};
    }
    std::string output;
    // Ends the program as the desktop does at logout; the milliseconds it took to end, -1 when it did not.
    long long terminate(int patienceMs)
    {
        const auto sent = std::chrono::steady_clock::now();
        process.terminate();
        const bool ended = process.waitForFinished(patienceMs);
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - sent);
        if (!ended) {
            process.kill();
            process.waitForFinished();
        }
        errors = process.readAllStandardError().toStdString();
        return ended ? took.count() : -1;
    }
    ~InstalledRun()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
};

} // namespace

// Installed into a prefix that is read-only afterwards and started with an empty home folder on the
// user's copy of the sample, as the README starts it, the program finds its data, makes the user folder
// in the user's data folder (the home has no documents folder) with the defaults copied before it opens
// the file, opens it, calculates a nucleus as the user asks, and ends within 5 s of SIGTERM; nothing under
// the prefix is written.
TEST(Installation, TheInstalledProgramRunsFromAReadOnlyPrefixAndWritesOnlyTheUsersFolder)
{
    Installation installed;
    const fs::path& prefix = installed.prefix;
    const fs::path data = prefix / "share" / "zefo";
    ASSERT_TRUE(fs::is_regular_file(prefix / "bin" / "zefo"));
    for (const char* file : {"bin/table2016.iso", "bin/zefo2016.dbf", "config/48Ca_Be_two_dipoles.zcn",
                             "files/examples/48Ca_Be_two_dipoles.zpp", "files/catcher_origin.isol", "help/index.html",
                             "help/physics.html", "help/images/main-window-sample.png"})
        EXPECT_TRUE(fs::is_regular_file(data / file)) << file;
    // Nothing of a user's folders beside the program.
    for (const char* folder : {"options", "results", "zefopp.ini"})
        EXPECT_FALSE(fs::exists(data / folder)) << folder;
    const std::string desktop = readFile(prefix / "share" / "applications" / "zefo.desktop");
    for (const std::string& line : {std::string("[Desktop Entry]\n"), std::string("\nType=Application\n"),
                                   "\nExec=" + (prefix / "bin" / "zefo").string() + " %f\n", std::string("\nIcon=zefo\n"),
                                   std::string("\nMimeType=application/x-zefo-document;application/x-zefo-configuration;\n")})
        EXPECT_NE(desktop.find(line), std::string::npos) << line << desktop;
    EXPECT_TRUE(fs::is_regular_file(prefix / "share" / "icons" / "hicolor" / "scalable" / "apps" / "zefo.svg"));
    EXPECT_TRUE(fs::is_regular_file(prefix / "share" / "icons" / "hicolor" / "256x256" / "apps" / "zefo.png"));
    EXPECT_NE(readFile(prefix / "share" / "mime" / "packages" / "zefo.xml").find("<glob pattern=\"*.zpp\"/>"),
              std::string::npos);
    EXPECT_TRUE(fs::is_regular_file(prefix / "share" / "doc" / "zefo" / "README.md"));
    EXPECT_TRUE(fs::is_regular_file(prefix / "share" / "doc" / "zefo" / "copyright"));

    removeWritePermissions(prefix);
    const Snapshot before = snapshotOf(prefix);
    const fs::path home = installed.scratch / "home";
    const fs::path temporary = installed.scratch / "tmp";
    fs::create_directories(home);
    fs::create_directories(temporary);
    const fs::path report = installed.scratch / "driver.txt";

    const fs::path user = home / ".local" / "share" / "zefo";
    InstalledRun program;
    program.start(prefix, home, temporary,
                  {QString::fromStdString((user / "files/examples/48Ca_Be_two_dipoles.zpp").string())}, report);
    const std::string calculated = program.waitForLine(report, "calculated", 90000);
    EXPECT_EQ(calculated.rfind("calculated Ncalc=1 Sum=", 0), 0u)
        << calculated << "\n" << readFile(report) << program.process.readAllStandardError().toStdString();
    EXPECT_NE(readFile(report).find("opened "), std::string::npos) << readFile(report);

    // Ended by itself: not by its 10-s alarm (SIGALRM, a crash exit), nor by the kill after the patience.
    const long long endedMs = program.terminate(zefo::test::kPatience_ms);
    EXPECT_GE(endedMs, 0) << "the program did not end after SIGTERM\n" << program.errors;
    EXPECT_EQ(program.process.exitStatus(), QProcess::NormalExit) << program.errors;
    EXPECT_EQ(program.process.exitCode(), 0) << program.errors;

    EXPECT_EQ(snapshotOf(prefix), before) << "the program wrote below its prefix";
    // The user folder: the data folder's, made at the first start with the defaults; no documents folder
    // was made for it.
    EXPECT_FALSE(fs::exists(home / "Documents"));
    for (const char* file : {"zefopp.ini", "config/48Ca_Be_two_dipoles.zcn", "files/examples/48Ca_Be_two_dipoles.zpp",
                             "bin/table2016.iso"})
        EXPECT_TRUE(fs::is_regular_file(user / file)) << file;
    EXPECT_TRUE(fs::is_directory(user / "options"));
    EXPECT_TRUE(fs::is_directory(user / "results"));
    // The calculated rate was unsaved work: kept in the user's recovery folder.
    EXPECT_TRUE(fs::is_directory(user / "recovery")) << program.errors;
    // and no run folder in the temporary folder: the user folder could be had.
    for (const fs::directory_entry& entry : fs::directory_iterator(temporary))
        EXPECT_NE(entry.path().filename().string().rfind("zefo-", 0), 0u) << entry.path();
}

// Started without a file, as the README starts it, on a home with a documents folder and on one without:
// the program says on the terminal where the user's own copy of the sample is, in the user folder it made
// for that home, and started on the path it said it opens that document.
TEST(Installation, StartedWithoutAFileTheInstalledProgramSaysWhereTheUsersSampleIs)
{
    Installation installed;
    removeWritePermissions(installed.prefix);
    struct Home { const char* name; bool documents; const char* userFolder; };
    const Home homes[] = {{"with-documents", true, "Documents/ZEFO"},
                          {"data-folder-only", false, ".local/share/zefo"}};
    for (const Home& h : homes) {
        SCOPED_TRACE(h.name);
        const fs::path home = installed.scratch / h.name;
        const fs::path temporary = installed.scratch / (std::string(h.name) + "-tmp");
        fs::create_directories(home);
        fs::create_directories(temporary);
        if (h.documents)
            fs::create_directories(home / "Documents");
        const fs::path sample = home / h.userFolder / "files/examples/48Ca_Be_two_dipoles.zpp";
        const std::string said = "Your copy of the sample document: " + sample.string() + " (File > Open...)";
        {
            InstalledRun program;
            program.start(installed.prefix, home, temporary, {});
            EXPECT_EQ(program.waitForOutput("Your copy of the sample document: ", 90000), said)
                << program.output;
            EXPECT_GE(program.terminate(zefo::test::kPatience_ms), 0) << program.errors;
        }
        ASSERT_TRUE(fs::is_regular_file(sample));
        // The README's next start: the program on the path it said.
        const fs::path report = installed.scratch / (std::string(h.name) + "-driver.txt");
        InstalledRun program;
        program.start(installed.prefix, home, temporary, {QString::fromStdString(sample.string())}, report);
        EXPECT_EQ(program.waitForLine(report, "opened", 90000).rfind("opened", 0), 0u) << readFile(report);
        EXPECT_GE(program.terminate(zefo::test::kPatience_ms), 0) << program.errors;
    }
}

// A home where no user folder can be made (its data folder blocked by a file, no documents folder): the
// installed program starts all the same, says in one line where it could not write, keeps this run's files
// in a temporary folder of its own and leaves the home as it was. The run's calculation was unsaved work:
// its recovery copy keeps the folder at the end, and the terminal says where it stays.
TEST(Installation, WithoutAUserFolderTheInstalledProgramSaysWhereItCouldNotWrite)
{
    Installation installed;
    removeWritePermissions(installed.prefix);
    const fs::path home = installed.scratch / "home";
    const fs::path temporary = installed.scratch / "tmp";
    fs::create_directories(home);
    fs::create_directories(temporary);
    {
        std::ofstream blocker(home / ".local");
        blocker << "a file where the data folder would be";
    }
    const fs::path report = installed.scratch / "driver.txt";
    InstalledRun program;
    program.start(installed.prefix, home, temporary,
                  {QString::fromStdString((installed.prefix / "share/zefo/files/examples/48Ca_Be_two_dipoles.zpp").string())},
                  report);
    EXPECT_EQ(program.waitForLine(report, "calculated", 90000).rfind("calculated", 0), 0u) << readFile(report);
    EXPECT_GE(program.terminate(zefo::test::kPatience_ms), 0);
    EXPECT_EQ(program.process.exitCode(), 0) << program.errors;

    // One line on the terminal names the folder it could not write and the folder it used.
    std::istringstream lines(program.errors);
    std::string said;
    for (std::string line; std::getline(lines, line);)
        if (line.find("could not write to") != std::string::npos)
            said = line;
    EXPECT_NE(said.find((home / ".local" / "share" / "zefo").string() + "/"), std::string::npos) << program.errors;
    EXPECT_NE(said.find((temporary / "zefo-").string()), std::string::npos) << said;
    EXPECT_EQ(readFile(home / ".local"), "a file where the data folder would be");
    std::vector<fs::path> runFolders;
    for (const fs::directory_entry& entry : fs::directory_iterator(temporary))
        if (entry.path().filename().string().rfind("zefo-", 0) == 0 && fs::is_regular_file(entry.path() / "zefopp.ini"))
            runFolders.push_back(entry.path());
    ASSERT_EQ(runFolders.size(), 1u);
    EXPECT_TRUE(fs::is_directory(runFolders[0] / "recovery"));
    EXPECT_NE(program.errors.find("ZEFO++ keeps the files of this run in " + runFolders[0].string() + "/"),
              std::string::npos)
        << program.errors;
}

// The Debian package of the build: the program for /usr with its data, help, menu entry and icon, and the
// Debian 12 runtime packages of what it links as its dependencies.
TEST(Installation, CpackMakesADebianPackageWithTheRuntimeDependencies)
{
    Scratch scratch;
    std::string output;
    ASSERT_EQ(run(ZEFO_CPACK_COMMAND, {"-G", "DEB", "--config", QString(ZEFO_BUILD_DIR) + "/CPackConfig.cmake", "-B",
                                       QString::fromStdString(scratch.path().string())},
                  output),
              0)
        << output;
    fs::path package;
    for (const fs::directory_entry& entry : fs::directory_iterator(scratch.path()))
        if (entry.path().extension() == ".deb")
            package = entry.path();
    ASSERT_FALSE(package.empty()) << output;
    EXPECT_EQ(package.filename().string().rfind("zefo_10.1.71_", 0), 0u) << package;

    std::string control;
    ASSERT_EQ(run("dpkg-deb", {"--field", QString::fromStdString(package.string())}, control), 0) << control;
    EXPECT_NE(control.find("Package: zefo\n"), std::string::npos) << control;
    // A maintainer with an address, as Debian asks: "Name <address>".
    const std::size_t maintainer = control.find("\nMaintainer: ");
    ASSERT_NE(maintainer, std::string::npos) << control;
    const std::string who = control.substr(maintainer + 13, control.find('\n', maintainer + 1) - maintainer - 13);
    EXPECT_TRUE(who.find(" <") != std::string::npos && who.find('@') != std::string::npos && who.ends_with(">"))
        << who;
    std::string depends, recommends;
    std::istringstream fields(control);
    for (std::string line; std::getline(fields, line);) {
        if (line.rfind("Depends: ", 0) == 0)
            depends = line;
        if (line.rfind("Recommends: ", 0) == 0)
            recommends = line;
    }
    for (const char* dependency : {"libqt6widgets6 (>=", "libqt6printsupport6", "libqt6network6", "libqt6gui6",
                                   "libqt6core6", "libshp2", "libstdc++6", "libc6 (>="})
        EXPECT_NE(depends.find(dependency), std::string::npos) << dependency << " in " << depends;
    // The sounds: a package made by a build without Qt Multimedia would be silent.
    EXPECT_NE(depends.find("libqt6multimedia6"), std::string::npos)
        << "no sounds: the build was configured without Qt Multimedia (qt6-multimedia-dev, which scripts/setup "
           "installs); Depends: "
        << depends;
    // The program that opens help pages and web links, and the FORTRAN-to-C assistant's translator.
    for (const char* recommended : {"xdg-utils", "f2c"})
        EXPECT_NE(recommends.find(recommended), std::string::npos) << recommended << " in " << recommends;

    std::string files;
    ASSERT_EQ(run("dpkg-deb", {"--contents", QString::fromStdString(package.string())}, files), 0) << files;
    for (const char* file : {"./usr/bin/zefo", "./usr/share/zefo/bin/table2016.iso", "./usr/share/zefo/help/index.html",
                             "./usr/share/zefo/help/images/main-window-sample.png",
                             "./usr/share/zefo/files/examples/48Ca_Be_two_dipoles.zpp",
                             "./usr/share/applications/zefo.desktop", "./usr/share/icons/hicolor/scalable/apps/zefo.svg",
                             "./usr/share/mime/packages/zefo.xml", "./usr/share/doc/zefo/copyright"})
        EXPECT_NE(files.find(std::string(file) + "\n"), std::string::npos) << file;
    // Its menu entry starts the program where the package puts it.
    std::string unpacked;
    ASSERT_EQ(run("dpkg-deb", {"-x", QString::fromStdString(package.string()),
                               QString::fromStdString((scratch / "root").string())},
                  unpacked),
              0)
        << unpacked;
    EXPECT_NE(readFile(scratch / "root/usr/share/applications/zefo.desktop").find("\nExec=/usr/bin/zefo %f\n"),
              std::string::npos);
    // The copyright file gives the program's terms and those of each source of the data.
    const std::string copyright = readFile(scratch / "root/usr/share/doc/zefo/copyright");
    for (const char* part : {"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n",
                             "\nFiles: *\n", "AME2020", "NUBASE2020", "Chinese Physics C 45, 030001 (2021)", "RIPL",
                             "EXFOR", "License: CC-BY-4.0\n"})
        EXPECT_NE(copyright.find(part), std::string::npos) << part;
}

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
