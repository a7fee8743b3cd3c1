// The recent-files items of the real File menu, rebuilt above the exit item.
#include "views/ui/TMyRecentFiles.h"

#include "platform/ProfileFile.h"
#include "platform/ui/CommandTarget.h"
#include "platform/ui/MainMenu.h"
#include "platform/ui/ui_test_support.h"
#include "support/test_support.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

#include <filesystem>

using namespace zefo;

namespace {

namespace fs = std::filesystem;

QStringList textsOf(const QMenu& menu)
{
    QStringList texts;
    for (const QAction* a : menu.actions())
        texts << (a->isSeparator() ? QStringLiteral("----") : a->text());
    return texts;
}

struct FileMenu {
    test::TempDir dir;
    test::RecordingTarget target;
    QMenuBar bar;
    MainMenu menu{&bar, &target};
    TMyRecentFiles recent{10};
    QStringList original;   // the File menu as built, without recent files

    FileMenu()
    {
        EXPECT_TRUE(recent.SetProfile(dir / "zefopp.ini"));
        original = textsOf(*popup());
    }
    QMenu* popup() const { return TMyRecentFiles::ListMenu(menu); }
    int exitIndex() const { return static_cast<int>(popup()->actions().indexOf(menu.action(TMyRecentFiles::kExitCommand))); }
};

} // namespace

TEST(TMyRecentFiles, ItemsStandAboveTheExitItemWithOneSeparator)
{
    FileMenu f;
    ASSERT_NE(f.popup(), nullptr);
    const int exitBefore = f.exitIndex();
    ASSERT_GT(exitBefore, 0);
    EXPECT_EQ(GetPrivateProfileInt("MRU", "Count", 0, f.dir / "zefopp.ini"), 10);

    // No files: the menu stays as it was built.
    f.recent.RebuildMenu(f.menu);
    EXPECT_EQ(textsOf(*f.popup()), f.original);

    for (const char* name : {"/runs/a.zpp", "/runs/b.zpp", "/runs/c.zpp"})
        ASSERT_TRUE(f.recent.SaveMenuChoice(name));
    for (int rebuild = 0; rebuild < 3; ++rebuild) {   // each rebuild replaces the items, never adds
        SCOPED_TRACE(rebuild);
        f.recent.RebuildMenu(f.menu);
        QStringList expected = f.original;
        expected.insert(exitBefore, "----");
        expected.insert(exitBefore, "&3 /runs/a.zpp");
        expected.insert(exitBefore, "&2 /runs/b.zpp");
        expected.insert(exitBefore, "&1 /runs/c.zpp");
        EXPECT_EQ(textsOf(*f.popup()), expected);
        EXPECT_EQ(f.exitIndex(), exitBefore + 4);
    }
    EXPECT_EQ(CommandIdOf(f.popup()->actions()[exitBefore + 1]), 31991);

    // The list is emptied by hand: items and separator go.
    ProfileFile file;
    ASSERT_TRUE(file.load(f.dir / "zefopp.ini"));
    file.removeSection("MRU");
    ASSERT_TRUE(file.save(f.dir / "zefopp.ini"));
    f.recent.RebuildMenu(f.menu);
    EXPECT_EQ(textsOf(*f.popup()), f.original);
}

TEST(TMyRecentFiles, AnItemAsksForItsFileThroughTheMainWindow)
{
    FileMenu f;
    ASSERT_TRUE(f.recent.SaveMenuChoice("/runs/old.zpp"));
    ASSERT_TRUE(f.recent.SaveMenuChoice("/runs/new.zpp"));
    f.recent.RebuildMenu(f.menu);
    std::vector<int> chosen;
    QObject::connect(&f.recent, &TMyRecentFiles::recentFileChosen, [&chosen](int id) { chosen.push_back(id); });

    // The item sends its command like every menu item; the answer to the command is the signal.
    QAction* second = f.popup()->actions()[f.exitIndex() - 2];
    ASSERT_EQ(second->text(), "&2 /runs/old.zpp");
    second->trigger();
    ASSERT_EQ(f.target.log, std::vector<int>{31991});
    for (const int id : f.target.log)
        EXPECT_TRUE(f.recent.CmRecentFile(id));
    EXPECT_FALSE(f.recent.CmRecentFile(24310));
    EXPECT_FALSE(f.recent.CmRecentFile(32000));
    EXPECT_EQ(chosen, std::vector<int>{31991});
    EXPECT_EQ(f.recent.GetMenuText(chosen[0]), "/runs/old.zpp");
}
