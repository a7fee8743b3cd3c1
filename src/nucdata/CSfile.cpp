#include "nucdata/CSfile.h"

#include "base/number_text.h"
#include "base/printed_numbers.h"
#include "base/text_lines.h"
#include "platform/AtomicFile.h"
#include "platform/stored_path.h"
#include "platform/user_hooks.h"
#include "options/Options.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace zefo {

namespace {

namespace fs = std::filesystem;

// One data line as read, before it is applied to the items.
struct ReadItem {
    Celement nucleus;
    double crossSection = 0.0;
    double secondValue = 0.0;
    int kind = 0;
    double extra1 = 0.0;
    double extra2 = 0.0;
};

// The kind written as "R<digit>" (first 'R', else first 'r'): position of the letter, or npos.
std::size_t kindMarker(const std::string& line)
{
    const std::size_t upper = line.find('R');
    return upper != std::string::npos ? upper : line.find('r');
}

// What parseDataLine made of a line.
enum class LineRead { kItem, kSkipped, kNotFinite };

// The data line's item, or kSkipped: Z 1..200, N 0..500 and a value >= 0 are taken (Z and N truncated); a
// bigger Z or N has no place in the nucleus records and grids. kNotFinite for a number too large for a
// double, which would be written back as a word and lost.
LineRead parseDataLine(const std::string& line, int mode, int defaultKind, ReadItem& item)
{
    double z = kMissingValue, n = kMissingValue, value = kMissingValue;
    const char* p = ReadDoubleToken(z, line.c_str());
    p = ReadDoubleToken(n, p);
    p = ReadDoubleToken(value, p);
    double second = kMissingValue;
    if (p)
        ReadDoubleToken(second, p);
    if (!std::isfinite(z) || !std::isfinite(n) || !std::isfinite(value) || !std::isfinite(second))
        return LineRead::kNotFinite;
    if (!(z >= 1.0 && z < 201.0 && n >= 0.0 && n < 501.0 && value >= 0.0))
        return LineRead::kSkipped;
    if (second == kMissingValue)   // none, or a word such as the kind "R0": no second value
        second = 0.0;
    item.kind = defaultKind;
    item.extra1 = item.extra2 = 0.0;
    const std::size_t marker = kindMarker(line);
    if (marker != std::string::npos) {
        const char digit = line[marker + 1];   // the terminating NUL when the letter ends the line
        if (digit >= '0' && digit <= '7')
            item.kind = digit - '0';
        if (mode == 2) {
            const char* extras = line.c_str() + std::min(marker + 2, line.size());
            double e1 = kMissingValue, e2 = kMissingValue;
            const char* q = ReadDoubleToken(e1, extras);
            if (e1 == kMissingValue)
                return LineRead::kSkipped;
            ReadDoubleToken(e2, q);
            if (!std::isfinite(e1) || !std::isfinite(e2))
                return LineRead::kNotFinite;
            item.extra1 = e1;
            item.extra2 = e2 == kMissingValue ? 0.0 : e2;
        }
    }
    item.nucleus = Celement(static_cast<int>(z), static_cast<int>(n), 0, 0);
    item.crossSection = value;
    item.secondValue = second;
    return LineRead::kItem;
}

// The comment as written: each line with a leading '!', every line ended by "\n". Trailing blanks and line
// ends of the comment are dropped, so that reading and writing a file again does not grow its last line.
std::string commentLines(const std::string& comment)
{
    std::string text;
    std::size_t end = comment.find_last_not_of(" \r\n");
    if (end == std::string::npos)
        return text;
    std::size_t start = 0;
    ++end;
    while (start < end) {
        std::size_t stop = comment.find_first_of("\r\n", start);
        if (stop == std::string::npos || stop > end)
            stop = end;
        if (comment[start] != '!')
            text += '!';
        text.append(comment, start, stop - start);
        text += '\n';
        start = stop;
        if (start < end && comment[start] == '\r')
            ++start;
        if (start < end && comment[start] == '\n')
            ++start;
    }
    return text;
}

fs::path canonicalOf(const fs::path& path)
{
    std::error_code ec;
    fs::path canonical = fs::weakly_canonical(path, ec);
    return ec ? fs::absolute(path, ec).lexically_normal() : canonical;
}

bool isInsideFolder(const fs::path& canonicalFile, const fs::path& folder)
{
    const fs::path relative = canonicalFile.lexically_relative(canonicalOf(folder));
    return !relative.empty() && *relative.begin() != ".." && relative != ".";
}

// The index key of a nucleus and kind: Z and A as an item compares them (Celement::SameNucleus).
std::uint64_t keyOf(int Z, int A, int kind)
{
    return (static_cast<std::uint64_t>(static_cast<std::uint16_t>(Z)) << 48) |
           (static_cast<std::uint64_t>(static_cast<std::uint16_t>(A)) << 32) | static_cast<std::uint32_t>(kind);
}

std::uint64_t keyOf(const Ccross& item) { return keyOf(item.GetZ(), item.GetA(), item.GetKind()); }

} // namespace

template <class... Args>
void CSfile::appendItem(Args&&... args)
{
    m_items.emplace_back(std::forward<Args>(args)...);
    if (m_indexValid && !m_firstOfKey.emplace(keyOf(m_items.back()), Count() - 1).second)
        m_keysRepeat = true;   // an earlier item keeps the key
}

void CSfile::SetFileNameAndComment(const char* name, const char* comment)
{
    FreeTexts();
    if (!name)
        return;
    m_fileName = name;
    const std::size_t lf = m_fileName.find('\n');
    if (lf != std::string::npos)
        m_fileName.erase(lf);
    if (comment)
        m_comment = comment;
}

void CSfile::FreeTexts()
{
    m_fileName.clear();
    m_comment.clear();
}

fs::path CSfile::resolve(const s_paths& paths, const std::string& name)
{
    return ResolveStoredPath(PathUnderCrossSections(paths, name, true));
}

void CSfile::ApprovePath(const s_paths& paths, const std::string& path)
{
    const fs::path canonical = canonicalOf(resolve(paths, path));
    if (std::find(m_approved.begin(), m_approved.end(), canonical) == m_approved.end())
        m_approved.push_back(canonical);
}

bool CSfile::mayUse(const s_paths& paths, const fs::path& file, bool writing)
{
    const fs::path canonical = canonicalOf(file);
    if (isInsideFolder(canonical, ResolveStoredPath(paths.folderCrossSections)))
        return true;
    if (!writing && isInsideFolder(canonical, ResolveStoredPath(paths.binFolder())))
        return true;
    if (std::find(m_approved.begin(), m_approved.end(), canonical) != m_approved.end())
        return true;
    const std::string text = "The cross-section file\n" + canonical.string() + "\nlies outside your folder\n" +
                             paths.folderCrossSections + "\n" +
                             (writing ? "Write (and replace) this file?" : "Read this file?");
    if (MessageBox("Cross-section file", text, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        return false;
    m_approved.push_back(canonical);
    return true;
}

int CSfile::Read(const Options& options, int mode, std::string* error)
{
    if (m_fileName.empty())
        return -1;
    const fs::path file = resolve(options.paths, m_fileName);
    if (!mayUse(options.paths, file, false)) {
        if (error)
            *error = "Reading \"" + file.string() + "\" was declined.";
        return kDeclined;
    }
    std::string reason;
    FileHandle in = OpenTextFile(file, &reason);
    if (!in) {
        if (error)
            *error = "Cannot open the cross-section file \"" + file.string() + "\". " + reason;
        return -2;
    }

    // The whole file is checked before the items change, so a bad file leaves them as they were.
    const int defaultKind = options.option.Mechanism_Reaction;
    std::string comment;
    std::vector<ReadItem> items;
    TextLineReader lines(in.get(), kMaxLineLength);
    for (std::string line; lines.next(line);) {
        const int number = lines.lineNumber();
        if (lines.cut()) {
            if (error)
                *error = StringPrintf("Cross-section file \"%s\", line %d: %zu characters, at most %zu.",
                                      file.string().c_str(), number, lines.length(), kMaxLineLength);
            return kMalformed;
        }
        if (!line.empty() && line[0] == '!') {
            comment += line;
            comment += "\r\n";
            continue;
        }
        ReadItem item;
        const LineRead read = parseDataLine(line, mode, defaultKind, item);
        if (read == LineRead::kNotFinite) {
            if (error)
                *error = StringPrintf("Cross-section file \"%s\", line %d: a number is too large for a "
                                      "double.", file.string().c_str(), number);
            return kMalformed;
        }
        if (read == LineRead::kItem)
            items.push_back(item);
    }
    if (lines.failed()) {
        if (error)
            *error = "The cross-section file \"" + file.string() + "\" could not be read to its end.";
        return -2;
    }

    for (std::size_t k = comment.size() >= 2 ? comment.size() - 2 : 0; k < comment.size(); ++k)
        if (comment[k] == '\r' || comment[k] == '\n')
            comment[k] = ' ';
    m_comment = comment;
    m_items.reserve(m_items.size() + items.size());
    if (m_indexValid)
        m_firstOfKey.reserve(m_items.size() + items.size());
    for (const ReadItem& item : items) {
        if (AppendOverwrite && Find(item.nucleus, item.kind) >= 0)
            Remove(item.nucleus, item.kind);
        // The item limit holds for what the program adds; a file is read whole, so that a save loses none.
        const int added = AddOrUpdate(item.nucleus, item.crossSection, item.secondValue, item.kind,
                                      item.extra1, item.extra2);
        if (added == -2)
            appendItem(item.nucleus, item.crossSection, item.secondValue, item.kind, item.extra1, item.extra2);
    }
    return 1;
}

int CSfile::Write(const s_paths& paths, const char* name, const char* comment, std::string* error)
{
    std::string target;
    std::string ownComment;
    if (name) {
        target = name;
        if (comment)
            ownComment = comment;
    } else {
        target = m_fileName;
        ownComment = m_comment;
    }
    if (target.empty())
        return -1;
    const fs::path file = resolve(paths, target);
    if (!mayUse(paths, file, true)) {
        if (error)
            *error = "Writing \"" + file.string() + "\" was declined.";
        return kDeclined;
    }

    std::string text = commentLines(ownComment);
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        const Ccross& item = m_items[i];
        if (i > 0)
            text += '\n';
        text += StringPrintf("%d %d ", item.GetZ(), item.GetN());
        text += PrintReadable("%8.4g", item.GetCrossSection());
        if (item.GetSecondValue() > 0.0)
            text += ' ' + PrintReadable("%8.4g", item.GetSecondValue());
        text += StringPrintf(" R%d", item.GetKind());
    }
    return WriteFileAtomically(file, text, error) ? 1 : -2;
}

int CSfile::AddOrUpdate(const Celement& nucleus, double crossSection, double secondValue, int kind,
                        double extra1, double extra2)
{
    const int i = Find(nucleus, kind);
    if (i >= 0) {
        Ccross& item = m_items[static_cast<std::size_t>(i)];
        setItemKind(item, crossSection, secondValue, kind, extra1, extra2);
        item.SetDifferential(nullptr);
        return i;
    }
    if (Count() >= kMaxItems)
        return -2;
    appendItem(nucleus, crossSection, secondValue, kind, extra1, extra2);
    return Count();
}

int CSfile::AddDifferential(const Celement& nucleus, int kind, const DifCcross* entry)
{
    if (!entry)
        return -1;
    const int i = Find(nucleus, kind);
    if (i >= 0) {
        Ccross& item = m_items[static_cast<std::size_t>(i)];
        setItemKind(item, entry->GetTotal(), 0.0, kind, 0.0, 0.0);
        item.SetDifferential(entry);
        return i;
    }
    if (Count() >= kMaxItems)
        return -2;
    appendItem(nucleus, kind, entry);
    return Count();
}

int CSfile::SetDifferential(int i, const DifCcross* entry)
{
    if (!inRange(i))
        return -1;
    if (!entry)
        return -2;
    Ccross& item = m_items[static_cast<std::size_t>(i)];
    item.SetDifferential(entry);
    const double total = item.GetDifferential()->Integrate();
    item.SetValues(total, 0.0, item.GetKind(), 0.0, 0.0);
    return 1;
}

int CSfile::Find(const Celement& nucleus, int kind) const
{
    if (kind >= 0)
        return findIndexed(nucleus, kind);
    for (int i = 0; i < Count(); ++i)
        if (m_items[static_cast<std::size_t>(i)].SameNucleus(nucleus))
            return i;
    return kMissingValue;
}

int CSfile::FindOtherKind(const Celement& nucleus, int kind) const
{
    for (int i = 0; i < Count(); ++i) {
        const Ccross& item = m_items[static_cast<std::size_t>(i)];
        if (item.SameNucleus(nucleus) && item.GetKind() != kind)
            return i;
    }
    return kMissingValue;
}

double CSfile::CrossSectionOf(const Celement& nucleus, int kind) const
{
    const int i = Find(nucleus, kind);
    return i >= 0 ? m_items[static_cast<std::size_t>(i)].GetCrossSection() : kMissingValue;
}

double CSfile::SecondValueOf(const Celement& nucleus, int kind) const
{
    const int i = Find(nucleus, kind);
    return i >= 0 ? m_items[static_cast<std::size_t>(i)].GetSecondValue() : kMissingValue;
}

int CSfile::KindOf(const Celement& nucleus, int kind) const
{
    const int i = Find(nucleus, kind);
    return i >= 0 ? m_items[static_cast<std::size_t>(i)].GetKind() : kMissingValue;
}

const Ccross* CSfile::ItemAt(int i) const { return inRange(i) ? &m_items[static_cast<std::size_t>(i)] : nullptr; }

double CSfile::CrossSectionAt(int i) const { return inRange(i) ? ItemAt(i)->GetCrossSection() : kMissingValue; }
double CSfile::GetCrossSection(int i) const { return inRange(i) ? ItemAt(i)->GetCrossSection() : 0.0; }
double CSfile::GetSecondValue(int i) const { return inRange(i) ? ItemAt(i)->GetSecondValue() : 0.0; }
int CSfile::GetKind(int i) const { return inRange(i) ? ItemAt(i)->GetKind() : -1; }
int CSfile::GetDataKind(int i) const
{
    if (!inRange(i))
        return -1;
    return ItemAt(i)->GetDifferential() ? 2 : 1;
}

const DifCcross* CSfile::DifferentialAt(int i) const { return inRange(i) ? ItemAt(i)->GetDifferential() : nullptr; }

DifCcross* CSfile::DifferentialAt(int i)
{
    return inRange(i) ? m_items[static_cast<std::size_t>(i)].GetDifferential() : nullptr;
}
int CSfile::GetItemZ(int i) const { return inRange(i) ? ItemAt(i)->GetZ() : 0; }
int CSfile::GetItemN(int i) const { return inRange(i) ? ItemAt(i)->GetN() : 0; }
std::string CSfile::ItemName(int i) const { return inRange(i) ? ItemAt(i)->Name(0, 1, -1) : "null"; }

int CSfile::Count(int kind, int dataKind) const
{
    if (kind < 0 && dataKind == 0)
        return Count();
    int count = 0;
    for (int i = 0; i < Count(); ++i) {
        const bool dataMatches = (dataKind != 1 && dataKind != 2) || GetDataKind(i) == dataKind;
        if (dataMatches && (kind < 0 || GetKind(i) == kind))
            ++count;
    }
    return count;
}

bool CSfile::Remove(const Celement& nucleus, int kind)
{
    int i = Find(nucleus, kind);
    if (i < 0)
        return false;
    do {
        removeItemAt(i);
        i = kind < 0 ? Find(nucleus, kind) : -1;
    } while (i >= 0);
    return true;
}

void CSfile::Clear()
{
    m_items.clear();
    m_firstOfKey.clear();
    m_indexValid = true;
    m_keysRepeat = false;
}

int CSfile::findIndexed(const Celement& nucleus, int kind) const
{
    if (!m_indexValid)
        rebuildIndex();
    const auto it = m_firstOfKey.find(keyOf(nucleus.GetZ(), nucleus.GetA(), kind));
    return it == m_firstOfKey.end() ? kMissingValue : it->second;
}

void CSfile::removeItemAt(int i)
{
    const auto last = static_cast<int>(m_items.size()) - 1;
    if (m_indexValid && m_keysRepeat) {
        m_indexValid = false;   // another item of the key may now be the first
    } else if (m_indexValid) {
        m_firstOfKey.erase(keyOf(m_items[static_cast<std::size_t>(i)]));
        if (i != last)
            m_firstOfKey[keyOf(m_items.back())] = i;
    }
    if (i != last)
        m_items[static_cast<std::size_t>(i)] = std::move(m_items.back());
    m_items.pop_back();
}

void CSfile::setItemKind(Ccross& item, double crossSection, double secondValue, int kind, double extra1,
                         double extra2)
{
    if (item.GetKind() != kind)
        m_indexValid = false;   // only a kind < 0 (any kind) finds an item of another kind
    item.SetValues(crossSection, secondValue, kind, extra1, extra2);
}

void CSfile::rebuildIndex() const
{
    m_firstOfKey.clear();
    m_firstOfKey.reserve(m_items.size());
    m_keysRepeat = false;
    for (int i = 0; i < Count(); ++i)
        if (!m_firstOfKey.emplace(keyOf(m_items[static_cast<std::size_t>(i)]), i).second)
            m_keysRepeat = true;
    m_indexValid = true;
}

} // namespace zefo
