#include "views/ListLines.h"

#include "base/text_lines.h"
#include "platform/AtomicFile.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace zefo {

int ListLines::AddLine(std::string_view text)
{
    if (text.empty())
        return 0;
    if (text.back() == '\n')
        text.remove_suffix(1);
    append(std::string(text));
    return 1;
}

void ListLines::append(std::string line)
{
    m_longest = std::max(m_longest, static_cast<int>(line.size()));
    m_lines.push_back(std::move(line));
}

void ListLines::clear()
{
    m_lines.clear();
    m_longest = 0;
}

std::string ExpandListTabs(std::string_view line)
{
    std::string expanded;
    expanded.reserve(line.size());
    for (const char c : line) {
        if (c == '\t')
            expanded.append(static_cast<std::size_t>(kListTabStop - expanded.size() % kListTabStop), ' ');
        else
            expanded.push_back(c);
    }
    return expanded;
}

namespace {

// Reads like a fixed buffer of kListLinePiece bytes filled up to a newline: a piece ends after a newline
// or after kListLinePiece - 1 characters, so a longer line comes as several pieces. A carriage return
// before the newline belongs to the line end, as it does for a file opened as text on the old platform.
// A line end right after a full piece ends that piece: it is no empty line of its own (a line of exactly
// kListLinePiece - 1 characters would otherwise gain an empty line at every load and save).
class PieceReader {
public:
    explicit PieceReader(std::FILE* file) : m_file(file) {}

    // The next piece without its newline; false at the end of the file.
    bool next(std::string& piece)
    {
        piece.clear();
        int c = 0;
        while ((c = get()) != EOF) {
            if (c == '\r') {
                const int following = get();
                if (following == '\n')
                    return true;
                unget(following);
            } else if (c == '\n') {
                return true;
            }
            piece.push_back(static_cast<char>(c));
            if (static_cast<int>(piece.size()) == kListLinePiece - 1) {
                takeLineEnd();
                return true;
            }
        }
        return !piece.empty();
    }

private:
    // Consumes a newline, or a carriage return and newline, that comes next; anything else stays.
    void takeLineEnd()
    {
        const int c = get();
        if (c == '\n')
            return;
        if (c == '\r') {
            const int following = get();
            if (following == '\n')
                return;
            unget(following);
        }
        unget(c);
    }
    int get() { return m_held > 0 ? m_back[--m_held] : std::getc(m_file); }
    void unget(int c) { m_back[m_held++] = c; }   // at most two characters wait

    std::FILE* m_file;
    int m_back[2] = {};
    int m_held = 0;
};

} // namespace

std::optional<ListLines> ReadListFile(const std::filesystem::path& path)
{
    const FileHandle file = OpenTextFile(path);   // a regular file only: a FIFO is refused, not waited on
    if (!file)
        return std::nullopt;
    ListLines lines;
    PieceReader reader(file.get());
    std::string piece;
    while (lines.count() < kMaxListLines && reader.next(piece))
        lines.append(piece.find('\t') == std::string::npos ? piece : ExpandListTabs(piece));
    return lines;
}

Result<bool> WriteListFile(const std::filesystem::path& path, const std::vector<std::string>& lines)
{
    std::size_t size = 0;
    for (const std::string& line : lines)
        size += line.size() + 1;
    std::string text;
    text.reserve(size);
    for (const std::string& line : lines) {
        text += line;
        // A line that ends in a carriage return of its own keeps it: CR LF would read back as the line end.
        if (!line.empty() && line.back() == '\r')
            text += '\r';
        text += '\n';
    }
    AtomicFile file(path);
    if (file.open() && file.write(text) && file.commit())
        return Result<bool>::success(true);
    const std::string& reason = file.reason().empty() ? file.error() : file.reason();
    return Result<bool>::failure(0, "Could not write " + path.string() + ": " + reason);
}

} // namespace zefo
