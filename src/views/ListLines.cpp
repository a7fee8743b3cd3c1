#include "views/ListLines.h"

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

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// Reads like a fixed buffer of kListLinePiece bytes filled up to a newline: a piece ends after a newline
// or after kListLinePiece - 1 characters, so a longer line comes as several pieces. A carriage return
// before the newline belongs to the line end, as it does for a file opened as text on the old platform.
class PieceReader {
public:
    explicit PieceReader(std::FILE* file) : m_file(file) {}

    // The next piece without its newline; false at the end of the file.
    bool next(std::string& piece)
    {
        piece.clear();
        int c = 0;
        while (static_cast<int>(piece.size()) < kListLinePiece - 1 && (c = get()) != EOF) {
            if (c == '\r') {
                const int following = get();
                if (following == '\n')
                    return true;
                unget(following);
            } else if (c == '\n') {
                return true;
            }
            piece.push_back(static_cast<char>(c));
        }
        return !piece.empty() || c != EOF;
    }

private:
    int get()
    {
        if (m_pending != kNone) {
            const int c = m_pending;
            m_pending = kNone;
            return c;
        }
        return std::getc(m_file);
    }
    void unget(int c) { m_pending = c; }

    static constexpr int kNone = -2;
    std::FILE* m_file;
    int m_pending = kNone;
};

} // namespace

std::optional<ListLines> ReadListFile(const std::filesystem::path& path)
{
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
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
        text += '\n';
    }
    AtomicFile file(path);
    if (file.open() && file.write(text) && file.commit())
        return Result<bool>::success(true);
    const std::string& reason = file.reason().empty() ? file.error() : file.reason();
    return Result<bool>::failure(0, "Could not write " + path.string() + ": " + reason);
}

} // namespace zefo
