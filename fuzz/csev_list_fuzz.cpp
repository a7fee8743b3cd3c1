// Evaporation input lists (.csev): the statistics of the list dialog, and every line read by both rules
// of the evaporation run. A row taken has finite values and a cross section of 0 or more; the statistics
// stay finite; every row left out says why.
#include "fuzz_support.h"

#include "calculators/csev_statistics.h"
#include "reactions/evaporation/csev_rows.h"

#include <cmath>
#include <string_view>

using namespace zefo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto& in = fuzz::WriteInput(fuzz::Scratch() / "in.csev", data, size);
    const CsevListStatistics list = CsevStatistics(in);
    fuzz::Require(list.read, "csev: a written file could not be read");
    const s_pickup_statistics& s = list.statistics;
    fuzz::Require(std::isfinite(s.sum) && std::isfinite(s.meanEx) && std::isfinite(s.meanN) && std::isfinite(s.meanZ),
                  "csev: statistics that are not finite");
    for (const std::string& problem : list.problems)
        fuzz::Require(problem.starts_with("line ") || problem.find("could not be read") != std::string::npos,
                      "csev: a problem without its line");

    std::string_view text(reinterpret_cast<const char*>(data), size);
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        for (const CsevShapeRule rule : {CsevShapeRule::kPlainInteger, CsevShapeRule::kAfterLetterR}) {
            const CsevLine parsed = ParseCsevLine(line, rule);
            if (parsed.kind == CsevLine::kSkipped)
                fuzz::Require(!parsed.problem.empty(), "csev: a line left out without a reason");
            if (parsed.kind != CsevLine::kRow)
                continue;
            const CsevRow& r = parsed.row;
            fuzz::Require(std::isfinite(r.CS) && std::isfinite(r.dCS) && std::isfinite(r.Lower) &&
                              std::isfinite(r.Upper) && r.CS >= 0.0 && r.Z >= 1 && r.N >= 0,
                          "csev: a row taken with a value it cannot have");
        }
    }
    return 0;
}
