#pragma once
// The one line reader of the text formats: a line ends at LF, at CR LF or at a lone CR (files written on
// Unix, on Windows and on the old Mac OS), and the last line needs no line end. UTF-8 byte-order marks at
// the start of a line are no part of it, on every line (files joined, each saved with a mark, hold one at
// the start of a later line); a last line of marks alone is no line. Files are opened only when the path
// names a regular file, so that a folder given in place of a file is reported as such instead of reading
// as an empty file.
//
//     FileHandle in = OpenTextFile(path, &error);
//     if (!in) return report(error);
//     TextLineReader lines(in.get(), 999);
//     for (std::string line; lines.next(line);)
//         if (lines.cut()) ... line lines.lineNumber() is longer than 999 characters
//     if (lines.failed()) ... the file could not be read to its end
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace zefo {

// A UTF-8 byte-order mark, which an editor's "UTF-8 with BOM" puts in front of a text file: the readers
// of the program's text files skip it.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// The text behind every byte-order mark in front of it: a file saved twice as "UTF-8 with BOM" by tools
// that each add one holds two, and the second one kept would hide the first line.
std::string_view WithoutByteOrderMarks(std::string_view text);

// Whether the bytes (behind any UTF-8 byte-order marks) are UTF-16 text: a UTF-16 byte-order mark (FF FE or
// FE FF), or the zero bytes of ASCII characters stored in two bytes each. The program's text files are 8-bit
// text: read as such, a UTF-16 file gives no line the readers know, and one written back has every line end
// split in its two bytes.
bool LooksLikeUtf16(std::string_view bytes);
// What a reader of 8-bit text says of a UTF-16 file; kinds names what it reads ("documents").
std::string Utf16TextProblem(std::string_view kinds);

// A piece of a file's text as a message names it: at most maxShown characters, then "..." when there is
// more; a byte-order mark is named ("<byte-order mark>") and any other control character shows as '?', so
// that nothing in it goes unseen.
std::string TextForMessage(std::string_view text, std::size_t maxShown = 40);

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// Opens path for reading (binary: the line reader handles every line end itself). Null, with the reason in
// error, when the path names nothing, a folder or another thing that is not a regular file (a FIFO, a
// device: the open never waits on one), or when the file cannot be opened.
[[nodiscard]] FileHandle OpenTextFile(const std::filesystem::path& path, std::string* error = nullptr);

// The whole regular file at path into text (its bytes as they are); false, with the reason in error, when
// OpenTextFile refuses it or a read fails.
[[nodiscard]] bool ReadTextFile(const std::filesystem::path& path, std::string& text, std::string* error = nullptr);

// Reads the lines of an open file from its current position (the file is not owned and stays open, so that
// a reader can take a section of a longer file and leave the rest to the next one).
class TextLineReader {
public:
    static constexpr std::size_t kNoLimit = std::string::npos;

    // maxLength: the characters of a line that are kept; the rest of a longer line is skipped and cut()
    // tells so.
    explicit TextLineReader(std::FILE* in, std::size_t maxLength = kNoLimit);

    // The next line without its line end; false when the file holds no further line or a read failed.
    bool next(std::string& line);

    int lineNumber() const { return m_lineNumber; }         // of the last line read, from 1
    std::size_t length() const { return m_length; }         // its full length, line end not counted
    bool cut() const { return m_length > m_maxLength; }     // it was longer than maxLength
    bool hasNul() const { return m_hasNul; }                 // it held a NUL byte (a binary file)
    bool endedByLineEnd() const { return m_lineEnd; }       // false for a last line without a line end
    bool failed() const { return m_failed; }                 // a read error, not the end, stopped reading

private:
    std::FILE* m_in;   // not owned
    std::size_t m_maxLength;
    std::size_t m_length = 0;
    int m_lineNumber = 0;
    bool m_hasNul = false;
    bool m_lineEnd = false;
    bool m_failed = false;
};

// The same lines over text already in memory, as views into it: a file read whole (ReadWholeFile) can be
// walked once to find where its records start and then parsed from those places by several threads.
class TextViewLines {
public:
    explicit TextViewLines(std::string_view text, std::size_t maxLength = TextLineReader::kNoLimit)
        : m_text(text), m_maxLength(maxLength)
    {
    }

    // The next line without its line end, cut to maxLength; false at the end of the text.
    bool next(std::string_view& line);

    std::size_t offset() const { return m_offset; }   // where the next line starts
    void seek(std::size_t offset) { m_offset = offset; }

private:
    std::string_view m_text;
    std::size_t m_maxLength;
    std::size_t m_offset = 0;
};

// Moves an open file past every byte-order mark at its current position (it stays where it was when none
// is there); false when a read or a seek failed.
bool SkipByteOrderMarks(std::FILE* in);

// Reads an open file from its current position to its end; false (with what was read kept) on a read error.
bool ReadWholeFile(std::FILE* in, std::string& text);

} // namespace zefo
