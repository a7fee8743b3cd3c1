// Excitation functions of the catcher set-up (.exfunc): read; a failure leaves no function, a success at
// least two points, and a copy of the model carries the same points.
#include "fuzz_support.h"

#include "numerics/distribution2.h"
#include "options/LayerDefaults.h"
#include "utilities/o_isol_catcher.h"

using namespace zefo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto& in = fuzz::WriteInput(fuzz::Scratch() / "CrossSections" / "in.exfunc", data, size);
    o_isol_catcher model{LayerDefaults{}};
    model.SetExcitationFileName(in.filename().c_str());
    const int read = model.LoadExcitationFunction((fuzz::Scratch() / "CrossSections").string());
    const distribution2* f = model.ExcitationFunction();
    if (read != o_isol_catcher::kExcitationLoaded) {
        fuzz::Require(read < 0 && f == nullptr && model.GetExcitationPointCount() == 0,
                      "excitation: a failed read left a function");
        fuzz::Require(o_isol_catcher::ExcitationMessage(read)[0] != '\0', "excitation: a failure without a message");
        return 0;
    }
    fuzz::Require(f && model.GetExcitationPointCount() >= 2 &&
                      f->GetNumberOfBins() + 1 == model.GetExcitationPointCount(),
                  "excitation: the point count differs from the function");
    const o_isol_catcher copy(model);
    fuzz::Require(copy == model, "excitation: a copy changed the function");
    return 0;
}
