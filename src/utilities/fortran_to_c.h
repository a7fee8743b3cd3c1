#pragma once
// The FORTRAN-to-C assistant's rules, without the process that runs the translator: it translates a
// FORTRAN 77 file with f2c (the Debian package of that name). f2c only takes names ending in ".f" or
// ".F" and writes "<name>.c" into a folder, so the source is copied into a fresh work folder as
// "<stem>.f" and translated there: any extension works, and the user's folder gets no stray C file. The
// source's own folder is searched for INCLUDE files. What the run printed and how it ended make what the
// user is told.
#include "base/result.h"

#include <filesystem>
#include <string>
#include <vector>

namespace zefo {

// The translator's options the assistant offers (f2c's flags in brackets).
struct FortranToCOptions {
    bool sourceAsComments = false;   // the FORTRAN lines as comments in the C [-c]
    bool checkSubscripts = false;    // code that checks array subscripts against their bounds [-C]
    bool automaticLocals = false;    // local variables automatic rather than static [-a]
    bool operator==(const FortranToCOptions&) const = default;
};

// One run of the translator: the program, its arguments (an argument list, never a shell line), the
// folder it runs in and the C file it writes.
struct FortranToCRun {
    std::string program = "f2c";
    std::vector<std::string> arguments;
    std::filesystem::path workFolder;
    std::filesystem::path input;    // the copy of the source in the work folder
    std::filesystem::path output;   // the C file the translator writes there
};

// The longest a translation may take before it is stopped.
inline constexpr int kFortranToCTimeout_ms = 30000;

// Copies source into workFolder (which must exist and belong to the caller) and returns the run; a
// message when the source is not a readable file or the copy fails.
Result<FortranToCRun> PrepareFortranToC(const std::filesystem::path& source, const std::filesystem::path& workFolder,
                                        const FortranToCOptions& options);

// How a run ended, as the process reports it.
enum class RunEnd { Finished, TimedOut, Crashed, Stopped };

struct FortranToCOutcome {
    bool converted = false;
    std::string cText;         // the C text; empty unless converted
    std::string message;       // what the status line says
    std::string diagnostics;   // what the translator printed, naming the source instead of its copy
};

// What a run gives: the C file it wrote when it ended with code 0 and wrote one, else the reason.
// diagnostics: what the translator printed (its errors name the file and line). The texts name the source
// where the translator named its copy.
FortranToCOutcome FortranToCResult(const FortranToCRun& run, const std::filesystem::path& source, RunEnd end,
                                   int exitCode, const std::string& diagnostics);

// The text shown when the translator cannot be found.
std::string FortranToCMissingText();

// The name offered when the C text is saved: the source's folder and stem with ".c".
std::filesystem::path SuggestedCFile(const std::filesystem::path& source);

// Writes the C text to path so that a failed write leaves an old file as it was; the message says why
// it failed.
Result<bool> SaveCText(const std::filesystem::path& path, const std::string& cText);

} // namespace zefo
