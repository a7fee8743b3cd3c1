/*
 * Computes one value per entry of a secondary-reaction list and writes such values out as text.
 * The values come from callbacks for the cross section, the optional abrasion-fission sum and the
 * coefficient. Undefined entries get the missing marker instead of being dropped, so position i in
 * the result belongs to list entry i, and the text writer relies on that.
 */
#include "dialogs/secondary/reduced_cross_sections.h"

#include "base/missing_value.h"
#include "base/number_text.h"
#include "nucdata/Celement.h"
#include "reactions/secondary/Base_SR.h"
#include "plot/RaysFileWriter.h"

#include <algorithm>

namespace zefo {

namespace {

constexpr double kFloor_mb = 1e-99;       // the smallest cross section taken
constexpr double kDefined_mb = 1e-97;     // below it a value is undefined

} // namespace

std::vector<double> ReducedCrossSections(int mode, const Base_SR& list, const ReducedCrossSectionSources& sources)
{
    std::vector<double> values;
    // A negative count turned into size_t would be a huge reservation, so it is raised to 0 first.
    values.reserve(static_cast<std::size_t>(std::max(list.GetCount(), 0)));
    for (int i = 0; i < list.GetCount(); ++i) {
        const Celement* nucleus = list.GetNucleus(i);
        if (!nucleus) {
            values.push_back(kMissingValue);
            continue;
        }
        double cs = std::max(sources.crossSection(*nucleus), kFloor_mb);
        if (mode == kSecondaryCoefficient) {
            values.push_back(cs < kDefined_mb ? kMissingValue : sources.factor(i));
            continue;
        }
        double m = cs, d = 0.0;
        if (sources.abrasionFissionSum) {
            m = sources.abrasionFissionSum(*nucleus);
            // Only cs is multiplied by the coefficient. With cs = 2, a sum of 5 and a factor of
            // 1.5, d is 3 and the value 2 x 1.5 + 3 = 6.
            d = m - cs;
        }
        // With an undefined sum d would be about -cs. After the reset a factor of 1.5 gives
        // 1.5e-99, below the limit, and the entry becomes missing.
        if (m < kDefined_mb) {
            cs = kFloor_mb;
            d = 0.0;
        }
        const double value = cs * sources.factor(i) + d;
        values.push_back(value < kDefined_mb ? kMissingValue : value);
    }
    return values;
}

std::string ReducedCrossSectionFileText(const std::string& reaction, int NPsecondary_reactions, int mechanism,
                                        const Base_SR& list, const std::vector<double>& values)
{
    std::string text = "! Reduced cross sections = Calculated CS with SecondaryReactions\n";
    text += "! " + reaction + StringPrintf("   (NPsec=%d)\n", NPsecondary_reactions);
    text += std::string("! primary reaction \"") + ProductionMechanismName(mechanism) + "\"\n";
    text += StringPrintf("! Total number of SR coefficients = %d\n", list.GetCount());
    text += "! Protons(Z) Neutrons(N) CS(mb)\n";
    for (std::size_t i = 0; i < values.size(); ++i) {
        const Celement* nucleus = list.GetNucleus(static_cast<int>(i));
        // The missing marker is negative, so undefined entries are left out here while the count
        // in the heading still includes them.
        if (!nucleus || values[i] < 0.0)
            continue;
        text += StringPrintf("%d\t%d\t%.4e\n", nucleus->GetZ(), nucleus->GetN(), values[i]);
    }
    return text;
}

} // namespace zefo
