#pragma once
// The two folders the program works in, decided once at start before any window exists: the program
// folder (the executable, the "bin" installation data, help pages) and the user folder (the settings
// file, configurations, options, results and the user's copies of the package files). After an update of
// the program the package files are copied from the one into the other.
#include <string>
#include <vector>

namespace zefo {

struct s_paths;

// The files the installation hands to each user. Folder names are relative to both folders.
struct PackageFolder {
    std::string folder;
    std::vector<std::string> files;
};
struct PackageTable {
    std::vector<std::string> rootFiles;     // copied straight into the user folder
    std::vector<PackageFolder> folders;     // in copy order
};

// The package table, made on first use; its folder names are the default-folder names.
const PackageTable& PackageFiles();

// Decides the folders and fills the path record (see InitPathRecord). paths.programFolder holds the
// program's path as the system gives it; it is cut after its last separator. documentsFolder is the
// user's documents folder, empty when there is none.
// - The program folder's "zefopp.ini" is opened for appending (an empty one is made in a writable folder);
//   when that works, WorkInROOT is its [Version] WorkInROOT (default 1), else 0.
// - WorkInROOT 1: the user folder is the program folder. Otherwise it is documentsFolder + "ZEFO/", made
//   when missing; without a documents folder the user folder is the program folder and the result is -1.
// - A user settings file whose [Version] ZEFO is older than this program (major and minor compared) marks
//   the package files for an update and copies those that are missing. Without a user settings file
//   settingsAbsent is set and nothing is copied.
// Returns the number of files copied, or -1.
int InitStartupFolders(s_paths& paths, const std::string& documentsFolder);

// Copies the package files from the program folder into the user folder, making the folders on the way;
// overwrite replaces files the user folder already has. A file is never copied onto itself (user folder =
// program folder), and a copy replaces the old file only once it was written whole. Returns the number of
// files copied.
int CopyPackageFiles(const s_paths& paths, bool overwrite);

// Empties the path record at exit.
void FreeApplicationPaths(s_paths& paths);

} // namespace zefo
