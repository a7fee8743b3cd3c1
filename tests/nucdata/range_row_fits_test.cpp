#include "nucdata/range_row_fits.h"

#include "numerics/interpolation.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

using namespace zefo;

namespace {
std::uint64_t bitsOf(double v) { return std::bit_cast<std::uint64_t>(v); }
} // namespace

// A prepared parabola answers every abscissa exactly as ParabolicInterpolate on the same points: inside and
// outside the points, at the points themselves, in any order of the points, and in each degenerate case
// that ParabolicInterpolate treats apart (which the prepared form hands back to it).
TEST(PreparedParabola, AnswersAsParabolicInterpolateBitForBit)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Points {
        const char* what;
        double x1, y1, x2, y2, x3, y3;
        bool general;
    };
    const Points cases[] = {
        {"range rows: energies against ranges", 2.0, 0.013, 2.25, 0.0157, 2.5, 0.0186, true},
        {"inverse rows: ranges against energies", 0.013, 2.0, 0.0157, 2.25, 0.0186, 2.5, true},
        {"points out of order", 3.0, 9.5, 1.0, 1.25, 2.0, 4.0, true},
        {"descending ordinates", 1.0, 5.0, 2.0, 3.0, 4.0, -1.0, true},
        {"collinear points", 1.0, 1.0, 2.0, 2.0, 3.0, 3.0, true},
        {"two equal abscissae", 1.0, 1.0, 1.0, 3.0, 2.0, 5.0, false},
        {"last two abscissae equal", 1.0, 1.0, 2.0, 3.0, 2.0, 5.0, false},
        {"plateau at the start", 1.0, 2.0, 2.0, 2.0, 3.0, 7.0, false},
        {"plateau at the end", 1.0, 2.0, 2.0, 7.0, 3.0, 7.0, false},
        {"all ordinates equal", 1.0, 4.0, 2.0, 4.0, 3.0, 4.0, false},
        {"a point not a number", 1.0, 1.0, nan, 2.0, 3.0, 3.0, false},
        {"an infinite ordinate", 1.0, 1.0, 2.0, inf, 3.0, 3.0, false},
    };
    for (const Points& p : cases) {
        SCOPED_TRACE(p.what);
        const ThreePoints points{p.x1, p.y1, p.x2, p.y2, p.x3, p.y3};
        PreparedParabola parabola;
        parabola.Prepare(points);
        EXPECT_EQ(parabola.General(), p.general);
        const double probes[] = {p.x1, p.x2, p.x3, 0.0, 0.5, 1.5, 2.1, 2.75, 3.5, 10.0, 0.0131, 0.0172,
                                 -4.0, nan, inf};
        for (double x : probes) {
            const double expected = ParabolicInterpolate(p.x1, p.y1, p.x2, p.y2, p.x3, p.y3, x);
            EXPECT_EQ(bitsOf(parabola.At(points, x)), bitsOf(expected)) << "x " << x;
        }
    }
}

// A parabola prepared again for other points forgets the first ones (a row refitted for another mass).
TEST(PreparedParabola, PreparingAgainReplacesThePoints)
{
    PreparedParabola parabola;
    parabola.Prepare({1.0, 1.0, 2.0, 4.0, 3.0, 9.0});
    const ThreePoints degenerate{1.0, 2.0, 1.0, 3.0, 2.0, 5.0};   // answered by ParabolicInterpolate
    parabola.Prepare(degenerate);
    EXPECT_FALSE(parabola.General());
    EXPECT_EQ(parabola.At(degenerate, 1.5), ParabolicInterpolate(1.0, 2.0, 1.0, 3.0, 2.0, 5.0, 1.5));
    const ThreePoints general{0.0, 0.0, 1.0, 1.0, 2.0, 8.0};
    parabola.Prepare(general);
    EXPECT_TRUE(parabola.General());
    EXPECT_EQ(parabola.At(general, 1.5), ParabolicInterpolate(0.0, 0.0, 1.0, 1.0, 2.0, 8.0, 1.5));
}

// A table's fitted rows: a row answers for the mass it was made for only, is made again in its own place for
// another mass, and all are unmade by Forget. The rows take places in the order they are made, so a table
// whose reads made a few scattered rows keeps them together.
TEST(RangeRowFits, RowsAnswerForTheirMassAndArePackedAsMade)
{
    RangeRowFits fits;
    const std::uint64_t light = bitsOf(-0.25), heavy = bitsOf(0.5);
    const auto make = [&](int j, std::uint64_t key) {
        RangeRowFit& row = fits.Make(j, key);
        row.E2 = j + (key == light ? 0.25 : 0.5);   // tells the row and the mass it was made for
        return &row;
    };
    const RangeRowFit* last = make(RangeRowFits::kRows - 1, light);
    const RangeRowFit* first = make(2, heavy);
    const RangeRowFit* middle = make(140, light);
    EXPECT_EQ(fits.Count(), 3);
    EXPECT_EQ(fits.Made(RangeRowFits::kRows - 1, light), last);
    EXPECT_EQ(fits.Made(2, heavy), first);
    EXPECT_EQ(fits.Made(140, light), middle);
    EXPECT_EQ(fits.Made(2, heavy)->E2, 2.5);
    EXPECT_EQ(fits.Made(140, light)->E2, 140.25);
    // Another mass, rows never made.
    EXPECT_EQ(fits.Made(2, light), nullptr);
    EXPECT_EQ(fits.Made(140, heavy), nullptr);
    for (int j : {3, 139, 141, RangeRowFits::kRows - 2})
        EXPECT_EQ(fits.Made(j, light), nullptr) << j;
    // Side by side in the order made, whatever their rows.
    const auto* firstBytes = reinterpret_cast<const char*>(last);
    EXPECT_LT(reinterpret_cast<const char*>(middle) - firstBytes, static_cast<std::ptrdiff_t>(4 * sizeof(RangeRowFit)));

    // Made again for the other mass: the same place, the first mass no longer answers.
    const RangeRowFit* remade = make(140, heavy);
    EXPECT_EQ(remade, middle);
    EXPECT_EQ(fits.Count(), 3);
    EXPECT_EQ(fits.Made(140, light), nullptr);
    EXPECT_EQ(fits.Made(140, heavy)->E2, 140.5);

    fits.Forget();
    EXPECT_EQ(fits.Count(), 0);
    for (int j : {2, 140, RangeRowFits::kRows - 1}) {
        EXPECT_EQ(fits.Made(j, light), nullptr) << j;
        EXPECT_EQ(fits.Made(j, heavy), nullptr) << j;
    }
    // After Forget the places are given again from the first.
    EXPECT_EQ(make(77, light), last);
    EXPECT_EQ(fits.Made(77, light)->E2, 77.25);
    EXPECT_EQ(fits.Made(RangeRowFits::kRows - 1, light), nullptr);
}

// The tables of one cache keep their rows in one store: the rows of all of them side by side in the order
// made, a table's rows given up (its slot built again) taken again by the next rows made, whichever table
// makes them, while the rows of the other tables keep their places and values. A store full to its capacity
// gives no place.
TEST(RangeRowStore, TablesShareOnePackedBlockAndTakeBackGivenUpPlaces)
{
    RangeRowStore store(2 * RangeRowFits::kRows);
    RangeRowFits a, b;
    a.UseStore(store);
    b.UseStore(store);
    const std::uint64_t key = bitsOf(0.125);
    const auto make = [&](RangeRowFits& fits, int j, double tag) {
        RangeRowFit& row = fits.Make(j, key);
        row.E2 = tag;
        return reinterpret_cast<const char*>(&row);
    };
    const char* a10 = make(a, 10, 1.0);
    const char* b10 = make(b, 10, 2.0);
    const char* a200 = make(a, 200, 3.0);
    const char* b3 = make(b, 3, 4.0);
    const auto rowBytes = static_cast<std::ptrdiff_t>(sizeof(RangeRowFits::Row));
    EXPECT_EQ(b10 - a10, rowBytes);
    EXPECT_EQ(a200 - a10, 2 * rowBytes);
    EXPECT_EQ(b3 - a10, 3 * rowBytes);
    EXPECT_EQ(store.Given(), 4);

    // Table a built again: its two places are taken again before the block grows, by either table.
    a.Forget();
    EXPECT_EQ(a.Made(10, key), nullptr);
    EXPECT_EQ(a.Made(200, key), nullptr);
    const char* b50 = make(b, 50, 5.0);
    const char* a7 = make(a, 7, 6.0);
    EXPECT_TRUE((b50 == a10 && a7 == a200) || (b50 == a200 && a7 == a10));
    EXPECT_EQ(store.Given(), 4);
    EXPECT_EQ(make(a, 8, 7.0) - a10, 4 * rowBytes);
    EXPECT_EQ(store.Given(), 5);
    for (const auto& [j, tag] : {std::pair{10, 2.0}, std::pair{3, 4.0}, std::pair{50, 5.0}}) {
        ASSERT_NE(b.Made(j, key), nullptr) << j;
        EXPECT_EQ(b.Made(j, key)->E2, tag) << j;
    }
    EXPECT_EQ(a.Made(7, key)->E2, 6.0);
    EXPECT_EQ(a.Count(), 2);
    EXPECT_EQ(b.Count(), 3);

    // Every place held: none is given until one is given up.
    RangeRowStore small(2);
    EXPECT_NE(small.Take(), RangeRowStore::kNoPlace);
    const RangeRowStore::Place second = small.Take();
    EXPECT_EQ(small.Take(), RangeRowStore::kNoPlace);
    small.GiveUp(second);
    EXPECT_EQ(small.Take(), second);
}
