#include "reactions/fission/AF_FissileNucleus.h"

#include <gtest/gtest.h>

using namespace zefo;

TEST(AF_FissileNucleus, RegionDefaultsFollowTheProjectile)
{
    const Celement uranium(92, 146, 92, 1);
    const Celement lithium(3, 3, 3, 1);
    struct Row {
        const char* what;
        int index;
        const Celement* projectile;
        double crossSection_mb, excitation_MeV;
        int Z, N;
    };
    const Row rows[] = {
        {"low", 0, &uranium, 300.0, 25.0, 92, 145},
        {"middle", 1, &uranium, 1000.0, 100.0, 90, 142},
        {"high", 2, &uranium, 800.0, 250.0, 88, 138},
        {"electromagnetic", 3, &uranium, 1800.0, 15.0, 92, 146},
        {"index 7 counts as 0", 7, &uranium, 300.0, 25.0, 92, 145},
        {"index -1 counts as 0", -1, &uranium, 300.0, 25.0, 92, 145},
        {"a light projectile keeps Z 4 and N 8", 2, &lithium, 800.0, 250.0, 4, 8},
        {"no projectile: the placeholder stays", 1, nullptr, 1000.0, 100.0, 14, 14},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        AF_FissileNucleus region(row.index, row.projectile);
        EXPECT_EQ(region.GetCrossSection(), row.crossSection_mb);
        EXPECT_EQ(region.GetExcitationEnergy(), row.excitation_MeV);
        EXPECT_EQ(region.GetRegionValue(), 5.0);
        EXPECT_TRUE(region.IsDefault());
        EXPECT_EQ(region.GetZ(), row.Z);
        EXPECT_EQ(region.GetN(), row.N);
        EXPECT_EQ(region.GetQ(), row.Z);   // fully stripped
    }
}

TEST(AF_FissileNucleus, SettersAssignAndMatches)
{
    const Celement uranium(92, 146, 92, 1);
    AF_FissileNucleus region(0, &uranium);
    region.SetValues(450.0, 30.0, 6.0);
    EXPECT_FALSE(region.IsDefault());
    EXPECT_EQ(region.GetCrossSection(), 450.0);
    EXPECT_TRUE(region.HasZA(237, 92));   // the nucleus stays

    region.Set(Celement(90, 140, 90, 1), 500.0, 40.0, 4.0);
    EXPECT_TRUE(region.HasZA(230, 90));
    EXPECT_EQ(region.GetRegionValue(), 4.0);

    AF_FissileNucleus copy(1, &uranium);
    copy.Assign(&region);
    EXPECT_TRUE(copy.HasZA(230, 90));
    EXPECT_EQ(copy.GetExcitationEnergy(), 40.0);
    EXPECT_FALSE(copy.IsDefault());
    copy.Assign(nullptr);   // changes nothing
    EXPECT_EQ(copy.GetCrossSection(), 500.0);

    // Matches: the same Z and A, cross section, energy and its width within 1 % of the other record's (a
    // region fissions across the width of its excitation).
    struct Row { const char* what; AF_FissileNucleus other; bool matches; };
    const Row rows[] = {
        {"equal", AF_FissileNucleus(90, 140, 500.0, 40.0, 4.0), true},
        {"cross section 0.5 % off", AF_FissileNucleus(90, 140, 500.0 / 1.005, 40.0, 4.0), true},
        {"cross section 2 % off", AF_FissileNucleus(90, 140, 510.0, 40.0, 4.0), false},
        {"energy 2 % off", AF_FissileNucleus(90, 140, 500.0, 39.2, 4.0), false},
        {"width 0.5 % off", AF_FissileNucleus(90, 140, 500.0, 40.0, 4.02), true},
        {"width 2 % off", AF_FissileNucleus(90, 140, 500.0, 40.0, 4.08), false},
        {"isobar", AF_FissileNucleus(91, 139, 500.0, 40.0, 4.0), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(region.Matches(row.other), row.matches);
    }
}
