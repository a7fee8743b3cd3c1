#pragma once
// Text lists whose lines carry leading marker characters that choose the font and the colour of each
// line: the isotope information window and the Monte Carlo statistics window are built from them, and
// the composition of their text lives here so it can be checked without a window.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zefo {

enum class LineFont { Normal, Bold, Underlined };
enum class LineColour { Text, LtRed, LtBlue, Green };

// 0xRRGGBB of a line colour; the text colour is the caller's (the system window-text colour).
std::uint32_t LineColourRgb(LineColour colour, std::uint32_t textColour);

struct FormattedLine {
    LineFont font = LineFont::Normal;
    LineColour colour = LineColour::Text;
    std::size_t textStart = 0;   // first drawn character

    // Style of line `index` of `lines` as drawn by a window of `mode`. Mode 2 has one marker per line and
    // its first two lines are headings; any other mode has two markers ("_" bold, "-" underlined; then
    // "+" light red, "_" light blue, "-" green). `drawnEnd` bounds the look at the next line in mode 2.
    static FormattedLine Of(std::span<const std::string> lines, std::size_t index, std::size_t drawnEnd,
                            int mode);
};

// Template lines of a list window: a blank line of blankLength - 1 blanks and a rule of
// longestLine - 1 dashes (the last place of each buffer holds its terminator).
inline constexpr int kDefaultBlankLength = 200;
inline constexpr int kDefaultLongestLine = 45;
std::string BlankTemplate(int blankLength = kDefaultBlankLength);
std::string RuleTemplate(int longestLine = kDefaultLongestLine);

// Writes `field` into `line` from character column `column`, growing the line with blanks when needed.
// With endsLine the line is cut after the field; otherwise the characters after it stay.
void PutField(std::string& line, std::size_t column, std::string_view field, bool endsLine = false);

// Each tab replaced by blanks up to the next multiple of `step` characters from the start of the line.
std::string ExpandTabs(std::string_view line, std::size_t step = 10);

// Position of `text` in `s`, searched from 0; std::nullopt when absent.
std::optional<std::size_t> StringFind(std::string_view s, std::string_view text);

} // namespace zefo
