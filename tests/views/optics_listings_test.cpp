#include "beamline/line_in_force.h"
#include "views/optics_listings.h"

#include "beamline/BLOCK_D.h"
#include "beamline/BLOCK_Drift.h"
#include "beamline/BeamLine.h"
#include "beamline/CreateBlock.h"
#include "beamline/block_kinds.h"
#include "beamline/line_sweeps.h"
#include "session/Session.h"

#include <gtest/gtest.h>

using namespace zefo;

namespace {

struct ListingLine {
    ScopedSession state;
    BeamLine& line() { return *state.state().lineSetup.line; }
    BLOCK_Drift& drift(const char* name, double length_m)
    {
        auto* block = static_cast<BLOCK_Drift*>(CreateBlock(blockkind::kDrift, name, line().tail()));
        block->SetLength(length_m, false);
        return *block;
    }
};

constexpr std::size_t kSettingsLegendLines = 8;

} // namespace

TEST(OpticsListings, MatrixElementsAndZeros)
{
    const struct {
        double value;
        int column;
        const char* text;
    } rows[] = {
        {0.0, 4, "  0  "},          {-0.0, 4, "  0  "},          {0.0, 0, "   0        "},
        {-0.0, 3, "   0        "},  {1.25, 4, "  1.2"},          {-3.0, 4, "  -3.0"},
        {1.0, 0, "  +1.000e+00"},   {-2.5e-3, 5, "  -2.500e-03"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.value) + " in column " + std::to_string(row.column));
        EXPECT_EQ(MatrixElementText(row.value, row.column), row.text);
    }
}

TEST(OpticsListings, ALineWithoutOpticalBlocksListsOnlyTheHeadings)
{
    ListingLine f;
    CreateBlock(blockkind::kMaterial, "Det", f.line().tail());
    const std::vector<std::string> matrices = FirstOrderMatrixListing(f.line(), "run.zpp");
    ASSERT_EQ(matrices.size(), 4u);
    EXPECT_EQ(matrices[0], "FILE: run.zpp;  First order matrix elements, Transport format [cm-mrad]");
    EXPECT_EQ(matrices[1], std::string(160, '-'));
    EXPECT_EQ(matrices[3], std::string(160, '-'));

    const std::vector<std::string> settings = OpticsSettingsListing(f.line(), "run.zpp");
    ASSERT_EQ(settings.size(), 6u + 2u + kSettingsLegendLines);
    EXPECT_EQ(settings[0], "! FILE: run.zpp");
    EXPECT_EQ(settings[6], std::string(177, '-'));
    EXPECT_EQ(settings[7], "");
    EXPECT_TRUE(settings.back().starts_with("! Columns 15-18,20-23:"));
    // The column numbers stand one position right of each column start.
    EXPECT_TRUE(settings[2].starts_with(" 1   2                3          4       5"));
}

TEST(OpticsListings, ADriftListsItsMatricesInCentimetresAndMilliradians)
{
    ListingLine f;
    f.drift("Q%s", 2.0);
    RecalculateBeamLine(f.line());
    const std::vector<std::string> lines = FirstOrderMatrixListing(f.line(), "run.zpp");
    ASSERT_EQ(lines.size(), 4u + 1u + 2u + 5u + 1u);
    EXPECT_EQ(lines[4], " 1.  Block \"Q%s\": Drift,  Start: 0.000 m,  Length : 2.000 m");
    EXPECT_EQ(lines[5], "         #standard");
    EXPECT_EQ(lines[6], " ");
    // A 2 m drift: (x|a) = 200 cm/rad = 0.2 cm/mrad, locally and along the line (its first optical block).
    EXPECT_TRUE(lines[7].starts_with(" " "  +1.000e+00" "  +2.000e-01" "   0        " "   0        " "  0  "
                                     "   0        " "  |  " "  +1.000e+00" "  +2.000e-01"))
        << lines[7];
    EXPECT_TRUE(lines[7].ends_with(" |"));
    EXPECT_NE(lines[11].find("  0  "), std::string::npos) << lines[11];   // the path-length row
    EXPECT_EQ(lines.back(), std::string(160, '-'));
}

TEST(OpticsListings, SlitsOfZeroLengthAreOneLine)
{
    ListingLine f;
    f.drift("S1", 0.0).Plane(0).Slit().SetUsed(true);
    const std::vector<std::string> lines = FirstOrderMatrixListing(f.line(), "run.zpp");
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_TRUE(lines[4].ends_with("  --- SLITS --- ")) << lines[4];
    EXPECT_EQ(lines[5], std::string(160, '-'));

    const std::vector<std::string> settings = OpticsSettingsListing(f.line(), "run.zpp");
    const std::string& row = settings[6];
    EXPECT_EQ(row.size(), 229u);
    EXPECT_EQ(row.substr(0, 4), "1.  ");
    EXPECT_EQ(row.substr(4, 2), "S1");
    EXPECT_EQ(row.substr(48, 5), "SLITS");
    // X slits -20..20 in use, Y slits not; apertures -50..50 in use; rectangular slits, elliptic aperture.
    EXPECT_EQ(row.substr(108, 45), " --    rectn  -20   +20               ellps  ") << row;
    EXPECT_EQ(row.substr(153, 24), "-50   +50   -50   +50   ") << row;
}

TEST(OpticsListings, SettingsRowsKeepTheirWidthWhateverTheNames)
{
    ListingLine f;
    const std::string longName(300, 'n');
    f.drift(longName.c_str(), 1.0);
    f.drift("50%", 1.0).SetKind(BLOCK_Drift::kMultipole);
    auto* dipole = static_cast<BLOCK_D*>(CreateBlock(blockkind::kDipole, "%n%n", f.line().tail()));
    dipole->SetAngle(30.0);
    const std::vector<std::string> settings = OpticsSettingsListing(f.line(), "%s.zpp");
    EXPECT_EQ(settings[0], "! FILE: %s.zpp");
    ASSERT_EQ(settings.size(), 6u + 3u + 2u + kSettingsLegendLines);
    for (std::size_t i = 6; i < 9; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(settings[i].size(), 229u);
    }
    // The long name runs on until the next column's value is printed over it.
    EXPECT_EQ(settings[6].substr(4, 17), std::string(17, 'n'));
    EXPECT_EQ(settings[6].substr(21, 11), "Driftnnnnnn");
    EXPECT_EQ(settings[6].substr(32, 8), "0.000nnn");
    EXPECT_EQ(settings[7].substr(4, 4), "50% ");
    EXPECT_EQ(settings[7].substr(48, 9), "multipole");
    EXPECT_EQ(settings[8].substr(4, 5), "%n%n ");
    EXPECT_EQ(settings[8].substr(48, 7), "+30.0 *");
    EXPECT_EQ(settings[8].substr(58, 8), " +10.000");   // 1 T shown in kG
}

TEST(OpticsListings, TheDebugTableShowsTheStripperAndEveryEnabledBlock)
{
    ListingLine f;
    BLOCK_Drift& shown = f.drift("%s%n drift with a long name", 1.0);
    f.drift("off", 1.0).SetEnabled(false);
    shown.MomentumSpread() = {1.5, 2.25};
    shown.Plane(0).DispersionExtent() = {-3.0, 4.0};
    const std::vector<std::string> lines = DebugInformationListing(f.line());
    // Heading (8), then an empty row and a value row for the stripper and the shown drift, then the close.
    ASSERT_EQ(lines.size(), 8u + 4u + 2u);
    EXPECT_EQ(lines[0], " Debug distribution characteristics");
    EXPECT_EQ(lines[3], std::string(166, '-'));
    for (std::size_t i = 4; i + 1 < lines.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        EXPECT_EQ(lines[i].size(), 166u);
    }
    EXPECT_TRUE(lines[9].starts_with("| Stripper     |    0.00 |    0.00 |  0.00 |")) << lines[9];
    EXPECT_TRUE(lines[11].starts_with("| %s%n drift wi|    1.50 |    2.25 |")) << lines[11];
    EXPECT_TRUE(lines[11].ends_with("|    -3.00 |     4.00 |     0.00 |     0.00 |")) << lines[11];
    EXPECT_EQ(lines.back(), std::string(166, '-'));
}
