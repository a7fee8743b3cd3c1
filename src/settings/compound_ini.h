#pragma once
// The material record of a detector in an option or utility file: key "detector" holds
// "number,unit,thickness,density,angle,gas  ; comment" (the number of elements in use, the thickness unit
// index 0..7 and the thickness in it, g/cm3, degrees, 1 for a gas), keys "ingradient1".."ingradient5" hold
// "Z,atoms,mass   ; comment" of each element in use. Text after ';' is a comment.
#include "base/result.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace zefo {

class Compound;
class ProfileFile;

// The default "detector" text of the MSP144 detector: two elements of a 500000 micron gas layer.
inline constexpr const char* kDefaultDetectorText = "2,0,500000,0.00012,0,1";

// Reads the record into material. defaultText stands for a missing "detector" key (callers without one
// pass ""). The fields are taken as far as the commas go; elements 2..5 are switched off before the
// elements named by the leading number (at most 5) are set.
void ReadCompoundFromIni(const ProfileFile& file, std::string_view section, Compound& material,
                         std::string_view defaultText);
// Writes "detector" and one "ingradient<n>" for each element in use (n counting them from 1).
void WriteCompoundToIni(ProfileFile& file, std::string_view section, const Compound& material);

// The same on a file of that name (read whole, and for writing saved whole through a temporary file).
void ReadCompoundFromIni(const std::filesystem::path& file, std::string_view section, Compound& material,
                         std::string_view defaultText);
[[nodiscard]] Result<bool> WriteCompoundToIni(const std::filesystem::path& file, std::string_view section,
                                              const Compound& material);

} // namespace zefo
