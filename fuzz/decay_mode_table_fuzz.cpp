// The decay-mode table (nubtab03_mode.txt): read into a status grid. Every cell must hold a status
// 0..18 afterwards, row 0 (no nucleus) must stay 0, no more lines may reach the grid than were read, and a
// second read of the same file must give the same grid.
#include "fuzz_support.h"

#include "nucdata/nuclide_status_grids.h"
#include "radioactivity/isotope_status.h"

#include <memory>

using namespace zefo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::filesystem::path in = fuzz::WriteInput(fuzz::Scratch() / "nubtab03_mode.txt", data, size);
    auto grids = std::make_unique<NuclideStatusGrids>();
    grids->status.fill('0' + kStatusUnknown);
    const DecayModeTableRead read = ReadDecayModeTable(*grids, in);
    fuzz::Require(read.opened, "decay-mode table: the written input did not open");
    fuzz::Require(read.applied <= read.lines, "decay-mode table: more cells set than lines read");
    for (char cell : grids->status)
        fuzz::Require(cell >= '0' && cell <= '0' + kStatusBetap_p, "decay-mode table: a cell outside 0..18");
    for (int N = 0; N <= NuclideStatusGrids::kMaxN; ++N)
        fuzz::Require(grids->status[static_cast<std::size_t>(N)] == '0', "decay-mode table: row 0 was set");

    auto again = std::make_unique<NuclideStatusGrids>();
    const DecayModeTableRead second = ReadDecayModeTable(*again, in);
    fuzz::Require(second.applied == read.applied && again->status == grids->status,
                  "decay-mode table: a second read differs");
    return 0;
}
