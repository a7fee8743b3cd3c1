#pragma once
// The records of the outside ray tracer's two result files and their readers.
//
// The intersection file (".motsec") holds, for every ray, one line per numbered location with the ray's six
// ion-optical coordinates there; two locations paired ray by ray give a phase-space density
// (MOTER_struct_plot). The trace file (".motrace") holds, for every ray, one line per point along its path
// with the position and the magnetic field seen there, interleaved with "!BLOCK " lines (the elements of
// the traced line) and "!RotateZ180" lines (the frame turned by 180 degrees about Z). Each traced ray also
// gives derived distributions over its time column: trajectories, field components, their derivatives
// along the path and the field magnitude.
//
// Missing values are -777 throughout.
#include "analysis/MOTER_block.h"
#include "numerics/distribution.h"
#include "numerics/distribution2.h"

#include <array>
#include <filesystem>
#include <forward_list>
#include <functional>
#include <memory>
#include <vector>

namespace zefo {

// One intersection point: X [cm], X' [mrad], Y [cm], Y' [mrad], L [cm], dP/P [%].
struct MOTER_point {
    static constexpr int kCoordinates = 6;
    double value[kCoordinates] = {0, 0, 0, 0, 0, 0};

    // Axis titles, short names and units, indexed by the coordinate index.
    static const char* const kAxisTitle[kCoordinates];
    static const char* const kShortName[kCoordinates];
    static const char* const kUnit[kCoordinates];
};

// One location (intersection plane) of the intersection file. New points go to the front of the list, so
// the list runs in reverse file order.
class MOTER_location {
public:
    explicit MOTER_location(int number) : m_number(number) {}
    // A copy takes the number only and starts without points.
    MOTER_location(const MOTER_location& other) : m_number(other.m_number) {}
    MOTER_location& operator=(const MOTER_location&) = delete;
    bool operator==(const MOTER_location& other) const { return m_number == other.m_number; }

    int Number() const { return m_number; }
    void AddPoint(const MOTER_point& point);
    const std::forward_list<MOTER_point>& Points() const { return m_points; }
    int PointCount() const { return m_count; }

private:
    int m_number;
    std::forward_list<MOTER_point> m_points;
    int m_count = 0;
};

// The locations of one intersection file, in the order their numbers first appear; room for 21.
class Array_MOTER_location {
public:
    static constexpr int kCapacity = 21;

    // Result codes of ReadFile (a non-negative result is the number of lines read).
    static constexpr int kCannotOpen = -1;
    static constexpr int kMissingInteger = -2;
    static constexpr int kMissingReal = -3;
    static constexpr int kTooManyLocations = -4;

    int Count() const { return static_cast<int>(m_items.size()); }
    MOTER_location* At(int index) const { return m_items[static_cast<std::size_t>(index)].get(); }
    // False when the array is full.
    bool Add(std::unique_ptr<MOTER_location> location);
    void Flush() { m_items.clear(); }

    MOTER_location* FindLocation(int number) const;
    int PointsInFirstLocation() const;
    // Range of one coordinate over the points of one location (missing values included); false for a bad
    // location index or a location without points.
    bool CoordinateRange(int locationIndex, int coordinate, double& min, double& max) const;
    // Reads an intersection file; the array holds the locations read so far also after a failure.
    int ReadFile(const std::filesystem::path& path);

private:
    std::vector<std::unique_ptr<MOTER_location>> m_items;
};

// The cell grid of one phase-space plot: coordinate 1 at location 1 against coordinate 2 at location 2.
struct MOTER_struct_plot {
    MOTER_struct_plot(int n, int location1, int location2, int coordinate1, int coordinate2,
                      const Array_MOTER_location* locations);

    // Counts the ray pairs per cell. -1 / -2 when the range of the first / second coordinate is unknown.
    int Fill();
    int CellIndex(int i, int j) const { return i * n + j; }

    std::vector<double> cellX, cellY, halfWidthX, halfWidthY, counts;
    double xmin = -1, xmax = 1, ymin = -1, ymax = 1;
    double hx = 0.001, hy = 0.001;
    int nSquared;
    int n;
    int location1, location2;
    int coordinate1, coordinate2;
    const Array_MOTER_location* locations;   // not owned
};

// One traced ray: the raw columns of its point lines and the distributions derived from them.
class MOTER_TraceRay {
public:
    static constexpr int kRaw = 12;
    static constexpr int kTrajectories = 6;
    static constexpr int kFields = 9;
    enum Raw { Time, S, X, BX, Y, BY, Z, BZ, T, P, BT, VZ };
    enum Trajectory { TrX, TrT, TrY, TrP, TrZ, TrVZ };
    enum Field { FBX, FBY, FBZ, FdBX, FdBY, FdBZ, FBT, FdBT, FBXYZ };

    static const char* const kRawName[kRaw];
    static const int kRawColumn[kRaw];            // column of the point line (1 = after the ray number)
    static const char* const kTrajectoryName[kTrajectories];
    static const int kTrajectoryRaw[kTrajectories];
    static const char* const kFieldName[kFields];
    static const int kFieldRaw[kFields];

    MOTER_TraceRay(int points, int rotations);
    ~MOTER_TraceRay();
    MOTER_TraceRay(const MOTER_TraceRay&) = delete;
    MOTER_TraceRay& operator=(const MOTER_TraceRay&) = delete;

    void FreeRaw();
    void FreeDerived();
    // Trajectories and fields from the raw columns; with smoothing, the field components (and T, P) are
    // regularised and Gauss-smoothed with sigma = coefficient (in x units) and the derivatives taken from
    // their splines; without, the derivatives stay zero.
    void BuildDerived(bool smoothing, double coefficient);

    distribution* raw[kRaw] = {};
    distribution2* trajectory[kTrajectories] = {};
    distribution2* field[kFields] = {};
    int number = -777;
    std::vector<int> rotationMarks;   // rotations + 1 entries, -777 until filled
    int points;
    int rotations;
};

// Plot settings of the ray-tracer results, shared by every results window of the run.
struct s_moter_plot_options {
    int xCoordinate = 0;
    int yCoordinate = 2;
    int location1 = 0;
    int location2 = 0;
    int rayChoice = 0;          // 0 all rays, k the k-th ray of the file
    double smoothingCoefficient = 1.0;
    bool smoothing = true;

    // The coefficient as used: limited to 0 .. 10.
    static double LimitCoefficient(double value);
};

// The contents of one trace file.
struct MOTER_trace {
    // Result codes of ReadTraceFile.
    static constexpr int kRead = 1;
    static constexpr int kCannotOpen = -1;
    static constexpr int kNoRays = -2;
    static constexpr int kCannotReread = -3;   // kept for callers; the file is read once, so it cannot change between passes

    std::vector<std::unique_ptr<MOTER_TraceRay>> rays;
    std::vector<MOTER_block> blocks;
    int rayCount = 0;
    int pointsPerRay = 0;
    int blockCount = 0;
    int maxRotations = 0;
    bool derivedStale = true;
};

// Reads a trace file in two passes (counts, then values into objects allocated once at their final size).
// The result goes into data only on success; after a failure data stays as it was.
int ReadTraceFile(const std::filesystem::path& path, MOTER_trace& data);

// Builds the derived distributions of every ray when they are stale. The rays are shared out over the
// processor's cores (they are independent); progress (may be empty) runs on the calling thread with the
// percentage of rays done and returns false to stop, which leaves the distributions stale.
void ComputeRayDistributions(MOTER_trace& data, const s_moter_plot_options& options,
                             const std::function<bool(int)>& progress = {});

} // namespace zefo
