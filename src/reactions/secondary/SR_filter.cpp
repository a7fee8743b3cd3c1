#include "reactions/secondary/SR_filter.h"

#include "options/ProgramOptionValues.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace zefo {

namespace {

// The eight values in the order of Compare and of the option keys.
std::array<int, 8> fieldsOf(const SR_filter& f)
{
    return {f.use[0], f.use[1], f.use[2], f.band, f.nTop, f.zTop, f.nBot, f.zBot};
}

using FilterKeys = std::array<int ProgramOptionValues::*, 8>;
constexpr FilterKeys kFragmentationKeys = {
    &ProgramOptionValues::SecReactions_frag_FilterUse0, &ProgramOptionValues::SecReactions_frag_FilterUse1,
    &ProgramOptionValues::SecReactions_frag_FilterUse2, &ProgramOptionValues::SecReactions_frag_ellipse,
    &ProgramOptionValues::SecReactions_frag_NdeltaTop,  &ProgramOptionValues::SecReactions_frag_ZdeltaTop,
    &ProgramOptionValues::SecReactions_frag_NdeltaBot,  &ProgramOptionValues::SecReactions_frag_ZdeltaBot,
};
constexpr FilterKeys kFissionKeys = {
    &ProgramOptionValues::SecReactions_fiss_FilterUse0, &ProgramOptionValues::SecReactions_fiss_FilterUse1,
    &ProgramOptionValues::SecReactions_fiss_FilterUse2, &ProgramOptionValues::SecReactions_fiss_ellipse,
    &ProgramOptionValues::SecReactions_fiss_NdeltaTop,  &ProgramOptionValues::SecReactions_fiss_ZdeltaTop,
    &ProgramOptionValues::SecReactions_fiss_NdeltaBot,  &ProgramOptionValues::SecReactions_fiss_ZdeltaBot,
};

SR_filter filterFromKeys(const ProgramOptionValues& values, const FilterKeys& keys)
{
    SR_filter f;
    int* fields[8] = {&f.use[0], &f.use[1], &f.use[2], &f.band, &f.nTop, &f.zTop, &f.nBot, &f.zBot};
    for (std::size_t k = 0; k < keys.size(); ++k)
        *fields[k] = values.*keys[k];
    return f;
}

} // namespace

int SR_filter::Compare(const SR_filter& other) const
{
    const auto a = fieldsOf(*this), b = fieldsOf(other);
    for (std::size_t k = 0; k < a.size(); ++k)
        if (a[k] != b[k])
            return -static_cast<int>(k + 1);
    return 1;
}

bool SR_filter::Accept(int Z, int N, int Zbeam, int Nbeam, int Zfrag, int Nfrag, int index) const
{
    const int mode = use[std::clamp(index, 0, 2)];
    bool window = true, inBand = true;
    if (mode == 1 || mode == 3)
        window = InWindow(Z, N, Zbeam, Nbeam, Zfrag, Nfrag);
    if (mode == 2 || mode == 3)
        inBand = InBand(Z, N, Zbeam, Nbeam, Zfrag, Nfrag);
    return mode == 3 ? window || inBand : window && inBand;
}

bool SR_filter::InWindow(int Z, int N, int Zbeam, int Nbeam, int Zfrag, int Nfrag) const
{
    return (std::abs(Z - Zfrag) <= zBot && std::abs(N - Nfrag) <= nBot)
           || (std::abs(Z - Zbeam) <= zTop && std::abs(N - Nbeam) <= nTop);
}

bool SR_filter::InBand(int Z, int N, int Zbeam, int Nbeam, int Zfrag, int Nfrag) const
{
    const int dN = Nbeam - Nfrag, dZ = Zbeam - Zfrag;
    // The distance is taken along the axis the line runs across, so that a steep or flat line gives the
    // band its full width.
    if (std::abs(dN) > std::abs(dZ)) {
        const double k = static_cast<double>(dZ) / dN;
        const double c = Zbeam - Nbeam * k;
        return std::fabs(Z - (N * k + c)) < band;
    }
    const double k = dZ != 0 ? static_cast<double>(dN) / dZ : 0.0;
    const double c = Nbeam - Zbeam * k;
    return std::fabs(N - (Z * k + c)) < band;
}

SR_filter FragmentationFilterFromOptions(const ProgramOptionValues& values)
{
    return filterFromKeys(values, kFragmentationKeys);
}

SR_filter FissionFilterFromOptions(const ProgramOptionValues& values) { return filterFromKeys(values, kFissionKeys); }

SR_filter SecondaryReactionFilter(const ProgramOptionValues& values, int mechanism)
{
    return mechanism == 0 ? FragmentationFilterFromOptions(values) : FissionFilterFromOptions(values);
}

ProgramOptionValues WithFilterInOptions(ProgramOptionValues values, const SR_filter& filter, bool fission)
{
    const FilterKeys& keys = fission ? kFissionKeys : kFragmentationKeys;
    const auto fields = fieldsOf(filter);
    for (std::size_t k = 0; k < keys.size(); ++k)
        values.*keys[k] = fields[k];
    return values;
}

} // namespace zefo
