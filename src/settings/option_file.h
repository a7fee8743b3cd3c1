#pragma once
// Option files (".zopt"): the model, display and tool settings of the option records in 34 sections of a
// profile file, so that a user can keep several sets and load one at start. Reading loads every section;
// writing stores every section or only the option groups marked as changed (options/option_groups.h).
#include "base/dates.h"
#include "base/result.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zefo {

class CSfile;
class Compound;
class ProfileFile;
class s_mass;
struct Options;
struct s_gamma_detector;
struct s_paths;
class Session;

// What an option file reads and writes beside the option records.
struct OptionFileContext {
    Options& options;
    CSfile& crossSectionFile;              // the four switches of [CSfile]
    s_gamma_detector& gammaDetector;       // [GammaDetector]
    // The MSP144 detector material ([MSP144] "detector" and "ingradient<n>"); not owned. Null leaves those
    // keys alone.
    Compound* msp144Detector = nullptr;
    // The mass holder whose choice [Mechanism] "MassFormula", "MassDataBase" and "MassMethod" keep; not
    // owned. Null: the choice read is not applied, and the file's defaults are written.
    s_mass* mass = nullptr;
    // Rebuilds the line's distributions for a new point count. Empty: only CurrentDistributionPoints is set.
    std::function<void(int points)> recomputeBlocks;
    CalendarDate today = Today();          // the next version check is counted from it
};

// A name made full against the user folder's "options" folder (a name with a drive, or starting with two
// separators or '/', stays as it is).
std::string OptionFilePath(const s_paths& paths, std::string_view name);

// Days to the next version check for [Internet] "periodicity" 0..7 (0 "never" gives -1: yesterday, so the
// date is past at once and never reached again); other values are taken as the nearest of 0..7.
int VersionCheckPeriodDays(int periodicity);
// Today plus those days, "dd-mm-yyyy".
std::string NextCheckingDate(int periodicity, const CalendarDate& today);

// Whether the file holds at least one of the option file's sections.
bool HoldsOptionSection(const ProfileFile& file);

// Takes every section of the file into the records, in the file's reading order: missing keys give their
// defaults; the point count of the distributions follows [Distribution] (recomputing the blocks when it
// changes). A point count of [Distribution] above its limit ("NPsimple", "NPcharge_states": 100000,
// kMaxDistributionPoints; "NPwedge": 1024, kMaxWedgePoints) is refused and the value in force kept; the
// refusals are returned, one text each naming the key, the value and the limit. The change masks are not
// touched.
std::vector<std::string> ReadOptionValues(OptionFileContext& context, const ProfileFile& file);
// Puts the groups to write into the file: every group with writeAll, else the marked ones. Returns how
// many section visits were written. The masks are not touched.
int WriteOptionValues(OptionFileContext& context, ProfileFile& file, bool writeAll);

// What a read option file gives back: the full path read and the values it refused (ReadOptionValues).
struct OptionFileRead {
    std::string path;
    std::vector<std::string> refused;
};

// Reads the option file of that name (made full against the options folder). A file that cannot be read
// (no regular file, a folder, a FIFO), that is UTF-16 text, or that holds no option section (a document,
// any other text), is refused with the reason and changes nothing.
[[nodiscard]] Result<OptionFileRead> ReadOptionFile(OptionFileContext& context, std::string_view name);
// Writes an option file: name null is the current option file (made full against the options folder), a
// given name is used as it is. A name starting with '?' (the current name too, before its folder is added)
// writes nothing and leaves the masks. A file that is there but cannot be read (UTF-16 text among them) is
// never written over. Unless writeAll, only the marked groups are written and both masks are cleared once
// the file is saved; the file is not touched when no group is to be written. The number of section visits
// written, or why the file could not be written (it is then unchanged, and so are the masks).
[[nodiscard]] Result<int> WriteOptionFile(OptionFileContext& context, const char* name, bool writeAll);

// The context of a session: its options, CSfile, gamma detector, detector material and mass holder, and
// the session's RecomputeBlocks.
OptionFileContext OptionFileContextOf(Session& session);

// The same on the contexts in force.
[[nodiscard]] Result<OptionFileRead> ReadOptionFile(const char* name);
[[nodiscard]] Result<int> WriteOptionFile(const char* name, bool writeAll);

} // namespace zefo
