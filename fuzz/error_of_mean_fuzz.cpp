// Error-of-mean data files: read in both formats from the file and from the text. Both agree, at most
// 499 rows are kept, and every number kept is finite; the statistics and the Monte Carlo run on them.
#include "fuzz_support.h"

#include "calculators/error_of_mean.h"
#include "numerics/random_numbers.h"

#include <cmath>
#include <string_view>

using namespace zefo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto& in = fuzz::WriteInput(fuzz::Scratch() / "in.dat", data, size);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const int format : {kFormatXYdY, kFormatXdXYdY}) {
        RandomGenerator gen(1);
        ErrorOfMeanFile file;
        const ErrorOfMeanRead read = file.Read(in, format, gen);
        fuzz::Require(read != ErrorOfMeanRead::Absent, "error of mean: a written file was absent");
        const ErrorOfMeanData parsed = ReadErrorOfMeanText(text, format);
        fuzz::Require(parsed.N_row() <= kErrorOfMeanRows, "error of mean: more rows than kept");
        fuzz::Require(read == ErrorOfMeanRead::BadFormat || parsed.N_row() == file.data().N_row(),
                      "error of mean: the file and its text differ");
        for (const Measurement& row : parsed.rows)
            fuzz::Require(std::isfinite(row.x) && std::isfinite(row.w) && std::isfinite(row.dx) &&
                              std::isfinite(row.dw),
                          "error of mean: a number that is not finite kept");
    }
    return 0;
}
