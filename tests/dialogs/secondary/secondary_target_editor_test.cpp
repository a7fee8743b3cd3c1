// The editor of the fragment-production options: what it opens with, the two presets, the corners stored
// as ordered limits, the threshold read from its cell (text that is not a number: 0) and the commands OK
// sends to the main window by the number of counted matter blocks.
#include "dialogs/secondary/secondary_target_editor.h"

#include "nucdata/Celement.h"
#include "options/s_ST_option.h"

#include <gtest/gtest.h>

#include <vector>

using namespace zefo;

namespace {

// Its Z = 92 and N = 146 come back as the upper limits of the region that SetAccurate() chooses.
const Celement kUraniumBeam(92, 146, 92, 0);
constexpr int kCmRefreshMenuTexts = SecondaryTargetEditor::kCmRefreshMenuTexts;
constexpr int kCmClearRates = SecondaryTargetEditor::kCmClearRates;

} // namespace

TEST(SecondaryTargetEditor, OpensOnTheRecordWithCornersAtTheRegionsLimits)
{
    s_ST_option st;
    // 8 opens with accurate off; storing the accurate preset writes 16 here.
    st.NPforST = 8;
    st.tertiary = 0;
    st.method = 2;
    st.threshold = 2.5e-4;
    // The fields run Z, Z, N, N. Only the Z pair is reversed here, so the corners must open as
    // (20, 30) and (50, 70).
    st.regions[s_ST_option::kDaughterRegion] = {50, 20, 30, 70};   // corners as a document may hold them
    const SecondaryTargetEditor editor(st, kUraniumBeam, 1);
    EXPECT_FALSE(editor.accurate);
    EXPECT_FALSE(editor.tertiary);
    EXPECT_EQ(editor.method, 2);
    EXPECT_EQ(editor.thresholdText, "0.00025");
    EXPECT_EQ(editor.corners[0].GetZ(), 20);
    EXPECT_EQ(editor.corners[0].GetN(), 30);
    EXPECT_EQ(editor.corners[1].GetZ(), 50);
    EXPECT_EQ(editor.corners[1].GetN(), 70);
    EXPECT_FALSE(editor.StatisticsEnabled());
    // Accurate and tertiary are off here just as after SetFast(), yet the dimension stays enabled
    // with method 2, while method 1 disables it.
    EXPECT_TRUE(editor.DimensionEnabled());
}

TEST(SecondaryTargetEditor, CornersInAnyOrderAreStoredOrdered)
{
    s_ST_option st;
    // The editor keeps access to st and Store() writes into it, so the record has to outlive the
    // editor.
    SecondaryTargetEditor editor(st, kUraniumBeam, 1);
    editor.corners[0] = Celement(50, 70, 50, 0);
    editor.corners[1] = Celement(20, 30, 20, 0);
    // The limits are already ordered before Store(), while the corners themselves still hold the
    // larger nucleus first.
    EXPECT_EQ(editor.ShownRegion(), (s_nuclide_region{20, 50, 30, 70}));
    editor.Store();
    EXPECT_EQ(st.regions[s_ST_option::kDaughterRegion], (s_nuclide_region{20, 50, 30, 70}));
    // Mixed: the first corner has the larger Z, the second the larger N.
    editor.corners[0] = Celement(50, 30, 50, 0);
    editor.corners[1] = Celement(20, 70, 20, 0);
    editor.Store();
    // Z and N are sorted separately: 50 and 20 give 20..50, 30 and 70 give 30..70. Swapping whole
    // corners could not produce this.
    EXPECT_EQ(st.regions[s_ST_option::kDaughterRegion], (s_nuclide_region{20, 50, 30, 70}));
    // Store() writes the daughter region only; the parent region keeps its default.
    EXPECT_EQ(st.regions[s_ST_option::kParentRegion], s_ST_option{}.regions[s_ST_option::kParentRegion]);
}

TEST(SecondaryTargetEditor, PresetsAccurateAndFast)
{
    s_ST_option st;
    st.regions[s_ST_option::kDaughterRegion] = {10, 30, 12, 40};
    SecondaryTargetEditor editor(st, kUraniumBeam, 1);
    editor.SetFast();
    EXPECT_FALSE(editor.accurate);
    EXPECT_FALSE(editor.tertiary);
    EXPECT_EQ(editor.method, 1);
    EXPECT_FALSE(editor.DimensionEnabled());
    EXPECT_EQ(editor.ShownRegion(), (s_nuclide_region{10, 30, 12, 40}));   // the region stays

    editor.SetAccurate();
    EXPECT_TRUE(editor.accurate);
    EXPECT_TRUE(editor.tertiary);
    EXPECT_EQ(editor.method, 0);
    EXPECT_TRUE(editor.DimensionEnabled());
    EXPECT_EQ(editor.ShownRegion(), (s_nuclide_region{1, 92, 0, 146}));   // 1H .. the projectile
    editor.Store();
    EXPECT_EQ(st.NPforST, 16);
    EXPECT_EQ(st.tertiary, 1);
    EXPECT_EQ(st.method, 0);
    // The lower N limit must be 0 and inclusive, or 1H, which has no neutrons, would drop out.
    EXPECT_TRUE(st.regions[s_ST_option::kDaughterRegion].Contains(1, 0));
}

TEST(SecondaryTargetEditor, ThresholdCellReadsItsNumberOrZero)
{
    struct Row {
        const char* text;
        double threshold;
        const char* shownNextTime;
    };
    // Leading blanks are skipped and reading stops at the first character that cannot continue the
    // number. In the last row 24 zeros and the 1 fill the 25 characters, so the result is 1, not
    // 1234.
    const Row rows[] = {
        {"1e-3", 1e-3, "0.001"},
        {"  250", 250.0, "250"},
        {"2.5e-6 pps", 2.5e-6, "2.5e-6"},
        {"abc", 0.0, "0"},
        {"", 0.0, "0"},
        // Only the first 25 characters are read.
        {"0000000000000000000000001234", 1.0, "1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        s_ST_option st;
        SecondaryTargetEditor editor(st, kUraniumBeam, 1);
        editor.thresholdText = row.text;
        editor.Store();
        EXPECT_DOUBLE_EQ(st.threshold, row.threshold);
        // A new editor formats the stored number, not the typed text, so "2.5e-6 pps" returns
        // without its unit.
        EXPECT_EQ(SecondaryTargetEditor(st, kUraniumBeam, 1).thresholdText, row.shownNextTime);
    }
}

TEST(SecondaryTargetEditor, OkTellsTheMainWindowOnlyWithSeveralCountedMatterBlocks)
{
    struct Row {
        int blocks;
        std::vector<int> sent;
    };
    const Row rows[] = {{1, {}}, {2, {kCmRefreshMenuTexts, kCmClearRates}}, {4, {kCmRefreshMenuTexts, kCmClearRates}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.blocks);
        s_ST_option st;
        const SecondaryTargetEditor editor(st, kUraniumBeam, row.blocks);
        EXPECT_EQ(editor.StatisticsEnabled(), row.blocks > 1);
        // Store() returns the commands, in order, for the caller to send. They are due even though
        // nothing was edited here.
        EXPECT_EQ(editor.Store(), row.sent);
    }
}

TEST(SecondaryTargetEditor, NoMethodChosenKeepsTheStoredOne)
{
    s_ST_option st;
    st.method = 2;
    SecondaryTargetEditor editor(st, kUraniumBeam, 1);
    // -1 stands for no choice and must not reach the record.
    editor.method = -1;
    editor.Store();
    EXPECT_EQ(st.method, 2);
}
