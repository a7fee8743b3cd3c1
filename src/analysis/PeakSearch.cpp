/*
 * Finds peaks in one- and two-dimensional spectra, writes a table of them and, on request, a model
 * spectrum built from Gaussians. RunPeakSearch drives the work: each line is smoothed, given a
 * local asymmetry and cut into peaks appended to linePeaks. In two dimensions these are chained
 * across lines into biPeaks, split along y with the same line code, measured and filtered by
 * width. The steps share the line buffers, n, direction and the results of the last LineStats
 * call, so their order matters. The other functions handle settings, the coordinate window, file
 * names and dialog texts.
 */
#include "analysis/PeakSearch.h"

#include "base/number_text.h"
#include "numerics/distribution2.h"
#include "platform/AtomicFile.h"
#include "platform/ProfileFile.h"
#include "settings/ini_values.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <system_error>

namespace zefo {

// The special members are defined here because the outcome owns a distribution2 through a smart
// pointer, and destroying that needs the complete type, which numerics/distribution2.h supplies.
PeakSearchOutcome::PeakSearchOutcome() = default;
PeakSearchOutcome::~PeakSearchOutcome() = default;
PeakSearchOutcome::PeakSearchOutcome(PeakSearchOutcome&&) noexcept = default;
PeakSearchOutcome& PeakSearchOutcome::operator=(PeakSearchOutcome&&) noexcept = default;

// The five buffers grow together, so testing the size of LinePos is enough. They do not shrink
// here, and one spare entry is added: a length of 100 gives 101 entries, and a length of 0 or less
// gives 2. Entries beyond n may hold values of an earlier, longer line.
void PeakSearch::ReserveLine(int length)
{
    const std::size_t size = static_cast<std::size_t>(std::max(length, 1)) + 1;
    if (LinePos.size() < size) {
        LinePos.resize(size, 0.0f);
        Raw.resize(size, 0.0f);
        Smooth.resize(size, 0.0f);
        Asym.resize(size, 0.0);
        LocalMean.resize(size, 0.0);
    }
}

// Forgets the peaks and the means but leaves the settings and the line buffers alone. clear()
// keeps the capacity of the vectors, so space reserved by ReadPeakSearchSettings stays available
// to the next run.
void PeakSearch::ResetTables()
{
    linePeaks.clear();
    biPeaks.clear();
    direction = 0;
    currentLine = 0;
    meanLineSigma = totalArea = meanSigX = meanSigY = 0.0;
}

// Spreads the content of each cell of Raw over its neighbours with Gaussian weights and adds the
// shares into Smooth. Because the weights are normalised for the source cell, the total of the
// line is preserved apart from rounding, also at the ends.
void PeakSearch::SmoothLine()
{
    if (n <= 0)
        return;
    // sigave counts cells and w turns it into axis units: with w = 0.5 and sigave = 2 the Gaussian
    // has a sigma of 1 and k is 0.5. A zero width or sigave would make k infinite, which is why
    // RunPeakSearch replaces a zero dy and the settings must be positive.
    const double w = direction == 0 ? wx : wy;
    const double k = 1.0 / (2.0 * w * w * settings.sigave * settings.sigave);
    const int reach = std::max(0, std::min(settings.stepave, n - 1));
    // The weights are tabulated once by distance in cells, measured from the first position, so
    // the loops below look them up by abs(i - j) instead of calling exp for every pair.
    std::vector<double> g(static_cast<std::size_t>(reach) + 1);
    for (int i = 0; i <= reach; ++i) {
        const double d = static_cast<double>(LinePos[0]) - LinePos[static_cast<std::size_t>(i)];
        g[static_cast<std::size_t>(i)] = std::exp(-d * d * k);
    }
    std::fill(Smooth.begin(), Smooth.begin() + n, 0.0f);
    for (int i = 0; i < n; ++i) {
        const int lo = std::max(0, i - reach), hi = std::min(n - 1, i + reach);
        // The divisor is summed over the part of the kernel that lies inside the line. With
        // weights 1 and 0.607 and a reach of 1, an inner cell divides by 2.213 but an end cell by
        // 1.607, so a content of 10 in cell 0 becomes about 6.22 there and 3.78 in cell 1.
        double s = 0.0;
        for (int j = lo; j <= hi; ++j)
            s += g[static_cast<std::size_t>(std::abs(i - j))];
        if (s == 0.0)
            s = 1.0;
        const double content = Raw[static_cast<std::size_t>(i)];
        if (content == 0.0)
            continue;
        for (int j = lo; j <= hi; ++j)
            Smooth[static_cast<std::size_t>(j)] +=
                static_cast<float>(content * g[static_cast<std::size_t>(std::abs(i - j))] / s);
    }
}

// Computes for each cell the mean of Smooth and a signed asymmetry in a window around it. Asym
// lies between -1 and 1: it is positive where the contents rise to the right and negative where
// they fall, so a maximum shows as a change from plus to minus and a minimum as the opposite. The
// walks below rely on this sign.
void PeakSearch::LocalMoments()
{
    const double h = settings.coefsi * (direction == 0 ? settings.xsigma : settings.ysigma);
    for (int i = 0; i < n; ++i) {
        const double at = LinePos[static_cast<std::size_t>(i)];
        int lo = i;
        // The window includes the first position at or beyond the distance h on either side,
        // unless the line ends sooner. With unit spacing, a cell at 10 and h = 3, it covers 7 to
        // 13, that is 7 cells.
        while (lo > 0 && LinePos[static_cast<std::size_t>(lo)] > at - h)
            --lo;
        int hi = i;
        while (hi < n - 1 && LinePos[static_cast<std::size_t>(hi)] < at + h)
            ++hi;
        if (lo == hi)
            continue;
        const double count = hi - lo + 1;
        double m = 0.0, mean = 0.0;
        for (int j = lo; j <= hi; ++j) {
            m += LinePos[static_cast<std::size_t>(j)];
            mean += Smooth[static_cast<std::size_t>(j)];
        }
        // m is the plain middle of the window positions, not weighted by content. Contents spread
        // evenly about it therefore cancel in num and give an asymmetry of 0.
        m /= count;
        double num = 0.0, den = 0.0;
        for (int j = lo; j <= hi; ++j) {
            const double t = (LinePos[static_cast<std::size_t>(j)] - m) * Smooth[static_cast<std::size_t>(j)];
            num += t;
            den += std::abs(t);
        }
        // An empty window has num = 0 as well, so the replaced divisor yields an asymmetry of 0
        // instead of a NaN, for which the comparisons in the walks would be false.
        if (den == 0.0)
            den = 1.0;
        LocalMean[static_cast<std::size_t>(i)] = mean / count;
        Asym[static_cast<std::size_t>(i)] = num / den;
    }
}

// Measures Smooth over first..last inclusive and leaves the results in Min, Max, ArgMax, Sum,
// Centroid and XAtMax, where the next call overwrites them. Callers must copy what they need
// first. Of several equal maxima the leftmost wins.
void PeakSearch::LineStats(int first, int last, bool subtract)
{
    Min = 1e50;
    Max = -1e50;
    ArgMax = first;
    for (int i = first; i <= last; ++i) {
        const double v = Smooth[static_cast<std::size_t>(i)];
        if (v < Min)
            Min = v;
        if (v > Max) {
            Max = v;
            ArgMax = i;
        }
    }
    // Lowers Smooth itself, so later measurements over these cells see the reduced contents. Min
    // keeps the level that was taken off, while Max becomes the height above it. Profiles across
    // lines (direction 1) are left as they are.
    if (subtract && settings.SubstractBackground != 0 && direction == 0 && first <= last) {
        Max -= Min;
        for (int i = first; i <= last; ++i)
            Smooth[static_cast<std::size_t>(i)] -= static_cast<float>(Min);
    }
    Sum = 0.0;
    double moment = 0.0;
    for (int i = first; i <= last; ++i) {
        Sum += Smooth[static_cast<std::size_t>(i)];
        moment += static_cast<double>(Smooth[static_cast<std::size_t>(i)]) * LinePos[static_cast<std::size_t>(i)];
    }
    // A nearly empty or negative sum is replaced by a small positive one so that the centroid can
    // be divided by it. The value 0.01 lies below the 0.1 that FindPeaksInLine and AddLinePeak ask
    // for, so such a range is still recognised as empty.
    if (Sum <= 0.09)
        Sum = 0.01;
    Centroid = moment / Sum;
    XAtMax = first <= last ? LinePos[static_cast<std::size_t>(ArgMax)] : 0.0;
}

// Returns the root of the content-weighted mean square distance from the centroid. It calls
// LineStats itself, so after it returns, Sum, Max, Min and Centroid describe the same range, and
// both AddLinePeak and Fit2DPeaks read them from there.
double PeakSearch::LineSigma(int first, int last, bool subtract)
{
    LineStats(first, last, subtract);
    double squares = 0.0;
    for (int i = first; i <= last; ++i) {
        const double d = LinePos[static_cast<std::size_t>(i)] - Centroid;
        squares += d * d * Smooth[static_cast<std::size_t>(i)];
    }
    // Negative contents (a spectrum with negative counts) could make the variance negative: such a peak
    // has no measurable width and gets the expected one, as a peak without spread does.
    if (squares == 0.0 || Sum == 0.0 || !(squares / Sum > 0.0))
        return settings.xsigma;
    return std::sqrt(squares / Sum);
}

namespace {

// The test is not symmetric: a neighbour of exactly 0 counts as a crossing, but an own value of 0
// beside a non-zero neighbour does not. For example (0.2, -0.1) and (0.2, 0) cross, whereas (0,
// 0.3) does not, so a walk can leave a cell whose asymmetry is 0.
bool PeakSearchCrossing(double own, double neighbour)
{
    return neighbour == 0.0 || (own > 0.0 && neighbour < 0.0) || (own < 0.0 && neighbour > 0.0);
}

} // namespace

// Steps left from c until the asymmetry changes sign between c and c - 1, and returns the cell on
// the near side of the change, or 0 at the start of the line. Mode 1 accepts just a maximum, mode
// 3 stops also where the contents become too low, and other modes stop at the first crossing of
// either kind.
int PeakSearch::WalkLeft(int c, int mode) const
{
    for (;;) {
        if (c <= 0)
            return 0;
        const double left = Asym[static_cast<std::size_t>(c - 1)], right = Asym[static_cast<std::size_t>(c)];
        const bool crossing = PeakSearchCrossing(right, left);
        bool stop = false;
        // Asymmetry larger on the left than on the right at a crossing means that the contents
        // rise before it and fall after it. Crossings at a minimum are passed over.
        if (mode == 1)
            stop = crossing && left > right;
        else if (mode == 3)
            stop = crossing || Smooth[static_cast<std::size_t>(c - 1)] - Min < (Max - Min) * settings.piklev;
        else
            stop = crossing;
        // Mode 3 compares with Min and Max of the last LineStats call, so that call must cover the
        // peak in question. With Min = 10, Max = 110 and piklev = 0.2 the walk ends before a cell
        // whose content is below 30.
        if (stop)
            return c;
        --c;
    }
}

// Mirror image of WalkLeft: it compares c with c + 1 and ends at n - 1 at the latest. The
// asymmetries are still taken in left-to-right order, so mode 1 means a maximum here too.
int PeakSearch::WalkRight(int c, int mode) const
{
    for (;;) {
        if (c >= n - 1)
            return n - 1;
        const double left = Asym[static_cast<std::size_t>(c)], right = Asym[static_cast<std::size_t>(c + 1)];
        const bool crossing = PeakSearchCrossing(left, right);
        bool stop = false;
        if (mode == 1)
            stop = crossing && left > right;
        else if (mode == 3)
            stop = crossing || Smooth[static_cast<std::size_t>(c + 1)] - Min < (Max - Min) * settings.piklev;
        else
            stop = crossing;
        if (stop)
            return c;
        ++c;
    }
}

// Starts at the highest cell, then works outward to the left and to the right, looking for further
// maxima beyond the range already covered. Peaks of one line are therefore stored strongest cell
// first, not by position. Raw must have been smoothed and Asym computed before; the return value
// counts the peaks that were really stored.
int PeakSearch::FindPeaksInLine()
{
    const std::size_t before = linePeaks.size();
    if (n <= 0)
        return 0;
    // These statistics cover the whole line and supply the starting cell. AddLinePeak overwrites
    // them, which is why ArgMax is copied into low and high.
    LineStats(0, n - 1, false);
    if (Sum < 0.1)
        return 0;
    int low = ArgMax, high = ArgMax;
    AddLinePeak(ArgMax, low, high);
    // The loop ends because each walk starts one cell further out and AddLinePeak can only lower
    // low. The same holds for high in the loop below, in the other direction.
    while (low > 0) {
        low = WalkLeft(low - 1, 1);
        AddLinePeak(low, low, high);
    }
    while (high < n - 1) {
        high = WalkRight(high + 1, 1);
        AddLinePeak(high, low, high);
    }
    return static_cast<int>(linePeaks.size() - before);
}

// Turns a starting cell into a measured peak. k comes by value while low and high are references,
// so the caller may pass low as both the start and the bound. The bounds are widened even when the
// peak is then dropped, otherwise the search would visit the same cells again.
void PeakSearch::AddLinePeak(int k, int& low, int& high)
{
    // The first and last cells cannot start a peak, since a maximum needs a neighbour on both
    // sides.
    if (!(k > 0 && k < n - 1))
        return;
    const int capacity = direction == 0 ? kLinePeakCapacityAlongLines : kLinePeakCapacity;
    const bool full = static_cast<int>(linePeaks.size()) >= capacity;
    // k and right are moved to the two sides of the sign change. A positive asymmetry means that
    // the maximum lies to the right, a negative one that it lies to the left. For example, if Asym
    // is 0.4 in cell 5, 0.1 in cell 6 and -0.2 in cell 7, a start at 5 ends with k = 6 and right =
    // 7.
    int right = k;
    if (Asym[static_cast<std::size_t>(k)] > 0.0) {
        k = WalkRight(k, 2);
        right = std::min(n - 1, k + 1);
    } else if (Asym[static_cast<std::size_t>(k)] < 0.0) {
        right = WalkLeft(k, 2);
        k = std::max(0, right - 1);
    }
    LinePeak peak;
    // Starting outside the sign change of the maximum, the next crossing on each side is normally
    // the neighbouring minimum. Left and Right thus span the whole peak from valley to valley, as
    // indices into the current line.
    peak.Left = WalkLeft(k, 4);
    peak.Right = WalkRight(right, 4);
    // This call sets Min and Max for the whole peak, which the mode 3 walks on the next line use
    // as reference. It must come before them, and they before LineSigma, which replaces both
    // values and may lower Smooth.
    LineStats(peak.Left, peak.Right, false);
    const int l = WalkLeft(k, 3), r = WalkRight(right, 3);
    // Height, centroid, area and width come from the narrower range l..r above the piklev height,
    // while Left and Right keep the full extent.
    peak.Sigma = LineSigma(l, r, true);
    peak.Height = Max;
    peak.Centroid = Centroid;
    peak.Min = Min;
    peak.Area = Sum;
    peak.XAtMax = XAtMax;
    peak.Line = currentLine;
    peak.Owner = -1;
    low = std::min(low, static_cast<int>(peak.Left));
    high = std::max(high, static_cast<int>(peak.Right));
    // Negligible peaks and those beyond the capacity are dropped only here, after low and high
    // have been updated, so the search of the line still reaches its ends.
    if (peak.Area < 0.1 || full)
        return;
    linePeaks.push_back(peak);
}

// Follows a ridge from one line peak to the next in one direction. A candidate must be unowned and
// have its centroid within meanLineSigma of the current peak, not of the seed, so a chain may
// drift along a slanted ridge. MeanLineSigma must have run before; with a value of 0 nothing would
// be linked.
void PeakSearch::ChainFrom(BiPeak& peak, int biIndex, int seed, bool upward)
{
    int current = seed;
    for (;;) {
        const LinePeak& cur = linePeaks[static_cast<std::size_t>(current)];
        const double lo = cur.Centroid - meanLineSigma, hi = cur.Centroid + meanLineSigma;
        int found = -1;
        for (int step = 1; step <= settings.bi_step && found < 0; ++step) {
            const int line = upward ? cur.Line + step : cur.Line - step;
            float best = 0.0f;
            if (upward) {
                for (std::size_t i = static_cast<std::size_t>(current) + 1; i < linePeaks.size(); ++i) {
                    const LinePeak& p = linePeaks[i];
                    if (p.Line > line)
                        break;   // the table is ordered by line
                    if (p.Line != line || p.Owner >= 0 || !(p.Centroid > lo && p.Centroid < hi))
                        continue;
                    const float d = static_cast<float>(std::abs(p.Centroid - cur.Centroid));
                    // Within one line the closest centroid is taken; on a tie the candidate met
                    // first stays.
                    if (found < 0 || d < best) {
                        found = static_cast<int>(i);
                        best = d;
                    }
                }
            } else {
                for (int i = current - 1; i >= 0; --i) {
                    const LinePeak& p = linePeaks[static_cast<std::size_t>(i)];
                    // Walking down the table, a smaller line number means that the wanted line has
                    // been passed. This relies on linePeaks being in line order, which
                    // RunPeakSearch ensures by analysing the lines in sequence.
                    if (p.Line < line)
                        break;
                    if (p.Line != line || p.Owner >= 0 || !(p.Centroid > lo && p.Centroid < hi))
                        continue;
                    const float d = static_cast<float>(std::abs(p.Centroid - cur.Centroid));
                    if (found < 0 || d < best) {
                        found = i;
                        best = d;
                    }
                }
            }
        }
        if (found < 0)
            return;
        // Setting the owner at once keeps the peak from being claimed again, by this chain or by a
        // later one.
        linePeaks[static_cast<std::size_t>(found)].Owner = biIndex;
        peak.Members.push_back(found);
        current = found;
    }
}

// Drops a new two-dimensional peak that has too few members. It may be called only for the last
// entry, because it removes with pop_back, and references to that entry are dead afterwards.
void PeakSearch::ValidateNewBiPeak(int index)
{
    BiPeak& peak = biPeaks[static_cast<std::size_t>(index)];
    peak.LastMember = static_cast<int>(peak.Members.size()) - 1;
    // LastMember is the member count less one, so minbipeak = 3 requires at least 4 members.
    if (peak.LastMember < settings.minbipeak || index > kLargestBiPeakIndex) {
        // The shifted owner must remain non-negative: Build2DPeaks takes negative owners as free,
        // and it would pick the same seed again without end.
        for (const int m : peak.Members)
            linePeaks[static_cast<std::size_t>(m)].Owner += kRejectedOwner;
        biPeaks.pop_back();
    }
}

// Repeatedly takes the free line peak with the largest area as seed and chains it down and up
// through the lines, so strong peaks claim their neighbours before weak ones. Each round gives at
// least the seed an owner, and the loop ends when no free peak with an area above -1 is left.
void PeakSearch::Build2DPeaks()
{
    for (;;) {
        int seed = -1;
        double largest = -1.0;
        for (std::size_t i = 0; i < linePeaks.size(); ++i)
            if (linePeaks[i].Owner < 0 && linePeaks[i].Area > largest) {
                largest = linePeaks[i].Area;
                seed = static_cast<int>(i);
            }
        if (seed < 0)
            return;
        const int index = static_cast<int>(biPeaks.size());
        biPeaks.emplace_back();
        BiPeak& peak = biPeaks.back();
        peak.Valid = true;
        peak.Members.push_back(seed);
        linePeaks[static_cast<std::size_t>(seed)].Owner = index;
        // Both chains start from the seed itself. Indices follow line order, so the final sort
        // puts the members in order of y, which ProfileOf and the splitting by index range depend
        // on.
        ChainFrom(peak, index, seed, false);
        std::sort(peak.Members.begin(), peak.Members.end());
        ChainFrom(peak, index, seed, true);
        std::sort(peak.Members.begin(), peak.Members.end());
        ValidateNewBiPeak(index);
    }
}

// Loads the member areas of a peak, one entry per member, as a line along y, so that the line
// methods can work on it. The areas go into Raw when smoothing follows, or straight into Smooth
// when they are to be measured as they are. Entry j belongs to Members[j].
void PeakSearch::ProfileOf(const BiPeak& peak, const std::vector<float>& lineY, bool contentsOnly)
{
    const int m = static_cast<int>(peak.Members.size());
    ReserveLine(m);
    n = m;
    for (int j = 0; j < m; ++j) {
        const LinePeak& member = linePeaks[static_cast<std::size_t>(peak.Members[static_cast<std::size_t>(j)])];
        if (contentsOnly)
            Smooth[static_cast<std::size_t>(j)] = static_cast<float>(member.Area);
        else
            Raw[static_cast<std::size_t>(j)] = static_cast<float>(member.Area);
        // Lines are counted from the start of the window, as lineY is. A line without an entry
        // there uses its own number as position.
        const std::size_t line = static_cast<std::size_t>(std::max(0, member.Line));
        LinePos[static_cast<std::size_t>(j)] = line < lineY.size() ? lineY[line] : static_cast<float>(member.Line);
    }
}

// Looks for several maxima along y in each chained peak and replaces such a peak by its parts. It
// sets direction to 1, so smoothing uses wy, the asymmetry window uses ysigma and no background is
// subtracted.
void PeakSearch::Separate2DPeaks(const std::vector<float>& lineY)
{
    direction = 1;
    // The bound is fixed before the loop, so parts appended below are not split again. The vector
    // may move its elements as it grows, hence the access by index rather than through a
    // reference.
    const std::size_t present = biPeaks.size();
    for (std::size_t b = 0; b < present; ++b) {
        if (!biPeaks[b].Valid)
            continue;
        const std::size_t before = linePeaks.size();
        ProfileOf(biPeaks[b], lineY, false);
        currentLine = static_cast<int>(b);
        SmoothLine();
        LocalMoments();
        FindPeaksInLine();
        // Peaks of the profile are appended to the same table as those of the lines. A single one
        // confirms the peak and is removed again; with none the peak is discarded; several stay in
        // the table and define the parts.
        const std::size_t added = linePeaks.size() - before;
        if (added == 0) {
            biPeaks[b].Valid = false;
        } else if (added == 1) {
            linePeaks.pop_back();
        } else {
            for (std::size_t p = before; p < before + added; ++p) {
                // Left and Right index the profile and thus the member list. Ranges of 0..4 and
                // 5..9 in a chain of ten give two parts of five members. If two ranges share a
                // member, Owner ends up with the later part.
                const int left = linePeaks[p].Left, right = linePeaks[p].Right;
                const int index = static_cast<int>(biPeaks.size());
                BiPeak part;
                for (int j = left; j <= right; ++j) {
                    const int member = biPeaks[b].Members[static_cast<std::size_t>(j)];
                    part.Members.push_back(member);
                    linePeaks[static_cast<std::size_t>(member)].Owner = index;
                }
                biPeaks.push_back(std::move(part));
                // A rejected part is popped at once, so the next part takes over its index.
                ValidateNewBiPeak(index);
            }
            biPeaks[b].Valid = false;
        }
    }
}

// Measures each valid peak with two passes over the same member areas: first with y positions for
// YMean and SigY, then with the members' centroids for XMean. The results of the first pass have
// to be copied before the second LineStats call.
void PeakSearch::Fit2DPeaks(const std::vector<float>& lineY)
{
    for (BiPeak& peak : biPeaks) {
        if (!peak.Valid)
            continue;
        const int m = static_cast<int>(peak.Members.size());
        ProfileOf(peak, lineY, true);
        peak.SigY = LineSigma(0, m - 1, false);
        peak.Area = Sum;
        peak.YMean = Centroid;
        peak.YAtMax = LinePos[static_cast<std::size_t>(ArgMax)];
        peak.Max = 0.0;
        double weights = 0.0, widths = 0.0;
        for (int j = 0; j < m; ++j) {
            const LinePeak& member = linePeaks[static_cast<std::size_t>(peak.Members[static_cast<std::size_t>(j)])];
            peak.Max = std::max(peak.Max, member.Height);
            // Replacing the positions while Smooth still holds the areas turns the next centroid
            // into the area-weighted mean of the members' x centroids. XAtMax then is the centroid
            // of the member with the largest area.
            LinePos[static_cast<std::size_t>(j)] = static_cast<float>(member.Centroid);
            // The widths are averaged with the root of the area as weight, so strong members do
            // not dominate as much as with the area itself. Areas of 100 and 25 with widths 2 and
            // 3 give (20 + 15) / 15 = 2.33.
            const double w = std::sqrt(std::max(0.0, member.Area));
            weights += w;
            widths += w * member.Sigma;
        }
        LineStats(0, m - 1, false);
        peak.XMean = Centroid;
        peak.XAtMax = LinePos[static_cast<std::size_t>(ArgMax)];
        peak.SigX = weights > 0.0 ? widths / weights : settings.xsigma;
        // The model spectrum's peak is a two-dimensional Gaussian: its amplitude is a height in counts per
        // cell, the largest member height, not the largest member area (a line's sum, sqrt(2 pi) SigX / dx
        // times larger).
        peak.Amplitude = peak.Max;
        // These are the factors of the squared distance in the exponent, 1 / (2 sigma squared): a
        // SigX of 2 gives 0.125.
        peak.KX = 0.5 / peak.SigX / peak.SigX;
        peak.KY = 0.5 / peak.SigY / peak.SigY;
        peak.LastMember = m - 1;
    }
}

bool PeakSearch::IsGoodLinePeak(int index) const
{
    return linePeaks[static_cast<std::size_t>(index)].Area > settings.level;
}

// Accepts a peak whose area exceeds level and whose widths lie near the means. MeanSigX must have
// run first. A refused peak also loses its Valid mark, so this is more than a query: later means
// and the model spectrum leave it out.
bool PeakSearch::IsGood2DPeak(int index)
{
    BiPeak& p = biPeaks[static_cast<std::size_t>(index)];
    if (!p.Valid)
        return false;
    const double s = settings.siglevel;
    // With siglevel = 0.5 and a mean of 4, widths between 2 and 8 pass. The comparisons are
    // strict, so siglevel = 1 leaves no width that could pass, and 0 sets no upper limit as long
    // as the mean is positive.
    const bool good = p.Area > settings.level && s * meanSigX < p.SigX && p.SigX < meanSigX / s &&
                      s * meanSigY < p.SigY && p.SigY < meanSigY / s;
    if (!good)
        p.Valid = false;
    return good;
}

// Area-weighted mean width of the line peaks, kept as the linking distance for ChainFrom. It has
// to be taken before Separate2DPeaks adds peaks measured along y.
double PeakSearch::MeanLineSigma()
{
    double area = 0.0, weighted = 0.0;
    for (const LinePeak& p : linePeaks) {
        area += p.Area;
        weighted += p.Area * p.Sigma;
    }
    meanLineSigma = area != 0.0 ? weighted / area : 0.0;
    return meanLineSigma;
}

// Computes both widths and the total area in one pass over the valid peaks and stores them.
// Calling it after IsGood2DPeak has refused peaks would give different means, so RunPeakSearch
// calls it once, just before the table is made.
double PeakSearch::MeanSigX()
{
    double area = 0.0, sx = 0.0, sy = 0.0;
    for (const BiPeak& p : biPeaks)
        if (p.Valid) {
            area += p.Area;
            sx += p.Area * p.SigX;
            sy += p.Area * p.SigY;
        }
    totalArea = area;
    meanSigX = area != 0.0 ? sx / area : 0.0;
    meanSigY = area != 0.0 ? sy / area : 0.0;
    return meanSigX;
}

double PeakSearch::MeanSigY()
{
    MeanSigX();
    return meanSigY;
}

// Settings file.

std::filesystem::path PeakSearchSettingsFile(const std::filesystem::path& userFolder)
{
    return userFolder / "bi.ini";
}

// Loads the settings, repairs values out of range and empties the tables. Keys that cannot be read
// fall back to the values of a default-constructed PeakSearchSettings.
void ReadPeakSearchSettings(PeakSearch& search, const std::filesystem::path& userFolder)
{
    ProfileFile file;
    file.load(PeakSearchSettingsFile(userFolder));
    const PeakSearchSettings defaults;
    PeakSearchSettings& s = search.settings;
    s.xsigma = ReadIniDouble(file, "Sizes", "xsigma", defaults.xsigma);
    s.ysigma = ReadIniDouble(file, "Sizes", "ysigma", defaults.ysigma);
    s.minbipeak = file.getInt("Search", "minbipeak", defaults.minbipeak);
    s.bi_step = file.getInt("Search", "bi_step", defaults.bi_step);
    s.stepave = file.getInt("Search", "stepave", defaults.stepave);
    s.level = ReadIniDouble(file, "Search", "level", defaults.level);
    s.siglevel = ReadIniDouble(file, "Search", "siglevel", defaults.siglevel);
    s.sigave = ReadIniDouble(file, "Search", "sigave", defaults.sigave);
    s.piklev = ReadIniDouble(file, "Search", "piklev", defaults.piklev);
    s.coefsi = ReadIniDouble(file, "Search", "coefsi", defaults.coefsi);
    s.SubstractBackground = file.getInt("Search", "SubstractBackground", defaults.SubstractBackground);
    s.Nrun = file.getInt("Search", "Nrun", defaults.Nrun);
    // The window is not taken from the file although WritePeakSearchSettings stores it. It starts
    // very wide and is cut down later to the spectrum at hand.
    s.xmin = s.ymin = -10000.0;
    s.xmax = s.ymax = 10000.0;

    // A damaged or hand-edited file: values the dialog would refuse go back to their defaults.
    const auto positive = [](double& v, double fallback) {
        // Written as a negated comparison so that a NaN is caught too, as it is in the siglevel
        // test below.
        if (!(v > 0.0) || !std::isfinite(v))
            v = fallback;
    };
    positive(s.xsigma, defaults.xsigma);
    positive(s.ysigma, defaults.ysigma);
    positive(s.level, defaults.level);
    positive(s.sigave, defaults.sigave);
    positive(s.piklev, defaults.piklev);
    positive(s.coefsi, defaults.coefsi);
    if (!(s.siglevel >= 0.0 && s.siglevel <= 1.0))
        s.siglevel = defaults.siglevel;
    if (s.minbipeak < 1)
        s.minbipeak = defaults.minbipeak;
    if (s.bi_step < 1)
        s.bi_step = defaults.bi_step;
    if (s.stepave < 1)
        s.stepave = defaults.stepave;
    s.SubstractBackground = s.SubstractBackground != 0 ? 1 : 0;
    if (s.Nrun < 1 || s.Nrun > 9999)
        s.Nrun = defaults.Nrun;
    search.ResetTables();
    search.linePeaks.reserve(PeakSearch::kLinePeakCapacity);
    search.biPeaks.reserve(PeakSearch::kBiPeakCapacity);
}

namespace {

std::string PeakSearchFixed(double value)
{
    // Three decimals are kept, so 0.12345 is stored as 0.123 and a saved setting can differ
    // slightly from the one in memory.
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

} // namespace

bool WritePeakSearchSettings(const PeakSearch& search, const std::filesystem::path& userFolder, std::string* error)
{
    const std::filesystem::path path = PeakSearchSettingsFile(userFolder);
    ProfileFile file;
    // The present file is loaded first and the keys are set on top of it, rather than starting
    // from an empty one.
    file.load(path);
    const PeakSearchSettings& s = search.settings;
    file.setString("Sizes", "xmin", PeakSearchFixed(s.xmin));
    file.setString("Sizes", "xmax", PeakSearchFixed(s.xmax));
    file.setString("Sizes", "xsigma", PeakSearchFixed(s.xsigma));
    file.setString("Sizes", "ymin", PeakSearchFixed(s.ymin));
    file.setString("Sizes", "ymax", PeakSearchFixed(s.ymax));
    file.setString("Sizes", "ysigma", PeakSearchFixed(s.ysigma));
    file.setInt("Search", "minbipeak", s.minbipeak);
    file.setInt("Search", "bi_step", s.bi_step);
    file.setInt("Search", "stepave", s.stepave);
    file.setString("Search", "level", PeakSearchFixed(s.level));
    file.setString("Search", "siglevel", PeakSearchFixed(s.siglevel));
    file.setString("Search", "sigave", PeakSearchFixed(s.sigave));
    file.setString("Search", "piklev", PeakSearchFixed(s.piklev));
    file.setString("Search", "coefsi", PeakSearchFixed(s.coefsi));
    file.setInt("Search", "SubstractBackground", s.SubstractBackground);
    file.setInt("Search", "Nrun", s.Nrun);
    return file.save(path, error);
}

// The tables are emptied and their memory given up even if saving fails; the return value tells
// only whether the settings were written.
bool FreePeakSearch(PeakSearch& search, const std::filesystem::path& userFolder, std::string* error)
{
    const bool written = WritePeakSearchSettings(search, userFolder, error);
    search.ResetTables();
    search.linePeaks.shrink_to_fit();
    search.biPeaks.shrink_to_fit();
    return written;
}

// Window.

PeakSearchWindow PeakSearchWindowOf(const PeakSearchSettings& s, const SpectrumGeometry& g, bool root, int dimension)
{
    PeakSearchWindow w;
    const double dx = g.dx != 0.0 ? g.dx : 1.0;
    const double dy = g.dy != 0.0 ? g.dy : 1.0;
    // Truncation toward zero; the settings may lie far outside (the -10000..10000 default).
    const auto cell = [](double v) {
        return static_cast<long long>(std::clamp(v, -2e9, 2e9));
    };
    // The window is inclusive at both ends. With xmin = 0, dx = 0.5 and a window of 10 to 20 the
    // cells are 20 to 40, or 20 to 39 for a root spectrum, whose upper edge belongs to the next
    // cell.
    long long ix0 = cell((s.xmin - g.xmin) / dx), ix1 = cell((s.xmax - g.xmin) / dx);
    if (root)
        --ix1;
    long long iy0 = 0, iy1 = 0;
    if (dimension == 2) {
        iy0 = cell((s.ymin - g.ymin) / dy);
        iy1 = cell((s.ymax - g.ymin) / dy);
        if (root && iy0 < iy1)
            --iy1;
    }
    // Never beyond the spectrum: a window the dialog did not fit (or a damaged one) reads no cell outside.
    const long long nx = std::max(1, g.nx), ny = dimension == 2 ? std::max(1, g.ny) : 1;
    // The lower end is clamped first and then bounds the upper one, so at least one cell and one
    // line always remain, even for a window entirely outside the spectrum.
    ix0 = std::clamp<long long>(ix0, 0, nx - 1);
    ix1 = std::clamp<long long>(ix1, ix0, nx - 1);
    iy0 = std::clamp<long long>(iy0, 0, ny - 1);
    iy1 = std::clamp<long long>(iy1, iy0, ny - 1);
    w.ix0 = static_cast<int>(ix0);
    w.ix1 = static_cast<int>(ix1);
    w.iy0 = static_cast<int>(iy0);
    w.iy1 = static_cast<int>(iy1);
    return w;
}

// Intersects the window with the spectrum; a window that misses it becomes the whole range. For a
// spectrum of 0 to 100, a window of 200 to 300 first gives 200 to 100, and the lower end is then
// reset to 0. A window of -50 to -10 gives 0 to -10, and the upper end is reset to 100.
void FitWindowToSpectrum(PeakSearchSettings& s, const SpectrumGeometry& g)
{
    s.xmin = std::max(s.xmin, g.xmin);
    s.xmax = std::min(s.xmax, g.xmax);
    if (s.xmin > s.xmax)
        s.xmin = g.xmin;
    if (!(s.xmax >= s.xmin))
        s.xmax = g.xmax;
    s.ymin = std::max(s.ymin, g.ymin);
    s.ymax = std::min(s.ymax, g.ymax);
    if (s.ymin > s.ymax)
        s.ymin = g.ymin;
    if (!(s.ymax >= s.ymin))
        s.ymax = g.ymax;
}

// Keeps the user's window if the new spectrum has the same dimension and extent as the previous
// one, and otherwise selects the whole spectrum. Without a previous geometry only the dimension is
// compared.
void WindowForNewInput(PeakSearchSettings& s, const SpectrumGeometry& g, int dimension,
                       const SpectrumGeometry* previous)
{
    // The dimension of the window is read from its y range: equal limits mean one-dimensional.
    const int windowDimension = s.ymax > s.ymin ? 2 : 1;
    const bool sameAsBefore = !previous || (previous->nx == g.nx && previous->ny == g.ny &&
                                            previous->xmin == g.xmin && previous->xmax == g.xmax &&
                                            previous->ymin == g.ymin && previous->ymax == g.ymax);
    if (windowDimension != dimension || !sameAsBefore) {
        s.xmin = g.xmin;
        s.xmax = g.xmax;
        s.ymin = g.ymin;
        s.ymax = g.ymax;
        return;
    }
    FitWindowToSpectrum(s, g);
}

// Result table.

std::string PeakResultTable(PeakSearch& search, int dimension, int* goodPeaks)
{
    std::string text;
    char line[256];
    int good = 0;
    if (dimension == 2) {
        text = " N ,   Area   ,   Max   ,  xmean ,  ymean ,  Sigx  ,  Sigy  , nb,   Name,  Good";
        for (std::size_t i = 0; i < search.biPeaks.size(); ++i) {
            if (!search.IsGood2DPeak(static_cast<int>(i)))
                continue;
            const BiPeak& p = search.biPeaks[i];
            // The printed number is the table index plus one, so it skips refused peaks: if the
            // second of three is refused, the rows are 1 and 3. The nb column holds LastMember,
            // one less than the number of members.
            std::snprintf(line, sizeof line, "\n%3d,%10.1f,%9.1f,%8.1f,%8.1f,%8.2f,%8.2f,%3d,  *,  1",
                          static_cast<int>(i) + 1, p.Area, p.Max, p.XMean, p.YMean, p.SigX, p.SigY, p.LastMember);
            text += line;
            ++good;
        }
    } else {
        text = " N ,  Area   ,  Amp  , xmean ,  xmax ,  Sigx,   Name,  Good ";
        for (std::size_t i = 0; i < search.linePeaks.size(); ++i) {
            if (!search.IsGoodLinePeak(static_cast<int>(i)))
                continue;
            const LinePeak& p = search.linePeaks[i];
            std::snprintf(line, sizeof line, "\n%3d,%9.1f,%7.1f,%7.1f,%7.1f,%7.2f,  *,  1", static_cast<int>(i) + 1,
                          p.Area, p.Height, p.Centroid, p.XAtMax, p.Sigma);
            text += line;
            ++good;
        }
    }
    if (goodPeaks)
        *goodPeaks = good;
    return text;
}

// Model spectra.

namespace {

// Always returns false, so that a failing function can set the message and return in one
// statement. The pointer may be null.
bool PeakModelFail(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
    return false;
}

// A text model file written through a temporary file; the old file stays when anything fails.
bool PeakModelText(const std::string& name, const std::function<bool(std::FILE*)>& write, std::string* error)
{
    AtomicFile file(name);
    if (!file.open())
        return PeakModelFail(error, "Could not write " + name + ": " + file.reason());
    if (!write(file.handle()))
        return PeakModelFail(error, "Could not write " + name + ": " + (file.reason().empty() ? "write error" : file.reason()));
    if (!file.commit())
        return PeakModelFail(error, "Could not write " + name + ": " + file.reason());
    return true;
}

// A conversion of a value outside the range of long is undefined. The limit of 2e9 fits even a
// 32-bit long, and the fraction is cut toward zero.
long PeakModelTruncated(double v)
{
    return static_cast<long>(std::clamp(v, -2e9, 2e9));
}

// Binary model files (SURPHER grid, TEVAN run file): header, then the rows from makeRow.
bool PeakModelBinary(G_spectre& output, const RunHeader& header, const SpectrumGeometry& g, int rows,
                     const std::function<void(int row, std::vector<float>& cells)>& makeRow, std::string* error)
{
    std::string why;
    if (output.CreateCells(header, g, &why) < 0) {
        output.Close();
        return PeakModelFail(error, "Could not write " + output.FileName() + ": " + why);
    }
    std::vector<float> cells(static_cast<std::size_t>(g.nx), 0.0f);
    int offset = 0;
    for (int row = 0; row < rows; ++row) {
        // Each row starts from zero, so a makeRow that returns at once, as for lines outside the
        // window, writes an empty line and nothing is carried over from the row before.
        std::fill(cells.begin(), cells.end(), 0.0f);
        makeRow(row, cells);
        if (output.WriteCells(cells.data(), g.nx, offset, &why) < 0) {
            output.Close();
            return PeakModelFail(error, "Could not write " + output.FileName() + ": " + why);
        }
    }
    const int committed = output.CommitCells(&why);
    output.Close();
    if (committed < 0)
        return PeakModelFail(error, "Could not write " + output.FileName() + ": " + why);
    return true;
}

} // namespace

// Writes the sum of the Gaussians of the valid peaks in the format chosen by output.Kind(), and
// returns 1 on success and 0 on failure. The pointers gathered in good remain usable because
// biPeaks is not changed here.
int WriteModel2D(PeakSearch& search, const PeakModelInput& in, G_spectre& output, std::string* error)
{
    const PeakSearchWindow& w = *in.window;
    const SpectrumGeometry& g = *in.geometry;
    const std::vector<float>& xs = *in.xPositions;
    const std::vector<float>& ys = *in.yPositions;
    std::vector<const BiPeak*> good;
    for (const BiPeak& p : search.biPeaks)
        if (p.Valid)
            good.push_back(&p);
    // The model of window line r in window cells 0..nxw-1.
    const auto modelRow = [&](int r, const std::function<void(int i, double value)>& put) {
        // The two position tables are indexed differently: ys starts at the first window line,
        // while xs covers the whole spectrum and needs w.ix0 added.
        const double y = ys[static_cast<std::size_t>(r)];
        for (int i = 0; i < w.Width(); ++i) {
            const double x = xs[static_cast<std::size_t>(w.ix0 + i)];
            double v = 0.0;
            // A peak contributes only within 3 sigma of its centre on both axes, where the
            // exponent along one axis reaches -4.5. Overlapping peaks add up.
            for (const BiPeak* p : good)
                if (std::abs(p->XMean - x) < 3.0 * p->SigX && std::abs(p->YMean - y) < 3.0 * p->SigY)
                    v += p->Amplitude * std::exp(-(x - p->XMean) * (x - p->XMean) * p->KX -
                                                 (y - p->YMean) * (y - p->YMean) * p->KY);
            put(i, v);
        }
    };
    const int kind = output.Kind();
    const std::string& name = output.FileName();
    bool written = false;
    if (kind == 1) {
        // The laboratory binary format has no known cell layout: the file is created empty.
        written = PeakModelText(name, [](std::FILE*) { return true; }, error);
    } else if (kind == 0 || kind == 4 || kind == 5) {
        written = PeakModelText(name, [&](std::FILE* f) {
            bool ok = kind == 0 ? WriteSpaHeader(f, output, *in.header) : WriteAsciiSpectrumHeader(f, *in.header, nullptr);
            for (int r = 0; ok && r < w.Height(); ++r)
                modelRow(r, [&](int i, double v) {
                    const long value = PeakModelTruncated(v);
                    // The text forms list only cells whose truncated value is not zero, so 0.9 is
                    // left out. Once a print fails, the remaining cells of the row are skipped and
                    // the loop over r ends.
                    if (value == 0 || !ok)
                        return;
                    ok = std::fprintf(f, kind == 0 ? "(%d %d) %ld\n" : "%d %d %ld\n", w.ix0 + i, w.iy0 + r, value) > 0;
                });
            if (ok && kind == 0)
                ok = std::fputs("(-1 -1) -1\n", f) >= 0;
            return ok;
        }, error);
    } else if (kind == 2 || kind == 3) {
        written = PeakModelBinary(output, *in.header, g, g.ny, [&](int row, std::vector<float>& cells) {
            const int r = row - w.iy0;
            if (r < 0 || r >= w.Height())
                return;
            modelRow(r, [&](int i, double v) { cells[static_cast<std::size_t>(w.ix0 + i)] = static_cast<float>(v); });
        }, error);
    } else if (kind == 6) {
        std::vector<float> cells(static_cast<std::size_t>(g.nx) * static_cast<std::size_t>(g.ny), 0.0f);
        for (int r = 0; r < w.Height(); ++r)
            modelRow(r, [&](int i, double v) {
                cells[static_cast<std::size_t>(w.iy0 + r) * static_cast<std::size_t>(g.nx) +
                      static_cast<std::size_t>(w.ix0 + i)] = static_cast<float>(v);
            });
        std::string why;
        written = output.WriteRootMacro2D(cells, *in.header, &why) >= 0;
        if (!written)
            PeakModelFail(error, "Could not write " + name + ": " + why);
    } else {
        PeakModelFail(error, "Could not write " + name + ": no two-dimensional spectrum kind " + std::to_string(kind) + ".");
    }
    return written ? 1 : 0;
}

// Adds the accepted line peaks as Gaussians into a row and into the model histogram. The histogram
// is filled even when createOutput is false, in which case the function returns false before any
// file is touched.
bool WriteModel1D(PeakSearch& search, const PeakModelInput& in, G_spectre& output, distribution2& model,
                  bool createOutput, std::string* error)
{
    const PeakSearchWindow& w = *in.window;
    const SpectrumGeometry& g = *in.geometry;
    const std::vector<float>& xs = *in.xPositions;
    std::vector<float> row(static_cast<std::size_t>(g.nx), 0.0f);
    for (std::size_t i = 0; i < search.linePeaks.size(); ++i) {
        if (!search.IsGoodLinePeak(static_cast<int>(i)))
            continue;
        const LinePeak& p = search.linePeaks[i];
        // Sigma cannot be zero here, because LineSigma returns the expected width when a peak has
        // no spread.
        const double k = 1.0 / (2.0 * p.Sigma * p.Sigma);
        for (int c = p.Left; c <= p.Right; ++c) {
            // Left and Right count from the start of the window, while row and xs cover the whole
            // spectrum.
            const int cell = w.ix0 + c;
            if (cell < 0 || cell >= g.nx)
                continue;
            const double d = std::abs(xs[static_cast<std::size_t>(cell)] - p.Centroid);
            if (!(d < 3.0 * p.Sigma))
                continue;
            const double v = p.Height * std::exp(-k * d * d);
            row[static_cast<std::size_t>(cell)] += static_cast<float>(v);
            // The bound is inclusive: RunPeakSearch creates the histogram with nx - 1 bins, so the
            // last cell, nx - 1, equals the number of bins.
            if (cell <= model.GetNumberOfBins())
                model.AddToBinNonNegative(cell, v);
        }
    }
    if (!createOutput)
        return false;
    const int kind = output.Kind();
    const std::string& name = output.FileName();
    bool written = false;
    if (kind == 0 || kind == 1) {
        written = PeakModelText(name, [&](std::FILE* f) {
            // The 16 header bytes from offset 210 are not necessarily terminated, so they are
            // copied by length and cut at the first NUL.
            std::string head(in.header->data() + 210, 16);
            head.erase(std::find(head.begin(), head.end(), '\0'), head.end());
            bool ok = std::fprintf(f, "%s Events\n", head.c_str()) > 0;
            for (int c = 0; ok && c < g.nx; ++c)
                ok = std::fprintf(f, "%f %f\n", static_cast<double>(xs[static_cast<std::size_t>(c)]),
                                  static_cast<double>(row[static_cast<std::size_t>(c)])) > 0;
            return ok;
        }, error);
    } else if (kind == 2) {
        written = PeakModelText(name, [&](std::FILE* f) {
            bool ok = WriteSpaHeader(f, output, *in.header);
            for (int c = 0; ok && c < g.nx; ++c) {
                const long value = PeakModelTruncated(row[static_cast<std::size_t>(c)]);
                if (value != 0)
                    ok = std::fprintf(f, "(%ld) %ld\n", PeakModelTruncated(xs[static_cast<std::size_t>(c)]), value) > 0;
            }
            return ok && std::fputs("(-1) -1\n", f) >= 0;
        }, error);
    } else if (kind == 3) {
        written = PeakModelText(name, [](std::FILE*) { return true; }, error);
    } else if (kind == 4) {
        written = PeakModelBinary(output, *in.header, g, 1, [&](int, std::vector<float>& cells) { cells = row; }, error);
    } else if (kind == 5) {
        std::string why;
        written = output.WriteRootMacro1D(row, *in.header, &why) >= 0;
        if (!written)
            PeakModelFail(error, "Could not write " + name + ": " + why);
    } else {
        PeakModelFail(error, "Could not write " + name + ": no one-dimensional spectrum kind " + std::to_string(kind) + ".");
    }
    return written;
}

// Names.

PeakSearchNames DerivedPeakSearchNames(const std::string& input, int dimension, int kind)
{
    PeakSearchNames names;
    names.output = input;
    const std::size_t dot = input.rfind('.');
    const std::size_t slash = input.find_last_of("/\\");
    // A dot counts only after the last separator, so "a.b/run" has no extension and its result
    // file is "a.b/run.bir".
    const bool hasDot = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    const bool tevan = (dimension == 2 && kind == 3) || (dimension == 1 && kind == 4);
    const bool keep = dimension == 1 && kind == 3;
    if (hasDot && tevan) {
        names.output = input.substr(0, dot + 1) + (dimension == 1 ? "1D" : "2D");
        // The character after the last R is advanced by one, with 9 going to 0: "data/R3.dat"
        // becomes "data/R4.2D" in two dimensions. An R at the very start of the name is left
        // alone, so "R3.dat" gives "R3.2D".
        const std::size_t r = names.output.rfind('R');
        if (r != std::string::npos && r != 0 && r + 1 < names.output.size()) {
            char& c = names.output[r + 1];
            c = c == '9' ? '0' : static_cast<char>(c + 1);
        }
    } else if (hasDot && !keep) {
        names.output = input.substr(0, dot) + "b" + input.substr(dot);
    }
    names.result = hasDot ? input.substr(0, dot + 1) + "bir" : input + ".bir";
    return names;
}

// If both files exist the file system decides, which also recognises links. Otherwise the
// normalised paths are compared without regard to case, so names that differ only in case count as
// the same file and the model is then not written.
bool SameSpectrumFile(const std::string& a, const std::string& b)
{
    std::error_code ec;
    if (std::filesystem::exists(a, ec) && std::filesystem::exists(b, ec) && std::filesystem::equivalent(a, b, ec))
        return true;
    const auto canonical = [](const std::string& name) {
        std::error_code e;
        std::filesystem::path p = std::filesystem::weakly_canonical(std::filesystem::absolute(name, e), e);
        std::string text = (e ? std::filesystem::absolute(name).lexically_normal() : p).string();
        for (char& c : text)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    };
    return canonical(a) == canonical(b);
}

// The run.

int RunPeakSearch(PeakSearch& search, PeakSearchFiles& files, const std::tm& now, const PeakSearchHooks& hooks,
                  PeakSearchOutcome& outcome)
{
    const auto gauge = [&](int percent) {
        if (hooks.gauge)
            hooks.gauge(percent);
    };
    const auto show = [&](int line, int linePeaks, int perLine, int origin, int separate, int final, bool second) {
        if (hooks.progress)
            hooks.progress({line, linePeaks, perLine, origin, separate, final, second});
    };
    constexpr int kWait = PeakSearchProgress::kWait;
    G_spectre& input = *files.input;
    const int dimension = input.Dimension();
    const bool root = input.Root();

    // 1. Open.
    SpectrumGeometry& g = outcome.geometry;
    RunHeader& header = outcome.header;
    std::string why;
    const int opened = input.Open(g, header, now, search.settings.Nrun, &why);
    if (opened < 0) {
        input.Close();
        outcome.error = why;
        return kPeakSearchLineFailed;
    }
    input.SetHandle(opened);
    if (dimension == 1)
        g.ny = 1;

    // 2. Window.
    search.wx = g.dx;
    search.wy = g.dy != 0.0 ? g.dy : 1.0;
    const PeakSearchWindow w = PeakSearchWindowOf(search.settings, g, root, dimension);
    outcome.window = w;
    const int nxw = w.Width(), nyw = w.Height();

    // 3. Arrays.
    std::vector<float> row(static_cast<std::size_t>(g.nx), 0.0f);
    std::vector<float> xs(static_cast<std::size_t>(g.nx), 0.0f);
    std::vector<float> ys(static_cast<std::size_t>(nyw), 0.0f);
    // The longer side is reserved because the same buffers later hold profiles along y.
    search.ReserveLine(std::max(nxw, nyw));
    std::vector<std::int16_t> whole;
    bool wholeFailed = false;
    std::vector<float> textContents;
    if (!input.Binary() && dimension == 2) {
        // A failure of this read is only recorded here; the line loop returns on it in its first
        // pass.
        wholeFailed = input.ReadAscii(whole, g, &why) < 0;
        if (wholeFailed)
            outcome.error = why;
    }

    // 4. Positions.
    for (int c = 0; c < g.nx; ++c)
        xs[static_cast<std::size_t>(c)] = static_cast<float>(c * g.dx + g.xmin + (root ? g.dx / 2 : 0.0));
    if (!input.Binary() && dimension == 1) {
        std::vector<float> positions;
        if (input.ReadRootMacro(positions, textContents, g, &why) < 0) {
            input.Close();
            outcome.error = why;
            return kPeakSearchLineFailed;
        }
        xs = positions;
    }
    for (int j = 0; j < nyw; ++j)
        ys[static_cast<std::size_t>(j)] =
            static_cast<float>((w.iy0 + j) * search.wy + g.ymin + (root ? search.wy / 2 : 0.0));

    // 5. Reset.
    search.ResetTables();
    search.n = nxw;
    for (int i = 0; i < nxw; ++i)
        search.LinePos[static_cast<std::size_t>(i)] = xs[static_cast<std::size_t>(w.ix0 + i)];
    int recordOffset = 0;
    if (input.Binary()) {
        // Binary lines are read in sequence, so those below the window have to be read and thrown
        // away to reach its first line.
        for (int r = 0; r < w.iy0; ++r)
            if (input.ReadCells(row.data(), g.nx, recordOffset, &why) < 0) {
                input.Close();
                outcome.error = why;
                return kPeakSearchSkipFailed;
            }
    }
    show(0, 0, 0, kWait, kWait, kWait, false);

    // 7. Lines.
    for (int j = 0; j < nyw; ++j) {
        if (input.Binary()) {
            if (input.ReadCells(row.data(), g.nx, recordOffset, &why) < 0) {
                input.Close();
                outcome.error = why;
                return kPeakSearchLineFailed;
            }
        } else if (dimension == 1) {
            row = textContents;
        } else {
            if (wholeFailed) {
                input.Close();
                return kPeakSearchLineFailed;
            }
            const std::size_t base = static_cast<std::size_t>(w.iy0 + j) * static_cast<std::size_t>(g.nx);
            for (int c = w.ix0; c <= w.ix1; ++c)
                row[static_cast<std::size_t>(c)] = whole[base + static_cast<std::size_t>(c)];
        }
        // The line number counts from the window start, matching ys. Since j only increases,
        // linePeaks comes out ordered by line, as ChainFrom needs.
        search.currentLine = j;
        search.n = nxw;
        for (int i = 0; i < nxw; ++i) {
            search.Raw[static_cast<std::size_t>(i)] = row[static_cast<std::size_t>(w.ix0 + i)];
            search.LinePos[static_cast<std::size_t>(i)] = xs[static_cast<std::size_t>(w.ix0 + i)];
        }
        search.SmoothLine();
        search.LocalMoments();
        const int found = search.FindPeaksInLine();
        show(j + 1, static_cast<int>(search.linePeaks.size()), found, kWait, kWait, kWait, false);
        gauge(j * 65 / nyw);
    }

    // 8. Close.
    input.Close();
    // Returning before the result file is opened leaves an earlier result file as it was.
    if (search.linePeaks.empty()) {
        show(nyw + 1, 0, 0, 0, 0, 0, true);
        return kPeakSearchNoPeak;
    }
    // 9.
    search.MeanLineSigma();

    // 10. The result file, written through a temporary file and committed at the end.
    AtomicFile result(files.resultFile);
    if (!result.open()) {
        outcome.error = "Could not write " + files.resultFile + ": " + result.reason();
        return kPeakSearchResultFailed;
    }
    // The model spectrum never replaces the input.
    if (files.createOutput && files.output && SameSpectrumFile(files.output->FileName(), input.FileName())) {
        files.createOutput = false;
        outcome.warning = "The model spectrum " + files.output->FileName() +
                          " would overwrite the input spectrum: it is not written.";
    }
    PeakModelInput modelInput{&w, &g, &header, &xs, &ys};
    std::string table;
    if (dimension == 2) {
        // 11.
        search.direction = 1;
        search.n = nyw;
        search.Build2DPeaks();
        gauge(70);
        // The size is noted before the separation so that the peaks appended along y can be
        // counted apart from those of the lines.
        const int linesBefore = static_cast<int>(search.linePeaks.size());
        const int origin = static_cast<int>(search.biPeaks.size());
        show(nyw + 1, linesBefore, 0, origin, kWait, kWait, false);
        gauge(75);
        search.Separate2DPeaks(ys);
        const int added = static_cast<int>(search.linePeaks.size()) - linesBefore;
        const int separate = static_cast<int>(search.biPeaks.size());
        show(nyw + 1, linesBefore, added, origin, separate, kWait, true);
        gauge(80);
        search.Fit2DPeaks(ys);
        search.MeanSigX();
        // The order is fixed: the widths from Fit2DPeaks feed MeanSigX, the means feed the filter
        // in PeakResultTable, and WriteModel2D draws what the filter left valid.
        table = PeakResultTable(search, 2, &outcome.goodPeaks);
        show(nyw, linesBefore, added, origin, separate, outcome.goodPeaks, true);
        gauge(85);
        if (files.createOutput && files.output && WriteModel2D(search, modelInput, *files.output, &outcome.warning) == 0)
            files.createOutput = false;
    } else {
        // 12.
        table = PeakResultTable(search, 1, &outcome.goodPeaks);
        gauge(95);
        show(1, static_cast<int>(search.linePeaks.size()), outcome.goodPeaks, 0, 0, 0, true);
        // This sum includes the peaks that are below the level and so missing from the table.
        for (const LinePeak& p : search.linePeaks)
            outcome.lineArea += p.Area;
        outcome.model = std::make_unique<distribution2>(g.xmin, g.xmax, std::max(1, g.nx - 1));
        if (files.output)
            files.createOutput =
                WriteModel1D(search, modelInput, *files.output, *outcome.model, files.createOutput, &outcome.warning);
    }
    // 13.
    if (!result.write(table) || !result.commit()) {
        outcome.error = "Could not write " + files.resultFile + ": " + result.reason();
        return kPeakSearchResultFailed;
    }
    gauge(100);
    return kPeakSearchDone;
}

// Dialog cells.

namespace {

// Reads a number from the first 13 characters, with spaces and tabs around it allowed. The rest
// must be used up completely, so "12,5", "3 mm" and "+4" are refused, as are infinities and NaN.
// from_chars expects a decimal point whatever the locale.
std::optional<double> PeakSearchCellNumber(const std::string& text)
{
    std::string_view t = std::string_view(text).substr(0, 13);
    const auto first = t.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return std::nullopt;
    t = t.substr(first, t.find_last_not_of(" \t") - first + 1);
    double v = 0.0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (ec != std::errc{} || end != t.data() + t.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

} // namespace

// Checks the 14 dialog cells in order and returns the index of the first bad one, or -1 if all are
// good. Accepted values are stored at once, so after a failure s already holds the cells before
// the bad one.
int ReadPeakSearchCells(const std::array<std::string, 14>& texts, const SpectrumGeometry& g,
                        PeakSearchSettings& s)
{
    // A relative slack of 1e-5 outward of an edge, whatever its sign (a factor 1.00001 would move a
    // negative lower edge inward and refuse the very edge the window was fitted to).
    const auto upper = [](double edge) { return edge + 1e-5 * std::abs(edge); };
    const auto lower = [](double edge) { return edge - 1e-5 * std::abs(edge); };
    for (int i = 0; i < 14; ++i) {
        const std::optional<double> read = PeakSearchCellNumber(texts[static_cast<std::size_t>(i)]);
        if (!read)
            return i;
        const double v = *read;
        // Counts: the whole part, as a C conversion of the text would give.
        const bool whole = i == 6 || i == 10 || i == 12;
        const long count = whole ? static_cast<long>(std::clamp(v, -1e9, 1e9)) : 0;
        bool good = true;
        switch (i) {
        case 0: good = v >= g.xmin && v <= g.xmax; if (good) s.xmin = v; break;
        // The upper limit is compared with the lower one accepted just before, so the order of the
        // cells matters; the y limits work the same way. Equal limits are allowed.
        case 1: good = v <= upper(g.xmax) && v >= s.xmin; if (good) s.xmax = v; break;
        case 2: good = v > 0.0; if (good) s.xsigma = v; break;
        case 3: good = v >= lower(g.ymin) && v <= upper(g.ymax); if (good) s.ymin = v; break;
        case 4: good = v <= upper(g.ymax) && v >= s.ymin; if (good) s.ymax = v; break;
        case 5: good = v > 0.0; if (good) s.ysigma = v; break;
        case 6: good = count >= 1; if (good) s.minbipeak = static_cast<int>(count); break;
        case 7: good = v > 0.0; if (good) s.level = v; break;
        case 8: good = v > 0.0; if (good) s.sigave = v; break;
        case 9: good = v > 0.0; if (good) s.piklev = v; break;
        case 10: good = count >= 1; if (good) s.bi_step = static_cast<int>(count); break;
        case 11: good = v >= 0.0 && v <= 1.0; if (good) s.siglevel = v; break;
        case 12: good = count >= 1; if (good) s.stepave = static_cast<int>(count); break;
        case 13: good = v > 0.0; if (good) s.coefsi = v; break;
        }
        if (!good)
            return i;
    }
    return -1;
}

namespace {

// There is one overload per argument type because the format is not checked at run time: %d must
// get an int and %f or %e a double.
std::string PeakSearchPrinted(const char* format, double value)
{
    char text[96];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string PeakSearchPrinted(const char* format, int value)
{
    char text[96];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

} // namespace

// The results part is added only when a summary is given; the y values appear only in two
// dimensions.
std::string PeakSearchSizeLabel(const SpectrumGeometry& g, int dimension, const PeakSearchSummary* results)
{
    std::string text = PeakSearchPrinted("Xsize=%d", g.nx);
    if (dimension == 2)
        text += PeakSearchPrinted("     Ysize=%d", g.ny);
    if (results) {
        text += PeakSearchPrinted("  Global: Sum=%.2e;", results->sum);
        text += PeakSearchPrinted("  Xsigma=%.2f", results->sigmaX);
        if (dimension == 2)
            text += PeakSearchPrinted(";  Ysigma=%.2f", results->sigmaY);
    }
    return text;
}

// In one dimension only the x width, level, sigave and piklev are shown, and the braces that group
// the values appear only in two dimensions.
std::string PeakSearchSettingsLabel(const PeakSearchSettings& s, int dimension)
{
    std::string text = PeakSearchPrinted("Input: Sx=%.1f", s.xsigma);
    if (dimension == 2) {
        text += PeakSearchPrinted("  Sy=%.1f", s.ysigma);
        text += PeakSearchPrinted("    { %d", s.minbipeak);
    }
    for (const double v : {s.level, s.sigave, s.piklev})
        text += "   " + FormatNumber("%.2f", v);
    if (dimension == 2) {
        text += PeakSearchPrinted(" }   { %d", s.bi_step);
        text += "   " + FormatNumber("%.2f", s.siglevel);
        text += PeakSearchPrinted("   %d", s.stepave);
        text += PeakSearchPrinted("  %.1f }", s.coefsi);
    }
    return text;
}

} // namespace zefo
