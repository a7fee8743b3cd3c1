// User cross-section files (.cs): read in both modes, save, read back. A save rounds to the printed 4
// digits and leaves the extra values of mode 2 out; after one save a save must read back exactly.
#include "fuzz_support.h"

#include "nucdata/CSfile.h"

#include <algorithm>
#include <cmath>

using namespace zefo;

namespace {

// The writer prints 4 significant digits: half a unit of the fourth is 5e-4 of the value at most.
bool closeTo4Digits(double a, double b)
{
    return std::fabs(a - b) <= 5e-4 * std::max(std::fabs(a), std::fabs(b));
}

void roundTrip(int mode)
{
    CSfile file;
    file.SetFileNameAndComment("in.cs", nullptr);
    std::string error;
    const int read = file.Read(mode, &error);
    if (read != 1) {
        fuzz::Require(!error.empty(), "cross sections: a failed read without a message");
        return;
    }
    for (int i = 0; i < file.Count(); ++i)
        file.ItemName(i);
    fuzz::Require(file.Write("a.cs", file.GetComment().c_str(), &error) == 1,
                  "cross sections: the save failed");
    CSfile second;
    second.SetFileNameAndComment("a.cs", nullptr);
    fuzz::Require(second.Read(1, &error) == 1, "cross sections: its own save was refused");
    fuzz::Require(second.Count() == file.Count(), "cross sections: items lost by a save");
    for (int i = 0; i < file.Count(); ++i)
        fuzz::Require(second.GetItemZ(i) == file.GetItemZ(i) && second.GetItemN(i) == file.GetItemN(i) &&
                          second.GetKind(i) == file.GetKind(i) &&
                          closeTo4Digits(second.GetCrossSection(i), file.GetCrossSection(i)),
                      "cross sections: an item changed by a save");
    fuzz::Require(second.Write("b.cs", second.GetComment().c_str(), &error) == 1,
                  "cross sections: the second save failed");
    CSfile third;
    third.SetFileNameAndComment("b.cs", nullptr);
    fuzz::Require(third.Read(1, &error) == 1 && third.Write("a.cs", third.GetComment().c_str(), &error) == 1,
                  "cross sections: the third round failed");
    const auto folder = fuzz::Scratch() / "CrossSections";
    fuzz::Require(fuzz::ReadBytes(folder / "a.cs") == fuzz::ReadBytes(folder / "b.cs"),
                  "cross sections: a second save differs");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::WriteInput(fuzz::Scratch() / "CrossSections" / "in.cs", data, size);
    roundTrip(1);
    roundTrip(2);
    return 0;
}
