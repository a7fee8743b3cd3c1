// The "Fusion Details" report: which lines appear for which settings, the columns of the aligned values
// and the style characters the list window reads.
#include "dialogs/mechanism/FusionDetailsLines.h"

#include "options/s_option.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace zefo;

namespace {

FusionDetailsReaction reaction(int index)
{
    FusionDetailsReaction r;
    r.reactionText = "48Ca(4.5 MeV/u) + 208Pb -> 256No* (Ex=21.3MeV)";
    r.caption = index == 0 ? "Fusion -> Residues" : "Fusion -> Fission";
    r.index = index;
    r.Elab = 216.0;
    r.Ecm = 175.5;
    r.PcnAtL0 = 0.05;
    r.fusionCrossSection = 12.5;
    r.LVanishing = 42;
    r.Lcrit = 31;
    r.Ecrit = 190.31;
    r.LdirectAA = 61.44;
    r.Ldirect = 48;
    r.Lgrazing = 52.3;
    r.LmaxRint = 40.1;
    r.fissionCrossSection = 2.0;
    r.k_perfm = 4.0;
    return r;
}

PartialCrossSections sums()
{
    PartialCrossSections cs;
    cs.shown = {true, false, true, true, false, true, true, true};
    cs.sums = {100.0, 60.0, 5.0, 40.0, 0.0, 15.0, 25.0, 900.0};
    cs.channels = {4.0, 0.75, 0.25};
    return cs;
}

// The line whose label (from column 2) is label; empty when there is none.
std::string lineOf(const std::vector<std::string>& lines, const std::string& label)
{
    for (const std::string& line : lines)
        if (line.size() > 2 + label.size() && line.compare(2, label.size(), label) == 0 &&
            line[2 + label.size()] == ' ')
            return line;
    return {};
}

std::string from(const std::string& line, std::size_t column)
{
    const std::string rest = line.substr(column);
    return rest.substr(0, rest.find("  "));
}

bool has(const std::vector<std::string>& lines, const std::string& text)
{
    return std::find(lines.begin(), lines.end(), text) != lines.end();
}

} // namespace

TEST(FusionDetailsLines, SettingsBlockFollowsPotentialAndCompoundFormation)
{
    struct Row {
        const char* what;
        int potential, pcn;
        double PcnAtL0;
        bool wsLine, pcnLine, warning;
        const char* pcnText;
    };
    const Row rows[] = {
        {"Bass, P_CN off", 0, 0, 0.05, false, false, false, "No  (No Quasi-Fission)"},
        {"Woods-Saxon, P_CN on and small", 1, 1, 0.05, true, true, true, "Yes  (take into account Quasi-Fission)"},
        {"Woods-Saxon, P_CN on", 1, 1, 0.5, true, true, false, "Yes  (take into account Quasi-Fission)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        s_option o;
        o.Fusion_Potential = row.potential;
        o.Fusion_P_CN = row.pcn;
        FusionDetailsReaction r = reaction(0);
        r.PcnAtL0 = row.PcnAtL0;
        const std::vector<std::string> lines = FusionDetailsLines(o, r, sums());
        EXPECT_EQ(from(lineOf(lines, "Nuclear Potential"), 60), row.potential ? "Wood-Saxon" : "Bass formalism");
        EXPECT_EQ(!lineOf(lines, "WS parameters").empty(), row.wsLine);
        if (row.wsLine) {
            EXPECT_EQ(from(lineOf(lines, "WS parameters"), 60), "105.0,1.12,0.75");
        }
        EXPECT_EQ(lineOf(lines, "P_CN (probability of compound formation)").substr(60),
                  std::string(row.pcnText) + std::string(40 - std::string(row.pcnText).size(), ' '));
        EXPECT_EQ(!lineOf(lines, "P_CN at L=0").empty(), row.pcnLine);
        EXPECT_EQ(has(lines, " + Be care here with using P_CN! It has been developed for SH element production "
                             "with Lead"),
                  row.warning);
    }
}

TEST(FusionDetailsLines, ValuesAtColumn31CommentsAt43)
{
    s_option o;
    const std::vector<std::string> lines = FusionDetailsLines(o, reaction(0), sums());
    // Aligned lines keep their two style characters blank (normal font, default colour), but for the bold
    // own channel and the red rate factor.
    for (const std::string& line : lines) {
        if (line.size() == 100 && line[0] != '_' && line.rfind(" +", 0) != 0) {
            EXPECT_EQ(line.substr(0, 2), "  ") << line;
        }
    }
    EXPECT_EQ(from(lineOf(lines, "L critical"), 31), "31");
    EXPECT_EQ(from(lineOf(lines, "L critical"), 43), "(E crit=190.3 MeV)");
    EXPECT_EQ(from(lineOf(lines, "L direct (AA)"), 31), "61.4");
    EXPECT_EQ(from(lineOf(lines, "Compound"), 31), "5.000e+00");
    EXPECT_EQ(from(lineOf(lines, "a-parameter (1/k)"), 31), "0.25");
    // The grazing L max is the larger: "used in calculations" on its line only.
    EXPECT_EQ(from(lineOf(lines, "L max (grazing)"), 43), "used in calculations");
    EXPECT_EQ(lineOf(lines, "L max (ZEFO@Rint)").find("used"), std::string::npos);
    // Classes not flagged are not listed; Elastic never is.
    EXPECT_TRUE(lineOf(lines, "Capture").empty());
    EXPECT_TRUE(lineOf(lines, "Fast Fission").empty());
    EXPECT_TRUE(lineOf(lines, "Elastic").empty());
    EXPECT_FALSE(lineOf(lines, "Deep Inelastic").empty());
    EXPECT_EQ(from(lineOf(lines, "L (Bfis=0)"), 31), "42");
    EXPECT_EQ(lines[1], "_+48Ca(4.5 MeV/u) + 208Pb -> 256No* (Ex=21.3MeV)");
    EXPECT_TRUE(has(lines, "_- Fusion -> Residues"));
    EXPECT_TRUE(has(lines, "-_" + std::string(70, ' ')));
}

// The dialog's own channel is bold; the cross section used and the rate factor follow the index.
TEST(FusionDetailsLines, OwnChannelIsBoldAndRateFactor)
{
    struct Row { int index; const char* bold; const char* usedLabel; const char* used; const char* factor; };
    const Row rows[] = {
        {0, "Fusion-Residue", "Complete Fusion", "6.250e-01", "8"},     // 12.5 x 0.05; 5 / 0.625
        {1, "Fusion-Fission", "Fusion-Fission", "2.000e+00", "0.375"},  // 0.75 / 2
    };
    s_option o;
    o.Fusion_UseVanishing = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.index);
        const std::vector<std::string> lines = FusionDetailsLines(o, reaction(row.index), sums());
        for (const char* channel : {"Fusion-Residue", "Fusion-Fission", "Fusion-Breackup"}) {
            const auto it = std::find_if(lines.begin(), lines.end(),
                                         [&](const std::string& l) { return l.find(channel) == 2; });
            ASSERT_NE(it, lines.end()) << channel;
            EXPECT_EQ((*it)[0] == '_', std::string(channel) == row.bold) << channel;
        }
        // The last line of that label: "Fusion-Fission" is also a channel's.
        const auto used = std::find_if(lines.rbegin(), lines.rend(),
                                       [&](const std::string& l) { return l.find(row.usedLabel) == 2; });
        ASSERT_NE(used, lines.rend());
        EXPECT_EQ(from(*used, 31), row.used);
        const auto factor = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
            return l.rfind(" +Use this factor for rates", 0) == 0;
        });
        ASSERT_NE(factor, lines.end());
        EXPECT_EQ(from(*factor, 31), row.factor);
        EXPECT_EQ(from(lineOf(lines, "L (Bfis=0)"), 43), "not used");
    }
}
