#pragma once
// The momentum characteristic file (".velocity"): for one fragment, the mean and peak velocity ratios and
// the longitudinal widths of the velocity/width model pairs and of the three variants of the convolution
// model, so that the models can be compared outside the program. Layout: the reaction text, an empty line,
// the tab-separated header, then six data lines, each begun with a line break (no final line break).
#include "base/result.h"

#include <filesystem>
#include <string>

namespace zefo {

class FragmentModelServices;
struct FragmentationReaction;
struct Options;

inline constexpr const char* kVelocityFileHeader =
    "Velocity\tMom.width\t vv0_mean\tvv0_peak\tsigma\tsigma_g\tsigmaL_g\tsigmaR_g\tAsymmetry\tSepEnergy";

// The file's text. The convolution lines set [Convolution] "Method" to 0, 1 and 2 in turn; it is given
// back its value before the function returns.
std::string VelocityFileText(const FragmentationReaction& reaction, Options& options, FragmentModelServices& models);

// Writes the text through a temporary file: a failed write leaves any old file whole and says why.
Result<std::filesystem::path> WriteVelocityFile(const std::filesystem::path& path,
                                                const FragmentationReaction& reaction, Options& options,
                                                FragmentModelServices& models);

// "<fragment name>.velocity" in the folder.
std::filesystem::path DefaultVelocityFilePath(const std::filesystem::path& resultsFolder,
                                              const FragmentationReaction& reaction);

} // namespace zefo
