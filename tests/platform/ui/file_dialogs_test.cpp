#include "platform/ui/file_dialogs.h"

#include "base/file_support.h"
#include "support/patience.h"
#include "support/test_support.h"
#include "ui_test_support.h"

#include <QDir>
#include <QFileDialog>
#include <QStringList>

#include <gtest/gtest.h>

using namespace zefo;

TEST(QtNameFilters, ConvertsTheDialogsFilterTexts)
{
    struct Row { const char* filter; QStringList expected; } rows[] = {
        {"Text (*.txt)|*.txt|All files (*.*)|*.*|", {"Text (*.txt)", "All files (*)"}},
        {"Configuration|*.zcn|", {"Configuration (*.zcn)"}},
        {"Data (*.dat, *.txt)|*.dat;*.txt|", {"Data (*.dat *.txt)"}},
        {"1D: ASCII text  (*.txt)|*.txt", {"1D: ASCII text  (*.txt)"}},     // no closing '|'
        {"Spectra (1D)|*.spa|", {"Spectra (1D) (*.spa)"}},                  // parentheses that are no patterns
        {"|*.zpp|", {"*.zpp (*.zpp)"}},
        {"*.zpp", {"*.zpp"}},
        {"", {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.filter);
        EXPECT_EQ(QtNameFilters(row.filter), row.expected);
    }
}

namespace {
struct FileDialogTest : ::testing::Test {
    FileDialogTest()
    {
        test::WriteFile(dir / "beam.txt", "x");
        test::WriteFile(dir / "rates.dat", "x");
        data.initialDir = dir.path().string();
        data.filter = "Text (*.txt)|*.txt|Data (*.dat)|*.dat|";
    }
    test::TempDir dir;
    FileDialogData data;
};
} // namespace

TEST_F(FileDialogTest, OpenStartsWhereAskedAndReturnsPathAndFilter)
{
    data.fileName = "rates.dat";
    test::WhenModalShows([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "Open rates");
        EXPECT_EQ(QDir(dialog->directory()).canonicalPath().toStdString(),
                  std::filesystem::canonical(dir.path()).string());
        EXPECT_EQ(dialog->selectedNameFilter(), "Data (*.dat)");
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
        static_cast<QDialog*>(dialog)->accept();   // QFileDialog's own accept is protected
    });
    const auto chosen = OpenFileDialog(nullptr, "Open rates", data, 2);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(std::filesystem::canonical(chosen->path), std::filesystem::canonical(dir / "rates.dat"));
    EXPECT_EQ(chosen->filterIndex, 2);
}

TEST_F(FileDialogTest, SaveAddsTheDefaultExtensionAndCancelGivesNothing)
{
    data.defaultExt = ".txt";
    test::WhenModalShows([](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        dialog->selectFile("new_settings");
        static_cast<QDialog*>(dialog)->accept();   // QFileDialog's own accept is protected
    });
    const auto chosen = SaveFileDialog(nullptr, "Save", data);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(std::filesystem::path(chosen->path).filename(), "new_settings.txt");
    EXPECT_EQ(chosen->filterIndex, 1);

    test::WhenModalShows([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
    EXPECT_FALSE(OpenFileDialog(nullptr, "Open", data).has_value());
}

TEST_F(FileDialogTest, TheTestChooserTakesTheFileWhileTheNameCellHasTheFocus)
{
    // The window system gives the shown dialog the focus, into its name cell, at a moment of its own; the
    // tests' chooser must take the file whether that has happened or not, in another folder too, and
    // whether the dialog named a file first or not.
    std::filesystem::create_directories(dir / "runs");
    test::WriteFile(dir / "runs" / "x.dat", "x");
    struct Row { const char* what; std::string named; bool focused; std::filesystem::path chosen; };
    const Row rows[] = {
        {"focus in the cell, another folder", "", true, dir / "runs" / "x.dat"},
        {"focus in the cell, a file named first", "rates.dat", true, dir / "beam.txt"},
        {"no focus", "rates.dat", false, dir / "beam.txt"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        data.fileName = row.named;
        data.filter.clear();
        bool focused = false;
        test::WhenModalShows([&](QWidget* modal) {
            auto* name = modal->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            if (row.focused) {
                modal->activateWindow();
                name->setFocus();
                static_cast<void>(QTest::qWaitFor([name] { return name->hasFocus(); }, test::kPatience_ms));
            }
            focused = name->hasFocus();
            test::WhenFileDialogChooses(row.chosen);   // at the next look, the dialog as this left it
        });
        // Were the dialog to stay open, the test fails and the dialog is closed rather than waited for.
        QTimer stuck;
        stuck.setSingleShot(true);
        QObject::connect(&stuck, &QTimer::timeout, [] {
            if (auto* open = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                ADD_FAILURE() << "the file dialog stayed open";
                open->reject();
            }
        });
        stuck.start(test::kPatience_ms);
        const auto chosen = OpenFileDialog(nullptr, "Open data file", data);
        EXPECT_EQ(focused, row.focused);
        ASSERT_TRUE(chosen.has_value());
        EXPECT_EQ(std::filesystem::canonical(chosen->path), std::filesystem::canonical(row.chosen));
    }
}
