// The curved profile of a plane wedge on the fragment separator's aluminium wedge, the header texts of
// the profile files, the places profile files may be written to and what a failed read means.
#include "dialogs/materials/degrader_profile.h"

#include "base/missing_value.h"
#include "beamline/BLOCK_Wedge.h"
#include "beamline/BLOCK_Wedge_Dlg.h"
#include "beamline/CurvedProfile.h"
#include "numerics/distribution.h"
#include "support/separator_fixture.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

using namespace zefo;
namespace fs = std::filesystem;

namespace {

constexpr int kCurvedTestMicron = 2;

struct CurvedProfileTest : ::testing::Test {
    test::SeparatorFixture line;
    BLOCK_Wedge_Dlg geometry{*line.wedge};
    CurvedProfile working;
    double axis_um() const { return line.wedge->Material().ThicknessInUnit(kCurvedTestMicron); }
};

// The sheet presents the plane wedge's thickness everywhere: E0 / cos(atan(tangent)) = t(x), with t(x)
// the wedge's axis thickness plus tan(angle) x along the beam; the height starts at the thinner end.
TEST_F(CurvedProfileTest, SheetFollowsThePlaneWedge)
{
    const struct {
        double angle_mrad;
        const char* what;
    } cases[] = {{0.0, "flat"}, {4.0, "thickening to the right"}, {-4.0, "thinning to the right"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CurvedProfileResult r = CalculateCurvedProfile(geometry, c.angle_mrad, 16, 150.0, 300.0, working);
        ASSERT_TRUE(r.ok);
        const distribution& t = *working.thicknessDistribution();
        const distribution& tangent = *working.slopeDistribution();
        const distribution& height = *working.heightDistribution();
        ASSERT_EQ(t.GetNumberOfBins(), 16);
        EXPECT_DOUBLE_EQ(t.GetX(0), -150.0);
        EXPECT_DOUBLE_EQ(t.GetX(16), 150.0);
        EXPECT_NEAR(r.e0_um, std::min(t.FirstValue(), t.LastValue()), 1e-9);
        for (int i = 0; i <= 16; ++i) {
            const double expected = axis_um() + std::tan(0.001 * c.angle_mrad) * t.GetX(i) * 1000.0;
            EXPECT_NEAR(t.GetBin(i), expected, 1e-6 * expected) << i;
            EXPECT_NEAR(r.e0_um / std::cos(std::atan(tangent.GetBin(i))), t.GetBin(i), 1e-6 * t.GetBin(i)) << i;
        }
        if (c.angle_mrad == 0.0) {
            EXPECT_DOUBLE_EQ(t.FirstValue(), t.LastValue());
            EXPECT_EQ(tangent.GetBin(8), 0.0);
            EXPECT_EQ(r.h_mm, 0.0);
            continue;
        }
        const bool rising = c.angle_mrad > 0.0;
        EXPECT_EQ(height.GetBin(rising ? 0 : 16), 0.0);
        EXPECT_DOUBLE_EQ(height.GetBin(rising ? 16 : 0), r.h_mm);
        EXPECT_GT(r.h_mm, 0.0);
        // The height rises from the thin end by the trapezoid of the tangents.
        const double firstStep = 18.75 * (tangent.GetBin(rising ? 0 : 16) + tangent.GetBin(rising ? 1 : 15)) / 2.0;
        EXPECT_NEAR(height.GetBin(rising ? 1 : 15), firstStep, 1e-12);
    }
}

TEST_F(CurvedProfileTest, ANegativeThinEndIsRefused)
{
    // 500 mg/cm2 of aluminium is about 1850 micron; 20 mrad over 150 mm takes 3000 micron off one end.
    const CurvedProfileResult r = CalculateCurvedProfile(geometry, 20.0, 16, 150.0, 300.0, working);
    EXPECT_FALSE(r.ok);
    EXPECT_LE(r.e0_um, 0.0);
    EXPECT_EQ(r.h_mm, kMissingValue);
}

TEST_F(CurvedProfileTest, AChangedPointCountRebuildsTheGrid)
{
    ASSERT_TRUE(CalculateCurvedProfile(geometry, 2.0, 16, 150.0, 300.0, working).ok);
    ASSERT_TRUE(CalculateCurvedProfile(geometry, 2.0, 32, 100.0, 300.0, working).ok);
    const distribution& t = *working.thicknessDistribution();
    EXPECT_EQ(t.GetNumberOfBins(), 32);
    EXPECT_EQ(working.heightDistribution()->GetNumberOfBins(), 32);
    EXPECT_DOUBLE_EQ(t.GetX(0), -100.0);
    EXPECT_DOUBLE_EQ(t.GetX(32), 200.0);
}

std::tm fixedMoment()
{
    std::tm t{};
    t.tm_mday = 5;
    t.tm_mon = 2;
    t.tm_year = 2017 - 1900;
    t.tm_hour = 14;
    t.tm_min = 7;
    t.tm_sec = 9;
    return t;
}

ProfileHeaderFacts sampleFacts()
{
    ProfileHeaderFacts f;
    f.wedgeName = "Wedge";
    f.fragmentName = "42Si";
    f.energyBefore_MeVu = 97.126;
    f.degraderText = "Al (1851.85 micron)";
    f.dispersion_mmPerPercent = -31.4;
    f.modeName = "Achromatic";
    f.referenceName = "Focus";
    f.angle_mrad = 3.5;
    f.points = 16;
    f.x0_mm = 150.0;
    f.l_mm = 300.0;
    f.h_mm = 1.25;
    f.e0_um = 1300.5;
    f.comment = "first try";
    return f;
}

TEST(ProfileHeaderTexts, BothKindsAtAFixedMoment)
{
    const ProfileClock clock = [] { return fixedMoment(); };
    const auto curved = ProfileHeaderTexts(ProfileKind::kCurved, clock, sampleFacts());
    EXPECT_EQ(curved[0], "Curved profile*  Version 10.1.71   05-03-2017   14:07:09");
    EXPECT_EQ(curved[1], "Block: \"Wedge\"    Settings: 42Si      Energy before block: 97.13 MeV/u");
    EXPECT_EQ(curved[2], "Degrader: Al (1851.85 micron)     Dispersion: -31.40 mm/%");
    EXPECT_EQ(curved[3], "Mode: Achromatic for Block \"Focus\"    Wedge angle=3.5000 mrad");
    EXPECT_EQ(curved[4], "NP      X0      L       h       E0 (as it was created)");
    EXPECT_EQ(curved[5], "16      150.00  300.00  1.25    1300.50");
    EXPECT_EQ(curved[6], "comments here: first try");

    const auto custom = ProfileHeaderTexts(ProfileKind::kCustom, clock, sampleFacts());
    EXPECT_EQ(custom[0], "Custom shape*  Version 10.1.71   05-03-2017   14:07:09");
    EXPECT_EQ(custom[4], "NP      X0      L       E0 (as it was created)");
    EXPECT_EQ(custom[5], "16      150.00  300.00  1300.50");
    EXPECT_EQ(custom[1], curved[1]);
}

// A calculated profile with the header texts is a valid profile file, and reading it gives it back.
TEST_F(CurvedProfileTest, SavedProfileReadsBack)
{
    const CurvedProfileResult r = CalculateCurvedProfile(geometry, 3.0, 16, 150.0, 300.0, working);
    ASSERT_TRUE(r.ok);
    ProfileHeaderFacts facts = sampleFacts();
    facts.h_mm = r.h_mm;
    facts.e0_um = r.e0_um;
    const auto texts = ProfileHeaderTexts(ProfileKind::kCurved, [] { return fixedMoment(); }, facts);
    for (int k = 0; k < 7; ++k)
        working.SetText(k, texts[static_cast<std::size_t>(k)].c_str());
    test::TempDir dir;
    const std::string path = (dir.path() / "wedge.degra").string();
    ASSERT_EQ(working.SaveToFile(path.c_str()), CurvedProfileBase::kRead);

    CurvedProfile read;
    ASSERT_EQ(read.LoadFromFile(path.c_str()), CurvedProfileBase::kRead);
    EXPECT_STREQ(read.GetText(0), texts[0].c_str());
    const distribution* sets[3][2] = {{working.thicknessDistribution(), read.thicknessDistribution()},
                                      {working.heightDistribution(), read.heightDistribution()},
                                      {working.slopeDistribution(), read.slopeDistribution()}};
    for (const auto& pair : sets) {
        ASSERT_EQ(pair[1]->GetNumberOfBins(), 16);
        for (int i = 0; i <= 16; ++i) {
            EXPECT_NEAR(pair[1]->GetX(i), pair[0]->GetX(i), 1e-4);
            EXPECT_NEAR(pair[1]->GetBin(i), pair[0]->GetBin(i), 1e-4) << i;
        }
    }
    EXPECT_NEAR(read.thickness_um(), r.e0_um, 1e-2);
}

TEST(ProfileWritePlace, RelativeNamesStayInTheDegraderFolder)
{
    const std::string folder = "/home/ann/zefo/degrader/";
    const struct {
        const char* name;
        const char* path;
    } cases[] = {{"wedge.degra", "/home/ann/zefo/degrader/wedge.degra"},
                 {"../outside.txt", "/home/ann/zefo/degrader/outside.txt"},
                 {"../../.bashrc", "/home/ann/zefo/degrader/.bashrc"},
                 {"old/../../x.degra", "/home/ann/zefo/degrader/x.degra"},
                 {"sets/a.degra", "/home/ann/zefo/degrader/sets/a.degra"},
                 {"/tmp/elsewhere.degra", "/tmp/elsewhere.degra"}};
    for (const auto& c : cases)
        EXPECT_EQ(ProfilePathInFolder(folder, c.name), c.path) << c.name;

    // Only a name chosen in a save dialog during this run is written without asking.
    const std::set<std::string> chosen = {"/tmp/elsewhere.degra", "/home/ann/zefo/degrader/wedge.degra"};
    EXPECT_FALSE(ResolveProfileWritePlace(folder, "/tmp/elsewhere.degra", chosen).askFirst);
    EXPECT_FALSE(ResolveProfileWritePlace(folder, "wedge.degra", chosen).askFirst);
    EXPECT_TRUE(ResolveProfileWritePlace(folder, "/tmp/other.degra", chosen).askFirst);
    EXPECT_TRUE(ResolveProfileWritePlace(folder, "../outside.txt", chosen).askFirst);

    EXPECT_EQ(ProfileNameToStore(folder, "/home/ann/zefo/degrader/sets/a.degra"), "sets/a.degra");
    EXPECT_EQ(ProfileNameToStore(folder, "/tmp/elsewhere.degra"), "/tmp/elsewhere.degra");
}

TEST(ProfileRead, VerdictsByCode)
{
    const struct {
        int code;
        bool taken, erase;
        const char* caption;
    } cases[] = {{CurvedProfileBase::kRead, true, false, ""},
                 {CurvedProfileBase::kCannotOpen, false, false, "p.degra"},
                 {CurvedProfileBase::kNotProfileFile, false, false, "p.degra"},
                 {CurvedProfileBase::kBadPointCount, false, true, "Error = -8"},
                 {CurvedProfileBase::kNoHeight - 3, false, true, "Error = -403"}};
    for (const auto& c : cases) {
        const ProfileReadVerdict v = JudgeProfileRead(c.code, "p.degra");
        EXPECT_EQ(v.taken, c.taken) << c.code;
        EXPECT_EQ(v.eraseCurrent, c.erase) << c.code;
        EXPECT_EQ(v.caption, c.caption) << c.code;
    }
    EXPECT_EQ(JudgeProfileRead(CurvedProfileBase::kNotProfileFile, "p").text, "It is not curved\nprofile file!");
    EXPECT_NE(JudgeProfileRead(CurvedProfileBase::kBadPointCount, "p.degra").text.find("p.degra"), std::string::npos);
}

} // namespace
