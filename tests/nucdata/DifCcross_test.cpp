#include "nucdata/DifCcross.h"

#include "nucdata/CSfile.h"
#include "numerics/distribution.h"
#include "numerics/distribution2.h"
#include "session/Session.h"
#include "support/test_support.h"

#include "damaged_texts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace zefo;

namespace {

constexpr double kPi = 3.14159265358979323846;

// A fresh state whose user folder holds an empty "CrossSections" folder.
struct DifferentialState {
    ScopedSession state;
    test::TempDir user;
    DifferentialState()
    {
        InitPathRecord(state.state().options.paths, user.path().string(), user.path().string());
        std::filesystem::create_directories(user / "CrossSections");
    }
    std::string write(const char* name, std::string_view text) const
    {
        const std::filesystem::path path = user / "CrossSections" / name;
        test::WriteFile(path, text);
        return path.string();
    }
};

struct Counters { int comments = -1, points = -1, lines = -1; };

int readInto(DifCcross& entry, const std::string& path, Counters& c, std::string* error = nullptr)
{
    return entry.ReadFile(path.c_str(), c.comments, c.points, c.lines, error);
}

// Exact 2 pi times the integral over 0..pi of f(theta) sin(theta), f linear between the points (degrees,
// mb/sr): on each piece, the integral of (c + d t) sin t is -(c + d t) cos t + d sin t.
double exactTotal(const std::vector<std::pair<double, double>>& points)
{
    double sum = 0.0;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const double a = points[i].first * kPi / 180.0, b = points[i + 1].first * kPi / 180.0;
        const double d = (points[i + 1].second - points[i].second) / (b - a);
        const double c = points[i].second - d * a;
        const auto F = [&](double t) { return -(c + d * t) * std::cos(t) + d * std::sin(t); };
        sum += F(b) - F(a);
    }
    return 2.0 * kPi * sum;
}

} // namespace

TEST(DifCcross, TableIsContinuedFlatToBothEndsAndIntegrated)
{
    DifferentialState s;
    DifCcross entry;
    Counters c;
    const std::string path = s.write("p_p.dcs", "! elastic, 50 MeV\n;second comment\n10 5\n20 3\n\n30 1\n");
    ASSERT_EQ(readInto(entry, path, c), 3);
    EXPECT_EQ(c.comments, 2);
    EXPECT_EQ(c.points, 3);
    EXPECT_EQ(c.lines, 6);
    EXPECT_EQ(entry.GetDescription(), " elastic, 50 MeV");
    EXPECT_EQ(entry.GetFileName(), "p_p.dcs");

    const distribution2* omega = entry.GetOmegaDistribution();
    ASSERT_NE(omega, nullptr);
    ASSERT_EQ(omega->GetNumberOfBins(), 4);
    const double x[] = {0, 10, 20, 30, 180}, y[] = {5, 5, 3, 1, 1};
    for (int i = 0; i <= 4; ++i) {
        EXPECT_EQ(omega->GetGridX(i), x[i]);
        EXPECT_EQ(omega->GetBin(i), y[i]);
    }
    EXPECT_STREQ(omega->GetUnitText(), "dCS/dOmega");

    // Simpson's rule on 0.1 degree steps with the kinks on even points: far below 1e-8 relative.
    const double exact = exactTotal({{0, 5}, {10, 5}, {20, 3}, {30, 1}, {180, 1}});
    EXPECT_NEAR(entry.GetTotal(), exact, 1e-8 * exact);
    distribution* theta = entry.GetThetaDistribution();
    ASSERT_NE(theta, nullptr);
    EXPECT_EQ(theta->GetNumberOfBins(), 1800);
    EXPECT_DOUBLE_EQ(theta->GetX(900), 90.0);
    EXPECT_NEAR(theta->GetBin(900), 2.0 * kPi * 1.0, 1e-9);   // 2 pi sin(90 deg) x 1 mb/sr
    EXPECT_EQ(theta->GetBin(0), 0.0);
}

TEST(DifCcross, IsotropicTableGivesFourPiTimesTheValue)
{
    DifferentialState s;
    struct Case { const char* what; const char* text; };
    const Case cases[] = {
        {"rising angles", "0 2\n90 2\n180 2\n"},
        {"falling angles", "180 2\n90 2\n0 2\n"},
        {"mixed order", "90 2\n180 2\n0 2\n45 2\n"},
        {"one point, continued both ways", "60 2\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DifCcross entry;
        Counters counters;
        ASSERT_GT(readInto(entry, s.write("flat.dcs", c.text), counters), 0);
        EXPECT_NEAR(entry.GetTotal(), 4.0 * kPi * 2.0, 1e-9);
        const distribution2& omega = *entry.GetOmegaDistribution();
        for (int i = 1; i <= omega.GetNumberOfBins(); ++i)
            EXPECT_LT(omega.GetGridX(i - 1), omega.GetGridX(i));
    }
}

TEST(DifCcross, PointRules)
{
    DifferentialState s;
    DifCcross entry;
    Counters c;
    const char* text = "10\n"        // value missing: 0
                       "20, 4\n"
                       "-1 3\n"      // negative angle
                       "181 3\n"     // beyond 180 degrees
                       "30 -2\n"     // negative value
                       "40 word\n"   // a word reads -777
                       "45 \n"       // a blank, then nothing: -777
                       "50 1e999\n"  // not finite
                       "180 6\n";
    ASSERT_EQ(readInto(entry, s.write("rules.dcs", text), c), 3);
    EXPECT_EQ(c.lines, 9);
    EXPECT_EQ(c.comments, 0);
    EXPECT_FALSE(entry.HasDescription());
    const distribution2& omega = *entry.GetOmegaDistribution();
    ASSERT_EQ(omega.GetNumberOfBins(), 3);   // 0 added, 10, 20, 180
    EXPECT_EQ(omega.GetBin(0), 0.0);
    EXPECT_EQ(omega.GetBin(1), 0.0);
    EXPECT_EQ(omega.GetBin(2), 4.0);
    EXPECT_EQ(omega.GetGridX(3), 180.0);
}

TEST(DifCcross, AFolderGivenTakesRelativeNamesWithoutTheOptionsInForce)
{
    // No session installed: a dialog passes its own cross-section folder.
    test::TempDir folder;
    test::WriteFile(folder / "rel.dcs", "0 2\n180 2\n");
    DifCcross entry;
    Counters c;
    EXPECT_EQ(entry.ReadFile(folder.path().string(), "rel.dcs", c.comments, c.points, c.lines), 2);
    EXPECT_EQ(c.points, 2);
    std::string error;
    EXPECT_EQ(entry.ReadFile(folder.path().string(), "absent.dcs", c.comments, c.points, c.lines, &error), -2);
    EXPECT_NE(error.find((folder / "absent.dcs").string()), std::string::npos) << error;
}

TEST(DifCcross, FilesWithoutPointsOrThatCannotBeReadLeaveNoOrTheOldTable)
{
    DifferentialState s;
    DifCcross entry;
    Counters c;
    ASSERT_EQ(readInto(entry, s.write("good.dcs", "!good\n0 1\n180 1\n"), c), 2);
    const double total = entry.GetTotal();
    std::string error;

    EXPECT_EQ(entry.ReadFile(nullptr, c.comments, c.points, c.lines), -1);
    EXPECT_EQ(readInto(entry, "", c), -1);
    EXPECT_EQ(readInto(entry, (s.user / "none.dcs").string(), c, &error), -2);
    EXPECT_NE(error.find("none.dcs"), std::string::npos);

    std::string many;
    for (int i = 0; i <= DifCcross::kMaxPoints; ++i)
        many += std::to_string(i * 0.05) + " 1\n";
    EXPECT_EQ(readInto(entry, s.write("many.dcs", many), c, &error), DifCcross::kMalformed);
    EXPECT_NE(error.find("more than 2000"), std::string::npos) << error;
    EXPECT_EQ(readInto(entry, s.write("long.dcs", "0 1\n" + std::string(1000, ' ') + "5 1\n"), c, &error),
              DifCcross::kMalformed);
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;
    EXPECT_EQ(entry.GetTotal(), total);   // all of these kept the table
    EXPECT_EQ(entry.GetDescription(), "good");

    // Exactly 2000 points are read.
    many.erase(many.rfind('\n', many.size() - 2) + 1);
    EXPECT_EQ(readInto(entry, s.write("max.dcs", many), c), 2000);

    EXPECT_EQ(readInto(entry, s.write("empty.dcs", "!only a comment\n"), c), 0);
    EXPECT_EQ(entry.GetOmegaDistribution(), nullptr);
    EXPECT_EQ(entry.GetTotal(), 0.0);
    EXPECT_EQ(entry.GetThetaDistribution(), nullptr);
    EXPECT_EQ(entry.GetDescription(), "only a comment");
    EXPECT_FALSE(entry.HasFileName());
    EXPECT_EQ(entry.Integrate(), 0.0);
}

TEST(DifCcross, ReadsEveryLineEndAndRefusesAFolder)
{
    DifferentialState s;
    struct Row { const char* what; const char* text; };
    const Row rows[] = {
        {"LF", "!angles\n0 2\n90 1\n180 2\n"},
        {"CR LF", "!angles\r\n0 2\r\n90 1\r\n180 2\r\n"},
        {"CR alone (old Mac OS)", "!angles\r0 2\r90 1\r180 2\r"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        DifCcross entry;
        Counters c;
        EXPECT_EQ(readInto(entry, s.write("lines.dcs", row.text), c), 3);
        EXPECT_EQ(c.lines, 4);
        EXPECT_EQ(c.comments, 1);
        EXPECT_EQ(entry.GetDescription(), "angles");
        EXPECT_NEAR(entry.GetTotal(), exactTotal({{0, 2}, {90, 1}, {180, 2}}), 1e-3);
    }

    DifCcross entry;
    Counters c;
    ASSERT_EQ(readInto(entry, s.write("good.dcs", "!good\n0 1\n180 1\n"), c), 2);
    std::filesystem::create_directories(s.user / "CrossSections" / "folder.dcs");
    std::string error;
    EXPECT_EQ(readInto(entry, (s.user / "CrossSections" / "folder.dcs").string(), c, &error), -2);
    EXPECT_NE(error.find("folder"), std::string::npos) << error;
    EXPECT_EQ(entry.GetDescription(), "good");   // the entry was kept
}

TEST(DifCcross, RefusesValuesWhoseIntegralWouldOverflow)
{
    DifferentialState s;
    DifCcross entry;
    Counters c;
    ASSERT_EQ(readInto(entry, s.write("good.dcs", "!good\n0 1\n180 1\n"), c), 2);
    std::string error;
    EXPECT_EQ(readInto(entry, s.write("huge.dcs", "0 5\n1 4.4e307\n90 0\n"), c, &error), DifCcross::kMalformed);
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;
    EXPECT_EQ(entry.GetDescription(), "good");   // the entry was kept
    ASSERT_EQ(readInto(entry, s.write("large.dcs", "0 1e299\n180 1e299\n"), c), 2);
    EXPECT_TRUE(std::isfinite(entry.GetTotal()));
    EXPECT_NEAR(entry.GetTotal(), 4.0 * kPi * 1e299, 1e-3 * 4.0 * kPi * 1e299);
}

TEST(DifCcross, CopiesOwnTheirTableAndRebuildTheThetaDistribution)
{
    DifferentialState s;
    DifCcross entry;
    Counters c;
    ASSERT_EQ(readInto(entry, s.write("a.dcs", "!a\n0 1\n90 3\n180 1\n"), c), 3);
    entry.SetExcitations(4.44, 0.0);
    ASSERT_NE(entry.GetThetaDistribution(), nullptr);

    DifCcross copy(entry);
    EXPECT_EQ(copy.GetTotal(), entry.GetTotal());
    EXPECT_EQ(copy.GetFileName(), "a.dcs");
    EXPECT_EQ(copy.GetDescription(), "a");
    EXPECT_EQ(copy.GetExcitation1(), 4.44);
    EXPECT_NE(copy.GetOmegaDistribution(), entry.GetOmegaDistribution());
    distribution* theta = copy.GetThetaDistribution();   // made afresh from the copied table
    ASSERT_NE(theta, nullptr);
    EXPECT_NEAR(theta->IntegralSimpson() * kPi / 180.0, entry.GetTotal(), 1e-12 * entry.GetTotal());

    entry.Clear();
    EXPECT_EQ(entry.GetOmegaDistribution(), nullptr);
    EXPECT_EQ(entry.GetExcitation1(), 0.0);
    EXPECT_NE(copy.GetOmegaDistribution(), nullptr);

    copy.SetFileName("b.dcs\nrest");
    copy.SetDescription("first line\nsecond");
    EXPECT_EQ(copy.GetFileName(), "b.dcs");
    EXPECT_EQ(copy.GetDescription(), "first line");
    const s_paths& paths = s.state.state().options.paths;
    EXPECT_EQ(copy.FullPath(paths, true), paths.folderCrossSections + "/b.dcs");
    EXPECT_EQ(copy.FullPath(paths, false), "b.dcs");
    copy.SetDescription(nullptr);
    EXPECT_FALSE(copy.HasDescription());
}

TEST(DifCcross, ItemsOfACrossSectionFileCarryTheirOwnCopy)
{
    DifferentialState s;
    DifCcross entry;
    Counters c;
    ASSERT_EQ(readInto(entry, s.write("d.dcs", "0 1\n180 1\n"), c), 2);
    const double total = entry.GetTotal();
    const Celement carbon12(6, 6, 0, 0), oxygen16(8, 8, 0, 0);

    CSfile file;
    EXPECT_EQ(file.AddDifferential(carbon12, 0, nullptr), -1);
    file.AddOrUpdate(oxygen16, 2.0, 0.1, 0, 0.5, 0.5);
    EXPECT_EQ(file.AddDifferential(carbon12, 0, &entry), 2);
    EXPECT_EQ(file.GetDataKind(1), 2);
    EXPECT_EQ(file.GetCrossSection(1), total);
    ASSERT_NE(file.DifferentialAt(1), nullptr);
    EXPECT_NE(file.DifferentialAt(1), &entry);
    EXPECT_EQ(file.DifferentialAt(0), nullptr);
    EXPECT_EQ(file.DifferentialAt(2), nullptr);
    EXPECT_EQ(file.Count(-1, 2), 1);
    EXPECT_EQ(file.Count(-1, 1), 1);
    EXPECT_EQ(file.Count(0, 2), 1);

    // The matching item of oxygen takes the entry: values from the entry, extras 0.
    EXPECT_EQ(file.AddDifferential(oxygen16, 0, &entry), 0);
    EXPECT_EQ(file.GetSecondValue(0), 0.0);
    EXPECT_EQ(file.ItemAt(0)->GetExtra1(), 0.0);
    EXPECT_EQ(file.GetDataKind(0), 2);

    // A plain value drops the entry.
    EXPECT_EQ(file.AddOrUpdate(oxygen16, 3.0, 0.0, 0), 0);
    EXPECT_EQ(file.GetDataKind(0), 1);

    // SetDifferential integrates its copy.
    DifCcross doubled;
    ASSERT_EQ(readInto(doubled, s.write("e.dcs", "0 2\n180 2\n"), c), 2);
    EXPECT_EQ(file.SetDifferential(5, &doubled), -1);
    EXPECT_EQ(file.SetDifferential(0, nullptr), -2);
    EXPECT_EQ(file.SetDifferential(0, &doubled), 1);
    EXPECT_NEAR(file.GetCrossSection(0), 2.0 * total, 1e-9);

    // Removing carbon moves the last item, with its entry, into the gap; the entry outlives the original.
    file.AddDifferential(Celement(7, 7, 0, 0), 3, &doubled);
    doubled.Clear();
    ASSERT_TRUE(file.Remove(carbon12, -1));
    ASSERT_EQ(file.Count(), 2);
    EXPECT_EQ(file.GetItemZ(1), 7);
    ASSERT_NE(file.DifferentialAt(1), nullptr);
    EXPECT_NEAR(file.DifferentialAt(1)->Integrate(), 2.0 * total, 1e-9);
}

TEST(DifCcross, TruncatedAndGarbageFilesNeverCrashTheReader)
{
    DifferentialState s;
    const std::string valid = "! pp\n; more\n0 10\n15.5 8.25\n30 4\n45, 2\n90 0.5\n135 0.2\n180 0.1\n";
    int round = 0;
    for (const test::DamagedText& damaged : test::DamagedTexts(valid, "0123456789 .eE+-!;\n\t,", 2106, 150)) {
        SCOPED_TRACE("round " + std::to_string(round++));
        DifCcross entry;
        Counters c;
        const int points = readInto(entry, s.write("fuzz.dcs", damaged.text), c);
        EXPECT_TRUE(points >= 0 || points == DifCcross::kMalformed);
        if (points > 0) {
            EXPECT_TRUE(std::isfinite(entry.GetTotal()));
            EXPECT_GE(entry.GetTotal(), 0.0);
            const distribution2& omega = *entry.GetOmegaDistribution();
            EXPECT_EQ(omega.GetGridX(0), 0.0);
            EXPECT_EQ(omega.GetGridX(omega.GetNumberOfBins()), 180.0);
        }
    }
}
