#pragma once
// Helpers shared by the test executables.
#include <filesystem>
#include <string>
#include <string_view>

namespace zefo::test {

// A fresh folder under the system's temporary folder, removed with everything in it at the end of scope.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(std::string_view name) const { return m_path / std::string(name); }
private:
    std::filesystem::path m_path;
};

// Writes a file with exactly these bytes (binary), creating folders on the way.
void WriteFile(const std::filesystem::path& path, std::string_view bytes);
// The whole file as bytes; empty when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);

// ASCII text as an editor saves it as "Unicode": UTF-16, little- or big-endian, with or without the mark
// (FF FE, FE FF) in front.
std::string Utf16Text(std::string_view ascii, bool bigEndian, bool mark);

// The installation data folder of the source tree.
std::filesystem::path SourceDataDir();

} // namespace zefo::test
