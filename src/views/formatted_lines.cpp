#include "views/formatted_lines.h"

namespace zefo {

std::uint32_t LineColourRgb(LineColour colour, std::uint32_t textColour)
{
    switch (colour) {
    case LineColour::LtRed: return 0xFF0000;
    case LineColour::LtBlue: return 0x0000FF;
    case LineColour::Green: return (6u << 16) | (144u << 8) | 48u;
    case LineColour::Text: break;
    }
    return textColour;
}

FormattedLine FormattedLine::Of(std::span<const std::string> lines, std::size_t index, std::size_t drawnEnd,
                                int mode)
{
    FormattedLine style;
    if (index >= lines.size()) return style;
    const std::string& line = lines[index];
    const char first = line.empty() ? '\0' : line[0];
    if (mode == 2) {
        style.textStart = line.empty() ? 0 : 1;
        if (index == 0) {
            style.font = LineFont::Normal;
        } else if (first == '_' || first == '+' || index == 1) {
            style.font = LineFont::Bold;
        } else if (index + 1 < drawnEnd && index + 1 < lines.size() && !lines[index + 1].empty()
                   && (lines[index + 1][0] == '_' || lines[index + 1][0] == '*')) {
            style.font = LineFont::Underlined;
        }
        if (index <= 1) {
            style.colour = LineColour::LtRed;
        } else if (first == '_') {
            style.colour = LineColour::LtBlue;
        } else if (first == '+') {
            style.colour = LineColour::Green;
        }
        return style;
    }
    const char second = line.size() > 1 ? line[1] : '\0';
    style.textStart = line.size() < 2 ? line.size() : 2;
    if (first == '_') style.font = LineFont::Bold;
    else if (first == '-') style.font = LineFont::Underlined;
    if (second == '+') style.colour = LineColour::LtRed;
    else if (second == '_') style.colour = LineColour::LtBlue;
    else if (second == '-') style.colour = LineColour::Green;
    return style;
}

std::string BlankTemplate(int blankLength)
{
    return std::string(blankLength > 1 ? static_cast<std::size_t>(blankLength - 1) : 0, ' ');
}

std::string RuleTemplate(int longestLine)
{
    return std::string(longestLine > 1 ? static_cast<std::size_t>(longestLine - 1) : 0, '-');
}

void PutField(std::string& line, std::size_t column, std::string_view field, bool endsLine)
{
    if (line.size() < column + field.size()) line.resize(column + field.size(), ' ');
    line.replace(column, field.size(), field);
    if (endsLine) line.resize(column + field.size());
}

std::string ExpandTabs(std::string_view line, std::size_t step)
{
    std::string out;
    out.reserve(line.size());
    for (char c : line) {
        if (c != '\t') {
            out.push_back(c);
            continue;
        }
        const std::size_t next = (out.size() / step + 1) * step;
        out.append(next - out.size(), ' ');
    }
    return out;
}

std::optional<std::size_t> StringFind(std::string_view s, std::string_view text)
{
    const std::size_t at = s.find(text);
    if (at == std::string_view::npos) return std::nullopt;
    return at;
}

} // namespace zefo
