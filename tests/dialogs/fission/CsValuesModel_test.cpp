// The user cross-section values dialog's logic on a small user file: model rows and their texts with a
// stand-in cross-section model, the counters and user-entry cells, typing, deleting and the differential
// entry of the two-body reaction, and the run values the dialog holds while it is open.
#include "dialogs/fission/CsValuesModel.h"

#include "nucdata/CSfile.h"
#include "nucdata/DifCcross.h"
#include "options/Options.h"
#include "platform/user_hooks.h"
#include "session/Session.h"
#include "support/installed_session.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zefo;

namespace {

Celement Nucleus(int Z, int N) { return Celement(Z, N, Z, 0); }

constexpr int kTwoBody = 7, kIsol = 8;

struct CsValuesFixture : ::testing::Test {
    test::InstalledSession session;
    Options& options = session.state().options;
    s_abrasion_range& range = session.state().calculation.abrasionRange;
    CSfile file;
    // The stand-in model: what each call saw, and the values it answers by row.
    struct Call { int Z, A, model, mechanism; };
    std::vector<Call> calls;
    std::vector<double> answers = {150.0, 1e-98, 2e-98, 0.0, 3.14159, 1e-120};
    CsValuesModel model{options, range, file, [this](int Z, int A, int row) {
                            calls.push_back({Z, A, row, options.option.Mechanism_Reaction});
                            return answers[static_cast<std::size_t>(row)];
                        }};
    ScriptedUserHooks hooks;
    ScopedUserHooks installed{hooks};
};

} // namespace

TEST(CsValuesModel, RowsAndNamesFollowTheReaction)
{
    struct Row { int reaction; int rows; const char* first; const char* last; };
    const Row rows[] = {
        {0, 6, "0 - Abrasion/Ablation v.6.4", "5 - FRACS 1.1: D.Ore, PRC 95, 034608 (2017)"},
        {1, 1, "ZefFus v.4.0", "ZefFus v.4.0"},
        {2, 0, "", ""},
        {3, 1, "Coulomb fission", "Coulomb fission"},
        {5, 1, "Abrasion-Fission (Mid Ex)", "Abrasion-Fission (Mid Ex)"},
        {kTwoBody, 0, "", ""},
        {kIsol, 1, "Coefficient", "Coefficient"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.reaction);
        EXPECT_EQ(CsValuesModel::RowCount(row.reaction), row.rows);
        EXPECT_EQ(CsValuesModel::RowName(row.reaction, 0), row.first);
        EXPECT_EQ(CsValuesModel::RowName(row.reaction, row.rows - 1), row.last);
        EXPECT_EQ(CsValuesModel::RowName(row.reaction, row.rows), "");
    }
    EXPECT_EQ(CsValuesModel::Caption(0), "Cross sections: Projectile Fragmentation");
    EXPECT_EQ(CsValuesModel::Caption(kIsol), "Coefficients: ISOL method");
    EXPECT_STREQ(CsValuesModel::ReactionName(4), "Abrasion-Fission (Low Ex)");
    EXPECT_STREQ(CsValuesModel::ReactionName(9), "");
}

TEST_F(CsValuesFixture, ModelRowsAskWithTheSelectedReactionAsMechanism)
{
    options.option.Mechanism_Reaction = 3;
    CsValuesModel fresh(options, range, file, {});
    EXPECT_EQ(fresh.Reaction(), 3);   // starts on the current mechanism

    model.SetNucleus(Nucleus(20, 28));
    model.SetReaction(0);
    const Celement beam = Nucleus(36, 50);
    const std::vector<std::string> expected = {"1.50e+02", "---", "2.00e-98", "---", "3.14e+00", "---"};
    EXPECT_EQ(model.ModelValues(&beam), expected);
    ASSERT_EQ(calls.size(), 6u);
    for (int row = 0; row < 6; ++row) {
        EXPECT_EQ(calls[static_cast<std::size_t>(row)].model, row);
        EXPECT_EQ(calls[static_cast<std::size_t>(row)].A, 48);
        EXPECT_EQ(calls[static_cast<std::size_t>(row)].mechanism, 0);   // the selected reaction
    }
    EXPECT_EQ(options.option.Mechanism_Reaction, 3);   // put back after the look-up

    // The projectile itself is the beam in every row; the model is not asked.
    calls.clear();
    model.SetNucleus(beam);
    EXPECT_EQ(model.ModelValues(&beam), std::vector<std::string>(6, "beam"));
    EXPECT_TRUE(calls.empty());
    // Reactions without model rows show none.
    model.SetNucleus(Nucleus(20, 28));
    for (const int reaction : {2, kTwoBody}) {
        model.SetReaction(reaction);
        EXPECT_TRUE(model.ModelValues(&beam).empty());
    }
}

TEST_F(CsValuesFixture, OpeningHoldsTheRangeQuestionAtAskOnceUntilClosed)
{
    struct Row { int mechanism; int whileOpen; bool units; };
    for (const Row row : {Row{0, 2, true}, Row{1, 2, true}, Row{kIsol, 0, false}}) {
        SCOPED_TRACE(row.mechanism);
        options.option.Mechanism_Reaction = row.mechanism;
        range.callerMode = 1;
        model.Open();
        EXPECT_EQ(range.callerMode, row.whileOpen);
        EXPECT_EQ(options.calculators.CrossSectionValuesOpen, 1);
        EXPECT_EQ(model.ShowsUnits(), row.units);
        model.Close();
        EXPECT_EQ(range.callerMode, 1);
        EXPECT_EQ(options.calculators.CrossSectionValuesOpen, 0);
    }
    options.option.Display_CrossSection_FitFile = 0;
    EXPECT_EQ(model.SourceText(), "FIT");
    options.option.Display_CrossSection_FitFile = 1;
    EXPECT_EQ(model.SourceText(), "FILE");
}

TEST_F(CsValuesFixture, TypedValuesAreStoredForTheSelectedReactionUnlessNegative)
{
    const Celement calcium = Nucleus(20, 28);
    model.SetNucleus(calcium);
    model.SetReaction(3);
    struct Row { const char* text; bool stored; double mb; };
    const Row rows[] = {
        {"1.5e2", true, 150.0},
        {"-5", false, 150.0},           // nothing stored: the earlier value stays
        {"abc", true, 0.0},             // not a number reads 0
        {" 42mb", true, 42.0},          // the leading number
        {"1234567890123456", true, 123456789012345.0},   // the cell holds 15 characters
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(model.InputIntegral(row.text), row.stored);
        ASSERT_EQ(file.Count(), 1);
        EXPECT_DOUBLE_EQ(file.CrossSectionOf(calcium, 3), row.mb);
    }
    EXPECT_EQ(file.Find(calcium, 0), -777);   // only the selected reaction got it
}

TEST_F(CsValuesFixture, StatusCountsEntriesAndDescribesTheNucleussEntry)
{
    options.paths.folderCrossSections = "/data/user/CrossSections/";
    const Celement a = Nucleus(20, 28), b = Nucleus(50, 82), c = Nucleus(8, 8);
    file.AddOrUpdate(a, 12.5, 0.0, 0);
    file.AddOrUpdate(b, 3.0, 0.0, 0);
    file.AddOrUpdate(a, 7.0, 0.0, 3);
    DifCcross named;
    named.SetFileName("/data/user/CrossSections/two-body/16O.dif");
    file.AddDifferential(c, kTwoBody, &named);
    DifCcross unnamed;
    file.AddDifferential(b, kTwoBody, &unnamed);

    struct Row {
        const char* what; Celement nucleus; int reaction; CsValuesStatus expected;
    };
    const Row rows[] = {
        {"integral entry", a, 0, {5, 3, 2, 2, 2, 0, "1.25e+01", " -- ", true, true, false}},
        {"no entry", b, 3, {5, 3, 2, 1, 1, 0, "absent", " -- ", false, true, false}},
        {"differential with its file", c, kTwoBody,
         {5, 3, 2, 2, 0, 2, "0.00e+00", "two-body/16O.dif", true, false, true}},
        {"differential without file", b, kTwoBody, {5, 3, 2, 2, 0, 2, "0.00e+00", "absent", true, false, true}},
        {"two-body without entry", a, kTwoBody, {5, 3, 2, 2, 0, 2, "absent", " -- ", false, true, true}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        model.SetNucleus(row.nucleus);
        model.SetReaction(row.reaction);
        EXPECT_EQ(model.Status(), row.expected);
    }
    // An integral entry of the two-body reaction blocks the differential input.
    file.AddOrUpdate(a, 1.0, 0.0, kTwoBody);
    model.SetNucleus(a);
    EXPECT_FALSE(model.Status().differentialEnabled);
    EXPECT_TRUE(model.Status().inputEnabled);
}

TEST_F(CsValuesFixture, DeletingOneEntryOrAllAfterTheQuestion)
{
    const Celement a = Nucleus(20, 28), b = Nucleus(50, 82);
    file.AddOrUpdate(a, 12.5, 0.0, 0);
    file.AddOrUpdate(a, 7.0, 0.0, 3);
    file.AddOrUpdate(b, 3.0, 0.0, 0);
    model.SetNucleus(a);
    model.SetReaction(3);
    EXPECT_TRUE(model.DeleteCurrent());
    EXPECT_FALSE(model.DeleteCurrent());
    EXPECT_EQ(file.Count(), 2);   // the other reaction's entry stays

    hooks.answers = {IDNO, IDCANCEL, IDYES};
    EXPECT_FALSE(model.DeleteAll());
    EXPECT_FALSE(model.DeleteAll());
    EXPECT_EQ(file.Count(), 2);
    EXPECT_TRUE(model.DeleteAll());
    EXPECT_EQ(file.Count(), 0);
    ASSERT_EQ(hooks.messages.size(), 3u);
    EXPECT_EQ(hooks.messages[0].caption, "ZEFO++ attention");
    EXPECT_EQ(hooks.messages[0].text, "Do you want really to delete\n\rall cross sections?");
    EXPECT_EQ(hooks.messages[0].style, MB_YESNOCANCEL | MB_ICONQUESTION);
}

TEST_F(CsValuesFixture, ResidualOfTheTwoBodyReactionStaysOnTheChart)
{
    struct Row { const char* what; Celement projectile, target, nucleus; int Z, N; bool onChart; };
    const Row rows[] = {
        {"transfer", Nucleus(8, 8), Nucleus(6, 6), Nucleus(7, 8), 7, 6, true},
        {"the nucleus takes everything", Nucleus(8, 8), Nucleus(6, 6), Nucleus(14, 14), 0, 0, true},
        {"more protons than both", Nucleus(8, 8), Nucleus(6, 6), Nucleus(15, 14), -1, 0, false},
        {"more neutrons than both", Nucleus(8, 8), Nucleus(6, 6), Nucleus(14, 15), 0, -1, false},
        {"beyond Z 200", Nucleus(92, 146), Nucleus(110, 160), Nucleus(1, 1), 201, 305, false},
        {"beyond N 500", Nucleus(92, 300), Nucleus(92, 210), Nucleus(1, 9), 183, 501, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        model.SetNucleus(row.nucleus);
        const std::optional<Celement> residual = model.Residual(row.projectile, row.target);
        ASSERT_EQ(residual.has_value(), row.onChart);
        if (residual) {
            EXPECT_EQ(residual->GetZ(), row.Z);
            EXPECT_EQ(residual->GetN(), row.N);
        }
    }
}

TEST_F(CsValuesFixture, DifferentialCopyComesBackAsTheEntryOrRemovesIt)
{
    const Celement o15 = Nucleus(8, 7);
    model.SetNucleus(o15);
    model.SetReaction(kTwoBody);
    DifCcross copy = model.DifferentialCopy();
    EXPECT_FALSE(copy.HasFileName());
    copy.SetFileName("pn.dif");
    copy.SetExcitations(1.5, 0.0);
    model.ApplyDifferential(copy);
    const int i = file.Find(o15, kTwoBody);
    ASSERT_GE(i, 0);
    EXPECT_EQ(file.GetDataKind(i), 2);
    // Opening again starts from the stored entry.
    const DifCcross again = model.DifferentialCopy();
    EXPECT_EQ(again.GetFileName(), "pn.dif");
    EXPECT_DOUBLE_EQ(again.GetExcitation1(), 1.5);
    // OK without a file removes the entry.
    model.ApplyDifferential(DifCcross());
    EXPECT_EQ(file.Find(o15, kTwoBody), -777);
}
