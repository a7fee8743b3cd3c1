#pragma once
// Path routines for the stored Windows paths the program's files hold ('\' and '/' both separate folders,
// "X:" and a leading "\\" or '/' make a path absolute), and date-and-time stamps. Plain text: the file
// system is platform/stored_path.h's; the break key and the sounds are platform/program_sounds.h's.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace zefo {

inline bool IsPathSeparator(char c) { return c == '\\' || c == '/'; }

// Position of the last '\' or '/', or npos.
inline std::size_t LastSeparator(std::string_view path) { return path.find_last_of("\\/"); }

// When path is relative, puts folder and a separator in front of it (the separator the folder already
// uses, '/' when it uses none). Then removes one line feed found at a position above 0 and returns that
// position, or -1 when there is none.
int MakeFullPath(std::string& path, std::string_view folder);

// When text starts with folder and a separator (letter case ignored), removes that prefix and returns its
// length; otherwise -1 and text unchanged. An empty folder (or a bare separator) is no prefix: an absolute
// path stays whole.
int RemovePathPrefix(std::string& text, std::string_view folder);

// Removes the extension (from the last '.', when that lies above position 0 and after the last separator and
// ':') and returns the former length; otherwise 0.
int RemoveExtension(std::string& path);

// The folder of path (up to its last separator) becomes folderFiles, the last-used folder of the file
// commands; a bare file name leaves it as it was. (StoreFolderOfPath(path) of options/current_option_calls.h
// stores into the options in force.)
void StoreFolderOfPath(std::string_view path, std::string& folderFiles);

// What a file dialog starts with: the file name with extension and the initial folder.
struct FileDialogData {
    std::string fileName;
    std::string initialDir;
    std::string filter;        // "Text (*.txt)|*.txt|..." as the dialogs give it
    std::string defaultExt;
};

// The path's file name goes to data.fileName; the folder of the full path (MakeFullPath against folder) up to
// its last separator to data.initialDir.
void SplitFileNameAndFolder(std::string_view folder, std::string_view path, FileDialogData& data);

// The path without its folder (the part after the last separator, when that lies above position 0) and,
// unless keepExtension is 1, without its extension (from the last '.' above position 0).
std::string StripPathAndExtension(std::string_view path, int keepExtension);

// text shortened until fits(shortened) holds, by "..." in place of characters from its middle: the start
// keeps two fifths of the characters kept, the end the rest; the text itself when it fits, "" when not even
// "..." does. Characters (UTF-8) are never cut in two.
std::string ShortenedInTheMiddle(std::string_view text, const std::function<bool(std::string_view)>& fits);

// The same for a text that ends in a path (a caption " Z E F O ++  [C:\runs\...\48Ca.zpp]"): its file
// name, with what follows it, stays whole and only the folders before it give up characters, so that the
// shortened text still says which document it is. Only where "..." and the name alone do not fit does the
// name give up characters too.
std::string ShortenedKeepingFileName(std::string_view text, const std::function<bool(std::string_view)>& fits);

// The text after the last '.' (the whole path when it has none) into out when it is at most 29 characters
// long; returns the position of the '.' (0 when there is none), or 0 leaving out untouched for a longer one.
int ExtensionOf(std::string_view path, std::string& out);

// A date-and-time stamp; totalSeconds counts from a fixed origin with months of 365/12 days.
struct TimeStamp {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, hundredths = 0;
    double totalSeconds = 0.0;
};

// ((((year*12 + month)*365/12 + day)*24 + hour)*60 + minute)*60 + second + hundredths/100
double TimeStampSeconds(const TimeStamp& stamp);
void TakeTimeStamp(TimeStamp& stamp);
// out.totalSeconds = |a - b|, split into hours, minutes, seconds, hundredths, months and years (not days).
void ElapsedTime(const TimeStamp& a, const TimeStamp& b, TimeStamp& out);

} // namespace zefo
