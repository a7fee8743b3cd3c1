// Nuclide status grids (table2016.iso, discovery.iso, a user's status file): read, save, read back. The
// writer gives every row its full length and row 0 zeros; after one save a save must read back exactly.
#include "fuzz_support.h"

#include "nucdata/NuclearData.h"
#include "nucdata/nuclear_data_in_force.h"
#include "nucdata/nuclide_status_grids.h"
#include "options/Options.h"
#include "session/Session.h"

using namespace zefo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Scratch();
    Session& session = Global();
    NuclearData& nuclear = session.nuclear;
    const s_paths& paths = session.options.paths;
    const std::filesystem::path in = IsotopeTableFilePath(paths);
    fuzz::WriteInput(in, data, size);
    IsotopeGrids(nuclear).status.fill('0');
    std::string error;
    const int read = ReadIsotopeTableFile(nuclear, paths, &error);
    fuzz::Require(read == 1 || !error.empty(), "status grid: a failed read without a message");
    // The comparison grid takes a user's file through the same reader.
    ReadIsotopeStatusFile(nuclear, in);
    if (read != 1)
        return 0;
    const NuclideStatusGrids::Grid first = IsotopeGrids(nuclear).status;
    for (int Z = -1; Z <= NuclideStatusGrids::kMaxZ + 1; ++Z)
        for (int N = -1; N <= NuclideStatusGrids::kMaxN + 1; N += 7)
            IsotopeStatusAt(nuclear, Z, N);

    fuzz::Require(WriteIsotopeStatusFile(nuclear, paths, &error), "status grid: the save failed");
    const std::string saved = fuzz::ReadBytes(in);
    IsotopeGrids(nuclear).status.fill('0');
    fuzz::Require(ReadIsotopeTableFile(nuclear, paths, &error) == 1, "status grid: its own save was refused");
    const NuclideStatusGrids::Grid& second = IsotopeGrids(nuclear).status;
    for (int i = NuclideStatusGrids::kRowLength; i < NuclideStatusGrids::kCells; ++i)
        fuzz::Require(second[static_cast<std::size_t>(i)] == first[static_cast<std::size_t>(i)],
                      "status grid: a cell changed by a save");
    fuzz::Require(WriteIsotopeStatusFile(nuclear, paths, &error) && fuzz::ReadBytes(in) == saved,
                  "status grid: a second save differs");
    return 0;
}
