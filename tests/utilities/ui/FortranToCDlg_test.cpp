// The FORTRAN-to-C assistant as the user meets it: a FORTRAN file chosen, converted by the installed f2c,
// the C shown and saved; f2c's own errors shown; a PATH without f2c said plainly; a running translation
// stopped. The file dialogs are answered by the test.
#include "utilities/ui/FortranToCDlg.h"

#include "base/file_support.h"
#include "platform/ui/controls.h"
#include "platform/user_hooks.h"
#include "support/patience.h"
#include "support/screenshot.h"
#include "support/test_support.h"

#include <QAbstractButton>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>

using namespace zefo;
using namespace zefo::test;

namespace fs = std::filesystem;

namespace {

const fs::path kFixtures = ZEFO_FORTRAN_FIXTURES;

// The PATH of the process for the lifetime of a scope.
class ScopedPath {
public:
    explicit ScopedPath(const std::string& path) : m_old(qgetenv("PATH")) { qputenv("PATH", path.c_str()); }
    ~ScopedPath() { qputenv("PATH", m_old); }
    ScopedPath(const ScopedPath&) = delete;
    ScopedPath& operator=(const ScopedPath&) = delete;
private:
    QByteArray m_old;
};

// A copy of the fixtures in a folder of the test's own, and answers for the open and save dialogs.
struct AssistantFixture {
    TempDir user;
    fs::path source, saveAs;
    std::vector<std::pair<bool, FileDialogData>> asked;   // save?, what the dialog was opened with
    ScriptedUserHooks hooks;
    ScopedUserHooks installed{hooks};

    AssistantFixture()
    {
        for (const char* name : {"scale.for", "factor.inc", "broken.f"})
            fs::copy_file(kFixtures / name, user / name);
    }
    FileChooser chooser()
    {
        return [this](QWidget*, bool save, const FileDialogData& data) -> std::optional<std::string> {
            asked.emplace_back(save, data);
            const fs::path& answer = save ? saveAs : source;
            if (answer.empty())
                return std::nullopt;
            return answer.string();
        };
    }
    // Chooses the file through Browse and presses Convert.
    void start(FortranToCDlg& dialog, const fs::path& file)
    {
        source = file;
        QTest::mouseClick(FindControl(&dialog, FortranToCDlg::kBrowse), Qt::LeftButton);
        QTest::mouseClick(FindControl(&dialog, FortranToCDlg::kConvert), Qt::LeftButton);
    }
    // The same, waiting until the translation has ended.
    void convert(FortranToCDlg& dialog, const fs::path& file)
    {
        start(dialog, file);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.running(); }, test::kPatience_ms));
    }
};

bool f2cInstalled() { return !QStandardPaths::findExecutable(QStringLiteral("f2c")).isEmpty(); }

} // namespace

TEST(FortranToCDlg, ConvertsTheChosenFileAndSavesTheCWhereTheUserSays)
{
    if (!f2cInstalled())
        GTEST_SKIP() << "f2c is not installed (scripts/setup installs it)";
    AssistantFixture f;
    FortranToCDlg dialog(nullptr, f.chooser());
    dialog.show();
    EXPECT_FALSE(FindControl(&dialog, FortranToCDlg::kSave)->isEnabled());   // nothing to save yet

    FindControl<QAbstractButton>(&dialog, FortranToCDlg::kSourceAsComments)->setChecked(true);
    f.convert(dialog, f.user / "scale.for");
    EXPECT_EQ(CellText(&dialog, FortranToCDlg::kFile), (f.user / "scale.for").string());
    EXPECT_TRUE(dialog.statusText().startsWith("Translated scale.for into ")) << dialog.statusText().toStdString();
    const QString c = dialog.cText();
    EXPECT_TRUE(c.contains("int scale_(integer *n, real *x)")) << c.toStdString();
    EXPECT_TRUE(c.contains("2.5f")) << "the factor of the INCLUDE file beside the source";
    EXPECT_TRUE(c.contains("Scales the first N elements")) << "the FORTRAN comments kept (-c)";
    EXPECT_TRUE(c.startsWith(QString::fromStdString("/* " + (f.user / "scale.for").string() + " -- translated by f2c")))
        << "named after the source, not after the copy translated";
    // The user's folder gets no copy and no C file of its own.
    EXPECT_EQ(std::distance(fs::directory_iterator(f.user.path()), fs::directory_iterator()), 3);

    const QImage shot = Screenshot(dialog, "fortran-to-c-assistant");
    const QRect pane = FindControl(&dialog, FortranToCDlg::kCText)->geometry();
    EXPECT_GT(InkIn(shot, pane.adjusted(4, 4, -4, -4), shot.pixelColor(pane.right() - 6, pane.bottom() - 6)), 500);
    EXPECT_LE(dialog.width(), 1366);
    EXPECT_LE(dialog.height(), 768);

    // Save: offered beside the source with the .c name, written where the user chose.
    ASSERT_TRUE(FindControl(&dialog, FortranToCDlg::kSave)->isEnabled());
    f.saveAs = f.user / "out" / "scaled.c";
    fs::create_directories(f.saveAs.parent_path());
    QTest::mouseClick(FindControl(&dialog, FortranToCDlg::kSave), Qt::LeftButton);
    ASSERT_FALSE(f.asked.empty());
    EXPECT_TRUE(f.asked.back().first);
    EXPECT_EQ(f.asked.back().second.fileName, "scale.c");
    EXPECT_EQ(ReadFile(f.saveAs), c.toStdString());
    EXPECT_EQ(dialog.statusText().toStdString(), "Saved the C text as " + f.saveAs.string() + ".");

    // A save that cannot be written says so; the C stays in the window.
    f.saveAs = f.user / "no-such-folder" / "scaled.c";
    QTest::mouseClick(FindControl(&dialog, FortranToCDlg::kSave), Qt::LeftButton);
    ASSERT_EQ(f.hooks.messages.size(), 1u);
    EXPECT_NE(f.hooks.messages[0].text.find("no-such-folder"), std::string::npos);
    EXPECT_EQ(dialog.cText(), c);
    dialog.reject();
}

TEST(FortranToCDlg, TheTranslatorsErrorsAreShownWithTheLineOfTheSource)
{
    if (!f2cInstalled())
        GTEST_SKIP() << "f2c is not installed (scripts/setup installs it)";
    AssistantFixture f;
    FortranToCDlg dialog(nullptr, f.chooser());
    dialog.show();
    f.convert(dialog, f.user / "scale.for");
    ASSERT_TRUE(FindControl(&dialog, FortranToCDlg::kSave)->isEnabled());

    f.convert(dialog, f.user / "broken.f");
    EXPECT_EQ(dialog.statusText(), "f2c could not translate broken.f (exit code 1): see its messages.");
    EXPECT_TRUE(dialog.messagesText().contains(
        QString::fromStdString("Error on line 2 of " + (f.user / "broken.f").string())))
        << dialog.messagesText().toStdString();
    EXPECT_TRUE(dialog.cText().isEmpty());   // the earlier file's C is gone with it
    EXPECT_FALSE(FindControl(&dialog, FortranToCDlg::kSave)->isEnabled());
    EXPECT_TRUE(f.hooks.messages.empty());
    dialog.reject();
}

TEST(FortranToCDlg, WithoutF2cOnThePathItSaysSoPlainly)
{
    AssistantFixture f;
    TempDir emptyFolder;
    ScopedPath path(emptyFolder.path().string());
    FortranToCDlg dialog(nullptr, f.chooser());
    dialog.show();
    EXPECT_EQ(dialog.statusText().toStdString(), FortranToCMissingText());
    EXPECT_TRUE(dialog.statusText().contains("f2c is not installed"));
    f.convert(dialog, f.user / "scale.for");
    EXPECT_EQ(dialog.statusText().toStdString(), FortranToCMissingText());
    EXPECT_TRUE(dialog.cText().isEmpty());
    EXPECT_FALSE(FindControl(&dialog, FortranToCDlg::kSave)->isEnabled());
    EXPECT_TRUE(f.hooks.messages.empty());
    dialog.reject();
}

// A translator that does not end: Stop ends it at once and the window says so; the window stays usable.
TEST(FortranToCDlg, StopEndsARunningTranslation)
{
    AssistantFixture f;
    TempDir bin;
    WriteFile(bin / "f2c", "#!/bin/sh\nexec sleep 60\n");
    ::chmod((bin / "f2c").c_str(), 0755);
    ScopedPath path(bin.path().string() + ":/usr/bin:/bin");
    FortranToCDlg dialog(nullptr, f.chooser());
    dialog.show();
    f.start(dialog, f.user / "scale.for");
    ASSERT_TRUE(dialog.running());
    EXPECT_EQ(dialog.statusText(), "Converting scale.for ...");
    EXPECT_FALSE(FindControl(&dialog, FortranToCDlg::kConvert)->isEnabled());
    QTest::mouseClick(FindControl(&dialog, FortranToCDlg::kStop), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.running(); }, test::kPatience_ms));
    EXPECT_EQ(dialog.statusText(), "The translation of scale.for was stopped.");
    EXPECT_TRUE(FindControl(&dialog, FortranToCDlg::kConvert)->isEnabled());
    EXPECT_FALSE(FindControl(&dialog, FortranToCDlg::kStop)->isEnabled());
    dialog.reject();
}
