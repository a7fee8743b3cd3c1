#pragma once
// The settings file "zefopp.ini": what belongs to the installation and the user rather than to a
// calculation. The program version that wrote it, the default files, the decay-model choices of the
// radioactivity calculators, the chart-of-nuclides switches, the matrix-envelope choices, the cell style of
// the identification plots and the decay-mode colours. Read once at start (from the user folder); written
// at exit and after the dialogs that change its values. Sections the program does not know ([MRU] of the
// recent-files list, anything a user added) survive a write.
#include "base/result.h"

#include <filesystem>
#include <string>

namespace zefo {

struct NuclearData;
struct Options;
struct s_paths;
class ProfileFile;

// The model versions the [Version] section names beside the program's.
inline constexpr const char* kAbrasionAblationVersion = "6.4";
inline constexpr const char* kFusionModelVersion = "4.0";
inline constexpr const char* kLastRevision = "04-JAN-2018";

// The file read at start: "zefopp.ini" in the user folder.
std::filesystem::path SettingsFileToRead(const s_paths& paths);
// The file written: the program folder's copy when that folder is writable and WorkInROOT is 1, else the
// user folder's.
std::filesystem::path SettingsFileToWrite(const s_paths& paths);

// Takes every value of a settings file's text into the options: the default file names (made relative to
// their folders), the option fields, the identification cell styles and the decay colours. A missing key
// leaves its default; a key whose text is no number reads as 0.
void ReadSettingsValues(Options& options, const ProfileFile& file);
// Puts every value into the file's text (the stored names made relative to their folders first); the other
// lines of the file stay as they are.
void WriteSettingsValues(Options& options, ProfileFile& file);

// Start-up: raises the start-up stage to 5, reads the user folder's settings file (a missing one gives the
// defaults), then builds what depends on the settings: the mass holder and the three value tables
// (CreateMassTables), and the four user fission-barrier tables from the path record's names made full
// against the program's "bin". Returns why a file that is there was not read (UTF-16 text, a folder): its
// values are then the defaults; empty when it was read or is missing.
std::string ReadSettingsFile(Options& options, NuclearData& nuclear);
// Writes the settings file; [Version] "WorkInROOT" also goes into the program folder's copy when that
// folder is writable. The file written, or why it could not be (the old file is then unchanged): a file
// that is there but cannot be read, UTF-16 text among them, is never written over.
[[nodiscard]] Result<std::filesystem::path> WriteSettingsFile(Options& options);

// The same on the contexts in force.
std::string ReadSettingsFile();
[[nodiscard]] Result<std::filesystem::path> WriteSettingsFile();

} // namespace zefo
