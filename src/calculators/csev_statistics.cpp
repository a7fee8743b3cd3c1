#include "calculators/csev_statistics.h"

#include "base/text_lines.h"
#include "reactions/evaporation/csev_rows.h"

#include <algorithm>

namespace zefo {

CsevListStatistics CsevStatistics(const std::filesystem::path& path)
{
    CsevListStatistics out;
    FileHandle in = OpenTextFile(path, &out.error);
    if (!in)
        return out;   // the error names the file
    TextLineReader lines(in.get(), kCsevLineLength);
    for (std::string line; lines.next(line);) {
        const CsevLine parsed = ParseCsevLine(line, CsevShapeRule::kPlainInteger);
        if (parsed.kind == CsevLine::kSkipped)
            out.problems.push_back("line " + std::to_string(lines.lineNumber()) + ": " + parsed.problem);
        if (parsed.kind != CsevLine::kRow)
            continue;
        // The window as the evaporation run takes it: edges in order, negative ones (a missing Upper) at 0.
        const CsevRow& r = parsed.row;
        const double low = std::max(std::min(r.Lower, r.Upper), 0.0);
        const double high = std::max(std::max(r.Lower, r.Upper), 0.0);
        out.statistics.Add(r.Z, r.N, r.CS, low, high);
    }
    out.statistics.Finish();
    if (lines.failed())
        out.problems.push_back(path.string() + ": could not be read to its end");
    out.read = true;
    return out;
}

} // namespace zefo
