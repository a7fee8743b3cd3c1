#pragma once
// Settings and option files in the Windows profile format ("[Section]" headers, "key=value" lines), with
// the semantics the program was written against: case-insensitive sections and keys, the first match
// wins, a missing key gives the caller's default, writing replaces a value in place or appends it, and
// every other line, comment and the order of the file are kept. Text is Latin-1 (bytes kept as they are);
// any line ending is read, CRLF is written; UTF-8 byte-order marks in front of a line are skipped. UTF-16
// text is not read (it holds none of the lines above) and is never written over: a save of it would split
// each of its two-byte line ends.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zefo {

class ProfileFile {
public:
    ProfileFile() = default;

    // Reads a file (lines end in LF, CR LF or CR); false, with the reason in error, when it cannot be opened,
    // is a folder or is UTF-16 text (the object is then empty). A missing file reads as empty, like the
    // Windows calls, which answer defaults for a file that does not exist.
    bool load(const std::filesystem::path& path, std::string* error = nullptr);
    // Parses text as if read from a file; UTF-16 text (LooksLikeUtf16) gives no line and marks the object.
    void setText(std::string_view text);
    std::string text() const;              // the file's text, CRLF line ends
    // The last text read was UTF-16: the object holds none of it, and save refuses to write.
    bool readUtf16() const { return m_readUtf16; }

    // Writes through a temporary file in the same folder; the old file stays intact on failure. Refused
    // after UTF-16 text was read (readUtf16): whatever it would write, the file read stays as it is.
    [[nodiscard]] bool save(const std::filesystem::path& path, std::string* error = nullptr) const;

    bool hasSection(std::string_view section) const;
    bool hasKey(std::string_view section, std::string_view key) const;
    // The value with blanks around it and one pair of enclosing quotes (' or ") removed, or the default.
    std::string getString(std::string_view section, std::string_view key, std::string_view defaultValue) const;
    // The value's leading integer: "12.7" -> 12, "abc" -> 0, "0x10" -> 16, "-3" -> -3; default when absent.
    int getInt(std::string_view section, std::string_view key, int defaultValue) const;
    // The value read as a C double ("1e-5", "3.5 ; comment" -> 3.5); default when absent or not a number.
    double getDouble(std::string_view section, std::string_view key, double defaultValue) const;

    // Replaces the first matching key's value in place, else appends "key=value" after the last line of
    // the section, else appends the section at the end of the file.
    void setString(std::string_view section, std::string_view key, std::string_view value);
    void setInt(std::string_view section, std::string_view key, int value);
    void removeKey(std::string_view section, std::string_view key);
    void removeSection(std::string_view section);

    std::vector<std::string> sectionNames() const;                       // in file order, first spelling
    std::vector<std::string> keyNames(std::string_view section) const;   // of the first matching section

private:
    struct SectionSpan { std::size_t header = 0, end = 0; bool found = false; };   // lines [header, end)
    SectionSpan findSection(std::string_view section) const;
    std::size_t findKeyLine(const SectionSpan& span, std::string_view key) const;   // npos when absent
    std::optional<std::string> value(std::string_view section, std::string_view key) const;   // unquoted

    std::vector<std::string> m_lines;   // without line ends
    bool m_readUtf16 = false;
};

// The Windows one-call forms: each reads (and writes) the whole file.
std::string GetPrivateProfileString(std::string_view section, std::string_view key, std::string_view defaultValue,
                                    const std::filesystem::path& file);
int GetPrivateProfileInt(std::string_view section, std::string_view key, int defaultValue,
                         const std::filesystem::path& file);
bool WritePrivateProfileString(std::string_view section, std::string_view key, std::string_view value,
                               const std::filesystem::path& file);

// The leading integer of a text with the profile rules above (decimal, or hexadecimal after "0x").
int ProfileLeadingInt(std::string_view text);

} // namespace zefo
