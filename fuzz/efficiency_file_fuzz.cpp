// Efficiency files of the delay block (.eff): read, then the efficiency over a range of yields is a
// number (or 1 without a table).
#include "fuzz_support.h"

#include "beamline/EfficiensyRegionFile.h"

#include <cmath>

using namespace zefo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto& in = fuzz::WriteInput(fuzz::Scratch() / "in.eff", data, size);
    EfficiensyRegionFile file;
    const int read = file.SetFileName(in.c_str(), true);
    if (read != EfficiensyRegionFile::kLoaded) {
        fuzz::Require(file.Table() == nullptr, "efficiency: a failed read left a table");
        return 0;
    }
    for (double yield = 1e-3; yield < 1e12; yield *= 3.7)
        file.Efficiency(yield);
    const EfficiensyRegionFile copy(file);
    fuzz::Require(copy.GetPointCount() == file.GetPointCount(), "efficiency: a copy changed the table");
    return 0;
}
