#include "settings/DocumentText.h"

#include "base/text_lines.h"
#include "session/s_version.h"

#include <algorithm>


namespace zefo {

namespace {

constexpr std::string_view kVersionPrefix = "Version ";

// CR LF becomes LF, as a text-mode stream of the files' home platform reads it; a lone CR stays. A file
// without any LF has its lines ended by CR alone (saved on the old Mac OS or by an editor set so): each CR
// ends a line. UTF-8 byte-order marks in front of a line (an editor's "UTF-8 with BOM", and on a later
// line of files joined, each saved with one) are no part of the text: one kept hid a section's header.
// Works in place, on the text the object keeps.
void toLineFeeds(std::string& bytes)
{
    if (bytes.find('\n') == std::string::npos)
        std::replace(bytes.begin(), bytes.end(), '\r', '\n');
    std::size_t out = 0;
    for (std::size_t in = 0; in < bytes.size();) {
        const bool lineStart = out == 0 || bytes[out - 1] == '\n';
        if (lineStart && std::string_view(bytes).substr(in).starts_with(kUtf8ByteOrderMark)) {
            in += kUtf8ByteOrderMark.size();
            continue;
        }
        if (bytes[in] == '\r' && in + 1 < bytes.size() && bytes[in + 1] == '\n') {
            ++in;
            continue;
        }
        bytes[out++] = bytes[in++];
    }
    bytes.resize(out);
}

} // namespace

DocumentText::DocumentText(std::string name, std::string bytes)
    : m_name(std::move(name)), m_bytes(std::move(bytes))
{
    toLineFeeds(m_bytes);
    int number = 1;
    for (std::size_t at = 0; at < m_bytes.size();) {
        const std::size_t limit = std::min(m_bytes.size(), at + kMaxLineLength);
        const std::size_t feed = m_bytes.find('\n', at);
        const std::size_t end = feed != std::string::npos && feed < limit ? feed + 1 : limit;
        const int piece = static_cast<int>(m_lines.size());
        m_lines.push_back({at, end - at, number});
        // The reader sees every piece as a line, continuations of a long line included.
        const std::string_view line(m_bytes.data() + at, end - at);
        if (!line.empty() && line.front() == '[') {
            const std::size_t close = line.find(']');
            if (close == std::string_view::npos) {
                if (m_firstBrokenHeader < 0)
                    m_firstBrokenHeader = piece;
            } else {
                m_sections.try_emplace(std::string(line.substr(1, close - 1)), piece + 1);
            }
        }
        if (m_bytes[end - 1] == '\n')
            ++number;
        at = end;
    }
}

Result<DocumentText> DocumentText::Load(const std::filesystem::path& path)
{
    std::string error;
    const FileHandle in = OpenTextFile(path, &error);   // a folder or a FIFO is refused, never waited on
    if (!in)
        return Result<DocumentText>::failure(-1, error);
    std::string bytes;
    if (!ReadWholeFile(in.get(), bytes))
        return Result<DocumentText>::failure(seeksection::kReadError, "Cannot read \"" + path.string() + "\".");
    return Result<DocumentText>::success(DocumentText(path.string(), std::move(bytes)));
}

std::optional<int> DocumentText::VersionNumber() const
{
    if (m_lines.empty())
        return std::nullopt;
    std::string_view first = Line(0);
    if (!first.starts_with(kVersionPrefix))
        return std::nullopt;
    first.remove_prefix(kVersionPrefix.size());
    return s_version(first).Number();
}

std::string DocumentText::VersionLineProblem() const
{
    if (VersionNumber())
        return {};
    if (m_bytes.empty())
        return "The file is empty.";
    if (LooksLikeUtf16(m_bytes))
        return Utf16TextProblem("documents");
    std::string first(Line(0).substr(0, 40));
    while (!first.empty() && first.back() == '\n')
        first.pop_back();
    for (char& c : first)
        if (static_cast<unsigned char>(c) < ' ')
            c = '?';
    return "The first line is \"" + first + "\"; a document or configuration begins with \"Version \" and "
           "the version number.";
}

std::string_view DocumentText::Line(int i) const
{
    const Piece& piece = m_lines[static_cast<std::size_t>(i)];
    return std::string_view(m_bytes.data() + piece.offset, piece.length);
}

int DocumentText::SectionStart(std::string_view name) const
{
    const auto it = m_sections.find(std::string(name));
    return it == m_sections.end() ? -1 : it->second;
}

int DocumentText::SeekSection(std::string_view name)
{
    const int start = SectionStart(name);
    // The search from the start of the file stops at the first broken header it meets.
    if (m_firstBrokenHeader >= 0 && (start < 0 || m_firstBrokenHeader < start - 1))
        return seeksection::kNoBracket;
    if (start < 0)
        return seeksection::kNotFound;
    m_position = start;
    return seeksection::kFound;
}

bool DocumentText::NextLine(std::string_view& line)
{
    if (m_position >= LineCount())
        return false;
    line = Line(m_position++);
    return true;
}

std::FILE* DocumentText::OpenStreamAtPosition() const
{
    if (m_position >= LineCount())
        return nullptr;
    const std::size_t offset = m_lines[static_cast<std::size_t>(m_position)].offset;
    // Read mode: the buffer is never written through the stream.
    return ::fmemopen(const_cast<char*>(m_bytes.data() + offset), m_bytes.size() - offset, "r");
}

} // namespace zefo
