#pragma once
// The program's two stores of secondary-reaction curves and the depth profiles of the last thick-target
// calculation. The first store checks for a target made much thinner than its curves (the secondary-
// reaction dialog and the one-nucleus command use it); the second does not, so that a target optimisation
// can vary the thickness below the curves it computed once. Each profile set holds five distributions
// titled "trans" with NPsecondary_reactions / 2 bins over [0, 1]: total, primary, secondary, lost and
// uncorrected yield, the first set of the fragment of interest, the second summed over the tracked nuclei.
#include <array>
#include <memory>
#include <vector>

namespace zefo {

class Base_SR;
class distribution;

struct SecondaryReactionStores {
    static constexpr int kProfiles = 5;

    SecondaryReactionStores();
    ~SecondaryReactionStores();
    SecondaryReactionStores(const SecondaryReactionStores&) = delete;
    SecondaryReactionStores& operator=(const SecondaryReactionStores&) = delete;

    std::unique_ptr<Base_SR> curves;           // shrink check on
    std::unique_ptr<Base_SR> curvesNoShrink;   // shrink check off: target optimisation
    std::array<std::vector<distribution>, 2> profiles;   // fragment of interest, sum over the list
};

// Makes the two profile sets anew with NPsecondary_reactions / 2 bins and, with withCurveStores, two empty
// curve stores.
void CreateBaseSR(SecondaryReactionStores& stores, int NPsecondary_reactions, bool withCurveStores);
// Drops the profile sets and, with withCurveStores, the curve stores.
void DestroyBaseSR(SecondaryReactionStores& stores, bool withCurveStores);
// The store in use: the second while a target optimisation runs, else the first; made when missing.
Base_SR& SecondaryReactionCurvesFor(SecondaryReactionStores& stores, bool targetOptimisation);
// Whether the profile sets have the bins of a calculation with NPsecondary_reactions points (when not,
// the calculation makes stores and profiles anew).
bool ProfilesMatch(const SecondaryReactionStores& stores, int NPsecondary_reactions);

} // namespace zefo
