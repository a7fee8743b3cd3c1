#pragma once
// Reduced cross sections of the nuclei in a secondary-reaction list: the calculated production cross
// section multiplied by the nucleus's secondary-reaction coefficient at the target thickness, and the
// ".cs2" text that keeps them in the layout of the user cross-section files (Z, N, mb; "!" comments).
#include <functional>
#include <string>
#include <vector>

namespace zefo {

class Base_SR;
class Celement;

// What the values are made of; the cross sections in mb.
struct ReducedCrossSectionSources {
    std::function<double(const Celement&)> crossSection;        // calculated production cross section
    // The cross section summed over the selected abrasion-fission mechanisms; null outside that case.
    std::function<double(const Celement&)> abrasionFissionSum;
    std::function<double(int index)> factor;                     // coefficient of list entry index (>= 1)
};

enum ReducedCrossSectionMode : int { kReducedCrossSection = 0, kSecondaryCoefficient = 1 };

// One value per nucleus of the list, in list order; -777 where it is undefined (a cross section below
// 1e-97 mb). Mode 1 gives the coefficients, mode 0 the reduced cross sections (abrasion-fission: the part
// of the sum beyond the cross section is added without coefficient).
std::vector<double> ReducedCrossSections(int mode, const Base_SR& list, const ReducedCrossSectionSources& sources);

// The ".cs2" text: five comment lines (the reaction with the point count, the mechanism, the number of
// nuclei in the list, the column heads), then "Z<TAB>N<TAB>mb" for every value that is not negative.
// reaction: "<beam (energy)> + <target> -> <fragment>".
std::string ReducedCrossSectionFileText(const std::string& reaction, int NPsecondary_reactions, int mechanism,
                                        const Base_SR& list, const std::vector<double>& values);

} // namespace zefo
