#pragma once
// The minimiser settings as the settings dialog edits them: the eight "Levmar" option values, how the
// dialog's cells are read into them (clamped), the sample runs of the test bench and where their four
// logs are shown on the screen.
#include "numerics/levmar_test_bench.h"

#include <array>
#include <string>
#include <vector>

namespace zefo {

struct ProgramOptionValues;

// The eight values, for Cancel.
struct LevmarOptionValues {
    int Niter = 1000;
    int Bounds = 1;
    int Example = 4;
    std::array<double, 5> opt{};

    bool operator==(const LevmarOptionValues&) const = default;
};
LevmarOptionValues LevmarOptionValuesOf(const ProgramOptionValues& values);
void PutLevmarOptionValues(const LevmarOptionValues& kept, ProgramOptionValues& values);

// The iteration limit typed: below 2 it becomes 1.
int LevmarIterationLimitFromCell(int typed);
// The example number typed, clamped to the bench's problems 0..15.
int LevmarExampleFromCell(int typed);

// Where the sample log of run (jacobian, box) goes on a screen of the given size: a = width / 10 and
// b = height / 14 (integer quotients); (a, b), (5a, b), (a, 7b), (5a, 7b) for the runs 00, 01, 10, 11;
// 4/10 of the width wide and 6/14 of the height high.
struct ScreenRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const ScreenRect&) const = default;
};
ScreenRect LevmarSampleLogRect(int jacobian, int box, int screenWidth, int screenHeight);
// The fit log's window: left at 3/10 and top at 1/14 of the screen, 5/10 wide and 12/14 high.
ScreenRect OpticsFitLogRect(int screenWidth, int screenHeight);

// Runs the example of the settings in the four combinations of analytic Jacobian and box bounds, each log
// into "LevMar <example> <jacobian><box>.log" of the results folder.
std::vector<LevmarBenchRun> RunLevmarSamples(const ProgramOptionValues& values, const std::string& resultsFolder);

} // namespace zefo
