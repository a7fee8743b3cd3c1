#pragma once
// A gate on a two-dimensional plot: a closed polygon of at most 99 vertices that the plot tests its cells
// against and sums those inside. The polygon closes implicitly from the last vertex back to the first.
//
// File format (".contour", plain text): lines starting with '!' carry a free comment; every other line
// holds x and y of one vertex, in drawing order, separated by blanks or the token readers' separators;
// the first vertex is not repeated. Written as "%-10.5g %-10.5g" per vertex, lines separated by a line
// feed, none after the last vertex.
//
//     Contour gate("cut.contour", &comment);
//     if (gate.GetCount() < 0) ...            // -1 no path, -2 cannot be opened, -3 a line too long
//     if (gate.Contains(x, y)) sum += cell;
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zefo {

// One vertex. flag is carried along and not interpreted by the contour (1 for every vertex read from a
// file; the plot sets it once a clicked point holds axis values).
struct cPoint {
    double x = 0.0;
    double y = 0.0;
    std::uint8_t flag = 0;

    cPoint() = default;
    cPoint(double x, double y, std::uint8_t flag) : x(x), y(y), flag(flag) {}
    void Assign(const cPoint& other) { *this = other; }
    bool operator==(const cPoint&) const = default;
};

class Contour {
public:
    static constexpr int kMaxPoints = 99;
    static constexpr int kStatisticsCount = 10;
    // A contour file line may hold up to this many characters before its line end.
    static constexpr int kMaxLineLength = 999;

    // Read statuses left in the count.
    static constexpr int kNoPath = -1;
    static constexpr int kCannotOpen = -2;
    static constexpr int kLineTooLong = -3;
    static constexpr int kNotText = -4;     // a line holds a NUL byte: a binary file
    static constexpr int kBadNumber = -5;   // a vertex coordinate is not finite (too large for a double)

    Contour() = default;
    // Vertices, closed flag and name; named when the source has a name; statistics zero.
    Contour(const Contour& other);
    Contour& operator=(const Contour& other);

    // Reads a contour file (lines end in LF, CR LF or CR). The count holds the number of vertices read,
    // or kNoPath (null path), kCannotOpen (also a folder), kLineTooLong (a line of more than
    // kMaxLineLength characters), kNotText or kBadNumber; on a failure the contour is left empty and
    // error, when given, says which line. Comment lines are appended, without their '!' and each ending
    // in CR LF, to comment when it is given; at the end a CR or LF among the last two characters of
    // comment becomes a blank.
    Contour(const char* file, std::string* comment, std::string* error = nullptr);

    // Appends a vertex and zeroes the statistics; nothing when kMaxPoints are held.
    void AddPoint(double x, double y, int flag);
    // Vertex index takes the three values when index < count (statistics kept); otherwise nothing.
    void SetPoint(int index, double x, double y, int flag);
    void ClearCache() { m_statistics.fill(0.0); }

    // True when (x, y) lies inside the polygon or on its boundary.
    bool Contains(double x, double y) const;

    // Writes the comment (each line led by '!', also one that begins with '!' or is empty, so that a read
    // gives it back; blanks and line ends at its end dropped, so that the blanks a read leaves there do
    // not grow with every save) and the vertices to file. 1 on success, -1 without a path,
    // -2 when the file cannot be written (an existing file is then left as it was). On success the name
    // becomes the file's name without folder and extension and the contour counts as named.
    int Write(const char* file, const char* comment, std::string* error = nullptr);

    // Coordinates of vertex index; 0 for an index outside the vertices.
    double GetPointX(int index) const;
    double GetPointY(int index) const;
    const cPoint* GetPoint(int index) const;   // null outside the vertices

    // Number of vertices, or the negative status of a failed read.
    int GetCount() const { return m_count; }
    bool IsClosed() const { return m_closed; }
    void SetClosed(bool closed) { m_closed = closed; }
    bool IsNamed() const { return m_named; }
    // File name of the last read or write, without folder and extension; empty when there is none.
    const std::string& GetFileName() const { return m_name; }
    bool HasName() const { return m_hasName; }

    // What the plot computes for the cells inside (sum, maximum and its position, means, widths, ...);
    // stored here and zeroed after every change of the polygon.
    std::array<double, kStatisticsCount>& Statistics() { return m_statistics; }
    const std::array<double, kStatisticsCount>& Statistics() const { return m_statistics; }

private:
    std::vector<cPoint> m_points;
    std::array<double, kStatisticsCount> m_statistics{};
    std::string m_name;
    int m_count = 0;
    bool m_hasName = false;
    bool m_closed = false;
    bool m_named = false;
};

} // namespace zefo
