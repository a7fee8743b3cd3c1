// Nucleon pick-up channels and the evaporation input list written from them: the probabilities against
// values computed by hand, the shared-out manual total, the windows, the rows each pick-up mode writes, the
// target-side abrasion model, and the file as written and read back.
#include "calculators/pickup_channels.h"

#include "calculators/csev_statistics.h"
#include "nucdata/Compound.h"
#include "nucdata/Cproj.h"
#include "reactions/evaporation/csev_rows.h"
#include "reactions/prefragment/Fireball.h"

#include "support/installed_session.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

using namespace zefo;

namespace {

// A projectile of the given Z, N at 50 MeV/u on 1000 mg/cm2 of a one-isotope target, with the default
// [ProtonPickup] settings.
struct PickupFixture {
    PickupFixture(int Zp, int Np, const char* targetIsotope, int mode)
        : beam(Zp, Np, Zp, 50.0, 1.0, Cproj::kPnA), material(LayerDefaults{}, 4, 1000.0, 0),
          tables(MakePickupTables())
    {
        material.SetIngredientName(0, targetIsotope, true);
        reaction.projectile = &beam;
        reaction.target = &material;
        reaction.settings.mode = mode;
    }
    std::vector<s_pickup_channel>& table() { return tables.ForMode(reaction.settings.mode); }
    int count() { return static_cast<int>(table().size()); }
    void compute(double manual_mb = 100.0, Fireball* targetSide = nullptr)
    {
        ComputePickupChannels(reaction, table().data(), count(), manual_mb, statistics, targetSide);
    }
    const s_pickup_channel& channel(int dN, int dZ)
    {
        for (const s_pickup_channel& c : table())
            if (c.dN == dN && c.dZ == dZ)
                return c;
        ADD_FAILURE() << "no channel " << dN << ", " << dZ;
        return table()[0];
    }
    // The data rows of the list text.
    std::vector<CsevRow> rows()
    {
        std::vector<CsevRow> out;
        std::istringstream text(CsevFileText(reaction, table().data(), count(), 100.0));
        for (std::string line; std::getline(text, line);) {
            const CsevLine parsed = ParseCsevLine(line, CsevShapeRule::kAfterLetterR);
            if (parsed.kind != CsevLine::kComment)
                out.push_back(parsed.row);
        }
        return out;
    }

    test::InstalledSession session;
    Cproj beam;
    Compound material;
    PickupTables tables;
    PickupReaction reaction;
    s_pickup_statistics statistics;
};

} // namespace

// 48Ca + 9Be at 50 MeV/u: R(48) + R(9) = 6.3990 fm, beta = 0.315103, so mu = 1e20 x 6.3990e-15 /
// (0.315103 x 2.99792458e8 x 1e-2) = 0.677396 and P(1) = mu e^-mu = 0.344075.
TEST(PickupChannels, ProbabilitiesMatchHandValues)
{
    PickupFixture f(20, 28, "9Be", 1);
    EXPECT_NEAR(PickupMeanNumber(48, 9, 50.0, 1e20), 0.677396, 2e-6);
    f.compute();
    struct Case {
        const char* what;
        int dN, dZ;
        double abrasion, pickup, poisson;
    };
    const double p1 = 0.344075, mu = 0.677396;
    const Case cases[] = {
        {"1p picked up", 0, 1, 1.0, 4.0 / 9.0, p1},                        // C(4,1)/C(9,1)
        {"1p picked up, 2n removed", -2, 1, 0.335106, 4.0 / 9.0, p1},      // C(28,2)/C(48,2)
        {"2p and 1n picked up", 1, 2, 1.0, 30.0 / 84.0, mu * mu * mu / 6 * std::exp(-mu)},   // C(5,1)C(4,2)/C(9,3)
        {"5p: the target has 4", 0, 5, 1.0, 0.0, std::pow(mu, 5) / 120 * std::exp(-mu)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const s_pickup_channel& ch = f.channel(c.dN, c.dZ);
        EXPECT_NEAR(ch.AbrasionProbability, c.abrasion, 1e-6);
        EXPECT_NEAR(ch.PickupProbability, c.pickup, 1e-9);
        EXPECT_NEAR(ch.PoissonProbability, c.poisson, 2e-6);
        EXPECT_NEAR(ch.Weight, c.abrasion * c.pickup * c.poisson, 2e-6);
    }
}

TEST(PickupChannels, ManualTotalIsSharedOutByTheWeights)
{
    PickupFixture f(20, 28, "12C", 3);
    f.compute(100.0);
    EXPECT_NEAR(f.statistics.sum, 100.0, 1e-9);
    double written = 0.0;
    for (const CsevRow& r : f.rows())
        written += r.CS;
    // Each "%.3g" value is within half a unit of its third digit, at most 0.5 % of the channel's value.
    EXPECT_NEAR(written, 100.0, 0.5);
    // No weight at all (no pick-up rate): nothing is picked up, so no channel has a cross section.
    f.reaction.settings.Lambda = 0.0;
    f.compute(100.0);
    EXPECT_EQ(f.statistics.count, 0);
    EXPECT_TRUE(f.rows().empty());
}

TEST(PickupChannels, RowsOfEachPickupMode)
{
    {
        SCOPED_TRACE("mode 1, 48Ca on 208Pb: protons picked up, dZ = 1 first with dN = -10 .. 10");
        PickupFixture f(20, 28, "208Pb", 1);
        f.compute();
        const std::vector<CsevRow> rows = f.rows();
        ASSERT_GE(rows.size(), 21u);
        for (int k = 0; k < 21; ++k) {
            EXPECT_EQ(rows[k].Z, 21);
            EXPECT_EQ(rows[k].N, 28 - 10 + k);
        }
        for (const CsevRow& r : rows) {
            EXPECT_GE(r.Z, 21);
            EXPECT_LE(r.Z, 25);
            EXPECT_EQ(r.shape, 0);
        }
        EXPECT_EQ(rows.size(), 105u);
    }
    {
        SCOPED_TRACE("mode 3: at most 210 rows, none from a placeholder");
        PickupFixture f(20, 28, "12C", 3);
        f.compute();
        const std::vector<CsevRow> rows = f.rows();
        EXPECT_LE(rows.size(), 210u);
        int placeholders = 0;
        for (const s_pickup_channel& c : f.table())
            placeholders += c.IsPlaceholder();
        EXPECT_EQ(placeholders, 50);
        // 12C has 6 protons: of the neutron half, dZ = 7 .. 10 cannot be picked up (85 rows); the proton
        // half has 55 channels that are no placeholders.
        EXPECT_EQ(rows.size(), 140u);
        for (const CsevRow& r : rows)
            EXPECT_FALSE(r.Z == 19 && r.N == 27) << "the placeholder nucleus (Zp - 1, Np - 1)";
    }
    {
        SCOPED_TRACE("a pick-up beyond the target's nucleons gives no row: 9Be has 4 protons");
        PickupFixture f(20, 28, "9Be", 1);
        f.compute();
        for (const CsevRow& r : f.rows())
            EXPECT_LE(r.Z, 24);
        EXPECT_EQ(f.channel(0, 5).CrossSection, 0.0);
        EXPECT_GT(f.channel(0, 4).CrossSection, 0.0);
    }
    {
        SCOPED_TRACE("7Li: more neutrons removed than it has gives no row");
        PickupFixture f(3, 4, "12C", 1);
        f.compute();
        EXPECT_EQ(f.channel(-5, 1).CrossSection, 0.0);
        EXPECT_GT(f.channel(-4, 1).CrossSection, 0.0);
        for (const CsevRow& r : f.rows())
            EXPECT_GE(r.N, 0);
    }
}

TEST(PickupChannels, ExcitationWindows)
{
    PickupFixture f(20, 28, "12C", 3);
    f.reaction.settings.Width = 0.0;
    f.compute();
    for (const s_pickup_channel& c : f.table()) {
        if (c.IsPlaceholder())
            continue;
        const int nPick = std::max(c.dN, 0) + std::max(c.dZ, 0);
        const int nRem = -std::min(c.dN, 0) - std::min(c.dZ, 0);
        EXPECT_DOUBLE_EQ(c.ExLow, nPick * 7.0 + nRem * 11.0) << c.dN << ", " << c.dZ;
        EXPECT_DOUBLE_EQ(c.ExHigh, c.ExLow);
    }
    // With a width: centred on the mean, +-1.178 sigma, never below 0.
    f.reaction.settings.Width = 0.64;
    f.reaction.settings.Epickup = 1.0;
    f.reaction.settings.Eabrasion = 1.0;
    f.compute();
    const s_pickup_channel& c = f.channel(-2, 1);   // E = 3, sigma = sqrt(0.64^2 + 2 x 0.64^2) = 1.10851
    EXPECT_NEAR(c.ExHigh, 3.0 + 1.178 * 1.10851, 1e-5);
    EXPECT_NEAR(c.ExLow, 3.0 - 1.178 * 1.10851, 1e-5);
    for (const s_pickup_channel& ch : f.table())
        EXPECT_GE(ch.ExLow, 0.0);
}

// Cross-section mode 0: a channel's cross section is the smaller of the two geometric ones; the pick-up
// side is the abrasion of the target nucleus by the projectile's isotope, and Lambda does not enter.
TEST(PickupChannels, GeometricModeUsesTheSwappedSystem)
{
    PickupFixture f(20, 28, "9Be", 1);
    Fireball targetSide(FireballParameters{});
    PrepareTargetSideFireball(targetSide, f.beam, f.material);
    EXPECT_EQ(f.beam.GetZ(), 20);
    EXPECT_EQ(f.material.GetElementZ(0), 4);
    EXPECT_EQ(f.material.IngredientN(0), 5);

    // The same model made directly: 9Be at 50 MeV/u on 48Ca.
    Cproj beryllium(4, 5, 4, 50.0, 1.0, Cproj::kPnA);
    Compound calcium(LayerDefaults{}, 4, 1000.0, 0);
    calcium.SetIngredientName(0, "48Ca", true);
    Fireball direct(FireballParameters{});
    direct.Update(beryllium, calcium);
    double above = 0.0, mean = 0.0;
    const double v = direct.AbrasionCrossSection(8, above, mean);
    EXPECT_GT(v, 0.0);
    EXPECT_DOUBLE_EQ(targetSide.AbrasionCrossSection(8, above, mean), v);

    f.reaction.settings.CS = 0;
    f.compute(100.0, &targetSide);
    EXPECT_DOUBLE_EQ(f.channel(0, 1).CrossSection, v);   // no abrasion: u = 1e6 mb
    const double withDefaultLambda = f.channel(1, 2).CrossSection;
    f.reaction.settings.Lambda = 1e22;
    f.compute(100.0, &targetSide);
    EXPECT_DOUBLE_EQ(f.channel(1, 2).CrossSection, withDefaultLambda);
}

TEST(CsevFile, WrittenTextAndReadBack)
{
    PickupFixture f(20, 28, "12C", 1);
    f.compute();
    const test::TempDir dir;
    const std::filesystem::path path = dir / "ca48.csev";
    std::string error;
    ASSERT_TRUE(WriteCsevFile(path.string(), f.reaction, f.table().data(), f.count(), 100.0, &error)) << error;
    std::istringstream text(test::ReadFile(path));
    std::string line;
    std::getline(text, line);
    EXPECT_EQ(line.rfind("! 48Ca(50.0 MeV/u) + ", 0), 0u) << line;
    EXPECT_NE(line.find(" -> pickup"), std::string::npos) << line;
    std::getline(text, line);
    EXPECT_EQ(line, "! E_abrasion=11.0, E_pickup=7.0,  E_start=10.0, Width=0.640, lambda=1.0e+20, CS=1e+02");
    std::getline(text, line);
    EXPECT_EQ(line, "! Z\tN\tCS\tdCS\tShape\tExLow\tExHigh");
    std::getline(text, line);
    EXPECT_EQ(line.rfind("21\t18\t", 0), 0u) << line;
    EXPECT_NE(line.find("\t0\tR0\t"), std::string::npos) << line;

    const CsevListStatistics read = CsevStatistics(path);
    ASSERT_TRUE(read.read) << read.error;
    EXPECT_TRUE(read.problems.empty());
    EXPECT_EQ(read.statistics.count, f.statistics.count);
    EXPECT_NEAR(read.statistics.sum, f.statistics.sum, 0.5);   // "%.3g": at most 0.5 % of each value
    EXPECT_EQ(read.statistics.maxZ, f.statistics.maxZ);
    EXPECT_EQ(read.statistics.maxN, f.statistics.maxN);
    EXPECT_EQ(read.statistics.minZ, f.statistics.minZ);
    EXPECT_NEAR(read.statistics.meanEx, f.statistics.meanEx, 0.01);

    // A folder that does not exist: nothing written, the reason names the file.
    EXPECT_FALSE(WriteCsevFile((dir / "no" / "such" / "x.csev").string(), f.reaction, f.table().data(), f.count(),
                               100.0, &error));
    EXPECT_NE(error.find("x.csev"), std::string::npos) << error;
}
