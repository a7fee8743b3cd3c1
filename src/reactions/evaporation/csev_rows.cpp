#include "reactions/evaporation/csev_rows.h"

#include "base/number_text.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace zefo {

namespace {

constexpr const char* kCsevColumnTitles[7] = {"Z", "N", "CS", "dCS", "shape", "Lower", "Upper"};

} // namespace

CsevLine ParseCsevLine(std::string_view line, CsevShapeRule rule)
{
    CsevLine out;
    // The token readers stop at NUL, CR and LF; the copy ends the text at the kept length as well.
    std::string text(line.substr(0, std::min(line.size(), kCsevLineLength)));
    if (text.empty() || text[0] == '!' || !SkipSeparators(text.c_str()))
        return out;

    CsevRow& row = out.row;
    const char* pos = text.c_str();
    // Each of the first six readers must leave more text on the line behind its column.
    const auto endsAfter = [&](int column) {
        out.kind = CsevLine::kSkipped;
        out.problem = std::string("it ends before its ") + kCsevColumnTitles[column + 1] + " column";
        return out;
    };
    if (!(pos = ReadIntToken(row.Z, pos)))
        return endsAfter(0);
    if (!(pos = ReadIntToken(row.N, pos)))
        return endsAfter(1);
    if (!(pos = ReadDoubleToken(row.CS, pos)))
        return endsAfter(2);
    if (!(pos = ReadDoubleToken(row.dCS, pos)))
        return endsAfter(3);
    if (rule == CsevShapeRule::kAfterLetterR) {
        const char* letter = std::strchr(pos, 'R');
        if (!letter)
            letter = std::strchr(pos, 'r');
        if (letter)
            pos = letter + 1;
    }
    if (!(pos = ReadIntToken(row.shape, pos)))
        return endsAfter(4);
    if (!(pos = ReadDoubleToken(row.Lower, pos)))
        return endsAfter(5);
    row.Upper = kMissingValue;
    ReadDoubleToken(row.Upper, pos);

    // A value beyond a double (read as infinite) or "-nan" would spread through every sum of the run.
    const std::pair<const char*, double> reals[] = {{"CS", row.CS}, {"dCS", row.dCS}, {"Lower", row.Lower},
                                                     {"Upper", row.Upper}};
    for (const auto& [name, value] : reals)
        if (!std::isfinite(value)) {
            out.kind = CsevLine::kSkipped;
            out.problem = StringPrintf("%s = %g: not a finite number", name, value);
            return out;
        }
    if (row.Z < 1 || row.N < 0 || !(row.CS >= 0.0)) {
        out.kind = CsevLine::kSkipped;
        out.problem = StringPrintf("Z = %d, N = %d, CS = %g: Z must be at least 1, N and CS at least 0", row.Z,
                                   row.N, row.CS);
        return out;
    }
    out.kind = CsevLine::kRow;
    return out;
}

} // namespace zefo
