// The rays generator's working copy: the checks of "Run", the field names in the copy's unit and the text
// of what is traced.
#include "dialogs/montecarlo/RaysGeneratorModel.h"

#include "montecarlo/ray_file_fields.h"

#include <gtest/gtest.h>

using namespace zefo;

TEST(RaysGeneratorModel, RunChecksTheThreeCountsInTurn)
{
    struct Row { const char* what; int fields, locations; double rays; const char* text; const char* caption; };
    constexpr Row rows[] = {
        {"no rays", 6, 3, 0, "Range is 1 .. 1e6", "Check \"Number of rays\" cell!"},
        {"negative rays", 6, 3, -5, "Range is 1 .. 1e6", "Check \"Number of rays\" cell!"},
        {"too many rays", 6, 3, 2000000, "Range is 1 .. 1e6", "Check \"Number of rays\" cell!"},
        {"a part of a ray", 6, 3, 2.5, "Range is 1 .. 1e6", "Check \"Number of rays\" cell!"},
        {"beyond an int", 6, 3, 1e300, "Range is 1 .. 1e6", "Check \"Number of rays\" cell!"},
        {"twelve locations", 6, 12, 2000000, "Range is 1 .. 10", "Check \"Number of locations\" cell!"},
        {"no fields", 0, 12, 0, "Range is 1 .. 15", "Check \"Number of fields\" cell!"},
        {"sixteen fields", 16, 3, 10, "Range is 1 .. 15", "Check \"Number of fields\" cell!"},
        {"one ray", 1, 1, 1, nullptr, nullptr},
        {"the most", 15, 10, 1000000, nullptr, nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const s_RayFileData global;
        RaysGeneratorModel model(global);
        model.Copy().Nfields = r.fields;
        model.Copy().Nlocations = r.locations;
        const auto refusal = model.CheckRun(r.rays);
        if (r.text) {
            ASSERT_TRUE(refusal.has_value());
            EXPECT_EQ(refusal->text, r.text);
            EXPECT_EQ(refusal->caption, r.caption);
        } else {
            EXPECT_FALSE(refusal.has_value());
            EXPECT_EQ(model.Copy().Nrays, r.rays);
        }
    }
}

TEST(RaysGeneratorModel, FieldNamesFollowTheCopysUnitOnly)
{
    s_RayFileData global;
    global.Unit = 0;
    RaysGeneratorModel model(global);
    const std::vector<std::string> mm = model.FieldNames();
    ASSERT_EQ(mm.size(), 33u);
    EXPECT_FALSE(model.SetUnit(0));
    EXPECT_TRUE(model.SetUnit(1));
    const std::vector<std::string> cm = model.FieldNames();
    for (int i = 0; i < 33; ++i) {
        SCOPED_TRACE(i);
        const bool spatial = i == 0 || i == 2 || i == 5 || i == 15;
        EXPECT_EQ(mm[static_cast<std::size_t>(i)] != cm[static_cast<std::size_t>(i)], spatial);
        if (spatial) {
            EXPECT_NE(cm[static_cast<std::size_t>(i)].find("cm"), std::string::npos);
            EXPECT_NE(mm[static_cast<std::size_t>(i)].find("mm"), std::string::npos);
        }
    }
    // The program's names and settings are not touched by the copy's unit.
    EXPECT_EQ(global.Unit, 0);
    EXPECT_EQ(RayFileFieldName(0, global.Unit), mm[0]);
}

TEST(RaysGeneratorModel, LocationsAndModeOfTheCopy)
{
    s_RayFileData global;
    global.locat = {0, 3, 40};
    RaysGeneratorModel model(global);
    EXPECT_EQ(model.LocationSelection(1, 8), 3);
    EXPECT_EQ(model.LocationSelection(2, 8), 7);   // beyond the listed blocks: the last
    EXPECT_TRUE(model.LayoutEnabled());
    model.SetMode(2);
    EXPECT_FALSE(model.LayoutEnabled());
    EXPECT_EQ(model.Copy().order, s_RayFileData::kInputRaysOrder);
    EXPECT_EQ(global.Mode, 0);
}

TEST(RaysGeneratorModel, TracedTextNamesFragmentOrSource)
{
    EXPECT_EQ(RaysGeneratorModel::TracedText(0, "42Si", "Projectile Fragmentation"), "42Si\nProjectile Fragmentation");
    EXPECT_EQ(RaysGeneratorModel::TracedText(1, "42Si", "x"),
              "[2] Group of Isotopes already calculated by the Distribution method");
    EXPECT_EQ(RaysGeneratorModel::TracedText(3, "42Si", "x"), "[4] Input ions rays from file emitted from target");
}
