// The isomer list (bin/isomers.txt): read; every entry is found again by its nucleus.
#include "fuzz_support.h"

#include "nucdata/Celement.h"
#include "nucdata/nuclear_data_in_force.h"
#include "nucdata/nuclide_status_grids.h"
#include "nucdata/NuclearData.h"
#include "session/startup_tables.h"

using namespace zefo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::WriteInput(fuzz::Scratch() / "bin" / "isomers.txt", data, size);
    const int count = ReadIsomerList();
    fuzz::Require(count >= 0 && count <= IsomerList::kCapacity, "isomer list: a count beyond the list");
    const IsomerList& list = *CurrentNuclearData().isomerList;
    for (int i = 0; i < count; ++i) {
        const int key = list.records[static_cast<std::size_t>(i)].key;
        if (key < 0)   // a line whose nucleus has no code
            continue;
        Celement nucleus;
        fuzz::Require(nucleus.SetFromCode(key) && nucleus.GetCode() == key,
                      "isomer list: a key of no nucleus");
        const int found = FindInIsomerList(nucleus);
        fuzz::Require(found >= 0 && found <= i, "isomer list: an entry not found again");
    }
    return 0;
}
