// Ionisation energies (ionization.csv): read; every total of bound electrons is a finite energy >= 0.
#include "fuzz_support.h"

#include "nucdata/s_ionization.h"

#include <cmath>

using namespace zefo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto& in = fuzz::WriteInput(fuzz::Scratch() / "bin" / "ionization.csv", data, size);
    const s_ionization table(in.string());
    if (table.status() != 0)
        return 0;
    for (int Z = 0; Z <= s_ionization::kMaxZ + 1; ++Z) {
        for (int q = -1; q <= Z; ++q) {
            const double total = table.GetEnergy(Z, q);
            fuzz::Require(std::isfinite(total) && total >= 0.0, "ionisation: a total that is no energy");
            if (const s_ion_local* entry = table.GetEntry(Z, q); entry && entry->Note())
                fuzz::Require(entry->noteClass >= 0 && entry->noteClass <= 7,
                              "ionisation: a note class out of range");
        }
    }
    return 0;
}
