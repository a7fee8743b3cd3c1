#include "numerics/Contour.h"

#include "base/file_support.h"
#include "base/number_text.h"
#include "platform/AtomicFile.h"
#include "base/sign.h"

#include <cstdio>
#include <cstring>
#include <memory>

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
    struct Closer { void operator()(std::FILE* f) const { std::fclose(f); } };
    std::unique_ptr<std::FILE, Closer> in(std::fopen(file, "r"));
    if (!in) {
        m_count = kCannotOpen;
        if (error)
            *error = "Cannot open the contour file \"" + std::string(file) + "\".";
        return;
    }
    m_name = StripPathAndExtension(file, 0);
    m_hasName = true;

    const std::size_t commentBefore = comment ? comment->size() : 0;
    // Room for the longest allowed line, a CR, a LF and the terminating NUL.
    char line[kMaxLineLength + 3];
    int lineNumber = 0;
    while (std::fgets(line, sizeof line, in.get())) {
        ++lineNumber;
        const std::size_t length = std::strcspn(line, "\r\n");
        const bool complete = line[length] != '\0' || std::feof(in.get());
        if (length > static_cast<std::size_t>(kMaxLineLength) || !complete) {
            // Refuse the file rather than read the rest of the line as further lines.
            m_points.clear();
            m_count = kLineTooLong;
            m_closed = false;
            m_name.clear();
            m_hasName = false;
            if (comment)
                comment->resize(commentBefore);
            if (error)
                *error = "Line " + std::to_string(lineNumber) + " of the contour file \"" + file +
                         "\" is longer than " + std::to_string(kMaxLineLength) + " characters.";
            return;
        }
        if (line[0] == '!') {
            if (!comment)
                continue;
            // The line ends in CR LF in the comment, whichever line end the file used.
            char* end = std::strchr(line, '\r');
            if (!end)
                end = std::strchr(line, '\n');
            if (end)
                std::strcpy(end, "\r\n");
            comment->append(line + 1);
            continue;
        }
        double x = kMissingValue;
        double y = kMissingValue;
        if (const char* next = ReadDoubleToken(x, line))
            ReadDoubleToken(y, next);
        if (x != kMissingValue && y != kMissingValue)
            AddPoint(x, y, 1);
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
        // Every comment line starts with '!' so that the reader takes it as a comment again.
        bool lineStart = true;
        for (const char* p = comment; *p; ++p) {
            const char c = *p;
            const bool lineEnd = c == '\r' || c == '\n';
            if (lineStart && !lineEnd) {
                if (c != '!')
                    text += '!';
                lineStart = false;
            }
            text += c;
            if (lineEnd)
                lineStart = true;
        }
        text += '\n';
    }
    for (std::size_t k = 0; k < m_points.size(); ++k) {
        if (k > 0)
            text += '\n';
        text += StringPrintf("%-10.5g %-10.5g", m_points[k].x, m_points[k].y);
    }
    if (!WriteFileAtomically(file, text, error))
        return -2;
    m_name = StripPathAndExtension(file, 0);
    m_hasName = true;
    m_named = true;
    return 1;
}

} // namespace zefo
