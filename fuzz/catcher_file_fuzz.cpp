// Catcher set-up files (.isol): read into a default set-up, then saved. Whatever the input, the set-up read
// holds repaired values (no negative length, codes in their ranges), its save succeeds, and reading that
// save into another default set-up saves to the same bytes.
#include "fuzz_support.h"

#include "options/LayerDefaults.h"
#include "utilities/catcher_file.h"
#include "utilities/o_isol_catcher.h"

#include <cmath>

using namespace zefo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto& in = fuzz::WriteInput(fuzz::Scratch() / "in.isol", data, size);
    const std::string crossSections = (fuzz::Scratch() / "CrossSections").string();
    o_isol_catcher model{LayerDefaults{}};
    const CatcherFileRead read = ReadCatcherFile(in, model, crossSections);
    fuzz::Require(read.opened, "catcher: a readable file was not opened");
    fuzz::Require(!read.excitationFailed() || (model.GetExcitationFileName() == nullptr &&
                                               model.ExcitationFunction() == nullptr && !read.excitationMessage.empty()),
                  "catcher: a failed excitation file was kept or not explained");
    for (const double length : {model.sourceTargetDistance, model.targetCatcherDistance, model.targetRadius,
                                model.catcherRadius1, model.catcherRadius2, model.minimumSize})
        fuzz::Require(std::isfinite(length) && length >= 0.0, "catcher: a length read negative or not a number");
    fuzz::Require(model.place >= 0 && model.place <= 2 && model.plot >= 0 && model.plot <= 4 &&
                      (model.reaction == 0 || model.reaction == 1) &&
                      (model.crossSectionSource == 0 || model.crossSectionSource == 1),
                  "catcher: a code out of its range");

    const auto a = fuzz::Scratch() / "a.isol";
    fuzz::Require(static_cast<bool>(WriteCatcherFile(a, model)), "catcher: the save failed");
    o_isol_catcher back{LayerDefaults{}};
    fuzz::Require(ReadCatcherFile(a, back, crossSections).opened, "catcher: its own save was not read");
    fuzz::Require(CatcherFileText(back) == fuzz::ReadBytes(a), "catcher: a save did not read back to itself");
    return 0;
}
