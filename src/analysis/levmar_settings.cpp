#include "analysis/levmar_settings.h"

#include "options/ProgramOptionValues.h"

#include <algorithm>

namespace zefo {

LevmarOptionValues LevmarOptionValuesOf(const ProgramOptionValues& values)
{
    LevmarOptionValues kept;
    kept.Niter = values.Levmar_Niter;
    kept.Bounds = values.Levmar_Bounds;
    kept.Example = values.Levmar_Example;
    std::copy(std::begin(values.Levmar_opt), std::end(values.Levmar_opt), kept.opt.begin());
    return kept;
}

void PutLevmarOptionValues(const LevmarOptionValues& kept, ProgramOptionValues& values)
{
    values.Levmar_Niter = kept.Niter;
    values.Levmar_Bounds = kept.Bounds;
    values.Levmar_Example = kept.Example;
    std::copy(kept.opt.begin(), kept.opt.end(), std::begin(values.Levmar_opt));
}

int LevmarIterationLimitFromCell(int typed) { return typed < 2 ? 1 : typed; }

int LevmarExampleFromCell(int typed) { return std::clamp(typed, 0, kLevmarBenchProblemCount - 1); }

ScreenRect LevmarSampleLogRect(int jacobian, int box, int screenWidth, int screenHeight)
{
    const int a = screenWidth / 10, b = screenHeight / 14;
    return {box ? 5 * a : a, jacobian ? 7 * b : b, 4 * a, 6 * b};
}

ScreenRect OpticsFitLogRect(int screenWidth, int screenHeight)
{
    const int a = screenWidth / 10, b = screenHeight / 14;
    return {3 * a, b, 5 * a, 12 * b};
}

std::vector<LevmarBenchRun> RunLevmarSamples(const ProgramOptionValues& values, const std::string& resultsFolder)
{
    return RunLevmarTestBenchSet(resultsFolder, LevmarExampleFromCell(values.Levmar_Example),
                                 LevmarIterationLimitFromCell(values.Levmar_Niter), values.Levmar_opt);
}

} // namespace zefo
