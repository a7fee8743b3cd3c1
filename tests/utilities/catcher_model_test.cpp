/*
 * Checks the catcher model's default set-up, the reading of its excitation function from a text
 * file, and its copying and comparison. A load takes the folder, after the file name has been set,
 * and passes over the file twice: once to count the rows and once to fill a function of that size.
 * It returns 1 on success or a negative code, which a static method turns into a message. The name
 * can stand without a function, but a new or cleared name drops the function.
 */
#include "utilities/o_isol_catcher.h"

#include "numerics/distribution2.h"
#include "options/LayerDefaults.h"
#include "session/Session.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace zefo {
namespace {

class CatcherModel : public ::testing::Test {
protected:
    // Writes text as name in the temporary folder, names it in the model (relative, so the folder is put in
    // front) and loads it.
    int load(const std::string& text, const char* name = "beam.exfunc")
    {
        test::WriteFile(dir / name, text);
        model.SetExcitationFileName(name);
        return model.LoadExcitationFunction(dir.path().string());
    }

    // The loop end is inclusive because there is one point more than GetNumberOfBins: a file of
    // two rows has one bin and gives points 0 and 1. Without a function the result is empty.
    std::vector<std::pair<double, double>> points() const
    {
        std::vector<std::pair<double, double>> out;
        if (const distribution2* f = model.ExcitationFunction())
            for (int i = 0; i <= f->GetNumberOfBins(); ++i)
                out.emplace_back(f->GetGridX(i), f->GetBin(i));
        return out;
    }

    // Members are built in this order and destroyed in reverse, so the session is there before the
    // model and outlasts it.
    ScopedSession session;
    test::TempDir dir;
    o_isol_catcher model{LayerDefaults{}};
};

TEST_F(CatcherModel, DefaultsDescribeTheLithiumOnBerylliumSetUp)
{
    EXPECT_EQ(model.projectile.GetZ(), 3);
    EXPECT_EQ(model.projectile.GetA(), 7);
    EXPECT_EQ(model.projectile.GetQ(), 3);
    EXPECT_DOUBLE_EQ(model.projectile.GetEnergy(), 35.0);
    EXPECT_EQ(model.fragment.GetZ(), 2);
    EXPECT_EQ(model.fragment.GetA(), 6);
    EXPECT_EQ(model.fragment.GetQ(), 2);   // Q = Z
    EXPECT_EQ(model.target.GetElementZ(0), 4);
    // Unit 4 is millimetres, so the target is 2 mm thick and the catcher 10 mm; unit 3, used for
    // the layers, is mg/cm2.
    EXPECT_NEAR(model.target.ThicknessInUnit(4), 2.0, 1e-12);
    EXPECT_EQ(model.catcher.GetElementZ(0), 6);
    EXPECT_NEAR(model.catcher.ThicknessInUnit(4), 10.0, 1e-12);
    for (const Compound& layer : model.layers) {
        EXPECT_EQ(layer.GetElementZ(0), 6);
        EXPECT_EQ(layer.GetThicknessUnit3(), 0.0);
    }
    EXPECT_EQ(model.place, 1);
    EXPECT_EQ(model.GetExcitationFileName(), nullptr);
    EXPECT_EQ(model.ExcitationFunction(), nullptr);
    EXPECT_TRUE(model == o_isol_catcher(LayerDefaults{}));
}

TEST_F(CatcherModel, ReadsRowsWithCommentsSeparatorsAndRemarks)
{
    // The heading line is skipped, a blank or a comma separates the numbers, and text after the
    // second number is ignored.
    ASSERT_EQ(load("! energy  sigma\n10 5\n20,7 remark\n"), o_isol_catcher::kExcitationLoaded);
    EXPECT_EQ(model.GetExcitationPointCount(), 2);
    using P = std::pair<double, double>;
    EXPECT_EQ(points(), (std::vector<P>{{10, 5}, {20, 7}}));

    // Tabs, brackets and ';' comments too; file order is kept, energies are not sorted.
    ASSERT_EQ(load("; sigma\r\n30\t1.5\r\n(12) [8]\r\n; last\r\n25,2"), o_isol_catcher::kExcitationLoaded);
    // The carriage returns do no harm, and the last row counts although no line break follows it:
    // 25,2 becomes the third point.
    EXPECT_EQ(points(), (std::vector<P>{{30, 1.5}, {12, 8}, {25, 2}}));
}

// A failed load must not leave the earlier function in place, or it would no longer match the file
// that the model names.
TEST_F(CatcherModel, BadFilesGiveTheirCodeAndLeaveNoFunction)
{
    struct Case {
        const char* what;
        const char* text;
        int code;
        const char* message;
    };
    // A single row is refused in both forms, but the code depends on how the file ends: -4 without
    // a final line break, -2 with one. An empty line between rows is not skipped; it counts as a
    // bad row and gives -3.
    const Case cases[] = {
        {"empty line between rows", "10 5\n\n20 7\n", -3, "wrong data"},
        {"row with one number", "10 5\n20\n30 7\n", -3, "wrong data"},
        {"row with a trailing blank only", "10 5\n20 \n30 7\n", -3, "wrong data"},
        {"word in place of the cross section", "10 5\n20 high\n", -3, "wrong data"},
        {"one row, no final line break", "! c\n10 5", -4, "wrong \"number of rows\" value"},
        {"one row with a final line break", "! c\n10 5\n", -2, "File reading error"},
        {"comments only", "! a\n; b\n", -2, "File reading error"},
        {"empty file", "", -2, "File reading error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(load("10 1\n20 2\n"), 1);   // a function present before each bad load
        EXPECT_EQ(load(c.text), c.code);
        EXPECT_STREQ(o_isol_catcher::ExcitationMessage(c.code), c.message);
        EXPECT_EQ(model.ExcitationFunction(), nullptr);
        EXPECT_EQ(model.GetExcitationPointCount(), 0);
        EXPECT_STREQ(model.GetExcitationFileName(), "beam.exfunc");   // the name stays
    }

    model.SetExcitationFileName("missing.exfunc");
    EXPECT_EQ(model.LoadExcitationFunction(dir.path().string()), -1);
    EXPECT_STREQ(o_isol_catcher::ExcitationMessage(-1), "File  open error!\nCheck path");
    model.SetExcitationFileName(nullptr);
    EXPECT_EQ(model.LoadExcitationFunction(dir.path().string()), -1);
}

TEST_F(CatcherModel, AFileChangedBetweenThePassesKeepsNoHalfFilledFunction)
{
    const auto path = dir / "beam.exfunc";
    test::WriteFile(path, "10 5\n20 7\n30 9\n");
    // First argument 0 selects the counting pass, which returns the number of rows. It takes the
    // full path, so it works here before any name has been set.
    ASSERT_EQ(model.ReadExcitationFile(0, path.c_str()), 3);

    // The filling pass runs on a function sized by the counting pass; here the file has meanwhile lost a
    // row or gained a bad one.
    ASSERT_EQ(load("10 5\n20 7\n30 9\n"), 1);
    test::WriteFile(path, "10 5\n20 7\n");
    // The function has room for 3 points but only 2 rows are read; the differing return value is
    // what lets a caller notice the change.
    EXPECT_EQ(model.ReadExcitationFile(1, path.c_str()), 2);
    test::WriteFile(path, "10 5\n20\n");
    EXPECT_EQ(model.ReadExcitationFile(1, path.c_str()), -3);
    EXPECT_STREQ(o_isol_catcher::ExcitationMessage(o_isol_catcher::kExcitationCountChanged),
                 "The file changed while it was read.");
    EXPECT_STREQ(o_isol_catcher::ExcitationMessage(-203), "The file changed while it was read.");
    EXPECT_STREQ(o_isol_catcher::ExcitationMessage(1), "");
}

TEST_F(CatcherModel, CopiesCarryTheFunctionOnlyWhenThereIsOne)
{
    ASSERT_EQ(load("10 5\n20 7\n30 4\n"), 1);
    model.place = 2;
    model.layerUsed[4] = 1;
    model.layers[4].SetThickness(3.0, 3);
    model.projectile.SetEnergy(50.0);

    const o_isol_catcher copy(model);
    EXPECT_TRUE(copy == model);
    ASSERT_NE(copy.ExcitationFunction(), nullptr);
    EXPECT_NE(copy.ExcitationFunction(), model.ExcitationFunction());   // its own
    EXPECT_EQ(copy.GetExcitationPointCount(), 3);

    // A name without a function (a failed load) copies as a name without a function.
    model.SetExcitationFileName("other.exfunc");
    o_isol_catcher assigned(LayerDefaults{});
    ASSERT_EQ(assigned.SetExcitationFileName("x"), 1);
    assigned.Assign(copy);
    EXPECT_NE(assigned.ExcitationFunction(), nullptr);
    // By now assigned holds a function taken from copy. Assigning a model that has only a name
    // must remove it, not keep it beside the new name.
    assigned.Assign(model);
    EXPECT_STREQ(assigned.GetExcitationFileName(), "other.exfunc");
    EXPECT_EQ(assigned.ExcitationFunction(), nullptr);
    EXPECT_EQ(assigned.GetExcitationPointCount(), 0);
    EXPECT_TRUE(assigned == model);
    EXPECT_FALSE(assigned == copy);

    // Every kind of field tells two models apart.
    o_isol_catcher changed(copy);
    changed.layers[5].SetThickness(1.0, 3);
    EXPECT_FALSE(changed == copy);
    // Going back to copy before each change leaves one difference at a time, so a field that the
    // comparison forgot cannot hide behind another.
    changed = copy;
    changed.emittance = BEAM(2.0, 5.0, 1.0, 5.0, 0.0, 0.1);
    EXPECT_FALSE(changed == copy);
    changed = copy;
    changed.projectile.SetIntensity(2.0, Cproj::kPnA);
    EXPECT_FALSE(changed == copy);
}

TEST_F(CatcherModel, ClearingTheNameClearsTheFunction)
{
    ASSERT_EQ(load("10 5\n20 7\n"), 1);
    EXPECT_EQ(model.SetExcitationFileName(nullptr), 0);
    EXPECT_EQ(model.GetExcitationFileName(), nullptr);
    EXPECT_EQ(model.ExcitationFunction(), nullptr);
    EXPECT_EQ(model.GetExcitationPointCount(), 0);

    ASSERT_EQ(load("10 5\n20 7\n"), 1);
    EXPECT_EQ(model.SetExcitationFileName("new.exfunc"), 1);   // a new name drops the old function too
    EXPECT_EQ(model.ExcitationFunction(), nullptr);
}

TEST_F(CatcherModel, AbsoluteNamesAreReadWhereTheyPoint)
{
    test::TempDir elsewhere;
    test::WriteFile(elsewhere / "abs.exfunc", "1 2\n3 4\n");
    // The load is still given dir, which holds no such file; if the folder were put in front of an
    // absolute name, the load would fail.
    model.SetExcitationFileName((elsewhere / "abs.exfunc").c_str());
    EXPECT_EQ(model.LoadExcitationFunction(dir.path().string()), 1);
    EXPECT_EQ(model.GetExcitationPointCount(), 2);
}

} // namespace
} // namespace zefo
