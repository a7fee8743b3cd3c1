/*
 * Turns two kinds of ray-tracer result files into data ready for plotting. For an intersection
 * file, ReadFile groups the points by location number, and Fill then pairs the points of two
 * locations and counts them on a square grid. For a trace file, ReadTraceFile builds one object
 * per ray from the raw columns and marks the trace stale, after which ComputeRayDistributions has
 * BuildDerived make the trajectory and field curves. A value of -777 marks a gap in both paths and
 * is tested by exact comparison, so it must pass through the steps unchanged. Trace reading and
 * curve building share the rays out over several threads.
 */
#include "analysis/MOTER_trace.h"

#include "base/number_text.h"
#include "base/text_lines.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace zefo {

namespace {

constexpr double kMissing = -777.0;
// Lines of both files are read up to this length; the rest of a longer line is skipped.
constexpr std::size_t kMoterLineLength = 1024;

// One token: false (out untouched) when the line holds no further token.
bool nextInt(int& out, const char*& pos)
{
    // A null position counts as the end of the line, so callers can go on asking for tokens
    // without checking the position in between.
    if (!pos || !SkipSeparators(pos))
        return false;
    pos = ReadIntToken(out, pos);
    return true;
}

bool nextDouble(double& out, const char*& pos)
{
    if (!pos || !SkipSeparators(pos))
        return false;
    pos = ReadDoubleToken(out, pos);
    return true;
}

// Cell of a value along one axis, within 0 .. n-1 (also for values that overflow the arithmetic).
int cellOf(double value, double low, double step, int n)
{
    // The half step makes cell i reach half a step to either side of low + i * step, the centre
    // that Fill stores. With low 0 and step 2, the value 2.9 gives 1.95 and so cell 1, which
    // covers 1 to 3.
    const double cell = (value - low + step / 2) / step;
    // Written as a negated comparison so that NaN also ends up in cell 0.
    if (!(cell >= 0))
        return 0;
    // The upper limit is tested before the cast, because converting a double too large for int is
    // undefined behaviour.
    return cell >= n - 1 ? n - 1 : static_cast<int>(cell);
}

// Changes the sign of one bin but leaves a gap alone; -777 would otherwise become 777 and pass for
// a real value.
void flipSign(distribution2* d, int i)
{
    const double v = d->GetBin(i);
    if (v != kMissing)
        d->SetBin(i, -v);
}

} // namespace

const char* const MOTER_point::kAxisTitle[kCoordinates] = {
    "X  [cm]", "X' (Theta) [mrad]", "Y  [cm]", "Y' (Phi) [mrad]", "Length [cm]", "dP/P [%]"};
const char* const MOTER_point::kShortName[kCoordinates] = {"X", "X'", "Y", "Y'", "L", "dP"};
const char* const MOTER_point::kUnit[kCoordinates] = {"cm", "mrad", "cm", "mrad", "cm", "%"};

// A forward_list has no cheap way to append, so points go in at the front. The count is kept
// beside it because the list has no size of its own.
void MOTER_location::AddPoint(const MOTER_point& point)
{
    m_points.push_front(point);
    ++m_count;
}

// The location is taken by value, so a refused one is destroyed on return; a plain pointer the
// caller kept to it must not be used after false.
bool Array_MOTER_location::Add(std::unique_ptr<MOTER_location> location)
{
    if (Count() >= kCapacity)
        return false;
    m_items.push_back(std::move(location));
    return true;
}

// A linear search, short because the array holds at most 21 items. The pointer stays valid while
// further locations are added, since the vector moves only the owning pointers, but not after
// Flush.
MOTER_location* Array_MOTER_location::FindLocation(int number) const
{
    for (const auto& item : m_items)
        if (item->Number() == number)
            return item.get();
    return nullptr;
}

int Array_MOTER_location::PointsInFirstLocation() const
{
    return m_items.empty() ? 0 : m_items.front()->PointCount();
}

// On false, min and max keep what they held before. A gap counts as -777 and pulls the minimum
// down, while a NaN fails both comparisons and has no effect.
bool Array_MOTER_location::CoordinateRange(int locationIndex, int coordinate, double& min, double& max) const
{
    // Both indices are checked here because At and the value array do no checking themselves.
    if (locationIndex < 0 || locationIndex >= Count() || coordinate < 0 ||
        coordinate >= MOTER_point::kCoordinates)
        return false;
    const MOTER_location* location = At(locationIndex);
    if (location->Points().empty())
        return false;
    min = 1e50;
    max = -1e50;
    for (const MOTER_point& p : location->Points()) {
        min = std::min(min, p.value[coordinate]);
        max = std::max(max, p.value[coordinate]);
    }
    return true;
}

// Returns the number of lines read, 0 for an empty file, or a negative code. The old locations are
// dropped only once the file is open, so a failed open leaves them in place.
int Array_MOTER_location::ReadFile(const std::filesystem::path& path)
{
    FileHandle in = OpenTextFile(path);
    if (!in)
        return kCannotOpen;
    Flush();
    int status = 1;
    int lines = 0;
    TextLineReader reader(in.get(), kMoterLineLength);
    for (std::string line; reader.next(line);) {
        ++lines;
        // Each line starts out as a failure and is set back to 1 only at the end of the loop body,
        // so leaving early at the integers reports the right code.
        status = kMissingInteger;
        const char* pos = line.c_str();
        int ray = 0;
        int number = 0;
        if (!nextInt(ray, pos) || !nextInt(number, pos))
            break;
        MOTER_location* location = FindLocation(number);
        if (!location) {
            auto created = std::make_unique<MOTER_location>(number);
            location = created.get();
            if (!Add(std::move(created))) {
                status = kTooManyLocations;
                break;
            }
        }
        MOTER_point point;
        bool complete = true;
        for (int k = 0; k < MOTER_point::kCoordinates; ++k) {
            // Only the last coordinate may be absent: it becomes -777 and reading goes on. A gap
            // in one of the first five also fills the rest with -777, but then ends the read with
            // kMissingReal.
            if (!nextDouble(point.value[k], pos)) {
                point.value[k] = kMissing;
                if (k < MOTER_point::kCoordinates - 1)
                    complete = false;
            }
        }
        // A point with a missing coordinate is still kept; the read stops after it.
        location->AddPoint(point);
        if (!complete) {
            status = kMissingReal;
            break;
        }
        status = 1;
    }
    return status < 0 ? status : lines;
}

MOTER_struct_plot::MOTER_struct_plot(int n_, int location1_, int location2_, int coordinate1_, int coordinate2_,
                                     const Array_MOTER_location* locations_)
    : nSquared(n_ * n_), n(n_), location1(location1_), location2(location2_), coordinate1(coordinate1_),
      coordinate2(coordinate2_), locations(locations_)
{
    const auto size = static_cast<std::size_t>(nSquared);
    cellX.assign(size, 0.0);
    cellY.assign(size, 0.0);
    halfWidthX.assign(size, 0.0);
    halfWidthY.assign(size, 0.0);
    counts.assign(size, 0.0);
}

// Sets up the grid from the ranges of the two coordinates and clears the counts, so it can be
// called again. When it returns -2 the x range has already been replaced, while the cells and
// steps are still the previous ones.
int MOTER_struct_plot::Fill()
{
    if (!locations->CoordinateRange(location1, coordinate1, xmin, xmax))
        return -1;
    if (!locations->CoordinateRange(location2, coordinate2, ymin, ymax))
        return -2;
    // n centres have n - 1 steps between them, so the smallest and largest values fall on the
    // first and last centre: 51 cells over 0 to 100 give a step of 2. The lower limit of 1 avoids
    // a division by zero for a single cell.
    const double cells = std::max(n - 1, 1);
    // The span is taken as at least 0.01, so equal values still give a usable step, 0.0002 with 51
    // cells.
    hx = std::max(std::max(xmax - xmin, 0.01) / cells, 1e-10);
    hy = std::max(std::max(ymax - ymin, 0.01) / cells, 1e-10);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const auto k = static_cast<std::size_t>(CellIndex(i, j));
            cellX[k] = xmin + i * hx;
            cellY[k] = ymin + j * hy;
            halfWidthX[k] = hx / 2;
            halfWidthY[k] = hy / 2;
            counts[k] = 0.0;
        }
    // Points are paired by their place in the two lists, not by ray number, and the walk ends with
    // the shorter list. Both lists run in reverse file order, so they keep step when each ray has
    // a line at both locations.
    const auto& first = locations->At(location1)->Points();
    const auto& second = locations->At(location2)->Points();
    for (auto a = first.begin(), b = second.begin(); a != first.end() && b != second.end(); ++a, ++b) {
        const double x = a->value[coordinate1];
        const double y = b->value[coordinate2];
        // cellOf keeps both indices within the grid, so the count below cannot be written outside
        // its array.
        const int i = cellOf(x, xmin, hx, n);
        const int j = cellOf(y, ymin, hy, n);
        counts[static_cast<std::size_t>(CellIndex(i, j))] += 1.0;
    }
    return 1;
}

const char* const MOTER_TraceRay::kRawName[kRaw] = {"Time", "S", "X", "BX", "Y", "BY",
                                                     "Z",    "BZ", "T", "P", "BT", "VZ"};
// In the order of the Raw enum, counting from 1. Column 2 is not kept, and VZ comes from column 10
// although it is last in the enum; a change to the enum needs the same change here and in the
// names.
const int MOTER_TraceRay::kRawColumn[kRaw] = {1, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 10};
const char* const MOTER_TraceRay::kTrajectoryName[kTrajectories] = {"X", "T", "Y", "P", "Z", "VZ"};
const int MOTER_TraceRay::kTrajectoryRaw[kTrajectories] = {X, T, Y, P, Z, VZ};
const char* const MOTER_TraceRay::kFieldName[kFields] = {"BX",     "BY", "BZ",     "dBX/dZ", "dBY/dZ",
                                                         "dBZ/dZ", "BT", "dBT/dZ", "BXYZ"};
// The derivatives and BXYZ have no column of their own; the one named here only provides the bins,
// and BuildDerived replaces or clears the values.
const int MOTER_TraceRay::kFieldRaw[kFields] = {BX, BY, BZ, BX, BY, BZ, BT, BT, BT};

// Holds at least two points, so the last bin index is at least 1. The marks get one entry more
// than the rotations; that last one stays -777, which no point index equals, and so ends the list.
MOTER_TraceRay::MOTER_TraceRay(int points_, int rotations_)
    : rotationMarks(static_cast<std::size_t>(std::max(rotations_, 0) + 1), -777), points(std::max(points_, 2)),
      rotations(std::max(rotations_, 0))
{
    for (int k = 0; k < kRaw; ++k) {
        raw[k] = new distribution(1.0, points, points - 1, nullptr, kRawName[k]);
        // A ray with fewer points than the longest one keeps these gaps in its tail.
        std::fill_n(raw[k]->GetValues(), points, kMissing);
        raw[k]->ResetStatistics();
    }
}

MOTER_TraceRay::~MOTER_TraceRay()
{
    FreeDerived();
    FreeRaw();
}

// Afterwards BuildDerived does nothing, since it looks for the time column first; derived curves
// that already exist stay usable.
void MOTER_TraceRay::FreeRaw()
{
    for (auto*& d : raw) {
        delete d;
        d = nullptr;
    }
    rotationMarks.clear();
}

// The pointers are set to null, so a second call, or the destructor after it, deletes nothing
// twice.
void MOTER_TraceRay::FreeDerived()
{
    for (auto*& d : trajectory) {
        delete d;
        d = nullptr;
    }
    for (auto*& d : field) {
        delete d;
        d = nullptr;
    }
}

namespace {
// BXYZ is left out because it is computed at each point, with or without smoothing.
bool isDerivative(int field)
{
    return field == MOTER_TraceRay::FdBX || field == MOTER_TraceRay::FdBY || field == MOTER_TraceRay::FdBZ ||
           field == MOTER_TraceRay::FdBT;
}

// A derived distribution: the raw column over the ray's time column.
distribution2* overTime(const distribution& column, const distribution& time, const char* name)
{
    // The caller owns the new object; it goes into the trajectory or field array, from which
    // FreeDerived deletes it.
    auto* d = new distribution2(column);
    d->SetGrid(time.GetValues());
    d->SyncRange();
    d->SetDimension(name);
    return d;
}
} // namespace

// Works in a fixed order: copy the columns, correct the signs, compute the magnitude, then smooth
// and differentiate. Rotation marks are point indices, so they have to be applied before the
// curves are regularised. The magnitude is taken from the unsmoothed components.
void MOTER_TraceRay::BuildDerived(bool smoothing, double coefficient)
{
    if (!raw[Time])
        return;
    FreeDerived();
    for (int k = 0; k < kTrajectories; ++k)
        trajectory[k] = overTime(*raw[kTrajectoryRaw[k]], *raw[Time], kTrajectoryName[k]);
    for (int k = 0; k < kFields; ++k) {
        // With smoothing, the derivative slots stay null until the end of the method, where they
        // are made from the smoothed components; without it they are zeroed copies.
        if (smoothing && isDerivative(k))
            continue;
        field[k] = overTime(*raw[kFieldRaw[k]], *raw[Time], kFieldName[k]);
        if (!smoothing && isDerivative(k))
            field[k]->Clear();
    }

    std::size_t nextMark = 0;
    bool rotated = false;
    const int last = points - 1;
    for (int i = 0; i <= last; ++i) {
        // Each mark is the index of the first point after a marker and turns the state over. Marks
        // 3 and 7 mean that points 3 to 6 are rotated and that those from 7 on are not.
        if (nextMark < rotationMarks.size() && i == rotationMarks[nextMark]) {
            rotated = !rotated;
            ++nextMark;
        }
        const double vz = raw[VZ]->GetBin(i);
        // A gap is itself negative, so it has to be excluded or it would count as backward motion.
        // The test reads the raw column, which the flips do not touch.
        if (vz < 0 && vz != kMissing) {
            flipSign(trajectory[TrX], i);
            flipSign(trajectory[TrP], i);
            flipSign(trajectory[TrVZ], i);
            if (i < last)
                flipSign(field[FBX], i + 1);
        }
        // A point that both runs backward and is rotated has X and P flipped twice, which restores
        // them, while Y and T change sign once. An X of 2 goes to -2 and back to 2.
        if (rotated) {
            flipSign(trajectory[TrX], i);
            flipSign(trajectory[TrY], i);
            flipSign(trajectory[TrT], i);
            flipSign(trajectory[TrP], i);
        }
        const double bx = field[FBX]->GetBin(i);
        const double by = field[FBY]->GetBin(i);
        const double bz = field[FBZ]->GetBin(i);
        double magnitude = kMissing;
        // One missing component makes the magnitude missing too. Signs do not matter since the
        // components are squared: 3, -4 and 0 give 5.
        if (bx != kMissing && by != kMissing && bz != kMissing) {
            const double sum = bx * bx + by * by + bz * bz;
            magnitude = sum > 0 ? std::sqrt(sum) : 0.0;
        }
        field[FBXYZ]->SetBin(i, magnitude);
    }
    for (auto* d : trajectory)
        d->ResetStatistics();
    // The null test is for the derivatives, which do not exist yet when smoothing is on.
    for (auto* d : field)
        if (d)
            d->ResetStatistics();
    if (!smoothing)
        return;

    distribution2* smoothed[] = {field[FBX], field[FBY], field[FBZ], field[FBT], trajectory[TrT], trajectory[TrP]};
    for (auto* d : smoothed)
        d->Regularize();
    // Read after regularising, when the step is the one the smoothing will see. The six curves are
    // built over the same time column, so one step serves them all.
    const double step = field[FBX]->GetStep();
    // Turns the width from x units into bins: a coefficient of 1 with a step of 0.25 gives 4. A
    // zero step or a zero coefficient leaves out the Gauss smoothing, but the derivatives are
    // still made.
    const double c = step != 0 ? coefficient / step : 0.0;
    if (c > 0)
        for (auto* d : smoothed)
            d->GaussSmooth(0, d->GetNumberOfBins(), c);

    const int components[] = {FBX, FBY, FBZ, FBT};
    const int derivatives[] = {FdBX, FdBY, FdBZ, FdBT};
    for (int k = 0; k < 4; ++k) {
        distribution2* source = field[components[k]];
        // Starting from a copy gives the derivative the same grid as its component, and a missing
        // bin keeps its -777 because the loop passes over it.
        auto* d = new distribution2(*source);
        d->SetDimension(kFieldName[derivatives[k]]);
        for (int j = 0; j <= source->GetNumberOfBins(); ++j) {
            const double x = source->GetGridX(j);
            if (source->GetBin(j) != kMissing && x != kMissing)
                d->SetBin(j, source->SplineValue(x, 1, false));
        }
        d->ResetStatistics();
        field[derivatives[k]] = d;
    }
}

// The negated test sends NaN to 0 along with zero and negative values; -3 gives 0 and 12 gives 10.
double s_moter_plot_options::LimitCoefficient(double value)
{
    if (!(value > 0))
        return 0.0;
    return std::min(value, 10.0);
}

namespace {

constexpr const char* kBlockMarker = "!BLOCK ";
constexpr const char* kRotationMarker = "!RotateZ180";

// The block's values after the marker, stopping at the first missing one; the name between the first two
// double quotes after all eight numbers.
void readBlock(const std::string& line, MOTER_block& block)
{
    // The caller must have checked that the line begins with the marker, because its length is
    // skipped without a test.
    const char* pos = line.c_str() + std::strlen(kBlockMarker);
    int integers[2] = {-1, 0};
    for (int& v : integers)
        if (!nextInt(v, pos)) {
            // An absent integer becomes 0, so a line with only the number 7 gives first 7 and kind
            // 0. The reals and the name then keep the values of a new block.
            v = 0;
            block.first = integers[0];
            block.kind = integers[1];
            return;
        }
    block.first = integers[0];
    block.kind = integers[1];
    double* reals[6] = {&block.d1, &block.d2, &block.d3, &block.d4, &block.d5, &block.d6};
    for (double* v : reals)
        if (!nextDouble(*v, pos)) {
            *v = kMissing;
            // Only the first absent real is set to -777; those after it, and the name, keep their
            // initial values.
            return;
        }
    if (!pos)
        return;
    // The name is set only when both quotes are found, so an unclosed one leaves it as it was.
    const char* open = std::strchr(pos, '"');
    const char* close = open ? std::strchr(open + 1, '"') : nullptr;
    if (close)
        block.name.assign(open + 1, close);
}

} // namespace

namespace {

// A line copied out of the file text with its terminating NUL, for the C-string token readers; lines are
// at most kMoterLineLength long.
class TraceLine {
public:
    // The view points into the whole file text, where no NUL follows the line, and a token reader
    // could run on into the next one. The buffer has one byte more than the longest line for the
    // terminator.
    explicit TraceLine(std::string_view line)
    {
        std::memcpy(m_text, line.data(), line.size());
        m_text[line.size()] = '\0';
    }
    const char* c_str() const { return m_text; }

private:
    char m_text[kMoterLineLength + 1];
};

// Runs work(i) for i in 0 .. count-1 on the calling thread and the machine's other cores.
template <class Work>
void forEachInParallel(int count, const Work& work)
{
    // Each index is handed out once by the atomic counter, in no fixed order of completion, so
    // work must not depend on other indices.
    std::atomic<int> next{0};
    const auto run = [&] {
        for (int i = next++; i < count; i = next++)
            work(i);
    };
    // hardware_concurrency may return 0, which the clamp turns into no helpers. With 8 cores and 3
    // items there are 2 helpers, as the calling thread takes a share.
    const int helpers =
        std::clamp(static_cast<int>(std::thread::hardware_concurrency()) - 1, 0, std::max(count - 1, 0));
    // Declared last, so on return the threads are joined before the counter and the lambda they
    // refer to go away.
    std::vector<std::jthread> threads;
    threads.reserve(static_cast<std::size_t>(helpers));
    for (int k = 0; k < helpers; ++k)
        threads.emplace_back(run);
    run();
}

} // namespace

int ReadTraceFile(const std::filesystem::path& path, MOTER_trace& data)
{
    FileHandle in = OpenTextFile(path);
    if (!in)
        return MOTER_trace::kCannotOpen;
    // The file is read once: both passes see the same bytes, so nothing can change between them. A read
    // error ends the text where it happened, as the end of the file would.
    std::string text;
    ReadWholeFile(in.get(), text);
    in.reset();

    // Pass 1: counts, and where each ray's lines and each block line start. Reading stops at the first
    // line that is neither a marker nor begins with a ray number.
    int maxPoints = 0, maxRotations = 0;
    std::vector<std::size_t> rayStart, blockLine;
    // Where the last ray ends in pass 2; moved forward if pass 1 stops early, so that later lines
    // are not taken for its points.
    std::size_t stop = text.size();
    {
        int current = -777;
        int pointsOfRay = 0, rotationsOfRay = 0;
        TextViewLines lines(text, kMoterLineLength);
        for (std::string_view line; true;) {
            // Taken before next moves on, so it is the start of the line about to be read.
            const std::size_t at = lines.offset();
            if (!lines.next(line))
                break;
            if (line.starts_with('!')) {
                if (line.starts_with(kBlockMarker))
                    blockLine.push_back(at);
                else if (line.starts_with(kRotationMarker))
                    maxRotations = std::max(maxRotations, ++rotationsOfRay);
                continue;
            }
            const TraceLine copy(line);
            const char* pos = copy.c_str();
            int number = 0;
            if (!nextInt(number, pos)) {
                stop = at;
                break;
            }
            // A ray is a run of lines with the same number, so the numbers 1, 1, 2, 1 make three
            // rays. The test for an empty list lets the first ray begin even if its number equals
            // the starting value.
            if (rayStart.empty() || number != current) {
                current = number;
                rayStart.push_back(at);
                pointsOfRay = 0;
                rotationsOfRay = 0;
            }
            maxPoints = std::max(maxPoints, ++pointsOfRay);
        }
    }
    const int rays = static_cast<int>(rayStart.size());
    const int blocks = static_cast<int>(blockLine.size());
    if (rays == 0)
        return MOTER_trace::kNoRays;

    // Everything goes into a separate object and is swapped in at the end, so plots never see a
    // half-filled trace.
    MOTER_trace fresh;
    fresh.rayCount = rays;
    fresh.pointsPerRay = maxPoints;
    fresh.blockCount = blocks;
    fresh.maxRotations = maxRotations;
    fresh.rays.resize(static_cast<std::size_t>(rays));
    fresh.blocks.resize(static_cast<std::size_t>(blocks));
    for (int b = 0; b < blocks; ++b) {
        TextViewLines lines(text, kMoterLineLength);
        lines.seek(blockLine[static_cast<std::size_t>(b)]);
        std::string_view line;
        lines.next(line);
        readBlock(std::string(line), fresh.blocks[static_cast<std::size_t>(b)]);
    }

    // Pass 2: the values, each ray from its own lines (up to the next ray's first line, a rotation marker
    // after a ray's last point belonging to it), rays on several threads. Pass 1 bounds every index.
    forEachInParallel(rays, [&](int r) {
        // The ray vector already has its final size and each call writes only its own slot, while
        // the text is only read, so no lock is needed.
        const auto index = static_cast<std::size_t>(r);
        // Every ray gets the size of the longest one, which gives all of them equal bin counts.
        auto ray = std::make_unique<MOTER_TraceRay>(maxPoints, maxRotations);
        const std::size_t end = r + 1 < rays ? rayStart[index + 1] : stop;
        // The view is cut only at its end, so the offsets from pass 1 still hold for seek.
        TextViewLines lines(std::string_view(text).substr(0, end), kMoterLineLength);
        lines.seek(rayStart[index]);
        int pointIndex = 0;
        std::size_t nextMark = 0;
        double columns[13];
        double* raw[MOTER_TraceRay::kRaw];
        for (int k = 0; k < MOTER_TraceRay::kRaw; ++k)
            raw[k] = ray->raw[k]->GetValues();
        for (std::string_view line; lines.next(line);) {
            if (line.starts_with('!')) {
                // The last entry is never written and keeps its -777 as the end mark. A marker
                // after three points stores 3, the index of the point that follows.
                if (line.starts_with(kRotationMarker) && nextMark < ray->rotationMarks.size() - 1)
                    ray->rotationMarks[nextMark++] = pointIndex;
                continue;
            }
            const TraceLine copy(line);
            const char* pos = copy.c_str();
            int number = 0;
            nextInt(number, pos);
            if (pointIndex == 0)
                ray->number = number;
            // All thirteen are set anew for each line; without the -777, a short line would carry
            // over values from the one before.
            for (double& v : columns)
                if (!nextDouble(v, pos))
                    v = kMissing;
            if (pointIndex < maxPoints) {
                // The table counts columns from 1, so VZ, column 10, is read from columns[9].
                for (int k = 0; k < MOTER_TraceRay::kRaw; ++k)
                    raw[k][pointIndex] = columns[MOTER_TraceRay::kRawColumn[k] - 1];
                ++pointIndex;
            }
        }
        // The values were written through plain pointers, past the distribution objects, so their
        // statistics have to be reset here.
        for (auto* d : ray->raw)
            d->ResetStatistics();
        fresh.rays[index] = std::move(ray);
    });
    fresh.derivedStale = true;
    std::swap(data, fresh);
    return MOTER_trace::kRead;
}

void ComputeRayDistributions(MOTER_trace& data, const s_moter_plot_options& options,
                             const std::function<bool(int)>& progress)
{
    // New options alone do not cause a rebuild: the caller must set derivedStale first. Nothing is
    // reported to progress on this path.
    if (!data.derivedStale)
        return;
    const bool smoothing = options.smoothing;
    const double coefficient = s_moter_plot_options::LimitCoefficient(options.smoothingCoefficient);
    const int count = static_cast<int>(data.rays.size());
    std::atomic<int> next{0};
    std::atomic<int> done{0};
    std::atomic<bool> stop{false};
    const auto work = [&] {
        // The stop flag is looked at before each ray, so a ray already under way is finished and
        // no curve set is left half built.
        for (int i = next++; i < count && !stop; i = next++) {
            data.rays[static_cast<std::size_t>(i)]->BuildDerived(smoothing, coefficient);
            ++done;
        }
    };
    const int helpers =
        std::clamp(static_cast<int>(std::thread::hardware_concurrency()) - 1, 0, std::max(count - 1, 0));
    {
        // Leaving this block joins the helpers, so every ray they took is finished before the
        // final report and before the stale flag is cleared.
        std::vector<std::jthread> threads;
        threads.reserve(static_cast<std::size_t>(helpers));
        for (int k = 0; k < helpers; ++k)
            threads.emplace_back(work);
        // The calling thread works too and reports after each of its rays.
        for (int i = next++; i < count && !stop; i = next++) {
            data.rays[static_cast<std::size_t>(i)]->BuildDerived(smoothing, coefficient);
            ++done;
            // The count includes the helpers' rays: 3 of 8 done reports 37. The division cannot be
            // by zero, as the loop body runs only when there are rays.
            if (progress && !progress(done * 100 / count))
                stop = true;
        }
    }
    // The last report also comes when the helpers finished every ray; stopping there still counts.
    if (!stop && progress && !progress(100))
        stop = true;
    // After a stop the trace stays stale, and the next call builds all the rays again, including
    // those already finished.
    if (!stop)
        data.derivedStale = false;
}

} // namespace zefo
