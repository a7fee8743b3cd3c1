// Mass and half-life tables (.zmx, .ztime, .zbase): read, save, read back. Values are kept as floats and
// printed with 7 digits; after one save a save must read back exactly.
#include "fuzz_support.h"

#include "nucdata/s_me_table.h"

#include <cmath>

using namespace zefo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto& in = fuzz::WriteInput(fuzz::Scratch() / "in.zmx", data, size);
    // The tables are made once: each holds two grids of 100,701 floats, which Read clears.
    static s_me_table table(nullptr, 0, false);
    static s_me_table second(nullptr, 0, false);
    static s_me_table third(nullptr, 0, false);
    table.ClearFlag();
    std::string report;
    if (!table.Read(in.string(), &report))
        return 0;
    double error = 0.0;
    for (int Z = 1; Z <= s_me_table::kMaxZ; ++Z) {
        if (table.maxA(Z) < 0)
            continue;
        for (int A = table.minA(Z); A <= table.maxA(Z); ++A) {
            const double value = table.MassExcess(A, Z, error);
            fuzz::Require(std::isfinite(value) && std::isfinite(error),
                          "mass table: a value that is not finite");
        }
    }

    const auto a = fuzz::Scratch() / "a.zmx";
    const auto b = fuzz::Scratch() / "b.zmx";
    fuzz::Require(table.Write(a.string()), "mass table: the save failed");
    second.ClearFlag();
    fuzz::Require(second.Read(a.string(), &report) && report.empty(), "mass table: its own save was refused");
    for (int Z = 1; Z <= s_me_table::kMaxZ; ++Z) {
        fuzz::Require(second.minA(Z) == table.minA(Z) && second.maxA(Z) == table.maxA(Z),
                      "mass table: a row changed by a save");
        if (table.maxA(Z) < 0)
            continue;
        for (int A = table.minA(Z); A <= table.maxA(Z); ++A) {
            double e1 = 0.0, e2 = 0.0;
            const bool same = fuzz::Close(table.MassExcess(A, Z, e1), second.MassExcess(A, Z, e2)) &&
                              fuzz::Close(e1, e2);
            fuzz::Require(same, "mass table: a value changed by a save");
        }
    }
    fuzz::Require(second.Write(b.string()), "mass table: the second save failed");
    third.ClearFlag();
    fuzz::Require(third.Read(b.string()) && third.Write(a.string()), "mass table: the third round failed");
    fuzz::Require(fuzz::ReadBytes(a) == fuzz::ReadBytes(b), "mass table: a second save differs");
    return 0;
}
