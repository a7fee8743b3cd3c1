/*
 * Checks the filter that decides which nuclei take part in secondary reactions, from the positions
 * of beam and fragment in the (Z, N) plane. Accept picks one of three modes by index and combines
 * two tests: rectangular windows around beam and fragment, and a band along the line joining them.
 * Compare reports the first differing field as a code. The last test carries the fragmentation and
 * fission filters from the option values and back.
 */
#include "reactions/secondary/SR_filter.h"

#include "options/ProgramOptionValues.h"

#include <gtest/gtest.h>

#include <array>

using namespace zefo;

namespace {

// The modes vary between rows while the geometry stays fixed: a band of 2 and windows reaching 1
// to each side of beam and fragment.
SR_filter filterWith(int use0, int use1, int use2)
{
    SR_filter f;
    f.use[0] = use0;
    f.use[1] = use1;
    f.use[2] = use2;
    f.band = 2;
    f.nTop = f.zTop = 1;
    f.nBot = f.zBot = 1;
    return f;
}

} // namespace

TEST(SR_filter, CompareNamesTheFirstFieldThatDiffers)
{
    const SR_filter base;
    EXPECT_EQ(base.Compare(base), 1);
    for (int k = 0; k < 8; ++k) {
        SR_filter other = base;
        // The pointers stand in the order in which Compare looks at the fields, so index k must
        // give -(k + 1): use[0] gives -1 and zBot -8.
        int* fields[8] = {&other.use[0], &other.use[1], &other.use[2], &other.band,
                          &other.nTop,   &other.zTop,   &other.nBot,   &other.zBot};
        *fields[k] += 1;
        EXPECT_EQ(base.Compare(other), -(k + 1)) << "field " << k;
    }
    // The code depends on the field's place, not on the size of the difference: 5 against 25 gives
    // the same -7 as a step of 1.
    SR_filter onlyNBot = base;
    onlyNBot.nBot = 25;
    EXPECT_EQ(base.Compare(onlyNBot), -7);
    SR_filter copy;
    copy.Assign(onlyNBot);
    EXPECT_TRUE(copy == onlyNBot);
}

TEST(SR_filter, WindowsIncludeTheirEdgesTheBandDoesNot)
{
    // Beam 238U (92, 146), fragment 132Sn (50, 82): the line runs more along N (64) than Z (42).
    SR_filter f;
    // Band and window limits all differ, so a mixed-up limit would show in the rows. The Top pair
    // bounds the window around the beam, the Bot pair the one around the fragment.
    f.band = 3;
    f.zTop = 2;
    f.nTop = 4;
    f.zBot = 6;
    f.nBot = 7;
    struct Row { const char* what; int Z, N; bool window, band; };
    // The band follows the line beyond its ends: at N = 151 the line is at Z = 92 + 5 * 42 / 64 =
    // 95.3, so Z = 94 is within 3 although it is past the beam.
    const Row rows[] = {
        {"the beam", 92, 146, true, true},
        {"the fragment", 50, 82, true, true},
        {"beam window edge", 90, 150, true, false},
        {"just outside the beam window in N", 94, 151, false, true},
        {"fragment window edge", 56, 75, true, false},
        {"just outside the fragment window in N", 50, 90, false, false},
        {"on the line half way", 71, 114, false, true},   // Z = 50 + 32 * 42 / 64 = 71
        {"2 off the line in Z", 73, 114, false, true},
        {"3 off the line: outside (strict)", 74, 114, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(f.InWindow(row.Z, row.N, 92, 146, 50, 82), row.window);
        EXPECT_EQ(f.InBand(row.Z, row.N, 92, 146, 50, 82), row.band);
    }
}

TEST(SR_filter, BandAlongZAndForACoincidentBeamAndFragment)
{
    SR_filter f;
    f.band = 2;
    // A line that runs more along Z: beam (20, 28), fragment (10, 22): N measured against the line.
    EXPECT_TRUE(f.InBand(15, 25, 20, 28, 10, 22));
    // At Z = 15 the line is at N = 22 + 5 * 6 / 10 = 25. N = 26 is 1 away and inside; N = 27 is
    // exactly 2 away and outside, as the limit is strict.
    EXPECT_TRUE(f.InBand(15, 26, 20, 28, 10, 22));
    EXPECT_FALSE(f.InBand(15, 27, 20, 28, 10, 22));
    // Beam and fragment on one point: slope 0, so |N - Nbeam| < band whatever Z.
    for (int Z : {1, 20, 80}) {
        SCOPED_TRACE(Z);
        EXPECT_TRUE(f.InBand(Z, 29, 20, 28, 20, 28));
        EXPECT_FALSE(f.InBand(Z, 30, 20, 28, 20, 28));
        EXPECT_FALSE(f.InBand(Z, 26, 20, 28, 20, 28));
    }
}

TEST(SR_filter, AcceptUsesTheModeOfTheClampedIndex)
{
    // Beam (20, 28), fragment (10, 12): (10, 20) is far from both windows and from the band around the
    // line; (19, 27) is in the beam window and on the band; (14, 17) is near the line only.
    struct Row { const char* what; SR_filter filter; int index; int Z, N; bool accepted; };
    // For (14, 17) the line is at Z = 10 + 5 * 10 / 16 = 13.1, within the band of 2, but the point
    // is 4 from the fragment in Z and misses its window. In the last three rows the modes are
    // chosen so that picking the wrong one of the first and last entries, or not picking the
    // middle one, would change the answer.
    const Row rows[] = {
        {"mode 0 accepts all", filterWith(0, 1, 1), 0, 10, 20, true},
        {"mode 4 accepts all", filterWith(4, 1, 1), 0, 10, 20, true},
        {"mode 1 window only", filterWith(1, 0, 0), 0, 14, 17, false},
        {"mode 1 window hit", filterWith(1, 0, 0), 0, 19, 27, true},
        {"mode 2 band only", filterWith(2, 0, 0), 0, 14, 17, true},
        {"mode 2 band miss", filterWith(2, 0, 0), 0, 10, 20, false},
        {"mode 3 either test", filterWith(3, 0, 0), 0, 14, 17, true},
        {"mode 3 neither", filterWith(3, 0, 0), 0, 10, 20, false},
        {"index 5 uses use2", filterWith(0, 0, 1), 5, 10, 20, false},
        {"index -1 uses use0", filterWith(1, 0, 0), -1, 10, 20, false},
        {"index 1 uses use1", filterWith(1, 0, 1), 1, 10, 20, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(row.filter.Accept(row.Z, row.N, 20, 28, 10, 12, row.index), row.accepted);
    }
}

TEST(SR_filter, TheTwoFiltersOfTheOptions)
{
    ProgramOptionValues values;
    const SR_filter fragmentation = FragmentationFilterFromOptions(values);
    const SR_filter fission = FissionFilterFromOptions(values);
    const int fragmentationDefaults[8] = {3, 3, 3, 4, 5, 5, 6, 6};
    const int fissionDefaults[8] = {1, 1, 1, 5, 0, 0, 25, 20};
    // Flattens a filter in the order of the expected arrays, so a mismatch can be reported by its
    // index.
    const auto fields = [](const SR_filter& f) {
        return std::array<int, 8>{f.use[0], f.use[1], f.use[2], f.band, f.nTop, f.zTop, f.nBot, f.zBot};
    };
    for (std::size_t k = 0; k < 8; ++k) {
        EXPECT_EQ(fields(fragmentation)[k], fragmentationDefaults[k]) << k;
        EXPECT_EQ(fields(fission)[k], fissionDefaults[k]) << k;
    }
    EXPECT_TRUE(SecondaryReactionFilter(values, 0) == fragmentation);
    // Of the mechanisms tried, only 0 selects the fragmentation filter; the others share the
    // fission one.
    for (int mechanism : {1, 3, 4, 11})
        EXPECT_TRUE(SecondaryReactionFilter(values, mechanism) == fission) << mechanism;

    // A new filter is not the default of either key set.
    const SR_filter fresh;
    EXPECT_EQ(fields(fresh), (std::array<int, 8>{0, 0, 0, 4, 5, 5, 5, 5}));

    // Stored back, each filter lands in its own keys only.
    SR_filter edited = fission;
    edited.nBot = 30;
    // The options come back as a value and must be assigned; true directs the filter to the
    // fission keys, so the fragmentation nBot stays at 6.
    values = WithFilterInOptions(values, edited, true);
    EXPECT_EQ(values.SecReactions_fiss_NdeltaBot, 30);
    EXPECT_EQ(values.SecReactions_frag_NdeltaBot, 6);
    EXPECT_TRUE(FissionFilterFromOptions(values) == edited);
}
