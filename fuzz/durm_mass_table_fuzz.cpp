// Outside even-even mass tables (binding energies and pairing gaps) converted into a mass-excess file: the
// counts add up, and a written file reads back as a table of finite values of Z 2..199 only.
#include "fuzz_support.h"

#include "nucdata/s_me_table.h"
#include "selection/DurmMassConverter.h"

#include <cmath>

using namespace zefo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto in = fuzz::WriteInput(fuzz::Scratch() / "in.fmass", data, size);
    DurmMassConverter converter;
    const int rows = converter.ReadMassFile(in.string(), false);
    const DurmFileCounts& counts = converter.counts();
    fuzz::Require(rows == counts.dataRows, "mass converter: the rows returned are not the rows counted");
    fuzz::Require(counts.dataRows >= 0 && counts.commentLines >= 0
                      && counts.dataRows + counts.commentLines <= counts.totalLines,
                  "mass converter: counts that do not add up");

    const auto written = converter.Convert(in.string());
    if (!written)
        return 0;
    // The table is made once: it holds two grids of 100,701 floats, which Read clears.
    static s_me_table table(nullptr, 0, false);
    table.ClearFlag();
    std::string report;
    fuzz::Require(table.Read(*written.value, &report) && report.empty(), "mass converter: its file was refused");
    for (int Z = 0; Z <= s_me_table::kMaxZ; ++Z) {
        if (table.maxA(Z) < 0 || Z == 1)   // Read puts the hydrogen isotopes in every table itself
            continue;
        fuzz::Require(Z >= 2 && Z <= 199, "mass converter: an element outside 2..199 written");
        double error = 0.0;
        for (int A = table.minA(Z); A <= table.maxA(Z); ++A)
            if (table.IsKnown(A, Z)) {
                fuzz::Require(std::isfinite(table.MassExcess(A, Z, error)), "mass converter: a value that is not finite");
            }
    }
    return 0;
}
