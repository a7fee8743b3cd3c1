#pragma once
// Stripper-foil calculator files (".foil"): the calculator's own copies of the projectile, the foil and the
// beam vector, and every field of the foil-lifetime settings, in a profile file with the sections
// "Projectile", "Target", "BeamVector", "BeamOptions", "BeamShapes", "MaterialProperties", "Sublimation1"
// and "Sublimation2", in that order. Integers are written "%d", the energy, the beam vector and the spot's
// beam fraction "%.4f", the other reals "%.4g".
//
// Reading takes every key with the present value as its default (a real through its "%g" print, so a
// missing key keeps the present value to six significant digits) and repairs what a damaged file could
// hold: a code out of its range, a nucleus outside the element table, a charge outside 1..Z, an energy not
// above 0, a negative intensity or any value that is not a number keep the present value; the emissivity
// and the stationary model's power factor are clamped as the calculator clamps typed values. A file that
// cannot be read changes nothing. A save builds the whole file in memory and replaces the old one in one
// step: a failed save leaves the old file as it was.
#include "base/result.h"
#include "options/s_foil_lifetime.h"

#include <filesystem>
#include <string>

namespace zefo {

class BEAM;
class Compound;
class Cproj;

inline constexpr const char* kFoilFileExtension = "foil";
inline constexpr const char* kFoilFileFilter = "Stripper foil files (*.foil)|*.foil";
// The name the calculator's current file takes at each opening: no file chosen yet.
inline constexpr const char* kNoFoilFile = ".foil";
inline constexpr const char* kFoilFileError = "Can't open Stripper Foil File!";

// The calculator's copies that a file holds.
struct FoilFileContent {
    Cproj& projectile;
    Compound& foil;
    BEAM& beam;
    FoilLifetimeSettings& settings;
};

// The emissivity at most 1 (0 when not positive) and the power factor at most 10 (0.1 when not above
// 0.1): the values the models work with, whatever was typed or read.
void ClampFoilMaterialSettings(FoilLifetimeSettings& settings);

// Reads the file into content; false (content unchanged) when it cannot be read.
bool ReadFoilFile(const std::filesystem::path& file, FoilFileContent content);

// The text of the file of content (CRLF line ends), as WriteFoilFile saves it.
std::string FoilFileText(const Cproj& projectile, const Compound& foil, const BEAM& beam,
                         const FoilLifetimeSettings& settings);
// Saves through a temporary file in the same folder. On failure the old file is unchanged and the error
// says why.
[[nodiscard]] Result<bool> WriteFoilFile(const std::filesystem::path& file, const Cproj& projectile,
                                         const Compound& foil, const BEAM& beam,
                                         const FoilLifetimeSettings& settings);

// The name the calculator shows for its current file: the name without its folder (extension kept), or
// a single blank while no file was chosen (a name that begins with ".foil").
std::string FoilFileCellText(const std::string& currentFile);

} // namespace zefo
