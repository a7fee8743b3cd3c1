/*
 * Checks how report lines carry their own styling and how the isotope report words its entries.
 * Leading marker characters, the line's place in the drawn range and a style number decide font,
 * colour and where the visible text starts. Further tests pin the helpers that lay text into fixed
 * columns and the report's static functions, which need no session or window.
 */
#include "views/formatted_lines.h"
#include "views/isotope_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zefo {
namespace {

TEST(FormattedLineTest, TwoMarkerStylesChooseFontColourAndText)
{
    struct Case {
        const char* line;
        LineFont font;
        LineColour colour;
        const char* shown;
    };
    // The first character picks the font and the second the colour, so "_+Title" is bold and light
    // red; any other character, such as x, is dropped and leaves the default. For the
    // one-character "_" the text start must not pass the end, or substr would throw.
    const Case cases[] = {
        {"_+Title", LineFont::Bold, LineColour::LtRed, "Title"},
        {"-_text", LineFont::Underlined, LineColour::LtBlue, "text"},
        {" -green", LineFont::Normal, LineColour::Green, "green"},
        {"x plain", LineFont::Normal, LineColour::Text, "plain"},
        {"  ", LineFont::Normal, LineColour::Text, ""},
        {"_", LineFont::Bold, LineColour::Text, ""},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> lines{c.line};
        const FormattedLine style = FormattedLine::Of(lines, 0, 1, 0);
        EXPECT_EQ(style.font, c.font) << c.line;
        EXPECT_EQ(style.colour, c.colour) << c.line;
        EXPECT_EQ(lines[0].substr(style.textStart), c.shown) << c.line;
    }
}

TEST(FormattedLineTest, OneMarkerStyleHeadsWithTwoRedLinesAndUnderlinesBeforeStarLines)
{
    const std::vector<std::string> lines{" name", " 208Pb stable", " before star", "*star", "_head",
                                         "+remark", " last"};
    struct Case {
        std::size_t index;
        LineFont font;
        LineColour colour;
    };
    const Case cases[] = {
        {0, LineFont::Normal, LineColour::LtRed},
        {1, LineFont::Bold, LineColour::LtRed},
        {2, LineFont::Underlined, LineColour::Text},
        {3, LineFont::Underlined, LineColour::Text},   // followed by "_head"
        {4, LineFont::Bold, LineColour::LtBlue},
        {5, LineFont::Bold, LineColour::Green},
        {6, LineFont::Normal, LineColour::Text},
    };
    for (const Case& c : cases) {
        const FormattedLine style = FormattedLine::Of(lines, c.index, lines.size(), 2);
        EXPECT_EQ(style.font, c.font) << c.index;
        EXPECT_EQ(style.colour, c.colour) << c.index;
        EXPECT_EQ(style.textStart, 1u);
    }
    // The look at the next line stops at the end of the drawn range.
    EXPECT_EQ(FormattedLine::Of(lines, 2, 3, 2).font, LineFont::Normal);
    // Green ignores the second argument; Text returns it unchanged.
    EXPECT_EQ(LineColourRgb(LineColour::Green, 0), 0x069030u);
    EXPECT_EQ(LineColourRgb(LineColour::Text, 0x123456), 0x123456u);
}

TEST(FormattedLineTest, TemplatesAndFields)
{
    EXPECT_EQ(BlankTemplate(), std::string(199, ' '));
    EXPECT_EQ(RuleTemplate(), std::string(44, '-'));

    // A field overwrites in place and lengthens the line only when it runs past the end: "xyz" at
    // 12 replaces "il" and adds one character. With the last argument true, everything behind the
    // field is cut off.
    std::string line = "          tail";
    PutField(line, 2, "ab");
    EXPECT_EQ(line, "  ab      tail");
    PutField(line, 12, "xyz");
    EXPECT_EQ(line, "  ab      taxyz");
    PutField(line, 3, "Q", true);
    EXPECT_EQ(line, "  aQ");

    // Tab stops lie every 10 columns: from column 23 a tab adds 7 blanks to reach 30. On a stop,
    // as at column 10, it adds a full 10.
    EXPECT_EQ(ExpandTabs(std::string(23, 'a') + "\tb"), std::string(23, 'a') + std::string(7, ' ') + "b");
    EXPECT_EQ(ExpandTabs("\t"), std::string(10, ' '));
    EXPECT_EQ(ExpandTabs(std::string(10, 'a') + "\t"), std::string(10, 'a') + std::string(10, ' '));

    // The result is optional, so a match at position 0 stays distinct from no match.
    EXPECT_EQ(StringFind("Mass excess", "excess"), 5u);
    EXPECT_FALSE(StringFind("Mass", "excess").has_value());
}

TEST(IsotopeReportTest, TemplateWidthsFollowTheNumberOfSettings)
{
    struct Case {
        int settings, dashes, blanks;
    };
    // The rule has 34 dashes plus 10 per setting, with none counted as one. The blanks are 10
    // longer than the rule but at least 99, so 5 settings still give 99 and 6 give 104.
    for (const Case c : {Case{0, 44, 99}, Case{1, 44, 99}, Case{5, 84, 99}, Case{6, 94, 104}, Case{7, 104, 114}}) {
        const auto widths = IsotopeReport::TemplateLengths(c.settings);
        EXPECT_EQ(widths.ruleDashes, c.dashes) << c.settings;
        EXPECT_EQ(widths.blanks, c.blanks) << c.settings;
    }
}

TEST(IsotopeReportTest, ResultValuesSwitchFormatForPercentAndLargeEntries)
{
    struct Case {
        double raw;
        bool percent;
        const char* format;
        const char* text;
    };
    // Percent values are scaled by 100 first, so 0.004 reads 0.4. Trailing zeros go: 999 under
    // "%.1f" is not "999.0".
    const Case cases[] = {
        {0.004, true, "%.5f", "0.4"},
        {2500, false, "%.3f", "2.5e+3"},
        {0.000002, true, "%.5f", "2e-4"},
        {0.5, true, "%.1f", "50"},        // column's own format stays
        {0.5, true, "%.4f", "50"},
        {999, false, "%.1f", "999"},      // not above 1000: own format
        {0, true, "%.1f", "0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsotopeReport::ResultValueText(c.raw, c.percent, c.format), c.text) << c.raw;
    }
}

TEST(IsotopeReportTest, BranchingTextClampsAndDefaultsToHalf)
{
    // Values beyond 0 to 1 are clamped, but -777 gives an even split instead of the 0% that -0.1
    // gets. The second share is the remainder.
    EXPECT_EQ(IsotopeReport::BranchingText(1.2), "100%, 0%");
    EXPECT_EQ(IsotopeReport::BranchingText(-777), "50%, 50%");
    EXPECT_EQ(IsotopeReport::BranchingText(-0.1), "0%, 100%");
    EXPECT_EQ(IsotopeReport::BranchingText(0.25), "25%, 75%");
}

TEST(IsotopeReportTest, NucleusWithoutSettingsShowsItsSpecialCase)
{
    const std::string blank(99, ' ');
    using Lines = std::vector<std::string>;
    // The status in the first argument adds a reason only while the fourth argument is false; with
    // the fourth and fifth both true the isotope is said not to exist. A third argument of 1, or a
    // false second, returns just the blank line passed in.
    const std::string zero = "_Transmission of this isotope is 0!";
    EXPECT_EQ(IsotopeReport::TransmissionCaseLines(15, true, 0, false, false, blank),
              (Lines{zero, "_Special case: Unbound isotope!  See \"isotope show options\"."}));
    EXPECT_EQ(IsotopeReport::TransmissionCaseLines(16, true, 0, false, false, blank),
              (Lines{zero, "_Special case: Unknown isotope!  See \"isotope show options\"."}));
    EXPECT_EQ(IsotopeReport::TransmissionCaseLines(0, true, 0, true, true, blank),
              (Lines{zero, "_Special case: Isotope does not exist!"}));
    EXPECT_EQ(IsotopeReport::TransmissionCaseLines(15, true, 0, true, false, blank), (Lines{zero}));
    EXPECT_EQ(IsotopeReport::TransmissionCaseLines(15, true, 1, false, false, blank), (Lines{blank}));
    EXPECT_EQ(IsotopeReport::TransmissionCaseLines(15, false, 0, false, false, blank), (Lines{blank}));
}

} // namespace
} // namespace zefo
