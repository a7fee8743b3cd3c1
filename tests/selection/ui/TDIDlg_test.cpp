// The isomer database dialog as the user meets it, on a writable copy of the installed isomer table:
// the states of a nucleus, a nucleus without any, rewriting and appending records with the key rules,
// deleting with the table layer's failures, and the rebuild of the isomeric states on closing.
#include "nucdata/nuclear_data_in_force.h"
#include "selection/ui/TDIDlg.h"

#include "nucdata/Creglage.h"
#include "nucdata/NuclearData.h"
#include "nucdata/isotope_database.h"
#include "options/Options.h"
#include "platform/DBF.h"
#include "platform/ui/CommandTarget.h"
#include "platform/ui/controls.h"
#include "platform/user_hooks.h"
#include "selection/isomer_database.h"
#include "support/dbf_fixture.h"
#include "support/installed_session.h"
#include "support/screenshot.h"
#include "support/test_support.h"
#include "views/ui/TListWin.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace zefo;

namespace {

using M = IsomerDatabaseModel;

// The code fakeDelete hands back. DeleteAsksAndReportsTheTableFailures sets it before each click,
// and since fakeDelete never touches the table, every failure row starts from the same records.
int g_deleteResult = 0;
int fakeDelete(DBF&) { return g_deleteResult; }

// Plays the main window for the dialog's Find command. It writes the chosen nucleus into the same
// Creglage object the dialog was given, so the dialog finds the answer there once the command
// returns.
class ChoosingWindow : public QObject, public CommandTarget {
public:
    explicit ChoosingWindow(Creglage& current) : CommandTarget(this), m_current(current)
    {
        // The range takes in every command id, so other commands sent to the main window end here
        // without effect. With no choice set, the nucleus stays as it was.
        addCommandTable().onRange(0, 65535, [this](int id) {
            if (id == TDIDlg::kCmChooseNucleus && choice)
                m_current.AssignFullyStripped(*choice);
        });
    }
    std::optional<Celement> choice;

private:
    Creglage& m_current;
};

class TDIDlgTest : public ::testing::Test {
protected:
    // The tests add, rewrite and delete records, so they work on a copy in the temporary folder.
    // The session state owns the opened table, where both the dialog and FindIsomerRecords reach
    // it.
    TDIDlgTest()
    {
        std::filesystem::copy_file(test::SourceDataDir() / "isomer.dbf", file);
        auto table = std::make_unique<DBF>(file.string());
        EXPECT_EQ(d_open(*table), kDbfOk);
        session.state().nuclear.isomerTable = std::move(table);
        session.state().options.paths.userFolder = dir.path().string() + "/";
        SetMainCommandWindow(&main);
    }
    ~TDIDlgTest() override { SetMainCommandWindow(nullptr); }

    // Replaces any dialog still open. The old one goes first, while its nucleus is unchanged, and
    // its destruction may already count a rebuild; a test that counts rebuilds after a second open
    // must zero the counter after this call.
    TDIDlg& open(int Z, int N, IsomerDatabaseModel::DeleteRecord deleter = nullptr)
    {
        dlg.reset();
        // Assigned in place, because ChoosingWindow keeps a reference to this very object.
        current = Creglage(session.state().options.option, Z, N, Z);
        dlg = std::make_unique<TDIDlg>(nullptr, session.state().nuclear, session.state().options.paths, current,
                                       [this] { ++rebuilds; }, deleter);
        dlg->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
        return *dlg;
    }
    // Find, answered by the main window with the nucleus: shows it even without records.
    void find(int Z, int N)
    {
        // Must be set before the click, since the dialog asks for the nucleus while the click is
        // being handled. It stays set for later Find commands.
        main.choice = Celement(Z, N, Z, 0);
        click(M::CM_FIND);
    }
    std::string text(int id) const { return CellText(dlg.get(), id); }
    bool enabled(int id) const { return FindControl(dlg.get(), id)->isEnabled(); }
    // A failed ASSERT leaves only this helper, not the calling test, which then goes on with its
    // own checks.
    void click(int id)
    {
        QWidget* button = FindControl(dlg.get(), id);
        ASSERT_NE(button, nullptr) << id;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Replaces the cell's content through real key events, so the line edit treats it as user
    // input; setText would not emit textEdited. Delete empties the cell before the new value is
    // typed.
    void type(int id, const char* value)
    {
        auto* cell = FindControl<QLineEdit>(dlg.get(), id);
        ASSERT_NE(cell, nullptr) << id;
        cell->setFocus();
        cell->selectAll();
        QTest::keyClick(cell, Qt::Key_Delete);
        QTest::keyClicks(cell, value);
    }
    DBF& table() { return *session.state().nuclear.isomerTable; }

    // Declaration order matters from here on: file needs dir, installed needs hooks, and main
    // needs current. The dialog comes last so that it is destroyed first, while the counter its
    // callback raises and the nucleus it refers to still exist.
    test::InstalledSession session;
    test::TempDir dir;
    std::filesystem::path file = dir / "isomer.dbf";
    ScriptedUserHooks hooks;
    ScopedUserHooks installed{hooks};
    Creglage current{session.state().options.option, 72, 106, 72};
    ChoosingWindow main{current};
    int rebuilds = 0;
    std::unique_ptr<TDIDlg> dlg;
};

TEST_F(TDIDlgTest, StatesOfANucleusInEnergyOrder)
{
    open(72, 106);   // 178Hf: three states in the shipped table (NUBASE2020)
    EXPECT_EQ(text(M::kCount), "3");
    const char* const energies[] = {"1147.416", "2446.09", "2572.4"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(text(M::kIndex), std::to_string(i + 1));
        EXPECT_EQ(text(M::valueCell(0)), energies[i]);
        // The key is mass number, two digits of Z and four digits of whole keV. stoi stops at the
        // decimal point, so 1147.416 gives 1147 and the key 178721147.
        EXPECT_EQ(text(M::kKey), std::to_string(178720000 + std::stoi(energies[i])));
        click(M::CM_NEXT);
    }
    EXPECT_NE(text(M::kA) + text(M::kZ), "17872");   // the step after the last state leaves the nucleus
    EXPECT_TRUE(enabled(M::CM_SAVE));
    EXPECT_TRUE(enabled(M::CM_DELETE));
    EXPECT_FALSE(FindControl(dlg.get(), M::errorCell(4))->isVisible());   // J pi has no error field
}

TEST_F(TDIDlgTest, NucleusWithoutStates)
{
    // Opening on 209Pb shows the table's next record instead.
    open(82, 127);
    // stol stops at the first star, so the pattern "20982****" would yield 20982 and fail the next
    // check. Passing therefore means a real record is shown.
    const long key = std::stol(text(M::kKey));
    EXPECT_GT(key, 209820000);
    EXPECT_EQ(text(M::kIndex), "1");
    // Reached by Find it stays, with "Absent!" cells and the key pattern.
    find(82, 127);
    // 209 and 82 are known, while the four energy digits stay open as stars.
    EXPECT_EQ(text(M::kKey), "20982****");
    EXPECT_EQ(text(M::kIndex), "0");
    EXPECT_EQ(text(M::kCount), "0");
    EXPECT_EQ(text(M::kRecordNumber), " ");
    for (int i = 0; i < kIsomerColumns; ++i) {
        EXPECT_EQ(text(M::valueCell(i)), "Absent!") << i;
        EXPECT_TRUE(FindControl<QLineEdit>(dlg.get(), M::valueCell(i))->isReadOnly()) << i;
    }
    EXPECT_EQ(text(M::errorCell(0)), "Absent!");
    EXPECT_FALSE(enabled(M::CM_SAVE));
    EXPECT_FALSE(enabled(M::CM_DELETE));
    // Adding stays possible without a record; the next test starts from this very state.
    EXPECT_TRUE(enabled(M::CM_ADD));

    const QImage shot = test::Screenshot(*dlg, "isomer-database-absent");
    EXPECT_EQ(shot.pixelColor(2, 2), QColor(195, 198, 198));
    QWidget* cell = FindControl(dlg.get(), M::valueCell(0));
    const QRect area(cell->mapTo(dlg.get(), QPoint(0, 0)), cell->size());
    // Sampled six pixels inside the right edge, at mid height, to meet the cell's background
    // rather than its text.
    EXPECT_EQ(shot.pixelColor(area.right() - 6, area.center().y()), QColor(215, 215, 215));
    // The area shrinks by three pixels on each side to keep the cell's frame out of the count,
    // leaving the text as the ink.
    EXPECT_GT(test::InkIn(shot, area.adjusted(3, 3, -3, -3), QColor(215, 215, 215)), 20);
}

TEST_F(TDIDlgTest, NewRecordsAndSavesFollowTheKeyRules)
{
    open(72, 106);
    find(82, 127);
    const int records = table().recordCount;
    click(M::CM_ADD);
    EXPECT_EQ(table().recordCount, records + 1);
    // The new record takes the default energy of 50 keV: 209, 82 and 0050.
    EXPECT_EQ(text(M::kKey), "209820050");
    EXPECT_EQ(text(M::kCount), "1");
    // A null error means the error cell is not checked for that column, while an empty string
    // demands a blank one.
    const struct { int column; const char* value; const char* error; } defaults[] = {
        {0, "50", "AP"}, {1, "10", "AP"}, {2, "1", "AP"}, {3, "50", "AP"}, {4, "", nullptr},
        {5, "100", "AP"}, {6, "", nullptr}, {7, "", ""}, {8, "", ""}, {9, "ZEFO", nullptr}, {10, "", nullptr},
    };
    for (const auto& d : defaults) {
        SCOPED_TRACE(d.column);
        EXPECT_EQ(text(M::valueCell(d.column)), d.value);
        if (d.error) {
            EXPECT_EQ(text(M::errorCell(d.column)), d.error);
        }
    }

    // Refused saves leave the file as it was: a blank user name, a gamma energy the key cannot hold.
    const std::string before = test::ReadFile(file);
    // Each row breaks one rule only. An energy of 12000 would carry into the digits of Z:
    // 209820000 + 12000 is 209832000, which reads as Z = 83 with 2000 keV.
    const struct { const char* user; const char* energy; const char* caption; } refusals[] = {
        {"   ", "60", "Field is empty!"},
        {"me", "12000", "Field is wrong!"},
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.caption);
        // Cleared in each round, so after the loop the list holds just the energy refusal, whose
        // full text is checked there.
        hooks.messages.clear();
        type(M::valueCell(kIsomerUserColumn), r.user);
        type(M::valueCell(0), r.energy);
        click(M::CM_SAVE);
        ASSERT_EQ(hooks.messages.size(), 1u);
        EXPECT_EQ(hooks.messages[0].caption, r.caption);
        // Compared inside EXPECT_TRUE so that a failure does not print the whole binary table.
        EXPECT_TRUE(test::ReadFile(file) == before) << "the table changed";
    }
    EXPECT_EQ(hooks.messages[0].text, "The gamma energy must lie below 10000 keV:\nthe database key holds it in four digits.");

    // 511.2 keV for 60Ni: the key takes the whole keV; source and user keep their inner blanks.
    find(28, 32);
    click(M::CM_ADD);
    type(M::valueCell(0), "511.2");
    type(M::valueCell(kIsomerSourceColumn), "my  lab");
    type(M::valueCell(kIsomerUserColumn), "A. N.  Other");
    hooks.messages.clear();
    click(M::CM_SAVE);
    EXPECT_TRUE(hooks.messages.empty());
    // 511.2 is cut to 511 and padded to four digits, giving 60, 28 and 0511. The energy cell
    // itself keeps its decimals.
    EXPECT_EQ(text(M::kKey), "60280511");
    EXPECT_EQ(text(M::valueCell(0)), "511.2");
    EXPECT_EQ(text(M::valueCell(kIsomerSourceColumn)), "my  lab");
    EXPECT_EQ(text(M::valueCell(kIsomerUserColumn)), "A. N.  Other");
    // The table stayed sorted: both new records and 178Hf are found.
    int state = 1;
    EXPECT_EQ(FindIsomerRecords(Celement(28, 32, 28, 0), state), 1);
    EXPECT_EQ(FindIsomerRecords(Celement(82, 127, 82, 0), state), 1);
    EXPECT_EQ(FindIsomerRecords(Celement(72, 106, 72, 0), state), 3);

    // Closing after changes rebuilds the isomeric states once.
    EXPECT_EQ(rebuilds, 0);
    click(M::CM_QUIT);
    // Destroying the dialog after Quit shows that the two ways of ending it do not add up to two
    // rebuilds.
    dlg.reset();
    EXPECT_EQ(rebuilds, 1);
}

TEST_F(TDIDlgTest, ClosingWithoutChangesRebuildsNothing)
{
    open(72, 106);
    click(M::CM_NEXT);
    click(M::CM_QUIT);
    dlg.reset();
    EXPECT_EQ(rebuilds, 0);
}

TEST_F(TDIDlgTest, DeleteAsksAndReportsTheTableFailures)
{
    // The user's answer first: only Yes deletes.
    open(72, 106);
    hooks.answers = {IDNO};
    click(M::CM_DELETE);
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_EQ(hooks.messages[0].caption, "\"Delete a record\" command");
    EXPECT_EQ(hooks.messages[0].text, "Do you want to delete this database record ???");
    EXPECT_EQ(text(M::kCount), "3");

    // Only the code -4 is expected to close the dialog; after the others it stays on screen.
    const struct { int code; const char* text; bool closes; } rows[] = {
        {-1, "-1: Database file is protected", false},
        {-2, "-2: Error to remove a file", false},
        {-3, "-3: Error to rename a file", false},
        {-4, "-4: Error to open a database", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.code);
        g_deleteResult = row.code;
        open(72, 106, fakeDelete);
        // Cleared after opening, so message 0 is the question and message 1 the failure report.
        hooks.messages.clear();
        hooks.answers = {IDYES};
        click(M::CM_DELETE);
        ASSERT_EQ(hooks.messages.size(), 2u);
        EXPECT_EQ(hooks.messages[1].caption, "\"Delete Record\" command ");
        EXPECT_EQ(hooks.messages[1].text, row.text);
        // The style may carry button bits too; the mask leaves just the icon.
        EXPECT_EQ(hooks.messages[1].style & MB_ICONMASK, MB_ICONSTOP);
        EXPECT_EQ(dlg->isVisible(), !row.closes);
    }

    // A real delete: one state fewer, the table sorted and the store rebuilt on closing.
    open(72, 106);
    hooks.messages.clear();
    hooks.answers = {IDYES};
    // Zeroed only now, because open has just destroyed the dialog of the last failure row.
    rebuilds = 0;
    click(M::CM_DELETE);
    int state = 1;
    EXPECT_EQ(FindIsomerRecords(Celement(72, 106, 72, 0), state), 2);
    dlg.reset();
    EXPECT_EQ(rebuilds, 1);
}

TEST_F(TDIDlgTest, ReadOnlyTableSaysSo)
{
    // The fixture has already opened the table, so it is opened again with the flag set, before
    // the dialog is built and chooses its button states.
    table().openReadOnly = true;
    ASSERT_EQ(d_open(table()), kDbfOk);
    open(72, 106);
    for (int id : {M::CM_ADD, M::CM_DELETE}) {
        EXPECT_FALSE(enabled(id)) << id;
        EXPECT_EQ(FindControl<QPushButton>(dlg.get(), id)->text().toStdString(), "\"Read only\" mode");
    }
    EXPECT_FALSE(enabled(M::CM_SAVE));
}

TEST_F(TDIDlgTest, FieldListGoesToTheUserFolder)
{
    open(72, 106);
    click(M::CM_STRUCTURE);
    EXPECT_NE(dlg->findChild<TListWin*>(), nullptr);
    EXPECT_NE(test::ReadFile(dir / "zefo_isomer.lst").find("Fields: 21"), std::string::npos);
    EXPECT_TRUE(hooks.messages.empty());
}

// Does without the fixture, because OpenIsomerDatabase puts the table into the session data
// itself.
TEST(OpenIsomerDatabase, ReportsWhatIsWrongAndRebuildsTheStore)
{
    test::InstalledSession session;
    test::TempDir dir;
    ScriptedUserHooks hooks;
    ScopedUserHooks installed(hooks);
    s_paths& paths = session.state().options.paths;
    NuclearData& data = session.state().nuclear;
    // One field more than the 21 of the shipped table, so the file opens as a table but has the
    // wrong structure.
    ASSERT_TRUE(test::WriteDbfTable(dir / "wide.dbf", test::CharacterFields(22, 8), {{"1"}}));
    std::filesystem::copy_file(test::SourceDataDir() / "isomer.dbf", dir / "isomer.dbf");
    const struct { const char* what; std::string file; int result; const char* caption; bool open; } rows[] = {
        {"missing", (dir / "none.dbf").string(), kDbfOpenError, "Isomer database error! [code=-4]", false},
        {"22 fields", (dir / "wide.dbf").string(), 1, "Wrong database structure!", false},
        {"shipped", (dir / "isomer.dbf").string(), kDbfOk, nullptr, true},
    };
    // All rows share one NuclearData, so the last row also shows that a good file opens after two
    // failures.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        hooks.messages.clear();
        paths.isomerDatabaseFile = row.file;
        EXPECT_EQ(OpenIsomerDatabase(data, paths), row.result);
        // Read after failures as well: the call must leave a table object in place, merely not
        // open.
        EXPECT_EQ(data.isomerTable->open != 0, row.open);
        if (row.caption) {
            ASSERT_EQ(hooks.messages.size(), 1u);
            EXPECT_EQ(hooks.messages[0].caption, row.caption);
            EXPECT_EQ(hooks.messages[0].text, row.file);
        } else {
            EXPECT_TRUE(hooks.messages.empty());
        }
    }
    // A name without a folder is taken in the program's "bin" folder.
    paths.isomerDatabaseFile = "isomer.dbf";
    OpenIsomerDatabase(data, paths);
    EXPECT_EQ(data.isomerTable->path, paths.binFolder() + "isomer.dbf");
}

} // namespace
