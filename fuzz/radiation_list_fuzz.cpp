// Implanted-isotope lists (.radlist): read with both line lengths; every row kept is a valid one, the
// total is their sum, and the file reader agrees with the text parser.
#include "fuzz_support.h"

#include "radioactivity/implanted_isotope_list.h"

#include <cmath>
#include <string_view>

using namespace zefo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto& in = fuzz::WriteInput(fuzz::Scratch() / "in.radlist", data, size);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const int maxLine : {kListLineCalculation, kListLineCount}) {
        const std::optional<ImplantedList> read = ReadImplantedIsotopes(in, maxLine);
        fuzz::Require(read.has_value(), "radiation list: a written file could not be read");
        const ImplantedList parsed = ParseImplantedIsotopes(text, maxLine);
        fuzz::Require(parsed.rows.size() == read->rows.size() && parsed.skipped == read->skipped,
                      "radiation list: the file and the text gave different rows");
        double total = 0.0;
        for (const ImplantedRow& row : read->rows) {
            fuzz::Require(row.Z >= 1 && row.Z <= 200 && row.N >= 0 && row.N <= 200 && row.rate > 0.0,
                          "radiation list: a row outside the chart or without a rate was kept");
            total += row.rate;
        }
        fuzz::Require(total == read->totalRate || (std::isinf(total) && std::isinf(read->totalRate)),
                      "radiation list: the total is not the sum of the rows");
        fuzz::Require(read->rows.size() <= size, "radiation list: more rows than characters");
    }
    return 0;
}
