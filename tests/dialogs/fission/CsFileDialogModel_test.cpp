// The user cross-section file dialog's logic on files in a temporary user folder: choosing, loading and
// saving with what the user is told when that fails, the switches with Cancel and OK, the state the
// dialog shows, and the copy of calculated cross sections from stand-in calculations.
#include "dialogs/fission/CsFileDialogModel.h"

#include "dialogs/fission/calculated_cross_sections.h"
#include "nucdata/CSfile.h"
#include "options/Options.h"
#include "options/option_groups.h"
#include "platform/user_hooks.h"
#include "reactions/ReactionCaches.h"
#include "reactions/evaporation/AAcompare.h"
#include "reactions/fission/FissionCS.h"
#include "reactions/fission/FissionCompare.h"
#include "support/installed_session.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace zefo;
namespace fs = std::filesystem;

namespace {

constexpr const char* kSmallFile = "!c\n6 6 12.5 R0\n6 7 -1 R0\n0 5 3 R1";

Celement CsNucleus(int Z, int N) { return Celement(Z, N, Z, 0); }

struct CsFileModelTest : ::testing::Test {
    CsFileModelTest()
    {
        folder = user / "CrossSections";
        fs::create_directories(folder);
        options.paths.folderCrossSections = folder.string();
        options.option.Mechanism_Reaction = 0;
    }
    ~CsFileModelTest() override
    {
        std::error_code ignored;
        fs::permissions(folder, fs::perms::owner_all, ignored);
    }
    // The model with the stand-in calculation answers and the dialog's set-up done.
    CsFileDialogModel& open()
    {
        model = std::make_unique<CsFileDialogModel>(options, file, [this](int mechanism) {
            asked.push_back(mechanism);
            return calculated;
        });
        model->Setup();
        return *model;
    }

    test::InstalledSession session;
    Options& options = session.state().options;
    test::TempDir user;
    fs::path folder;
    CSfile file;
    CalculatedCrossSections calculated;   // what the stand-in calculation offers
    std::vector<int> asked;
    std::unique_ptr<CsFileDialogModel> model;
    ScriptedUserHooks hooks;
    ScopedUserHooks installed{hooks};
};

} // namespace

TEST_F(CsFileModelTest, LoadTakesTheGoodLinesAndSaveAsWritesThemWithTheComment)
{
    test::WriteFile(folder / "mine.cs", kSmallFile);
    CsFileDialogModel& m = open();
    EXPECT_EQ(m.State().fileName, CsFileDialogModel::kNoFile);
    EXPECT_FALSE(m.State().loadEnabled);

    m.Browse((folder / "mine.cs").string());
    EXPECT_EQ(m.CurrentFile(), "mine.cs");   // inside CrossSections: kept relative
    EXPECT_EQ(m.State().fileName, "mine.cs");
    EXPECT_TRUE(m.State().loadEnabled);
    EXPECT_EQ(file.Count(), 0);              // chosen, not read yet
    EXPECT_FALSE(m.Refresh());

    ASSERT_TRUE(m.Load());
    // The negative value and Z = 0 are no nuclei: one entry, of mechanism 0.
    EXPECT_EQ(file.Count(), 1);
    EXPECT_EQ(m.State().mechanismCount, 1);
    EXPECT_EQ(m.State().totalCount, 1);
    EXPECT_TRUE(m.State().plotEnabled);
    EXPECT_TRUE(m.State().saveEnabled);
    EXPECT_TRUE(m.Refresh());
    EXPECT_EQ(m.CommentBuffer().rfind("!c", 0), 0u) << m.CommentBuffer();
    EXPECT_TRUE(hooks.messages.empty());

    ASSERT_TRUE(m.SaveAs((folder / "copy.cs").string()));
    EXPECT_EQ(m.SaveAsName(), "copy.cs");
    EXPECT_EQ(m.State().fileName, "copy.cs");
    EXPECT_EQ(test::ReadFile(folder / "copy.cs"), "!c\n6 6     12.5 R0");
}

TEST_F(CsFileModelTest, AFileOutsideCrossSectionsKeepsItsPathAndIsReadWithoutAsking)
{
    const fs::path elsewhere = user / "elsewhere" / "theirs.cs";
    test::WriteFile(elsewhere, kSmallFile);
    CsFileDialogModel& m = open();
    m.Browse(elsewhere.string());
    EXPECT_EQ(m.CurrentFile(), elsewhere.string());
    EXPECT_EQ(file.GetFileName(), elsewhere.string());
    EXPECT_EQ(m.State().fileName, "theirs.cs");
    EXPECT_EQ(m.ViewPath(), elsewhere.string());
    ASSERT_TRUE(m.Load());   // the file dialog's choice counts as the user's consent
    EXPECT_TRUE(hooks.messages.empty());
    EXPECT_EQ(file.Count(), 1);
}

// A file that cannot be taken leaves the list as it was and says why, captioned with the file's name.
TEST_F(CsFileModelTest, AFileThatCannotBeReadKeepsTheListAndSaysWhy)
{
    struct Row { const char* what; const char* name; std::string bytes; const char* says; };
    const Row rows[] = {
        {"absent", "gone.cs", "", "File is absent!"},
        {"a line too long", "long.cs", "6 6 1 R0\n" + std::string(1200, '7'), "at most 999"},
        {"a value beyond a double", "huge.cs", "6 6 1e999 R0", "too large"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        if (!row.bytes.empty())
            test::WriteFile(folder / row.name, row.bytes);
        file.Clear();
        file.AddOrUpdate(CsNucleus(8, 8), 3.0, 0.0, 0);
        hooks.messages.clear();
        CsFileDialogModel& m = open();
        m.Browse((folder / row.name).string());
        EXPECT_FALSE(m.Load());
        EXPECT_EQ(file.Count(), 1);
        EXPECT_DOUBLE_EQ(file.GetCrossSection(0), 3.0);
        ASSERT_EQ(hooks.messages.size(), 1u);
        EXPECT_EQ(hooks.messages[0].caption, row.name);
        EXPECT_NE(hooks.messages[0].text.find(row.says), std::string::npos) << hooks.messages[0].text;
        EXPECT_EQ(hooks.messages[0].style & MB_ICONMASK, MB_ICONSTOP);
        EXPECT_FALSE(m.FileChosen());
        EXPECT_FALSE(m.State().loadEnabled);
        EXPECT_TRUE(m.Refresh());
    }
}

TEST_F(CsFileModelTest, ASaveThatFailsKeepsTheOldFileAndShowsThePath)
{
    file.AddOrUpdate(CsNucleus(6, 6), 12.5, 0.0, 0);
    CsFileDialogModel& m = open();
    // A folder that is a plain file cannot take the file, whoever runs the test.
    test::WriteFile(folder / "locked", "not a folder");
    const fs::path into = folder / "locked" / "new.cs";
    EXPECT_FALSE(m.SaveAs(into.string()));
    ASSERT_EQ(hooks.messages.size(), 1u);
    EXPECT_EQ(hooks.messages[0].caption, "locked/new.cs");
    EXPECT_EQ(hooks.messages[0].text.rfind("error: open file\n" + into.string(), 0), 0u) << hooks.messages[0].text;
    EXPECT_EQ(hooks.messages[0].style & MB_ICONMASK, MB_ICONSTOP);
    EXPECT_EQ(test::ReadFile(folder / "locked"), "not a folder");

    // A folder without write permission keeps the file it holds (root may write anyway).
    if (::geteuid() != 0) {
        const fs::path old = folder / "old.cs";
        test::WriteFile(old, "!old\n1 1 1 R0");
        fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
        hooks.messages.clear();
        EXPECT_FALSE(m.SaveAs(old.string()));
        EXPECT_EQ(hooks.messages.size(), 1u);
        fs::permissions(folder, fs::perms::owner_all);
        EXPECT_EQ(test::ReadFile(old), "!old\n1 1 1 R0");
    }
}

TEST_F(CsFileModelTest, CancelPutsTheSwitchesBackAndBothEndsAskForARefreshOnlyAfterChanges)
{
    file.AppendOverwrite = 1;
    file.AttachedInside = 0;
    file.ShowCSinPlot = 1;
    file.Chi2 = 1;
    CsFileDialogModel& m = open();
    m.SettingChanged({0, 1, 0, 1});   // chi2 unchanged: nothing to recalculate
    EXPECT_FALSE(m.Refresh());
    EXPECT_EQ(file.AppendOverwrite, 0);
    EXPECT_EQ(file.AttachedInside, 1);
    EXPECT_EQ(m.Cancel(), std::vector<int>{});
    EXPECT_EQ(m.Settings(), (CsFileSettings{1, 0, 1, 1}));

    m.Setup();
    m.SettingChanged({1, 0, 1, 0});
    EXPECT_TRUE(m.Refresh());
    EXPECT_EQ(m.Cancel(), (std::vector<int>{26208, 28877}));
    EXPECT_EQ(file.Chi2, 1);

    const OptionGroup csFileGroup{GroupMask::Option, CsFileDialogModel::kOptionGroup};
    for (const bool makeDefault : {false, true}) {
        SCOPED_TRACE(makeDefault);
        options.OptionGroupMask = 0;
        m.Setup();
        m.SettingChanged({0, 0, 0, 1});
        EXPECT_EQ(m.Ok(makeDefault), std::vector<int>{});
        EXPECT_EQ(file.AppendOverwrite, 0);   // OK keeps what was clicked
        EXPECT_EQ(IsGroupMarked(options, csFileGroup), makeDefault);
    }
}

TEST_F(CsFileModelTest, RemovalsAndTheValuesDialogRefreshOnlyWhenTheListChanged)
{
    CsFileDialogModel& m = open();
    m.RemoveAll();
    EXPECT_FALSE(m.Refresh());
    m.AfterValuesDialog(0);
    EXPECT_FALSE(m.Refresh());

    file.AddOrUpdate(CsNucleus(6, 6), 1.0, 0.0, 0);
    file.AddOrUpdate(CsNucleus(7, 7), 1.0, 0.0, 3);
    m.AfterValuesDialog(0);
    EXPECT_TRUE(m.Refresh());
    EXPECT_EQ(m.State().mechanismCount, 1);
    EXPECT_EQ(m.State().totalCount, 2);

    m.Setup();
    m.RemoveAll();
    EXPECT_TRUE(m.Refresh());
    EXPECT_EQ(file.Count(), 0);
    EXPECT_FALSE(m.State().removeEnabled);
    EXPECT_FALSE(m.State().saveEnabled);
    EXPECT_FALSE(m.State().plotEnabled);
}

TEST_F(CsFileModelTest, CopyTakesTheMechanismsOwnCalculation)
{
    using Kind = CalculatedCrossSections::Kind;
    // Evaporation: every nucleus in the run's order, kind = mechanism, no error.
    options.option.Mechanism_Reaction = 0;
    calculated.kind = Kind::Evaporation;
    calculated.nuclei = {{10, 10, 5.0}, {9, 10, 2.5}, {10, 9, 0.5}};
    CsFileDialogModel& m = open();
    EXPECT_TRUE(m.State().copyEnabled);
    ASSERT_TRUE(m.CopyCalculated());
    ASSERT_EQ(file.Count(), 3);
    EXPECT_EQ(file.ItemName(0), "20Ne");
    EXPECT_EQ(file.ItemName(1), "19F ");   // one-letter symbols keep their blank
    EXPECT_EQ(file.ItemName(2), "19Ne");
    EXPECT_DOUBLE_EQ(file.GetCrossSection(1), 2.5);
    EXPECT_DOUBLE_EQ(file.GetSecondValue(1), 0.0);
    EXPECT_EQ(file.GetKind(2), 0);
    EXPECT_TRUE(m.Refresh());
    EXPECT_EQ(m.State().mechanismCount, 3);

    // Fusion-fission of a compound nucleus with Z 102 from a projectile with Z 20: the fragments are
    // bounded by the compound nucleus, so those above the projectile's Z are copied as well.
    file.Clear();
    options.option.Mechanism_Reaction = 2;
    calculated = {};
    calculated.kind = Kind::Fission;
    calculated.fissioningZ = 102;
    calculated.fissioningN = 150;
    std::vector<std::pair<int, int>> visited;
    calculated.fragment = [&visited](int Z, int N) {
        visited.emplace_back(Z, N);
        return (Z == 50 && N == 75) || (Z == 21 && N == 30) || (Z == 100 && N == 148) ? 1.5 : 0.0;
    };
    m.Setup();
    ASSERT_TRUE(m.CopyCalculated());
    ASSERT_EQ(file.Count(), 3);
    // N outer, Z inner: the lighter N comes first.
    EXPECT_EQ(file.ItemName(0), "51Sc");
    EXPECT_EQ(file.ItemName(1), "125Sn");
    EXPECT_EQ(file.ItemName(2), "248Fm");
    EXPECT_EQ(file.GetKind(0), 2);
    ASSERT_FALSE(visited.empty());
    EXPECT_EQ(visited.front(), std::make_pair(2, 2));
    EXPECT_EQ(visited.back(), std::make_pair(100, 148));
}

TEST_F(CsFileModelTest, WithoutACalculationNothingIsCopiedAndOtherMechanismsOnlyRefresh)
{
    file.AddOrUpdate(CsNucleus(6, 6), 1.0, 0.0, 0);
    for (const int mechanism : {0, 1, 2, 3, 4, 6}) {
        SCOPED_TRACE(mechanism);
        options.option.Mechanism_Reaction = mechanism;
        CsFileDialogModel& m = open();
        EXPECT_FALSE(m.State().copyEnabled);
        const CsFileState before = m.State();
        EXPECT_FALSE(m.CopyCalculated());
        EXPECT_FALSE(m.Refresh());
        EXPECT_EQ(m.State(), before);
        EXPECT_EQ(file.Count(), 1);
    }
    options.option.Mechanism_Reaction = 7;
    CsFileDialogModel& m = open();
    EXPECT_FALSE(m.CopyCalculated());
    EXPECT_TRUE(m.Refresh());
    EXPECT_EQ(file.Count(), 1);
}

// Empty caches offer nothing to copy for any mechanism.
TEST(CalculatedCrossSections, EmptyCachesOfferNothing)
{
    test::InstalledSession session;
    Options& options = session.state().options;
    ReactionCaches caches;
    const AAcompare now{};
    const FissionKeyInputs inputs{options};
    for (int mechanism = 0; mechanism <= 8; ++mechanism) {
        SCOPED_TRACE(mechanism);
        EXPECT_FALSE(CalculatedCrossSectionsOf(caches, now, inputs, mechanism).available());
    }
}

// A filled fusion-fission calculation of the compound nucleus 254No (Z 102, as from a 48Ca beam, Z 20) is
// offered while its key matches; the copy then holds fragments far above the beam's Z, of the compound's
// mechanism, and the key going stale withdraws the offer.
TEST(CalculatedCrossSections, AFilledFissionCacheIsCopiedUpToItsFissioningNucleus)
{
    test::InstalledSession session;
    Options& options = session.state().options;
    options.option.Mechanism_Reaction = 2;
    ReactionCaches caches;
    const FissionKeyInputs inputs{options};
    auto fission = std::make_unique<FissionCS>(options, session.state().nuclear, CsNucleus(102, 152), 2);
    fission->SetPostScissionEvaporation(false);
    fission->SetCrossSection(100.0, true);
    fission->SetExcitationEnergy(fission->fissionBarrier + 20.0, true);
    ASSERT_GT(fission->FragmentCS(51, 76, false), 0.0);   // fills the tables
    FissionCS& cs = *fission;
    caches.fissionCaches[kFusionFissionCache] = std::move(fission);
    caches.fissionKeys[kFusionFissionCache] = std::make_unique<FissionCompare>(inputs);
    caches.fissionKeys[kFusionFissionCache]->Take(&cs, true, inputs);

    const CalculatedCrossSections offered = CalculatedCrossSectionsOf(caches, AAcompare{}, inputs, 2);
    ASSERT_TRUE(offered.available());
    EXPECT_EQ(offered.fissioningZ, 102);
    EXPECT_EQ(offered.fissioningN, 152);
    EXPECT_FALSE(CalculatedCrossSectionsOf(caches, AAcompare{}, inputs, 3).available());   // another cache

    CSfile file;
    CsFileDialogModel model(options, file, [&](int mechanism) {
        return CalculatedCrossSectionsOf(caches, AAcompare{}, inputs, mechanism);
    });
    model.Setup();
    EXPECT_TRUE(model.State().copyEnabled);
    ASSERT_TRUE(model.CopyCalculated());
    ASSERT_GT(file.Count(), 50);
    int heaviestZ = 0;
    for (int i = 0; i < file.Count(); ++i) {
        heaviestZ = std::max(heaviestZ, file.GetItemZ(i));
        EXPECT_EQ(file.GetKind(i), 2);
        EXPECT_LE(file.GetItemZ(i), 100);
    }
    EXPECT_GT(heaviestZ, 50);   // the heavy fragments, above the beam's Z 20
    EXPECT_NEAR(file.CrossSectionOf(CsNucleus(51, 76), 2), cs.FragmentCS(51, 76, false), 1e-12);

    caches.fissionKeys[kFusionFissionCache]->MarkStale();
    EXPECT_FALSE(CalculatedCrossSectionsOf(caches, AAcompare{}, inputs, 2).available());
}
