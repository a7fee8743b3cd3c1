// The pick-up dialog's logic: cells stored at once into the settings, the flags that decide the buttons
// and the file line, and what a save does to the current list name, also when it fails.
#include "calculators/PickupModel.h"

#include "nucdata/Compound.h"
#include "nucdata/Cproj.h"
#include "options/s_option.h"

#include "support/installed_session.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace zefo;

namespace {

struct PickupModelTest : ::testing::Test {
    test::InstalledSession session;
    s_option option;
    std::string fileName = PickupModel::kNoFile;
    test::TempDir folder;
    Cproj beam{20, 28, 20, 50.0, 1.0, Cproj::kPnA};
    Compound target{LayerDefaults{}, 4, 1000.0, 0};

    PickupReaction reaction()
    {
        PickupReaction r;
        r.projectile = &beam;
        r.target = &target;
        return r;
    }
};

} // namespace

TEST_F(PickupModelTest, CellsStoreAtOnceAndClearTheResults)
{
    PickupModel model(option, fileName, folder.path().string());
    EXPECT_FALSE(model.FileSet());
    EXPECT_EQ(model.FileLine(), " ");
    const struct {
        int index;
        const char* text;
        double* field;
        double expected;
    } cells[] = {
        {0, "12.5", &option.ProtonPickup_Eabrasion, 12.5}, {1, "8", &option.ProtonPickup_Epickup, 8.0},
        {2, "10.5", &option.ProtonPickup_Estart, 10.5},    {3, "0.5e0", &option.ProtonPickup_Width, 0.5},
        {4, "2e+21", &option.ProtonPickup_Lambda, 2e21},   {3, "abc", &option.ProtonPickup_Width, 0.0},
    };
    for (const auto& c : cells) {
        SCOPED_TRACE(c.text);
        model.Calculate(reaction());
        ASSERT_TRUE(model.Calculated());
        model.SetCellText(c.index, c.text);
        EXPECT_EQ(*c.field, c.expected);
        EXPECT_EQ(model.CellValue(c.index), c.expected);
        EXPECT_FALSE(model.Calculated());
    }
    model.SetCellText(5, "250");
    EXPECT_EQ(model.ManualTotal(), 250.0);
    EXPECT_EQ(model.CellValue(5), 250.0);
}

TEST_F(PickupModelTest, ModesChooseTheTableAndClearOnlyTheCalculation)
{
    PickupModel model(option, fileName, folder.path().string());
    for (const auto& [mode, size] : {std::pair{1, 105}, {2, 105}, {3, 210}, {7, 210}}) {
        model.SetMode(mode);
        EXPECT_EQ(option.ProtonPickup_mode, mode);
        EXPECT_EQ(static_cast<int>(model.CurrentTable().size()), size) << mode;
    }
    model.SetMode(1);
    model.Calculate(reaction());
    EXPECT_EQ(model.CurrentTable()[0].dZ, 1);
    EXPECT_EQ(model.FileLine(), PickupModel::kWriteHint);
    EXPECT_TRUE(model.SaveEnabled());
    EXPECT_FALSE(model.CalculateEnabled());
    EXPECT_FALSE(model.ViewEnabled());
    model.SetCrossSectionMode(0);
    EXPECT_EQ(option.ProtonPickup_CS, 0);
    EXPECT_TRUE(model.CalculateEnabled());
    EXPECT_FALSE(model.SaveEnabled());
}

TEST_F(PickupModelTest, SaveSetsTheRelativeNameAndAFailedSaveKeepsTheOldOne)
{
    PickupModel model(option, fileName, folder.path().string());
    model.Calculate(reaction());
    const int count = model.Statistics().count;
    EXPECT_GT(count, 0);
    std::string error;
    ASSERT_TRUE(model.Save((folder / "first.csev").string(), reaction(), &error)) << error;
    EXPECT_EQ(fileName, "first.csev");
    EXPECT_TRUE(model.Written());
    EXPECT_TRUE(model.ViewEnabled());
    EXPECT_EQ(model.FileLine(), "first.csev");
    EXPECT_EQ(model.AbsoluteFileName(), (folder / "first.csev").string());
    const std::string written = test::ReadFile(folder / "first.csev");

    // A second calculation, saved into a folder that does not exist: nothing changes.
    model.SetCellText(0, "20");
    model.Calculate(reaction());
    EXPECT_FALSE(model.Save((folder / "gone" / "second.csev").string(), reaction(), &error));
    EXPECT_NE(error.find("second.csev"), std::string::npos) << error;
    EXPECT_EQ(fileName, "first.csev");
    EXPECT_FALSE(model.Written());
    EXPECT_EQ(test::ReadFile(folder / "first.csev"), written);

    // Outside the cross-sections folder the name stays absolute.
    const test::TempDir elsewhere;
    ASSERT_TRUE(model.Save((elsewhere / "third.csev").string(), reaction(), &error)) << error;
    EXPECT_EQ(fileName, (elsewhere / "third.csev").string());
    EXPECT_EQ(model.FileLine(), "third.csev");

    // A new dialog on a set name starts with the file set; a cancelled save dialog clears it.
    PickupModel reopened(option, fileName, folder.path().string());
    EXPECT_TRUE(reopened.FileSet());
    EXPECT_EQ(reopened.FileLine(), "third.csev");
    reopened.SaveCancelled();
    EXPECT_EQ(reopened.FileLine(), " ");
}
