// The minimiser settings as the settings dialog reads them: the clamped cells, the windows of the four
// sample logs, the eight values kept for Cancel, and the four sample runs written to the results folder.
#include "analysis/levmar_settings.h"

#include "options/ProgramOptionValues.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <string>

using namespace zefo;

TEST(LevmarSettings, CellsAreClamped)
{
    struct Row {
        int typed, iterations, example;
    };
    const Row rows[] = {{0, 1, 0}, {1, 1, 1}, {2, 2, 2}, {20, 20, 15}, {-3, 1, 0}, {15, 15, 15}, {500, 500, 15}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        EXPECT_EQ(LevmarIterationLimitFromCell(row.typed), row.iterations);
        EXPECT_EQ(LevmarExampleFromCell(row.typed), row.example);
    }
}

TEST(LevmarSettings, WindowsOfTheSampleLogsAndTheFitLog)
{
    // A 1285 x 1030 screen: a = 128, b = 73 (integer quotients).
    struct Row {
        int jacobian, box;
        ScreenRect expected;
    };
    const Row rows[] = {{0, 0, {128, 73, 512, 438}},
                        {0, 1, {640, 73, 512, 438}},
                        {1, 0, {128, 511, 512, 438}},
                        {1, 1, {640, 511, 512, 438}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.jacobian) + std::to_string(row.box));
        EXPECT_EQ(LevmarSampleLogRect(row.jacobian, row.box, 1285, 1030), row.expected);
    }
    EXPECT_EQ(OpticsFitLogRect(1285, 1030), (ScreenRect{384, 73, 640, 876}));
}

TEST(LevmarSettings, ValuesKeptAndPutBack)
{
    ProgramOptionValues values;
    const LevmarOptionValues kept = LevmarOptionValuesOf(values);
    EXPECT_EQ(kept.Niter, 1000);
    EXPECT_EQ(kept.Example, 4);
    EXPECT_EQ(kept.opt[3], 1e-20);
    values.Levmar_Niter = 7;
    values.Levmar_Bounds = 0;
    values.Levmar_Example = 11;
    values.Levmar_opt[4] = -1e-6;
    PutLevmarOptionValues(kept, values);
    EXPECT_EQ(LevmarOptionValuesOf(values), kept);
}

TEST(LevmarSettings, SamplesWriteFourLogs)
{
    test::TempDir folder;
    ProgramOptionValues values;
    values.Levmar_Example = 20;   // read as 15
    values.Levmar_Niter = 0;      // read as 1
    const auto runs = RunLevmarSamples(values, folder.path().string());
    ASSERT_EQ(runs.size(), 4u);
    for (const char* name : {"LevMar 15 00.log", "LevMar 15 01.log", "LevMar 15 10.log", "LevMar 15 11.log"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(test::ReadFile(folder / name).empty());
    }
    for (const auto& run : runs)
        EXPECT_TRUE(run.saved) << run.error;
}
