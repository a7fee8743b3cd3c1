// Fission-barrier tables (fis-barrier-*.dat): read, then look every entry up by its nucleus.
#include "fuzz_support.h"

#include "nucdata/s_FB_table.h"

#include <cmath>

using namespace zefo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto& in = fuzz::WriteInput(fuzz::Scratch() / "bin" / "fis-barrier-user.dat", data, size);
    s_FB_table table;
    if (!table.Read(in.string()))
        return 0;
    const int count = table.count();
    // Lookups over a coarse grid of nuclei: a found entry is that nucleus, its barriers values or the
    // missing marker; a lookup adds nothing.
    for (int A = 1; A < 999; A += 7) {
        for (int Z = 1; Z <= A && Z < 250; Z += 3) {
            table.Barrier(A, Z, 2);
            if (!table.Find(A, Z))
                continue;
            fuzz::Require(table.current()->GetA() == A && table.current()->GetZ() == Z,
                          "fission barriers: another nucleus found");
            for (int column = 0; column < 3; ++column) {
                const double barrier = table.current()->Value(column);
                fuzz::Require(barrier == -777.0 || (barrier > 0.0 && std::isfinite(barrier)),
                              "fission barriers: a barrier that is no value");
            }
        }
    }
    table.Find(2147483647, 2147483647);
    fuzz::Require(table.count() == count, "fission barriers: a lookup added an entry");
    return 0;
}
