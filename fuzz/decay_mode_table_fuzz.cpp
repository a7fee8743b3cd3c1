// The decay-mode table (nubtab03_mode.txt): read into a status grid. Every cell must hold a status
// 0..18 afterwards, row 0 (no nucleus) must stay 0, no more lines may reach the grid than were read, and a
// second read of the same file must give the same grid. A table that applies no line is refused with its
// reason and leaves the grid as it was (it set every status to 0); one that applies a line gives no reason.
// UTF-8 byte-order marks in front of the file or of any later line change nothing read.
#include "fuzz_support.h"

#include "nucdata/nuclide_status_grids.h"
#include "radioactivity/isotope_status.h"

#include <memory>
#include <string>
#include <string_view>

using namespace zefo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::filesystem::path in = fuzz::WriteInput(fuzz::Scratch() / "nubtab03_mode.txt", data, size);
    auto grids = std::make_unique<NuclideStatusGrids>();
    grids->status.fill('0' + kStatusUnknown);
    const DecayModeTableRead read = ReadDecayModeTable(*grids, in);
    fuzz::Require(read.opened, "decay-mode table: the written input did not open");
    fuzz::Require(read.applied <= read.lines, "decay-mode table: more cells set than lines read");
    fuzz::Require((read.applied == 0) == !read.problem.empty(),
                  "decay-mode table: a table without a status taken, or one with a status refused");
    if (read.applied == 0) {
        for (char cell : grids->status)
            fuzz::Require(cell == '0' + kStatusUnknown, "decay-mode table: a refused table changed the grid");
    } else {
        for (char cell : grids->status)
            fuzz::Require(cell >= '0' && cell <= '0' + kStatusBetap_p, "decay-mode table: a cell outside 0..18");
        for (int N = 0; N <= NuclideStatusGrids::kMaxN; ++N)
            fuzz::Require(grids->status[static_cast<std::size_t>(N)] == '0', "decay-mode table: row 0 was set");
    }

    auto again = std::make_unique<NuclideStatusGrids>();
    again->status.fill('0' + kStatusUnknown);
    const DecayModeTableRead second = ReadDecayModeTable(*again, in);
    fuzz::Require(second.applied == read.applied && again->status == grids->status,
                  "decay-mode table: a second read differs");

    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (const std::string& other : {fuzz::OtherByteOrderMarking(bytes), fuzz::WithoutLineStartMarks(bytes)}) {
        fuzz::WriteInput(in, other);
        auto marked = std::make_unique<NuclideStatusGrids>();
        marked->status.fill('0' + kStatusUnknown);
        const DecayModeTableRead markedRead = ReadDecayModeTable(*marked, in);
        fuzz::Require(markedRead.applied == read.applied && markedRead.lines == read.lines &&
                          markedRead.problem == read.problem && marked->status == grids->status,
                      "decay-mode table: a byte-order mark in front of a line changed what was read");
    }
    return 0;
}
