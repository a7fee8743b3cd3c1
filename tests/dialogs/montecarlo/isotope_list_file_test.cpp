// The isotope-list file: how lines are read (good, bad, trouble, the two warnings), the report, and that a
// saved store reads back whole.
#include "dialogs/montecarlo/isotope_list_file.h"

#include "options/Options.h"
#include "platform/user_hooks.h"
#include "session/Session.h"
#include "support/test_support.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/Ccalc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <sys/stat.h>

using namespace zefo;

namespace {

constexpr const char* kChargeWarning =
    "Number of charge states in file less the number of dispersive blocks in the current configuration!";
constexpr const char* kReactionWarning = "For one of isotopes the reaction parameter was absent!";

// A session whose line has the given number of charge-changing blocks, and an isotope list read from text.
struct ListFixture {
    ScopedSession session;
    ScriptedUserHooks hooks;
    ScopedUserHooks installed{hooks};
    test::TempDir dir;
    CalculatedFragmentStore store;

    explicit ListFixture(int chargeBlocks) { session.state().options.option.blockChargeOffsets.assign(chargeBlocks, 0); }
    Ccalc work() { return Ccalc(session.state().lineSetup, 0, 1, 0); }
    IsotopeListReading read(const std::string& text)
    {
        test::WriteFile(dir / "list.listiso", text);
        return ReadIsotopeList(store, work(), dir / "list.listiso", hooks);
    }
    std::vector<std::string> warnings() const
    {
        std::vector<std::string> texts;
        for (const auto& m : hooks.messages)
            texts.push_back(m.text);
        return texts;
    }
};

} // namespace

TEST(IsotopeListFile, LinesAndTheirCounts)
{
    struct Row {
        const char* what;
        int chargeBlocks;
        const char* line;
        int good, bad, trouble;
        int mechanism;                  // of the listed entry; -1: none listed
        std::vector<int> chargeStates;
        const char* warning;            // null: none
    };
    const Row rows[] = {
        {"tab-separated with two charge states", 2, "50\t82\tR2\t48+\t49+\n", 1, 0, 0, 2, {48, 49}, nullptr},
        {"a charge state short: the rest become Z", 3, "50\t82\tR2\t48+\t49+\n", 0, 0, 1, 2, {48, 50, 50},
         kChargeWarning},
        {"no R: the next field is the reaction", 1, "50 82 2 48\n", 1, 0, 0, 2, {48}, kReactionWarning},
        {"reaction out of range", 1, "50 82 R9 48\n", 0, 1, 0, -1, {}, nullptr},
        {"element symbol instead of Z", 1, "Sn 82 R0 48\n", 0, 1, 0, -1, {}, nullptr},
        {"N missing", 1, "50\n", 0, 1, 0, -1, {}, nullptr},
        {"charge state above Z", 1, "20 28 R0 21+\n", 0, 0, 1, 0, {20}, kChargeWarning},
        {"comments counted as lines only", 1, "! a comment\n; Z N R\n20,28,R0,20+ tail text\n", 1, 0, 0, 0, {20},
         nullptr},
        {"a file with CR LF line ends", 1, "20\t28\t0\t18+\r\n", 1, 0, 0, 0, {18}, kReactionWarning},
        // Saved as "UTF-8 with BOM", or two such files joined: the line behind a mark was bad.
        {"a byte-order mark in front", 1, "\xEF\xBB\xBF" "20\t28\tR0\t20+\n", 1, 0, 0, 0, {20}, nullptr},
        {"marks in front of a comment and a later line", 1,
         "\xEF\xBB\xBF; Z N R Q\n\xEF\xBB\xBF\xEF\xBB\xBF" "20 28 R0 20+\n\xEF\xBB\xBF", 1, 0, 0, 0, {20}, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ListFixture f(row.chargeBlocks);
        const IsotopeListReading r = f.read(row.line);
        EXPECT_EQ(r.result, 1);
        EXPECT_EQ(r.good, row.good);
        EXPECT_EQ(r.bad, row.bad);
        EXPECT_EQ(r.trouble, row.trouble);
        if (row.mechanism < 0) {
            EXPECT_EQ(f.store.SecondTop(), -1);
        } else {
            ASSERT_EQ(f.store.SecondTop(), 0);
            const Ccalc& entry = *f.store.secondFragments[0];
            EXPECT_EQ(entry.GetMechanism(), row.mechanism);
            EXPECT_EQ(entry.ChargeStates(), row.chargeStates);
            EXPECT_EQ(entry.GetValue(Ccalc::kProductionRate), 1.0);
        }
        const std::vector<std::string> expected = row.warning ? std::vector<std::string>{row.warning}
                                                              : std::vector<std::string>{};
        EXPECT_EQ(f.warnings(), expected);
    }
}

TEST(IsotopeListFile, ReportAndMissingFile)
{
    ListFixture f(1);
    // A good line of each of two mechanisms, a bad one, and the list of the previous reading is replaced.
    f.read("20 28 R0 20\n");
    const IsotopeListReading r = f.read("! list\n14 28 R0 14\n50 82 R2 50\nxx\n");
    EXPECT_EQ(f.store.SecondTop(), 1);
    const std::vector<std::string> report = r.ReportLines("list.listiso");
    const std::vector<std::string> expected = {
        " ", "File: list.listiso", " ", " ", "_______LINES_______", " ", "Total:\t4", "Good:\t2", "Bad:\t1",
        "Trouble:\t0", " ", " ", "______Reactions_____", " ", "00__ProjFrag:\t1", "02__FusFis:\t1"};
    EXPECT_EQ(report, expected);

    // What is no regular file is not read: the box names the path and why (a FIFO is not waited on).
    std::filesystem::create_directory(f.dir / "folder.listiso");
    ASSERT_EQ(::mkfifo((f.dir / "pipe.listiso").c_str(), 0600), 0);
    struct Row { const char* name; const char* reason; };
    const Row rows[] = {{"none.listiso", "no such file"}, {"folder.listiso", "folder"},
                        {"pipe.listiso", "not a regular file"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        f.read("20 28 R0 20\n");
        f.hooks.messages.clear();
        const IsotopeListReading missing = ReadIsotopeList(f.store, f.work(), f.dir / row.name, f.hooks);
        EXPECT_EQ(missing.result, -1);
        EXPECT_EQ(f.store.SecondTop(), -1);   // emptied first
        ASSERT_EQ(f.hooks.messages.size(), 1u);
        EXPECT_EQ(f.hooks.messages[0].caption, "File open error!");
        EXPECT_NE(f.hooks.messages[0].text.find((f.dir / row.name).string()), std::string::npos);
        EXPECT_NE(f.hooks.messages[0].text.find(row.reason), std::string::npos) << f.hooks.messages[0].text;
    }
}

// More fragments than the list holds: the file gets as many lines as the list, and reads back whole.
TEST(IsotopeListFile, SavedStoreReadsBackWhole)
{
    ListFixture f(2);
    Ccalc fragment = f.work();
    fragment.SizeValueArray();
    for (int i = 0; i < 40000; ++i) {
        fragment.SetZN(10 + i % 80, 10 + i % 120);
        fragment.SizeChargeStates();
        fragment.SetAllChargeStates(fragment.GetZ());
        fragment.SetChargeState(1, fragment.GetZ() - 1);
        fragment.SetMechanism(i % 8);
        f.store.fragments.push_back(std::make_unique<Ccalc>(fragment));
    }
    const auto file = f.dir / "all.listiso";
    std::string error;
    ASSERT_TRUE(WriteIsotopeList(f.store, file, &error)) << error;
    const std::string text = test::ReadFile(file);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1 + CalculatedFragmentStore::kSecondCapacity);
    EXPECT_EQ(text.substr(0, text.find('\n') + 1), "; Z\tN\tReaction\tQ1\tQ2.. \n");
    EXPECT_NE(text.find("\n10\t10\tR0\t10+\t9+\n"), std::string::npos);

    const IsotopeListReading r = ReadIsotopeList(f.store, f.work(), file, f.hooks);
    EXPECT_EQ(r.good, CalculatedFragmentStore::kSecondCapacity);
    EXPECT_EQ(r.bad + r.trouble, 0);
    EXPECT_EQ(f.store.SecondTop() + 1, CalculatedFragmentStore::kSecondCapacity);
    EXPECT_TRUE(f.hooks.messages.empty());
}

TEST(IsotopeListFile, FailedWriteKeepsTheOldFile)
{
    ListFixture f(1);
    Ccalc fragment = f.work();
    fragment.SizeValueArray();
    f.store.fragments.push_back(std::make_unique<Ccalc>(fragment));
    // The target is a folder that holds a file: the write fails and leaves both.
    const auto target = f.dir / "taken";
    test::WriteFile(target / "old.listiso", "20 28 R0 20\n");
    std::string error;
    EXPECT_FALSE(WriteIsotopeList(f.store, target, &error));
    EXPECT_NE(error.find("taken"), std::string::npos) << error;
    EXPECT_EQ(test::ReadFile(target / "old.listiso"), "20 28 R0 20\n");
    // A file in a folder that does not exist.
    EXPECT_FALSE(WriteIsotopeList(f.store, f.dir / "missing" / "list.listiso", &error));
}

TEST(IsotopeListFileModel, NamesAndWhatOkKeeps)
{
    const std::filesystem::path files = "/home/user/files";
    IsotopeListFileModel none("", files);
    EXPECT_EQ(none.FileNameText(), "--- absent ---");
    EXPECT_EQ(none.RowsText(5), " ");
    EXPECT_EQ(none.Accepted(), "");

    IsotopeListFileModel relative("lists/sn.listiso", files);
    EXPECT_EQ(relative.File(), "/home/user/files/lists/sn.listiso");
    EXPECT_EQ(relative.FileNameText(), "sn.listiso");
    EXPECT_EQ(relative.RowsText(12), "12");
    EXPECT_EQ(relative.Accepted(), "lists/sn.listiso");   // kept relative to the files folder

    IsotopeListFileModel elsewhere("/data/sn.listiso", files);
    EXPECT_EQ(elsewhere.Accepted(), "/data/sn.listiso");
    EXPECT_EQ(elsewhere.DialogData().filter, "List of isotopes (*.listiso)|*.listiso|All files (*.*)|*.*");
}
