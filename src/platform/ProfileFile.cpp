#include "platform/ProfileFile.h"

#include "base/number_text.h"
#include "base/text_lines.h"
#include "platform/AtomicFile.h"

#include <system_error>

namespace zefo {

namespace {

constexpr std::size_t npos = std::string::npos;

std::string_view trimBlanks(std::string_view s)
{
    const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// "[Name]" -> "Name"; false when the line is no section header.
bool sectionHeaderName(std::string_view line, std::string_view& name)
{
    line = trimBlanks(line);
    if (line.size() < 2 || line.front() != '[')
        return false;
    const std::size_t close = line.find(']');
    if (close == npos)
        return false;
    name = trimBlanks(line.substr(1, close - 1));
    return true;
}

// "key = value" -> key and raw value; false for comments and lines without '='.
bool keyValue(std::string_view line, std::string_view& key, std::string_view& value)
{
    const std::string_view t = trimBlanks(line);
    if (t.empty() || t.front() == ';' || t.front() == '[')
        return false;
    const std::size_t eq = line.find('=');
    if (eq == npos)
        return false;
    key = trimBlanks(line.substr(0, eq));
    value = trimBlanks(line.substr(eq + 1));
    return !key.empty();
}

std::string unquote(std::string_view v)
{
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    return std::string(v);
}

} // namespace

bool ProfileFile::load(const std::filesystem::path& path, std::string* error)
{
    m_lines.clear();
    m_readUtf16 = false;
    // Only a regular file: a folder would read as an empty file, and a FIFO would hold the open until some
    // program writes to it.
    std::string text;
    if (!ReadTextFile(path, text, error))
        return false;
    setText(text);
    if (m_readUtf16) {
        if (error)
            *error = "\"" + path.string() + "\": " + Utf16TextProblem("settings and option files");
        return false;
    }
    return true;
}

void ProfileFile::setText(std::string_view text)
{
    m_lines.clear();
    // UTF-16 text read byte by byte gives no section or key, and written back its line ends (CR 0 LF 0)
    // would become CR LF 0 CR LF: nothing is taken, and the object refuses to save.
    m_readUtf16 = LooksLikeUtf16(text);
    if (m_readUtf16)
        return;
    // UTF-8 byte-order marks in front of a line (an editor's "UTF-8 with BOM", once or twice, and on a later
    // line of files joined, each saved with one) are no part of it: one kept hid its section's header. The
    // file is written back without them.
    text = WithoutByteOrderMarks(text);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == npos) {
            // A last line without a line end holding marks alone is none, as a file of marks alone is empty.
            if (const std::string_view last = WithoutByteOrderMarks(text.substr(start)); !last.empty())
                m_lines.emplace_back(last);
            break;
        }
        m_lines.emplace_back(WithoutByteOrderMarks(text.substr(start, end - start)));
        if (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n')
            ++end;
        start = end + 1;
    }
}

std::string ProfileFile::text() const
{
    std::string out;
    for (const auto& line : m_lines) {
        out += line;
        out += "\r\n";
    }
    return out;
}

bool ProfileFile::save(const std::filesystem::path& path, std::string* error) const
{
    if (m_readUtf16) {
        if (error)
            *error = "\"" + path.string() +
                     "\" was not written: the file read was UTF-16 (Unicode) text, which a save would break.";
        return false;
    }
    return WriteFileAtomically(path, text(), error);
}

ProfileFile::SectionSpan ProfileFile::findSection(std::string_view section) const
{
    SectionSpan span;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        std::string_view name;
        if (!sectionHeaderName(m_lines[i], name))
            continue;
        if (span.found) {
            span.end = i;
            return span;
        }
        if (EqualIgnoringCase(name, trimBlanks(section))) {
            span.found = true;
            span.header = i;
        }
    }
    if (span.found)
        span.end = m_lines.size();
    return span;
}

std::size_t ProfileFile::findKeyLine(const SectionSpan& span, std::string_view key) const
{
    if (!span.found)
        return npos;
    const std::string_view wanted = trimBlanks(key);
    for (std::size_t i = span.header + 1; i < span.end; ++i) {
        std::string_view k, v;
        if (keyValue(m_lines[i], k, v) && EqualIgnoringCase(k, wanted))
            return i;
    }
    return npos;
}

bool ProfileFile::hasSection(std::string_view section) const { return findSection(section).found; }

bool ProfileFile::hasKey(std::string_view section, std::string_view key) const
{
    return findKeyLine(findSection(section), key) != npos;
}

std::optional<std::string> ProfileFile::value(std::string_view section, std::string_view key) const
{
    const std::size_t line = findKeyLine(findSection(section), key);
    if (line == npos)
        return std::nullopt;
    std::string_view k, v;
    keyValue(m_lines[line], k, v);
    return unquote(v);
}

std::string ProfileFile::getString(std::string_view section, std::string_view key,
                                   std::string_view defaultValue) const
{
    return value(section, key).value_or(std::string(defaultValue));
}

int ProfileFile::getInt(std::string_view section, std::string_view key, int defaultValue) const
{
    const std::optional<std::string> text = value(section, key);
    return text ? ProfileLeadingInt(*text) : defaultValue;
}

double ProfileFile::getDouble(std::string_view section, std::string_view key, double defaultValue) const
{
    const std::optional<std::string> text = value(section, key);
    if (!text)
        return defaultValue;
    const char* end = nullptr;
    const double d = ParseLeadingDouble(text->c_str(), &end);   // not strtod: the GUI may switch the locale
    return end == text->c_str() ? defaultValue : d;
}

void ProfileFile::setString(std::string_view section, std::string_view key, std::string_view value)
{
    const SectionSpan span = findSection(section);
    const std::string line = std::string(trimBlanks(key)) + "=" + std::string(value);
    if (!span.found) {
        std::string header(1, '[');
        header.append(trimBlanks(section));
        header.push_back(']');
        m_lines.push_back(std::move(header));
        m_lines.push_back(line);
        return;
    }
    const std::size_t at = findKeyLine(span, key);
    if (at != npos) {
        m_lines[at] = line;
        return;
    }
    // After the section's last non-blank line, so that a blank separator line before the next section stays.
    std::size_t insert = span.end;
    while (insert > span.header + 1 && trimBlanks(m_lines[insert - 1]).empty())
        --insert;
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(insert), line);
}

void ProfileFile::setInt(std::string_view section, std::string_view key, int value)
{
    setString(section, key, std::to_string(value));
}

void ProfileFile::removeKey(std::string_view section, std::string_view key)
{
    const std::size_t at = findKeyLine(findSection(section), key);
    if (at != npos)
        m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(at));
}

void ProfileFile::removeSection(std::string_view section)
{
    const SectionSpan span = findSection(section);
    if (span.found)
        m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(span.header),
                      m_lines.begin() + static_cast<std::ptrdiff_t>(span.end));
}

std::vector<std::string> ProfileFile::sectionNames() const
{
    std::vector<std::string> names;
    for (const auto& line : m_lines) {
        std::string_view name;
        if (!sectionHeaderName(line, name))
            continue;
        bool seen = false;
        for (const auto& n : names)
            seen = seen || EqualIgnoringCase(n, name);
        if (!seen)
            names.emplace_back(name);
    }
    return names;
}

std::vector<std::string> ProfileFile::keyNames(std::string_view section) const
{
    std::vector<std::string> keys;
    const SectionSpan span = findSection(section);
    if (!span.found)
        return keys;
    for (std::size_t i = span.header + 1; i < span.end; ++i) {
        std::string_view k, v;
        if (keyValue(m_lines[i], k, v))
            keys.emplace_back(k);
    }
    return keys;
}

int ProfileLeadingInt(std::string_view text)
{
    text = trimBlanks(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    // Wrap-around on overflow as the 32-bit original did, computed without signed overflow.
    unsigned value = 0;
    for (char c : text) {
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            break;
        value = value * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
    }
    if (negative)
        value = 0u - value;
    return static_cast<int>(value);
}

std::string GetPrivateProfileString(std::string_view section, std::string_view key, std::string_view defaultValue,
                                    const std::filesystem::path& file)
{
    ProfileFile profile;
    profile.load(file);
    return profile.getString(section, key, defaultValue);
}

int GetPrivateProfileInt(std::string_view section, std::string_view key, int defaultValue,
                         const std::filesystem::path& file)
{
    ProfileFile profile;
    profile.load(file);
    return profile.getInt(section, key, defaultValue);
}

bool WritePrivateProfileString(std::string_view section, std::string_view key, std::string_view value,
                               const std::filesystem::path& file)
{
    ProfileFile profile;
    std::error_code ec;
    // A file that exists but cannot be read must not be replaced by one holding just this key.
    if (!profile.load(file) && std::filesystem::exists(file, ec))
        return false;
    profile.setString(section, key, value);
    return profile.save(file);
}

} // namespace zefo
