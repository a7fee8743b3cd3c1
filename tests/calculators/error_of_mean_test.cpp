// The error-of-mean calculator's reader, results and texts: what a data file's lines give in each format,
// the statistics of a small set worked by hand, the Monte Carlo against the propagated error, the failures
// that leave no stale results, the cell texts, the result file and the plot.
#include "calculators/error_of_mean.h"

#include "numerics/random_numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/stat.h>

using namespace zefo;

namespace {

constexpr const char* kThreePoints = "! X  Y\n1 1\n2 1\n3 1\n";
// The same points with dX = 0.1 in the second column.
constexpr const char* kThreePointsWithDX = "1, 0.1, 1\n2, 0.1, 1\n3, 0.1, 1\n";

} // namespace

TEST(ErrorOfMeanReader, LinesGiveRowsByTheFormat)
{
    struct Case {
        const char* text;
        int format;
        int rows, columns;
        Measurement first;   // x, w, dx, dw
    };
    const Case cases[] = {
        {"1 2 0.5\n", kFormatXYdY, 1, 3, {1, 2, 0, 0.5}},
        {"1 0.1 2 0.5\n", kFormatXdXYdY, 1, 4, {1, 2, 0.1, 0.5}},
        {"1 0.1 2\n", kFormatXdXYdY, 1, 3, {1, 2, 0.1, 0}},                // dY missing: 0
        {"1\t2,3|4 (5)\n", kFormatXdXYdY, 1, 4, {1, 3, 2, 4}},             // a fifth number is not read
        {"5 word 7\n8 9\n", kFormatXYdY, 1, 2, {8, 9, 0, 0}},              // the word stops the line
        {"! 1 2 3\n\n 4\n1e1 2E0\r\n", kFormatXYdY, 1, 2, {10, 2, 0, 0}},  // comment, blank, one number
        {"1 2\n3 4 5\n", kFormatXYdY, 2, 3, {1, 2, 0, 0}},                 // N_column: the longest row
        {"[1] {2}\n", kFormatXYdY, 1, 2, {1, 2, 0, 0}},
        // A number that is not finite leaves its line out: the means would follow it.
        {"1 1e400\n8 9\n", kFormatXYdY, 1, 2, {8, 9, 0, 0}},
        {"-nan 2\n8 9\n", kFormatXYdY, 1, 2, {8, 9, 0, 0}},
        {"1 2 -1e999\n8 9\n", kFormatXYdY, 1, 2, {8, 9, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ErrorOfMeanData data = ReadErrorOfMeanText(c.text, c.format);
        ASSERT_EQ(data.N_row(), c.rows);
        EXPECT_EQ(data.N_column, c.columns);
        const Measurement& row = data.rows[0];
        EXPECT_EQ(row.x, c.first.x);
        EXPECT_EQ(row.w, c.first.w);
        EXPECT_EQ(row.dx, c.first.dx);
        EXPECT_EQ(row.dw, c.first.dw);
    }
}

TEST(ErrorOfMeanReader, KeepsTheFirst499Rows)
{
    std::string text;
    for (int i = 0; i < 600; ++i)
        text += std::to_string(i) + " 1\n";
    const ErrorOfMeanData data = ReadErrorOfMeanText(text, kFormatXYdY);
    ASSERT_EQ(data.N_row(), kErrorOfMeanRows);
    EXPECT_EQ(data.rows.back().x, 498.0);
}

TEST(ErrorOfMeanFile, ThreeEqualWeightsGiveTheTextbookValues)
{
    RandomGenerator gen(4711);
    ErrorOfMeanFile file;
    ASSERT_EQ(file.ReadText(kThreePoints, kFormatXYdY, gen), ErrorOfMeanRead::Ok);
    const WeightedMeanResult& r = file.results();
    EXPECT_DOUBLE_EQ(r[kMean], 2.0);
    EXPECT_DOUBLE_EQ(r[kSpread], std::sqrt(2.0 / 3.0));
    EXPECT_DOUBLE_EQ(r[kMeanStatistical], std::sqrt(2.0 / 3.0) / std::sqrt(3.0));   // Sig / sqrt(N)
    EXPECT_EQ(r[kMeanInstrumental], 0.0);
    EXPECT_EQ(r[kSpreadInstrumental], 0.0);
    // No uncertainties: every trial draws the points themselves.
    EXPECT_DOUBLE_EQ(r[kMonteCarloMean], 2.0);
    EXPECT_NEAR(r[kMonteCarloSpread], std::sqrt(2.0 / 3.0), 1e-12);
    EXPECT_EQ(r[kMeanInstrumentalMC], 0.0);
    EXPECT_NEAR(r[kSpreadInstrumentalMC], 0.0, 1e-12);   // equal trial spreads, but for rounding

    const ErrorOfMeanCells cells = ErrorOfMeanCellTexts(true, "points.txt", file);
    EXPECT_EQ(cells.fileName, "points.txt");
    EXPECT_EQ(cells.columns, "2");
    EXPECT_EQ(cells.rows, "3");
    EXPECT_EQ(cells.mean[0], "2.000e+00");
    EXPECT_EQ(cells.mean[1], "4.714e-01");
    EXPECT_EQ(cells.mean[2], "0.000e+00");
    EXPECT_EQ(cells.spread[0], "8.165e-01");
}

TEST(ErrorOfMeanFile, MonteCarloAgreesWithThePropagatedError)
{
    RandomGenerator gen(12345);
    ErrorOfMeanFile file;
    ASSERT_EQ(file.ReadText(kThreePointsWithDX, kFormatXdXYdY, gen), ErrorOfMeanRead::Ok);
    const WeightedMeanResult& r = file.results();
    // d[<X>]instr = sqrt(3 (0.1 x 1)^2) / 3.
    const double propagated = std::sqrt(0.03) / 3.0;
    EXPECT_NEAR(r[kMeanInstrumental], propagated, 1e-15);
    EXPECT_NEAR(r[kMeanInstrumentalMC], propagated, 0.05 * propagated);
    EXPECT_NEAR(r[kMonteCarloMean], 2.0, 0.01);

    // A refresh draws anew: only the Monte Carlo entries move.
    const WeightedMeanResult before = r;
    file.RefreshMonteCarlo(gen);
    for (const int entry : {kMean, kMeanStatistical, kMeanInstrumental, kSpread, kSpreadStatistical,
                            kSpreadInstrumental})
        EXPECT_EQ(file.results()[entry], before[entry]) << entry;
    EXPECT_NE(file.results()[kMeanInstrumentalMC], before[kMeanInstrumentalMC]);
    EXPECT_NEAR(file.results()[kMeanInstrumentalMC], propagated, 0.05 * propagated);
}

TEST(ErrorOfMeanFile, FailuresLeaveNoResultsOfAnEarlierFile)
{
    const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "error_of_mean_failures";
    std::filesystem::create_directories(folder);
    {
        std::ofstream(folder / "comments.txt") << "! only\n! comments\n";
    }
    struct Case {
        std::filesystem::path path;
        ErrorOfMeanRead expected;
    };
    // A FIFO is no data file: refused at once instead of waited on until some program writes to it.
    std::filesystem::remove(folder / "pipe.txt");
    ASSERT_EQ(::mkfifo((folder / "pipe.txt").c_str(), 0600), 0);
    const Case cases[] = {{folder / "comments.txt", ErrorOfMeanRead::BadFormat},
                          {folder / "missing.txt", ErrorOfMeanRead::Absent},
                          {folder, ErrorOfMeanRead::Absent},
                          {folder / "pipe.txt", ErrorOfMeanRead::Absent}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        RandomGenerator gen(1);
        ErrorOfMeanFile file;
        ASSERT_EQ(file.ReadText(kThreePoints, kFormatXYdY, gen), ErrorOfMeanRead::Ok);
        EXPECT_EQ(file.Read(c.path, kFormatXYdY, gen), c.expected);
        EXPECT_EQ(file.data().N_row(), 0);
        for (const double value : file.results())
            EXPECT_EQ(value, -777.0);
        // The cells show the results as missing, not as numbers, and nothing offers to use them.
        const ErrorOfMeanCells cells = ErrorOfMeanCellTexts(true, "x", file);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(cells.mean[i], "--");
            EXPECT_EQ(cells.spread[i], "--");
        }
        EXPECT_TRUE(cells.viewEnabled);
        EXPECT_FALSE(cells.resultsEnabled);
    }
}

TEST(ErrorOfMeanFile, ZeroWeightSumLeavesTheResultsMissing)
{
    RandomGenerator gen(1);
    ErrorOfMeanFile file;
    ASSERT_EQ(file.ReadText("1 1\n2 -1\n", kFormatXYdY, gen), ErrorOfMeanRead::Ok);
    for (const double value : file.results())
        EXPECT_EQ(value, -777.0);
    const ErrorOfMeanCells cells = ErrorOfMeanCellTexts(true, "x", file);
    EXPECT_EQ(cells.mean[0], "--");
    EXPECT_FALSE(cells.resultsEnabled);
    EXPECT_TRUE(ErrorOfMeanCellTexts(true, "x", ErrorOfMeanFile{}).viewEnabled);
}

TEST(ErrorOfMeanTexts, CellsWithoutAFileAndTheResultFile)
{
    ErrorOfMeanFile none;
    const ErrorOfMeanCells cells = ErrorOfMeanCellTexts(false, "ignored", none);
    EXPECT_EQ(cells.fileName, "absent");
    EXPECT_EQ(cells.columns, " ");
    EXPECT_EQ(cells.rows, " ");
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(cells.mean[i], "--");
        EXPECT_EQ(cells.spread[i], "--");
    }

    EXPECT_EQ(ErrorOfMeanResultName("/home/u/results/data.txt"), "/home/u/results/data.txt_err");

    // Two points of spread 1: every Monte Carlo trial gives exactly the same mean and spread.
    RandomGenerator gen(1);
    ErrorOfMeanFile file;
    ASSERT_EQ(file.ReadText("0 1\n2 1\n", kFormatXYdY, gen), ErrorOfMeanRead::Ok);
    EXPECT_EQ(ErrorOfMeanResultText("/home/u/results/data.txt", file),
              "Original file:\n"
              "/home/u/results/data.txt\n"
              "N_row=2  N_column=2\n\n"
              "<X>\t1.0000e+00\n"
              "Sig(X)\t1.0000e+00\n"
              "d[<X>]stat\t7.0711e-01\n"
              "d[<X>]instr\t0.0000e+00\n"
              "d[<X>]ins_MC\t0.0000e+00\n"
              "d[Sig(X)]stat\t7.0711e-01\n"
              "d[Sig(X)]instr\t0.0000e+00\n"
              "d[Sig(X)]ins_MC\t0.0000e+00\n"
              "<X>_MC\t1.0000e+00\n"
              "Sig_MC\t1.0000e+00\n");
}

TEST(ErrorOfMeanPlot, PointsErrorsRangesBandAndLabels)
{
    RandomGenerator gen(1);
    ErrorOfMeanFile file;
    ASSERT_EQ(file.ReadText("1 0.1 2 0.5\n3 -0.2 4 0.5\n", kFormatXdXYdY, gen), ErrorOfMeanRead::Ok);
    const ErrorOfMeanPlot plot = BuildErrorOfMeanPlot("data.txt", file);
    EXPECT_EQ(plot.title, "Error of mean : file \"data.txt\"");
    ASSERT_EQ(plot.points.GetNumberOfBins(), 1);
    EXPECT_EQ(plot.points.GetGridX(0), 1.0);
    EXPECT_EQ(plot.points.GetGridX(1), 3.0);
    EXPECT_EQ(plot.points.GetBin(1), 4.0);
    EXPECT_EQ(plot.xErrors.GetBin(0), 0.1);
    EXPECT_EQ(plot.xErrors.GetBin(1), 0.0);   // a negative uncertainty is drawn as 0
    EXPECT_EQ(plot.yErrors.GetBin(1), 0.5);
    // x from 1 - 0.1 to 3 + (-0.2), y from 2 - 0.5 to 4 + 0.5, each widened by 0.001 of its width.
    EXPECT_DOUBLE_EQ(plot.xMin, 0.9 - 0.0019);
    EXPECT_DOUBLE_EQ(plot.xMax, 2.8 + 0.0019);
    EXPECT_DOUBLE_EQ(plot.yMin, 1.5 - 0.003);
    EXPECT_DOUBLE_EQ(plot.yMax, 4.5 + 0.003);
    // <X> = (2 + 12) / 6, Sig = sqrt((2 (4/3)^2 + 4 (2/3)^2) / 6).
    EXPECT_DOUBLE_EQ(plot.bandCentre, 14.0 / 6.0);
    EXPECT_DOUBLE_EQ(plot.bandHalfWidth, std::sqrt((2 * 16.0 / 9 + 4 * 4.0 / 9) / 6.0));
    EXPECT_EQ(plot.labels[0].substr(0, 18), "<X>=2.3333e+00;  S");
    EXPECT_NE(plot.labels[0].find("N_row=2;   N_column=4\n\n"), std::string::npos);
    EXPECT_EQ(plot.labels[1].substr(0, 20), "d[<X>] ==>   stat=7.");

    // One row: still a drawable grid.
    ASSERT_EQ(file.ReadText("5 2\n", kFormatXYdY, gen), ErrorOfMeanRead::Ok);
    const ErrorOfMeanPlot single = BuildErrorOfMeanPlot("one", file);
    EXPECT_EQ(single.points.GetGridX(0), 5.0);
    EXPECT_EQ(single.points.GetBin(0), 2.0);
}
