#include "base/text_lines.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zefo {

FileHandle OpenTextFile(const std::filesystem::path& path, std::string* error)
{
    const auto fail = [&](const std::string& why) {
        if (error)
            *error = "Cannot read \"" + path.string() + "\": " + why;
        return FileHandle();
    };
    // Opened without waiting and judged by the descriptor itself: a FIFO would hold a blocking open until
    // some program writes to it, and a check of the name before the open could judge another file than the
    // one then opened.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int code = errno;
        return fail(code == ENOENT || code == ENOTDIR ? std::string("no such file.")
                                                      : std::string(std::strerror(code)) + ".");
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        const bool folder = S_ISDIR(status.st_mode);
        ::close(fd);
        return fail(folder ? "it is a folder, not a file." : "it is not a regular file.");
    }
    // Reads of a regular file never wait, but the stream should see the usual blocking descriptor.
    if (const int flags = ::fcntl(fd, F_GETFL); flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    FileHandle file(::fdopen(fd, "rb"));
    if (!file) {
        const int code = errno;
        ::close(fd);
        return fail(std::string(std::strerror(code)) + ".");
    }
    return file;
}

bool ReadTextFile(const std::filesystem::path& path, std::string& text, std::string* error)
{
    text.clear();
    FileHandle in = OpenTextFile(path, error);
    if (!in)
        return false;
    if (!ReadWholeFile(in.get(), text)) {
        if (error)
            *error = "Cannot read \"" + path.string() + "\": " + std::strerror(errno) + ".";
        return false;
    }
    return true;
}

std::string_view WithoutByteOrderMarks(std::string_view text)
{
    while (text.starts_with(kUtf8ByteOrderMark))
        text.remove_prefix(kUtf8ByteOrderMark.size());
    return text;
}

bool LooksLikeUtf16(std::string_view bytes)
{
    bytes = WithoutByteOrderMarks(bytes);
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF"))
        return true;
    if (bytes.size() < 4)
        return false;
    const auto zero = [&](std::size_t i) { return bytes[i] == '\0'; };
    return (!zero(0) && zero(1) && !zero(2) && zero(3)) || (zero(0) && !zero(1) && zero(2) && !zero(3));
}

std::string Utf16TextProblem(std::string_view kinds)
{
    return "The file is UTF-16 (Unicode) text; " + std::string(kinds) +
           " are 8-bit text. Save it again as ANSI (Latin-1) or UTF-8 text.";
}

std::string TextForMessage(std::string_view text, std::size_t maxShown)
{
    std::string shown;
    while (!text.empty() && shown.size() < maxShown) {
        if (text.starts_with(kUtf8ByteOrderMark)) {
            shown += "<byte-order mark>";
            text.remove_prefix(kUtf8ByteOrderMark.size());
            continue;
        }
        const unsigned char c = static_cast<unsigned char>(text.front());
        shown += c < 0x20 || c == 0x7F ? '?' : text.front();
        text.remove_prefix(1);
    }
    return text.empty() ? shown : shown + "...";
}

bool SkipByteOrderMarks(std::FILE* in)
{
    for (;;) {
        const long start = std::ftell(in);
        if (start < 0)
            return false;
        char bytes[3];
        const std::size_t got = std::fread(bytes, 1, sizeof bytes, in);
        if (got == sizeof bytes && std::string_view(bytes, got) == kUtf8ByteOrderMark)
            continue;
        if (std::ferror(in))
            return false;
        std::clearerr(in);   // an end met within the three bytes is none: the lines read on from start
        return std::fseek(in, start, SEEK_SET) == 0;
    }
}

TextLineReader::TextLineReader(std::FILE* in, std::size_t maxLength) : m_in(in), m_maxLength(maxLength) {}

bool TextLineReader::next(std::string& line)
{
    line.clear();
    m_length = 0;
    m_hasNul = false;
    m_lineEnd = false;
    if (!m_in || m_failed)
        return false;
    // The stream is locked once per line and its characters taken from its buffer without a lock each,
    // and they go into the line a block at a time: a lock and a string append per character made long
    // files slow to read.
    char block[512];
    std::size_t held = 0;
    const auto keep = [&](char kept) {
        if (m_length < m_maxLength) {
            block[held++] = kept;
            if (held == sizeof block) {
                line.append(block, held);
                held = 0;
            }
        }
        ++m_length;
    };
    // Byte-order marks at the start of a line are no part of it, as they are none at the start of the file:
    // two files each saved as "UTF-8 with BOM" and joined hold one at the start of a later line, where it
    // hid a section header and made a number a word. The bytes of a mark begun but not finished are kept.
    bool lineStart = true;
    std::size_t markBytes = 0;
    const auto keepMarkBytes = [&] {
        for (std::size_t i = 0; i < markBytes; ++i)
            keep(kUtf8ByteOrderMark[i]);
        lineStart = false;
    };
    flockfile(m_in);
    int c = 0;
    while ((c = getc_unlocked(m_in)) != EOF) {
        if (lineStart) {
            if (static_cast<char>(c) == kUtf8ByteOrderMark[markBytes]) {
                markBytes = markBytes + 1 == kUtf8ByteOrderMark.size() ? 0 : markBytes + 1;
                continue;
            }
            keepMarkBytes();
        }
        if (c == '\n') {
            m_lineEnd = true;
            break;
        }
        if (c == '\r') {
            m_lineEnd = true;
            const int after = getc_unlocked(m_in);
            if (after != '\n' && after != EOF)
                std::ungetc(after, m_in);
            break;
        }
        if (c == '\0')
            m_hasNul = true;
        keep(static_cast<char>(c));
    }
    funlockfile(m_in);
    if (lineStart)
        keepMarkBytes();   // the file ended inside a mark
    line.append(block, held);
    if (c == EOF && std::ferror(m_in)) {
        m_failed = true;
        return false;
    }
    if (!m_lineEnd && m_length == 0)
        return false;
    ++m_lineNumber;
    return true;
}

bool TextViewLines::next(std::string_view& line)
{
    const std::size_t size = m_text.size();
    if (m_offset >= size || WithoutByteOrderMarks(m_text.substr(m_offset)).empty()) {
        m_offset = size;
        return false;
    }
    const char* start = m_text.data() + m_offset;
    const std::size_t rest = size - m_offset;
    // The first LF, then a CR before it: memchr keeps the scan of long files at memory speed.
    const auto* lf = static_cast<const char*>(std::memchr(start, '\n', rest));
    const std::size_t upToLf = lf ? static_cast<std::size_t>(lf - start) : rest;
    const auto* cr = static_cast<const char*>(std::memchr(start, '\r', upToLf));
    const std::size_t length = cr ? static_cast<std::size_t>(cr - start) : upToLf;
    // Marks in front of the line are no part of it (as TextLineReader reads it); the rest is cut.
    line = WithoutByteOrderMarks(std::string_view(start, length)).substr(0, m_maxLength);
    m_offset += length;
    if (m_offset < size) {
        const bool crlf = m_text[m_offset] == '\r' && m_offset + 1 < size && m_text[m_offset + 1] == '\n';
        m_offset += crlf ? 2 : 1;
    }
    return true;
}

bool ReadWholeFile(std::FILE* in, std::string& text)
{
    text.clear();
    if (!in)
        return false;
    const long start = std::ftell(in);
    if (start >= 0 && std::fseek(in, 0, SEEK_END) == 0) {
        const long end = std::ftell(in);
        if (end > start)
            text.reserve(static_cast<std::size_t>(end - start));
        std::fseek(in, start, SEEK_SET);
    }
    char block[1 << 16];
    for (std::size_t got; (got = std::fread(block, 1, sizeof block, in)) > 0;)
        text.append(block, got);
    return !std::ferror(in);
}

} // namespace zefo
