#pragma once
// Paths as the program's files store them: written on Windows with '\' separators, drive letters and
// network prefixes, and names whose letter case need not match the files on disk. Both '\' and '/' are
// separators here (IsPathSeparator and LastSeparator of base/file_support.h).
#include "base/file_support.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace zefo {

// True for "/x", "\\server\x", "//server/x" and paths with a drive ("C:\x", "c:x").
bool IsAbsoluteStoredPath(std::string_view path);

// '\' turned into '/'.
std::string ToNativeSeparators(std::string_view path);

// The stored path made into a file-system path: relative paths are taken against base. When the exact
// path does not exist, each component is looked up without regard to letter case ("bin\ZEFO2016.DBF"
// finds "bin/zefo2016.dbf"); components that are not found are kept as written, so the result names the
// file to create when nothing matches.
std::filesystem::path ResolveStoredPath(std::string_view stored, const std::filesystem::path& base = {});

} // namespace zefo
