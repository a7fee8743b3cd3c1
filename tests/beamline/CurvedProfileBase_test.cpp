/*
 * Checks the thickness profile of a shaped degrader foil in its two variants, curved and custom. A
 * profile holds three distributions on one grid, height, slope and thickness, plus seven header
 * texts. SetShape makes the grid, the caller fills height and slope, and SetThickness then derives
 * the thickness and the angle from the slope. Saving writes texts and points as a table, and
 * loading takes the grid from the settings text, so text 5 has to agree with the shape. The later
 * tests damage files or texts one at a time and check the result codes.
 */
#include "beamline/CurvedProfileBase.h"

#include "beamline/CurvedProfile.h"
#include "beamline/CustomShape.h"
#include "numerics/distribution.h"
#include "session/Session.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace zefo {
namespace {

// The header texts a degrader dialog writes (settings: N, offset, extent, maximum, thickness).
void setDialogTexts(CurvedProfileBase& p, const char* settings)
{
    // Three of these texts matter to saving and loading: text 0 must contain the word "Version",
    // text 4 must begin with N, and text 5 must hold the numbers of the grid. The others are free.
    p.SetText(0, "Curved profile*  Version 10.1.71   03-05-2024   14:02:11");
    p.SetText(1, "Block: \"Wedge\"    Settings: 132Sn50+      Energy before block: 250.00 MeV/u");
    p.SetText(2, "Degrader: Al     Dispersion: 32.50 mm/%");
    p.SetText(3, "Mode: Achromatic for Block \"F4\"    Wedge angle=2.5000 mrad");
    p.SetText(4, "NP      X0      L       h       E0 (as it was created)");
    p.SetText(5, settings);
    p.SetText(6, "comments here: bent aluminium foil");
}

// A 64-point curved profile over -10 .. 10 mm: parabolic surface H = 0.01 x^2 (slope 0.02 x), scaled to
// 1000 micron on the axis.
CurvedProfile parabolicProfile()
{
    CurvedProfile p;
    // Offset 10 and extent 20 give x from -10 to 20 - 10 = 10 mm. With 64 steps of 0.3125 mm,
    // point 32 lies exactly on the axis.
    p.SetShape(64, 10.0, 20.0, true);
    // N steps have N + 1 points, so the loops over a profile include the index N itself.
    for (int i = 0; i <= 64; ++i) {
        const double x = p.heightDistribution()->GetX(i);
        p.heightDistribution()->SetBin(i, 0.01 * x * x);
        p.slopeDistribution()->SetBin(i, 0.02 * x);
    }
    // Has to follow the slopes, since the thickness is computed from them: at the edge the slope
    // is 0.2 and the thickness 1000 * sqrt(1 + 0.04) = 1019.8039 micron.
    p.SetThickness(1000.0);
    // Repeats the shape above by hand, with the greatest height 0.01 * 10 * 10 = 1.00 mm. A reload
    // takes offset, extent, maximum and thickness from this text.
    setDialogTexts(p, "64      10.00   20.00   1.00    1000.00");
    return p;
}

std::unique_ptr<CurvedProfileBase> makeProfile(int variant)
{
    if (variant == CurvedProfileBase::kCurved)
        return std::make_unique<CurvedProfile>();
    return std::make_unique<CustomShape>();
}

std::vector<std::string> splitLines(const std::string& text)
{
    // std::getline drops the line feed, and a feed at the very end adds no empty element, so the
    // size is the number of lines in the file.
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Bins of the three distributions agree to the writer's printed precision.
void expectSameBins(const CurvedProfileBase& a, const CurvedProfileBase& b)
{
    // These are assertions and not expectations because the code below dereferences the
    // distributions and indexes both profiles with one counter.
    ASSERT_TRUE(a.isLoaded());
    ASSERT_TRUE(b.isLoaded());
    ASSERT_EQ(a.thicknessDistribution()->GetNumberOfBins(), b.thicknessDistribution()->GetNumberOfBins());
    for (int i = 0; i <= a.thicknessDistribution()->GetNumberOfBins(); ++i) {
        SCOPED_TRACE(i);
        // x can be held to a much tighter limit than the four printed decimals because a load
        // computes the grid from offset and extent, not from the x column.
        EXPECT_NEAR(a.thicknessDistribution()->GetX(i), b.thicknessDistribution()->GetX(i), 1e-9);
        // Thickness and height are printed with four decimals, so rounding can move them by up to
        // half of the last one, 5e-5.
        EXPECT_NEAR(a.thicknessDistribution()->GetBin(i), b.thicknessDistribution()->GetBin(i), 5e-5);
        EXPECT_NEAR(a.heightDistribution()->GetBin(i), b.heightDistribution()->GetBin(i), 5e-5);
        const double slope = a.slopeDistribution()->GetBin(i);
        // The limit grows with the slope, whose printed form is not tied to four decimals. The
        // small constant keeps the limit above zero for a slope of 0.
        EXPECT_NEAR(slope, b.slopeDistribution()->GetBin(i), 5e-5 * std::fabs(slope) + 1e-12);
    }
}

void expectSameTexts(const CurvedProfileBase& a, const CurvedProfileBase& b)
{
    for (int i = 0; i < CurvedProfileBase::kTextCount; ++i) {
        SCOPED_TRACE(i);
        // An unset text is null and differs from an empty one, so both sides must agree on that
        // before the strings are compared.
        ASSERT_EQ(a.GetText(i) == nullptr, b.GetText(i) == nullptr);
        if (a.GetText(i)) {
            EXPECT_STREQ(a.GetText(i), b.GetText(i));
        }
    }
}

TEST(CurvedProfileBase, ConstructionLeavesAnEmptyProfileOfItsVariant)
{
    CurvedProfile curved;
    CustomShape custom;
    EXPECT_EQ(curved.variant(), CurvedProfileBase::kCurved);
    EXPECT_EQ(custom.variant(), CurvedProfileBase::kCustom);
    // The casts give both pointers one type, without which the braced list could not be deduced.
    for (const CurvedProfileBase* p : {static_cast<CurvedProfileBase*>(&curved),
                                       static_cast<CurvedProfileBase*>(&custom)}) {
        EXPECT_FALSE(p->isLoaded());
        EXPECT_EQ(p->GetText(0), nullptr);
        EXPECT_EQ(p->thickness_um(), 0.0);
        EXPECT_EQ(p->angle_mrad(), 0.0);
    }
}

TEST(CurvedProfileBase, SetShapeClampsTheRangeAndTakesTheDefaultBinCount)
{
    ScopedSession state;
    // Set to a value unlike the default, so that the test can tell which of the two a bin count of
    // 0 selects.
    state.state().options.CurrentDistributionPoints = 48;   // not the count of the options in force
    CurvedProfile p;
    p.SetText(6, "kept unless cleared");
    // Offset and extent are raised to 0.005 and 0.01 mm, and x runs from -offset to extent -
    // offset, so the smallest foil spans -0.005 to 0.005 mm.
    p.SetShape(0, 0.0, 0.0, true);
    ASSERT_TRUE(p.isLoaded());
    EXPECT_EQ(p.GetText(6), nullptr);
    for (const distribution* d : {p.heightDistribution(), p.thicknessDistribution(), p.slopeDistribution()}) {
        EXPECT_EQ(d->GetNumberOfBins(), Options::kDefaultDistributionPoints);
        EXPECT_DOUBLE_EQ(d->GetXMin(), -0.005);
        EXPECT_DOUBLE_EQ(d->GetXMax(), 0.005);
    }
    EXPECT_DOUBLE_EQ(p.offset_mm(), 0.005);
    EXPECT_DOUBLE_EQ(p.extent_mm(), 0.01);

    p.SetText(6, "comment");
    p.SetShape(32, 4.0, 10.0, false);   // without clearing, the texts stay
    EXPECT_STREQ(p.GetText(6), "comment");
    EXPECT_EQ(p.slopeDistribution()->GetNumberOfBins(), 32);
    EXPECT_DOUBLE_EQ(p.slopeDistribution()->GetXMin(), -4.0);
    EXPECT_DOUBLE_EQ(p.slopeDistribution()->GetXMax(), 6.0);
}

TEST(CurvedProfileBase, SetRangeMovesTheGridAndKeepsTheValues)
{
    CustomShape p;
    EXPECT_FALSE(p.SetRange(1.0, 2.0));   // nothing loaded

    p.SetShape(16, 5.0, 10.0, true);
    p.heightDistribution()->SetBin(3, 0.7);
    // The grid starts at -2 and ends at -2 + 0.01 = -1.99 mm.
    ASSERT_TRUE(p.SetRange(2.0, 0.0));    // the extent is raised to 0.01 mm
    EXPECT_DOUBLE_EQ(p.offset_mm(), 2.0);
    EXPECT_DOUBLE_EQ(p.extent_mm(), 0.01);
    for (const distribution* d : {p.heightDistribution(), p.thicknessDistribution(), p.slopeDistribution()}) {
        EXPECT_DOUBLE_EQ(d->GetXMin(), -2.0);
        EXPECT_DOUBLE_EQ(d->GetXMax(), -1.99);
    }
    // The value stays with its index and is not interpolated onto the new x, so moving the range
    // shifts or stretches the shape.
    EXPECT_EQ(p.heightDistribution()->GetBin(3), 0.7);
}

TEST(CurvedProfileBase, SetThicknessOfAFlatFoilGivesItsThicknessEverywhere)
{
    for (int variant : {CurvedProfileBase::kCurved, CurvedProfileBase::kCustom}) {
        SCOPED_TRACE(variant);
        const auto profile = makeProfile(variant);
        CurvedProfileBase& p = *profile;
        p.SetShape(64, 8.0, 20.0, true);
        // The sign of the thickness is dropped: -500 gives a foil of 500 micron.
        ASSERT_EQ(p.SetThickness(-500.0), 1);
        for (int i = 0; i <= 64; ++i)
            EXPECT_NEAR(p.thicknessDistribution()->GetBin(i), 500.0, 1e-9);
        EXPECT_NEAR(p.thickness_um(), 500.0, 1e-9);
        EXPECT_EQ(p.angle_mrad(), 0.0);
        EXPECT_DOUBLE_EQ(p.offset_mm(), 8.0);
        EXPECT_DOUBLE_EQ(p.extent_mm(), 20.0);
    }
}

// Slope s = a x + b: T(x) = t sqrt(1 + s^2) / sqrt(1 + b^2), thinnest where s = 0 (x = 5 mm here), and the
// angle at the axis is atan(0.001 dT/dx) with dT/dx = t a b / (1 + b^2).
TEST(CurvedProfileBase, SetThicknessFollowsTheSlopeAndSetsTheAngle)
{
    // The slope 0.02 x - 0.1 is zero at x = 5 mm, away from the axis, so the thinnest point and
    // the axis have different thicknesses and the two variants can be told apart.
    constexpr double a = 0.02, b = -0.1, t = 800.0;
    for (int variant : {CurvedProfileBase::kCurved, CurvedProfileBase::kCustom}) {
        SCOPED_TRACE(variant);
        const auto profile = makeProfile(variant);
        CurvedProfileBase& p = *profile;
        p.SetShape(100, 10.0, 20.0, true);   // x = -10 .. 10 mm in steps of 0.2 mm
        for (int i = 0; i <= 100; ++i) {
            const double x = p.slopeDistribution()->GetX(i);
            p.slopeDistribution()->SetBin(i, a * x + b);
            // The integral of the slope set above, plus a constant 3 mm, so height and slope
            // describe the same surface.
            p.heightDistribution()->SetBin(i, 0.5 * a * x * x + b * x + 3.0);
        }
        ASSERT_EQ(p.SetThickness(t), 1);
        const distribution& T = *p.thicknessDistribution();
        for (int i = 0; i <= 100; i += 10) {
            const double s = a * T.GetX(i) + b;
            EXPECT_NEAR(T.GetBin(i), t * std::sqrt(1 + s * s) / std::sqrt(1 + b * b), 1e-9);
        }
        // With steps of 0.2 mm from -10 mm, index 75 is x = 5 mm, the point where the slope is
        // zero.
        EXPECT_GT(T.GetBin(0), T.GetBin(75));     // thicker towards the edges than near its thinnest point
        EXPECT_GT(T.GetBin(100), T.GetBin(75));
        // Curved: the thinnest point (x = 5 mm, s = 0); custom: the thickness asked for.
        const double expected = variant == CurvedProfileBase::kCurved ? t / std::sqrt(1 + b * b) : t;
        // For t = 800 the curved variant reports 800 / sqrt(1.01), about 796.0 micron, while the
        // custom one reports 800.
        EXPECT_NEAR(p.thickness_um(), expected, 1e-9);
        // Central difference over +-0.2 mm of a smooth function: within 1e-4 of the derivative's angle.
        EXPECT_NEAR(p.angle_mrad(), 1000.0 * std::atan(0.001 * t * a * b / (1 + b * b)), 1e-4);
        EXPECT_NEAR(p.maximum_mm(), 0.5 * a * 100 + 1.0 + 3.0, 1e-12);   // at x = -10 mm
    }
}

TEST(CurvedProfileBase, SetThicknessWithoutDistributionsOnlyStoresTheThickness)
{
    CurvedProfile p;
    // The return value 0 says that no profile was scaled, yet the magnitude of the thickness is
    // kept.
    EXPECT_EQ(p.SetThickness(-250.0), 0);
    EXPECT_EQ(p.thickness_um(), 250.0);
    EXPECT_EQ(p.angle_mrad(), 0.0);
    EXPECT_EQ(p.maximum_mm(), 0.0);
}

TEST(CurvedProfileBase, SetTextStoresACopyWithinTheSevenSlots)
{
    CurvedProfile p;
    char buffer[] = "line with a feed\n";
    // The returned pointer is the stored text, from which the final line feed has been taken off.
    const char* stored = p.SetText(2, buffer);
    ASSERT_NE(stored, nullptr);
    EXPECT_STREQ(stored, "line with a feed");
    buffer[0] = 'X';
    EXPECT_STREQ(p.GetText(2), "line with a feed");    // a copy, not the caller's buffer
    EXPECT_STREQ(p.SetText(3, "\n"), "\n");            // a one-character text keeps its line feed

    for (int index : {7, -1}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(p.SetText(index, "ignored"), nullptr);
    }
    // A null text is refused and does not clear the slot, which still holds its old text.
    EXPECT_EQ(p.SetText(2, nullptr), nullptr);
    EXPECT_STREQ(p.GetText(2), "line with a feed");
    // The slots not written to must still be unset, so the refused indexes 7 and -1 did not spill
    // into a neighbour.
    for (int i : {0, 1, 4, 5, 6})
        EXPECT_EQ(p.GetText(i), nullptr);
}

TEST(CurvedProfileBase, CopyIsDeepAndTakesEverything)
{
    CurvedProfile original = parabolicProfile();
    // The target of the copy has the other C++ type on purpose: the variant is part of the copied
    // state, so a CustomShape reports kCurved afterwards.
    CustomShape copy;
    copy.SetText(1, "replaced by the copy");
    copy.CopyFrom(original);
    EXPECT_EQ(copy.variant(), CurvedProfileBase::kCurved);
    expectSameTexts(original, copy);
    expectSameBins(original, copy);
    EXPECT_EQ(copy.thickness_um(), original.thickness_um());
    EXPECT_EQ(copy.angle_mrad(), original.angle_mrad());
    EXPECT_EQ(copy.maximum_mm(), original.maximum_mm());

    // Changes to the copy must not show in the original, which they would if the two shared
    // distributions or texts.
    copy.thicknessDistribution()->SetBin(5, -1.0);
    copy.SetText(0, "changed");
    EXPECT_NE(original.thicknessDistribution()->GetBin(5), -1.0);
    EXPECT_STRNE(original.GetText(0), "changed");

    copy.CopyFrom(CurvedProfile());   // an empty profile empties the copy
    EXPECT_FALSE(copy.isLoaded());
    EXPECT_EQ(copy.GetText(0), nullptr);
}

TEST(CurvedProfileBase, SavedFileHasTheHeaderTheCaptionAndOneLinePerPoint)
{
    test::TempDir dir;
    const CurvedProfile p = parabolicProfile();
    const auto path = dir / "bent.txt";
    ASSERT_EQ(p.SaveToFile(path.c_str()), 1);

    const auto lines = splitLines(test::ReadFile(path));
    // Seven header texts, two caption lines and 65 points, since 64 steps have 65 ends.
    ASSERT_EQ(lines.size(), 7u + 2u + 65u);
    EXPECT_EQ(lines[0], "; Curved profile*  Version 10.1.71   03-05-2024   14:02:11");
    EXPECT_EQ(lines[5], "; 64      10.00   20.00   1.00    1000.00");
    EXPECT_EQ(lines[7], ";========================== curved degrader ===============================");
    EXPECT_EQ(lines[8], "; N\tX(mm)\tThick(um)\tH(mm)\tTan(reduced)");
    // The first point, x = -10 mm: thickness 1000 * sqrt(1.04), height 0.01 * 100 = 1 and slope
    // 0.02 * -10 = -0.2. The columns are separated by tabs.
    EXPECT_EQ(lines[9], "0\t-10.0000\t1019.8039\t1.0000\t-0.2");
    EXPECT_EQ(lines[9 + 32], "32\t0.0000\t1000.0000\t0.0000\t0");
    EXPECT_EQ(lines.back(), "64\t10.0000\t1019.8039\t1.0000\t0.2");
}

TEST(CurvedProfileBase, ProfileSurvivesSaveAndReload)
{
    test::TempDir dir;
    CurvedProfile p = parabolicProfile();
    // The comment is the one text that may span lines. Its CR LF comes back as a plain line feed,
    // so it is compared on its own below and left out of the loop over the texts.
    p.SetText(6, "comments here: first line\r\nsecond line of the comment");
    const auto first = dir / "first.txt";
    const auto second = dir / "second.txt";
    ASSERT_EQ(p.SaveToFile(first.c_str()), 1);

    CurvedProfile reloaded;
    ASSERT_EQ(reloaded.LoadFromFile(first.c_str()), 1);
    expectSameBins(p, reloaded);
    for (int i = 0; i < 6; ++i)
        EXPECT_STREQ(reloaded.GetText(i), p.GetText(i));
    EXPECT_STREQ(reloaded.GetText(6), "comments here: first line\nsecond line of the comment");
    EXPECT_DOUBLE_EQ(reloaded.offset_mm(), 10.0);   // from the settings text
    EXPECT_DOUBLE_EQ(reloaded.extent_mm(), 20.0);
    EXPECT_DOUBLE_EQ(reloaded.maximum_mm(), 1.0);
    EXPECT_DOUBLE_EQ(reloaded.thickness_um(), 1000.0);
    // The file has no field for the angle, so a loaded profile reports 0 until SetThickness is
    // called.
    EXPECT_EQ(reloaded.angle_mrad(), 0.0);          // not recomputed by a load

    // Saving what was read gives the same file again, byte for byte.
    ASSERT_EQ(reloaded.SaveToFile(second.c_str()), 1);
    EXPECT_EQ(test::ReadFile(first), test::ReadFile(second));

    // The owner's rescaling restores the angle.
    reloaded.SetThickness(1000.0);
    EXPECT_NEAR(reloaded.angle_mrad(), p.angle_mrad(), 1e-6);
}

TEST(CurvedProfileBase, ProfilesEmbeddedInAnOpenFileAreReadFromItsPosition)
{
    test::TempDir dir;
    const auto path = dir / "document.txt";
    CurvedProfile a = parabolicProfile();
    CustomShape b;
    b.SetShape(16, 2.0, 4.0, true);
    b.SetThickness(20.0);
    // The settings must match the shape given to SetShape, 16 points with offset 2 and extent 4,
    // or the profile could not be saved and read back.
    setDialogTexts(b, "16 2 4 0 20");

    std::FILE* out = std::fopen(path.c_str(), "w");
    ASSERT_NE(out, nullptr);
    std::fputs("[CurvedProfile]\n", out);
    // With a null path the profile goes to the open file at its current position. The file stays
    // open, so the caller can write on and has to close it.
    ASSERT_EQ(a.SaveToFile(nullptr, out), 1);
    std::fputs("[CustomShape]\n", out);
    ASSERT_EQ(b.SaveToFile(nullptr, out), 1);
    std::fputs("[End]\n", out);
    std::fclose(out);

    std::FILE* in = std::fopen(path.c_str(), "r");
    ASSERT_NE(in, nullptr);
    char line[64];
    ASSERT_NE(std::fgets(line, sizeof line, in), nullptr);
    CurvedProfile ra;
    CustomShape rb;
    // The reader must stop right behind point N, 64 here and 16 for the next profile. One line
    // more or less and the marker lines read in between would not match.
    EXPECT_EQ(ra.LoadFromFile(nullptr, in), 1);
    ASSERT_NE(std::fgets(line, sizeof line, in), nullptr);
    EXPECT_STREQ(line, "[CustomShape]\n");
    EXPECT_EQ(rb.LoadFromFile(nullptr, in), 1);
    ASSERT_NE(std::fgets(line, sizeof line, in), nullptr);
    EXPECT_STREQ(line, "[End]\n");
    std::fclose(in);
    expectSameBins(a, ra);
    expectSameBins(b, rb);
}

// A well-formed 16-point file whose lines a case may replace.
struct FileCase {
    const char* what;
    std::string text;
    int expected;
};

// Builds the seven comment lines that become the texts, then the separator and the column caption.
// The version and settings lines are parameters because most header cases spoil one of them.
std::string header(const char* versionLine = "; Profile  Version 10.1.71",
                   const char* settings = "; 16 2 4 0 20")
{
    return std::string(versionLine) + "\n; block\n; degrader\n; mode\n; NP X0 L h E0\n" + settings +
           "\n; comments here: \n" +
           ";========================== curved degrader ===============================\n"
           "; N\tX(mm)\tThick(um)\tH(mm)\tTan(reduced)\n";
}

std::string dataLines(int from, int to)
{
    std::string text;
    // x runs from -2 in steps of 0.25, so the indexes 0 to 16 cover the 4 mm given in the default
    // settings.
    for (int i = from; i <= to; ++i)
        text += std::to_string(i) + "\t" + std::to_string(-2.0 + 0.25 * i) + "\t20.5\t0.1\t-0.01\n";
    return text;
}

TEST(CurvedProfileBase, LoadFromFileReportsWhatIsWrongWithAFile)
{
    // Codes from -200 down name the missing field and the point: 200 stands for x, 300 for
    // thickness, 400 for height and 500 for slope, plus the index, so -305 is point 5 without
    // thickness. A file that ends too early gives -10 minus the last index read, -19 after index
    // 9, and -10 without data. An index that is no number or outside 0 to N gives -100.
    const std::vector<FileCase> cases = {
        {"good file", header() + dataLines(0, 16), 1},
        {"last line without a line feed", header() + dataLines(0, 15) + "16\t2\t20.5\t0.1\t-0.01", 1},
        {"comment lines between the data", header() + dataLines(0, 8) + "; note\n" + dataLines(9, 16), 1},
        {"lines after the last point are not read", header() + dataLines(0, 16) + "garbage\n", 1},
        {"empty file", "", -3},
        {"version word in lower case", header("; Profile  version 10.1.71") + dataLines(0, 16), -2},
        {"first line not a comment", "Version 10.1.71\n" + header().substr(header().find('\n') + 1), -2},
        {"fewer than seven header lines", "; Version 1\n; a\n; b\n", -4},
        {"caption not beginning with N", "; Version 1\n; a\n; b\n; c\n; x\n; 16 2 4 0 20\n; c\n", -6},
        {"2000 points", header("; Profile  Version 10.1.71", "; 2000 2 4 0 20") + dataLines(0, 16), -8},
        {"15 points", header("; Profile  Version 10.1.71", "; 15 2 4 0 20") + dataLines(0, 15), -8},
        {"index above N", header() + dataLines(0, 3) + "70\t1\t2\t3\t4\n", -100},
        {"negative index", header() + "-1\t1\t2\t3\t4\n", -100},
        {"word for an index", header() + "x\t1\t2\t3\t4\n", -100},
        {"ends after index 9", header() + dataLines(0, 9), -19},
        {"no data at all", header(), -10},
        // A last line without a line feed ends the file like any other: the points after it are missing.
        {"file cut after a whole line 10 without a feed",
         header() + dataLines(0, 9) + "10\t0.5\t20\t0.1\t0", -20},
        {"file cut inside line 10", header() + dataLines(0, 9) + "10\t0.5\t20", -410},
        {"line 4 without x", header() + dataLines(0, 3) + "4\n", -204},
        {"line 5 without thickness", header() + dataLines(0, 4) + "5\t0.1\n", -305},
        {"line 6 without height", header() + dataLines(0, 5) + "6\t0.1\t2.0\n", -406},
        {"line 7 without slope", header() + dataLines(0, 6) + "7\t0.1\t2.0\t0.3\n", -507},
    };
    test::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto path = dir / "case.txt";
        test::WriteFile(path, c.text);
        CustomShape p;
        EXPECT_EQ(p.LoadFromFile(path.c_str()), c.expected);
    }
    CustomShape p;
    EXPECT_EQ(p.LoadFromFile((dir / "missing.txt").c_str()), -1);
    // Without a path there has to be an open file. With neither, the result is the same as for a
    // file that cannot be opened.
    EXPECT_EQ(p.LoadFromFile(nullptr), -1);
}

TEST(CurvedProfileBase, LoadedValuesFollowTheSettingsAndTheNonNegativeRule)
{
    test::TempDir dir;
    const auto path = dir / "p.txt";
    // The offset lies below the minimum, and the last point claims x = 9 although the settings end
    // the grid at 8.5 - 0.005 = 8.495 mm. The checks below show that the settings decide.
    std::string text = header("; Version 2", "; 16\t0.001\t8.5\t0.3\t20") + dataLines(0, 15) +
                       "16\t9\t-4.0\t-0.2\t-0.75\r\n";   // CR LF from a file written on Windows
    test::WriteFile(path, text);
    CurvedProfile p;
    ASSERT_EQ(p.LoadFromFile(path.c_str()), 1);
    EXPECT_DOUBLE_EQ(p.offset_mm(), 0.005);   // raised to the smallest offset
    EXPECT_DOUBLE_EQ(p.extent_mm(), 8.5);
    EXPECT_DOUBLE_EQ(p.thicknessDistribution()->GetXMin(), -0.005);
    EXPECT_DOUBLE_EQ(p.thicknessDistribution()->GetXMax(), 8.495);
    EXPECT_EQ(p.thicknessDistribution()->GetBin(3), 20.5);
    EXPECT_EQ(p.thicknessDistribution()->GetBin(16), 0.0);   // negative thickness and height become 0
    EXPECT_EQ(p.heightDistribution()->GetBin(16), 0.0);
    EXPECT_EQ(p.slopeDistribution()->GetBin(16), -0.75);     // the slope keeps its sign
    EXPECT_STREQ(p.GetText(0), "Version 2");
    EXPECT_STREQ(p.GetText(5), "16\t0.001\t8.5\t0.3\t20");
}

TEST(CurvedProfileBase, FailedLoadKeepsThePreviousProfile)
{
    test::TempDir dir;
    CurvedProfile p = parabolicProfile();
    // A deep copy, so it keeps the old state even if a failing load were to write into p.
    const CurvedProfile before = p;
    // The three files fail at different stages: after ten good points, in the first header line,
    // and at a bad index among the points. Points already read must not show in the profile, so a
    // load may replace it only once the whole file has been accepted.
    const std::string badFiles[] = {header() + dataLines(0, 9),
                                    header("; Profile  version 1") + dataLines(0, 16),
                                    header() + dataLines(0, 3) + "70\t1\t2\t3\t4\n"};
    for (const std::string& bad : badFiles) {
        const auto path = dir / "bad.txt";
        test::WriteFile(path, bad);
        EXPECT_LT(p.LoadFromFile(path.c_str()), 0);
        expectSameBins(before, p);
        expectSameTexts(before, p);
        EXPECT_EQ(p.thickness_um(), before.thickness_um());
        EXPECT_EQ(p.angle_mrad(), before.angle_mrad());
    }
}

TEST(CurvedProfileBase, LoadReadsEveryLineEndAndRefusesNumbersThatAreNotFinite)
{
    const std::string good = header() + dataLines(0, 16);
    // Replaces each line feed of a good file by another line end, so the three forms differ in
    // nothing else.
    const auto withLineEnd = [](const std::string& text, const char* lineEnd) {
        std::string out;
        for (const char c : text)
            out += c == '\n' ? std::string(lineEnd) : std::string(1, c);
        return out;
    };
    // A number that does not fit a double, or is nan or infinite, is treated like a missing one:
    // -7 in the settings, and the code of field and point in the data, such as -204 for x of point
    // 4.
    const std::vector<FileCase> cases = {
        {"CR LF", withLineEnd(good, "\r\n"), 1},
        {"CR alone (old Mac OS)", withLineEnd(good, "\r"), 1},
        {"an offset too large for a double", header("; Profile  Version 1", "; 16 1e999 4 0 20") + dataLines(0, 16), -7},
        {"a thickness that is no number", header("; Profile  Version 1", "; 16 2 4 0 -nan") + dataLines(0, 16), -7},
        {"x of point 4 too large", header() + dataLines(0, 3) + "4\t1e999\t20\t0.1\t0\n" + dataLines(5, 16), -204},
        {"thickness of point 5 too large", header() + dataLines(0, 4) + "5\t0.1\t1e400\t0.1\t0\n" + dataLines(6, 16), -305},
        {"slope of point 7 minus infinity", header() + dataLines(0, 6) + "7\t0.1\t2\t0.1\t-inf\n" + dataLines(8, 16), -507},
    };
    test::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto path = dir / "case.txt";
        test::WriteFile(path, c.text);
        CustomShape p;
        EXPECT_EQ(p.LoadFromFile(path.c_str()), c.expected);
        if (c.expected == 1 && p.isLoaded()) {
            // The exact match, trailing blank included, shows that no CR of the line end is left
            // in the text.
            EXPECT_STREQ(p.GetText(6), "comments here: ");
            EXPECT_EQ(p.thicknessDistribution()->GetBin(16), 20.5);
        }
    }
}

TEST(CurvedProfileBase, ShapesWithOffsetsThatAreNoNumberTakeTheSmallest)
{
    // Plus infinity is in the list too: it is not cut to some large value but replaced by the
    // minimum like the others.
    const double bad[] = {std::nan(""), HUGE_VAL, -HUGE_VAL};
    for (const double value : bad) {
        SCOPED_TRACE(value);
        CustomShape p;
        p.SetShape(16, value, value, true);
        EXPECT_EQ(p.offset_mm(), CurvedProfileBase::kMinOffset_mm);
        EXPECT_EQ(p.extent_mm(), CurvedProfileBase::kMinExtent_mm);
        EXPECT_EQ(p.SetThickness(20.0), 1);
        EXPECT_EQ(p.angle_mrad(), 0.0);   // a flat foil
        p.SetShape(16, 2.0, 4.0, true);
        // The shape is first made valid again, so that the replacement is checked in SetRange by
        // itself.
        EXPECT_TRUE(p.SetRange(value, value));
        EXPECT_EQ(p.offset_mm(), CurvedProfileBase::kMinOffset_mm);
        EXPECT_TRUE(std::isfinite(p.thicknessDistribution()->GetXMax()));
    }
}

TEST(CurvedProfileBase, SaveWritesOnlyWhatLoadReadsBack)
{
    test::TempDir dir;
    const auto path = dir / "profile.txt";

    // A first line without the blank after ';' keeps its version word through a save and a load.
    test::WriteFile(path, header(";Version 2") + dataLines(0, 16));
    CustomShape fromFile;
    ASSERT_EQ(fromFile.LoadFromFile(path.c_str()), 1);
    // The mark ';' is taken off whether or not a blank follows it, so the word Version keeps its
    // first letter.
    EXPECT_STREQ(fromFile.GetText(0), "Version 2");
    ASSERT_EQ(fromFile.SaveToFile(path.c_str()), 1);
    CustomShape again;
    ASSERT_EQ(again.LoadFromFile(path.c_str()), 1);
    expectSameTexts(fromFile, again);

    // Each change starts from a profile that can be saved and alters one thing. The lambdas
    // capture nothing, which lets them convert to a plain function pointer.
    struct Row { const char* what; void (*change)(CurvedProfileBase& p); int saved; };
    const Row rows[] = {
        {"every text set", [](CurvedProfileBase&) {}, 1},
        {"texts 1 to 3 and 6 unset: empty lines keep the places",
         [](CurvedProfileBase& p) { p = CurvedProfile(); p.SetShape(16, 2, 4, true);
             p.SetText(0, "Version 1"); p.SetText(4, "N X0 L h E0"); p.SetText(5, "16 2 4 0 20"); }, 1},
        {"a line break inside text 2", [](CurvedProfileBase& p) { p.SetText(2, "Degrader: Al\nDispersion"); }, 1},
        {"a comment with CR line breaks", [](CurvedProfileBase& p) { p.SetText(6, "first\rsecond\r\nthird"); }, 1},
        {"no version text", [](CurvedProfileBase& p) { p.SetText(0, "profile of mine"); }, CurvedProfileBase::kNotSavable},
        {"a caption that does not begin with N", [](CurvedProfileBase& p) { p.SetText(4, "points"); },
         CurvedProfileBase::kNotSavable},
        {"settings for another point count", [](CurvedProfileBase& p) { p.SetText(5, "32 2 4 0 20"); },
         CurvedProfileBase::kNotSavable},
        {"settings with a number too large", [](CurvedProfileBase& p) { p.SetText(5, "16 2 4 0 1e999"); },
         CurvedProfileBase::kNotSavable},
        {"no points", [](CurvedProfileBase& p) { CurvedProfile empty; setDialogTexts(empty, "16 2 4 0 20"); p = empty; },
         CurvedProfileBase::kNotSavable},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CurvedProfile p;
        p.SetShape(16, 2.0, 4.0, true);
        p.SetThickness(20.0);
        setDialogTexts(p, "16 2 4 0 20");
        row.change(p);
        // The old content shows whether a refused save touched the file. The texts must be checked
        // before the file is opened for writing, since opening it would already empty it.
        test::WriteFile(path, "old");
        ASSERT_EQ(p.SaveToFile(path.c_str()), row.saved);
        if (row.saved != 1) {
            EXPECT_EQ(test::ReadFile(path), "old");   // nothing was written
            continue;
        }
        CurvedProfile back;
        ASSERT_EQ(back.LoadFromFile(path.c_str()), 1) << test::ReadFile(path);
        expectSameBins(p, back);
        const std::string firstSave = test::ReadFile(path);
        ASSERT_EQ(back.SaveToFile(path.c_str()), 1);
        // The second save is compared with the first file and not with the texts of p, because
        // line breaks inside a text may take another form on the first save.
        EXPECT_EQ(test::ReadFile(path), firstSave);   // what was read back saves the same file again
    }
}

TEST(CurvedProfileBase, CommentLinesSurviveEverySave)
{
    test::TempDir dir;
    const auto path = dir / "comment.txt";
    // Blank lines at the start, in the middle and at the end, and an empty comment, are the forms
    // in which a line could be lost or added.
    const char* comments[] = {"first\n\n", "\nsecond\n\n\nthird", "", "one line"};
    for (const char* comment : comments) {
        SCOPED_TRACE(comment);
        CurvedProfile p = parabolicProfile();
        // Compares against what the profile kept, not against the argument, because SetText takes
        // off a final line feed.
        const std::string stored = p.SetText(6, comment);
        // Several rounds on the same profile, so that a comment growing or shrinking by a line
        // with each save is noticed.
        for (int round = 0; round < 3; ++round) {
            ASSERT_EQ(p.SaveToFile(path.c_str()), 1);
            ASSERT_EQ(p.LoadFromFile(path.c_str()), 1);
            EXPECT_EQ(p.GetText(6), stored);
        }
    }
}

TEST(CurvedProfileBase, TheLargestSlopesAreSavedSoThatTheyReadBack)
{
    test::TempDir dir;
    const auto path = dir / "steep.txt";
    CurvedProfile p = parabolicProfile();
    // Rounding this value up when printing, say to 1.798e308, would give a number beyond the range
    // of double, and a load refuses such a slope. Both signs are tried, and the values must come
    // back exactly.
    const double largest = std::numeric_limits<double>::max();
    p.slopeDistribution()->SetBin(3, largest);
    p.slopeDistribution()->SetBin(4, -largest);
    ASSERT_EQ(p.SaveToFile(path.c_str()), 1);
    CurvedProfile back;
    ASSERT_EQ(back.LoadFromFile(path.c_str()), 1);
    EXPECT_EQ(back.slopeDistribution()->GetBin(3), largest);
    EXPECT_EQ(back.slopeDistribution()->GetBin(4), -largest);
}

TEST(CurvedProfileBase, SaveReportsAFileItCannotWrite)
{
    test::TempDir dir;
    const CurvedProfile p = parabolicProfile();
    // The folder does not exist, so the file cannot be created. A null path without an open file
    // gives the same code.
    EXPECT_EQ(p.SaveToFile((dir / "no-such-folder" / "p.txt").c_str()), -1);
    EXPECT_EQ(p.SaveToFile(nullptr), -1);
    EXPECT_EQ(CurvedProfileBase::SaveMessage(-1),
              "SAVE FILE: Can't open \nCURVED DEGRADER\nfile for \"wedge\" block!");
    EXPECT_EQ(CurvedProfileBase::LoadMessage(-1), "Can't open\nCURVED DEGRADER\nfile for \"wedge\" block!");
    EXPECT_EQ(CurvedProfileBase::LoadMessage(-2), "It is not curved\nprofile file!");
    // Not each failure has a message: for -8 the text is empty, as it is for a successful save, so
    // an empty message does not mean success.
    EXPECT_EQ(CurvedProfileBase::LoadMessage(-8), "");
    EXPECT_EQ(CurvedProfileBase::SaveMessage(1), "");
}

} // namespace
} // namespace zefo
