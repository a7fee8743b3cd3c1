#include "selection/status_names.h"

#include "nucdata/nuclide_status_grids.h"

namespace zefo {

namespace {

constexpr const char* kDisplayNames[] = {
    "Doesn't exist!",
    "Stable",
    "Beta+ decay",
    "Beta- decay",
    "Beta+ and Beta- decay",
    "Alpha decay",
    "Alpha and Beta+ decay",
    "Alpha and Beta- decay",
    "Proton decay",
    "Proton and Beta+ decay",
    "Proton and Alpha decay",
    "Spontaneous fission",
    "SF and Beta+ decay",
    "SF and Beta- decay",
    "SF and Alpha decay",
    "Unbound",
    "Unknown",
    "Beta- and Beta-n decay",
    "Beta+ and Beta+p decay",
};
constexpr int kDisplayNameCount = static_cast<int>(sizeof kDisplayNames / sizeof kDisplayNames[0]);
static_assert(kDisplayNameCount == kStatusBetap_p + 1);
static_assert(kStatusNameCount == 2 * kDisplayNameCount);

} // namespace

const char* StatusNameTable(int index)
{
    if (index < 0 || index >= kStatusNameCount)
        return nullptr;
    return index < kDisplayNameCount ? kDisplayNames[index] : NuclideStatusKey(index - kDisplayNameCount);
}

bool HasSecondDecayMode(int status)
{
    switch (status) {
    case 4: case 6: case 7: case 9: case 10: case 12: case 13: case 14: case 17: case 18:
        return true;
    default:
        return false;
    }
}

} // namespace zefo
