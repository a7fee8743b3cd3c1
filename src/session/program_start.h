#pragma once
// What the program records and prepares at its start and undoes at its end, beside the folders
// (startup_folders.h): the command line, the records of the isotope and isomer tables, and the one way
// the start-up ends the process early.
#include <functional>
#include <string_view>

namespace zefo {

struct NuclearData;
struct s_paths;

// The start mode a file argument gives, by the text after its last '.' (the whole argument without one),
// letter case ignored: "zpp" 1 (open the document), "zcn" 2 (open the configuration), "motsec" 3 and
// "motrace" 4 (show the ray-tracing file); any other text, or one of 30 characters or more, 5 (kept, not
// opened).
int StartModeOf(std::string_view fileArgument);

// Records the program's path (as the system gives it, letter case kept; InitStartupFolders cuts it to the
// folder), the file argument argv[1] and the start mode: 0 without an argument.
void RecordCommandLine(s_paths& paths, std::string_view programPath, int argc, const char* const* argv);

// The isotope and isomer table records ("bin/zefo2016.dbf", "bin/isomer.dbf" in the program folder), made
// closed; the start-up opens them later.
void PrepareTableRecords(NuclearData& data, const s_paths& paths);
// Closes the two tables where they are open.
void CloseTableRecords(NuclearData& data);

// Ends the process at once with code (-101: no user folder; -1, -3: tables missing at start): no
// destructor runs and no file is written. In a test a replaced exit function returns; the caller then
// stops its work.
void ExitProgram(int code);
// Replaces the exit function (tests); an empty one restores std::_Exit. Returns the previous one.
std::function<void(int)> SetExitFunction(std::function<void(int)> exit);

} // namespace zefo
