#pragma once
// Values of settings and option files read as the program has always read them, and the walk over a key
// table that the settings-file and option-file readers and writers share.
#include "settings/option_keys.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace zefo {

class ProfileFile;

// A real. A missing key reads the default printed "%g" (so a default keeps six significant digits); at
// most 28 characters of the value are read; a text that is no number reads as 0.
double ReadIniDouble(const ProfileFile& file, std::string_view section, std::string_view key,
                     double defaultValue);
double ReadIniDouble(std::string_view section, std::string_view key, double defaultValue,
                     const std::filesystem::path& file);

// A colour (0x00BBGGRR). A missing key reads the default printed "%ul" (the number and a letter l, which
// the conversion ignores); the value is the text's leading integer, 0 for a text that is no number.
std::uint32_t ReadIniColour(const ProfileFile& file, std::string_view section, std::string_view key,
                            std::uint32_t defaultValue);
std::uint32_t ReadIniColour(std::string_view section, std::string_view key, std::uint32_t defaultValue,
                            const std::filesystem::path& file);

// Reads one key into its field; a missing key gives the key's default (for a Computed key, computedDefault).
void ReadOptionKey(const ProfileFile& file, std::string_view section, const OptionKey& key,
                   OptionTargets& targets, std::string_view computedDefault = {});
// The text written for a key: its field printed with the key's format (tidied for trimmed keys).
std::string OptionKeyText(const OptionKey& key, OptionTargets& targets);

// Every key of a visit that is read (not the WriteOnly and Computed ones; the caller reads a Computed key
// itself, with its default).
void ReadOptionKeys(const ProfileFile& file, const OptionKeySection& visit, OptionTargets& targets);
// Every key of a visit, in table order; other lines of the file stay.
void WriteOptionKeys(ProfileFile& file, const OptionKeySection& visit, OptionTargets& targets);

} // namespace zefo
