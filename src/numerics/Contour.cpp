#include "numerics/Contour.h"

#include "base/file_support.h"
#include "base/number_text.h"
#include "base/printed_numbers.h"
#include "base/text_lines.h"
#include "platform/AtomicFile.h"
#include "base/sign.h"

#include <cmath>
#include <string_view>

namespace zefo {

Contour::Contour(const Contour& other)
    : m_points(other.m_points), m_name(other.m_name), m_count(other.m_count), m_hasName(other.m_hasName),
      m_closed(other.m_closed), m_named(other.m_hasName)
{
}

Contour& Contour::operator=(const Contour& other)
{
    if (this != &other) {
        m_points = other.m_points;
        m_statistics.fill(0.0);
        m_name = other.m_name;
        m_count = other.m_count;
        m_hasName = other.m_hasName;
        m_closed = other.m_closed;
        m_named = other.m_hasName;
    }
    return *this;
}

Contour::Contour(const char* file, std::string* comment, std::string* error)
{
    if (!file) {
        m_count = kNoPath;
        if (error)
            *error = "No contour file was given.";
        return;
    }
    std::string openError;
    FileHandle in = OpenTextFile(file, &openError);
    if (!in) {
        m_count = kCannotOpen;
        if (error)
            *error = "Cannot open the contour file: " + openError;
        return;
    }
    m_name = StripPathAndExtension(file, 0);
    m_hasName = true;

    const std::size_t commentBefore = comment ? comment->size() : 0;
    // Refuses the file rather than take part of it: the contour is left empty.
    const auto refuse = [&](int status, int lineNumber, const std::string& what) {
        m_points.clear();
        m_count = status;
        m_closed = false;
        m_name.clear();
        m_hasName = false;
        if (comment)
            comment->resize(commentBefore);
        if (error)
            *error = "Line " + std::to_string(lineNumber) + " of the contour file \"" + file + "\" " + what;
    };
    TextLineReader lines(in.get(), static_cast<std::size_t>(kMaxLineLength));
    for (std::string line; lines.next(line);) {
        if (lines.hasNul()) {
            refuse(kNotText, lines.lineNumber(), "holds a NUL byte: this is no text file.");
            return;
        }
        if (lines.cut()) {
            refuse(kLineTooLong, lines.lineNumber(),
                   "is longer than " + std::to_string(kMaxLineLength) + " characters.");
            return;
        }
        if (line[0] == '!') {
            if (!comment)
                continue;
            // The line ends in CR LF in the comment, whichever line end the file used.
            comment->append(line, 1);
            comment->append("\r\n");
            continue;
        }
        double x = kMissingValue;
        double y = kMissingValue;
        if (const char* next = ReadDoubleToken(x, line.c_str()))
            ReadDoubleToken(y, next);
        if (x == kMissingValue || y == kMissingValue)
            continue;
        if (!std::isfinite(x) || !std::isfinite(y)) {
            refuse(kBadNumber, lines.lineNumber(),
                   "holds a coordinate that is no finite number (too large for a double?): \"" +
                       line.substr(0, 60) + "\".");
            return;
        }
        AddPoint(x, y, 1);
    }
    if (lines.failed()) {
        refuse(kCannotOpen, lines.lineNumber() + 1, "could not be read.");
        return;
    }
    in.reset();

    if (comment) {
        const std::size_t n = comment->size();
        for (std::size_t i = n >= 2 ? n - 2 : 0; i < n; ++i)
            if ((*comment)[i] == '\r' || (*comment)[i] == '\n')
                (*comment)[i] = ' ';
    }
    m_count = static_cast<int>(m_points.size());
    m_closed = m_count > 1;
    m_named = true;
    m_statistics.fill(0.0);
}

void Contour::AddPoint(double x, double y, int flag)
{
    if (static_cast<int>(m_points.size()) >= kMaxPoints)
        return;
    m_points.emplace_back(x, y, static_cast<std::uint8_t>(flag));
    m_count = static_cast<int>(m_points.size());
    m_statistics.fill(0.0);
}

void Contour::SetPoint(int index, double x, double y, int flag)
{
    if (index < 0 || index >= static_cast<int>(m_points.size()))
        return;
    m_points[static_cast<std::size_t>(index)] = cPoint(x, y, static_cast<std::uint8_t>(flag));
}

const cPoint* Contour::GetPoint(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_points.size()))
        return nullptr;
    return &m_points[static_cast<std::size_t>(index)];
}

double Contour::GetPointX(int index) const
{
    const cPoint* p = GetPoint(index);
    return p ? p->x : 0.0;
}

double Contour::GetPointY(int index) const
{
    const cPoint* p = GetPoint(index);
    return p ? p->y : 0.0;
}

bool Contour::Contains(double x, double y) const
{
    // The vertical line through the point is intersected with every edge; crossings below and above the
    // point are counted twice each (a strict crossing adds 2, each of the two edges meeting at a vertex
    // on the line adds 1 or cancels), so that a vertex where the outline turns back counts 0.
    const int n = static_cast<int>(m_points.size());
    if (n == 0)
        return false;
    // Start at a vertex off the line: a vertex on the line is then always judged from the edge that ends
    // there and the edge that begins there, also where the outline closes.
    int start = 0;
    while (start < n && m_points[static_cast<std::size_t>(start)].x == x)
        ++start;
    if (start == n)
        start = 0;   // every vertex on the line: only vertical edges, judged one by one

    int below = 0;
    int above = 0;
    int pending = 0;   // x direction of the last edge that ended on the line; 0 for none
    int i = start;
    for (int k = 0; k < n; ++k) {
        const int j = i + 1 < n ? i + 1 : 0;
        const cPoint& p1 = m_points[static_cast<std::size_t>(i)];
        const cPoint& p2 = m_points[static_cast<std::size_t>(j)];
        i = j;
        const double x1 = p1.x, y1 = p1.y, x2 = p2.x, y2 = p2.y;
        if (x < (x1 < x2 ? x1 : x2) || x > (x1 > x2 ? x1 : x2)) {
            pending = 0;
            continue;
        }
        if (x1 == x2) {
            if ((y >= y1 && y <= y2) || (y >= y2 && y <= y1))
                return true;
            continue;
        }
        const double s = (y1 - y2) / (x1 - x2);
        const double ye = s * x + (y1 - s * x1);
        if (y == ye)
            return true;
        int& counter = y > ye ? below : above;
        if (x != x1 && x != x2) {
            counter += 2;
            pending = 0;
        } else if (pending != 0) {
            counter += pending * Sign(x2 - x1);
            pending = 0;
        } else {
            counter += 1;
            pending = Sign(x2 - x1);
        }
    }
    below /= 2;
    above /= 2;
    return below % 2 != 0 && above % 2 != 0;
}

int Contour::Write(const char* file, const char* comment, std::string* error)
{
    if (!file) {
        if (error)
            *error = "No contour file was given.";
        return -1;
    }
    std::string text;
    if (comment) {
        // Every comment line, an empty one too, gets the '!' that the reader takes off again: a line
        // that already began with '!' (or was empty) would otherwise lose it (or itself) on every save.
        // The blanks and line ends at the comment's end are left out: a read turns the last line end
        // into two blanks.
        std::string_view kept(comment);
        while (!kept.empty() && (kept.back() == ' ' || kept.back() == '\r' || kept.back() == '\n'))
            kept.remove_suffix(1);
        std::size_t begin = 0;
        while (!kept.empty()) {
            const std::size_t end = kept.find_first_of("\r\n", begin);
            text += '!';
            const std::size_t length = end == std::string_view::npos ? std::string_view::npos : end - begin;
            text.append(kept.substr(begin, length));
            if (end == std::string_view::npos)
                break;
            const std::size_t lineEnd = kept.compare(end, 2, "\r\n") == 0 ? 2 : 1;
            text.append(kept.substr(end, lineEnd));
            begin = end + lineEnd;
        }
        text += '\n';
    }
    for (std::size_t k = 0; k < m_points.size(); ++k) {
        if (k > 0)
            text += '\n';
        text += PrintReadable("%-10.5g", m_points[k].x) + ' ' + PrintReadable("%-10.5g", m_points[k].y);
    }
    if (!WriteFileAtomically(file, text, error))
        return -2;
    m_name = StripPathAndExtension(file, 0);
    m_hasName = true;
    m_named = true;
    return 1;
}

} // namespace zefo
