#include "reactions/secondary/SecondaryReactionStores.h"

#include "numerics/distribution.h"
#include "reactions/secondary/Base_SR.h"

namespace zefo {

SecondaryReactionStores::SecondaryReactionStores() = default;
SecondaryReactionStores::~SecondaryReactionStores() = default;

void CreateBaseSR(SecondaryReactionStores& stores, int NPsecondary_reactions, bool withCurveStores)
{
    if (withCurveStores) {
        stores.curves = std::make_unique<Base_SR>(1);
        stores.curvesNoShrink = std::make_unique<Base_SR>(0);
    }
    const int bins = NPsecondary_reactions / 2;
    for (auto& set : stores.profiles) {
        set.clear();
        for (int i = 0; i < SecondaryReactionStores::kProfiles; ++i)
            set.emplace_back(0.0, 1.0, bins, "trans", "***");
    }
}

void DestroyBaseSR(SecondaryReactionStores& stores, bool withCurveStores)
{
    if (withCurveStores) {
        stores.curves.reset();
        stores.curvesNoShrink.reset();
    }
    for (auto& set : stores.profiles)
        set.clear();
}

Base_SR& SecondaryReactionCurvesFor(SecondaryReactionStores& stores, bool targetOptimisation)
{
    std::unique_ptr<Base_SR>& store = targetOptimisation ? stores.curvesNoShrink : stores.curves;
    if (!store)
        store = std::make_unique<Base_SR>(targetOptimisation ? 0 : 1);
    return *store;
}

bool ProfilesMatch(const SecondaryReactionStores& stores, int NPsecondary_reactions)
{
    for (const auto& set : stores.profiles) {
        if (set.size() != SecondaryReactionStores::kProfiles)
            return false;
        for (const distribution& profile : set)
            if (profile.GetNumberOfBins() != NPsecondary_reactions / 2)
                return false;
    }
    return true;
}

} // namespace zefo
