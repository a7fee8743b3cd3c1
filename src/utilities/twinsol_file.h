#pragma once
// Two-solenoid system files (".twnsl"): a profile file with the sections "twinsol", "solenoid_1".."3",
// "solenoid_1_electrode".."3", "projectile", "beam_sigma", "beam_ray", "plot_options" and "absorber", in
// that order, keys in a fixed order and format.
//
// Reading takes every key with the present value as its default (printed "%g", so a missing number keeps
// six significant digits); "plot_options" always falls back to 0, 1, 1, 0, 0. The soft-edge flag is
// stored as "EdgeCorrection"; older files that name it "ParSolenoid" are read too. Values a damaged file
// could hold are repaired so that a calculation neither loops nor divides by zero: negative or
// non-numeric lengths and radii, a step or range not above zero go back to the defaults of a new system.
// A file that cannot be opened changes nothing.
//
// Writing builds the whole file in memory and replaces the old one in one step: a failed write leaves the
// old file as it was and answers -1.
#include <filesystem>
#include <string>

namespace zefo {

class G_twinsol;

// Which data sets the utility's plots show, and the coordinate of its first plot.
struct TwinsolPlotOptions {
    int TransportBeamSigma = 0;
    int TransportBeamRay = 1;
    int RayTrace = 1;
    int ScratchFileData = 0;
    int ComboSelectPos = 0;     // 0..5: X, T, Y, P, R, A
    bool operator==(const TwinsolPlotOptions&) const = default;
};

// The default file name of the path record, and the file's extension and filter.
inline constexpr const char* kTwinsolDefaultFile = "twinsol_origin.twnsl";
inline constexpr const char* kTwinsolExtension = "twnsl";
inline constexpr const char* kTwinsolFilter = "Twinsol files (*.twnsl)|*.twnsl";

// A file name made full: relative names lie in folder.
std::filesystem::path TwinsolFullPath(const std::filesystem::path& name, const std::filesystem::path& folder);

// Reads the file into system and options. false when the file cannot be opened (both unchanged). On
// success the system's offsets are updated.
bool ReadTwinsolFile(G_twinsol& system, TwinsolPlotOptions& options, const std::filesystem::path& path);

// The file's text (CRLF line ends), as WriteTwinsolFile saves it.
std::string TwinsolFileText(const G_twinsol& system, const TwinsolPlotOptions& options);
// Saves through a temporary file in the same folder: 1 when written, -1 (with the reason in error) when
// not; then the old file is unchanged.
int WriteTwinsolFile(const G_twinsol& system, const TwinsolPlotOptions& options, const std::filesystem::path& path,
                     std::string* error = nullptr);

} // namespace zefo
