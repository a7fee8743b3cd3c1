#pragma once
// Bragg's additivity over the elements of a compound.
#include "nucdata/Compound.h"

#include <array>

namespace zefo {

// sum of w_i x value(Zt_i, Mt_i) over the ingredients in use, w_i their mass fractions, in ingredient order:
// the quantities per unit areal thickness of a compound (stopping powers, ranges) from those of its
// elements. Straggling variances (of the energy loss or of the scattering angle) combine the same way: the
// layer holds the fraction w_i of its mass in element i, the collisions with the different elements are
// independent and their variances add, so widths combine as sqrt(sum of w_i x width_i^2).
template <typename ElementValue>
double MassFractionSum(const Compound& material, ElementValue value)
{
    double sum = 0.0;
    for (int i = 0; i < Compound::kIngredients; ++i) {
        if (!material.IngredientUsed(i))
            continue;
        const double element = value(material.GetElementZ(i), material.GetElementValue(i));
        sum += material.GetElementWeight(i) * element;
    }
    return sum;
}

// The elements MassFractionSum visits (the ingredients in use, in order): Z, mass Mt and mass fraction w, for
// callers that keep per-element terms of one compound over many values and sum them in the same order.
struct MassFractionElement {
    int Z = 0;
    double mass = 0.0;
    double weight = 0.0;
};
struct MassFractionElements {
    std::array<MassFractionElement, Compound::kIngredients> elements{};
    int count = 0;

    static MassFractionElements Of(const Compound& material)
    {
        MassFractionElements of;
        for (int i = 0; i < Compound::kIngredients; ++i)
            if (material.IngredientUsed(i))
                of.elements[static_cast<std::size_t>(of.count++)] = {
                    material.GetElementZ(i), material.GetElementValue(i), material.GetElementWeight(i)};
        return of;
    }
    const MassFractionElement* begin() const { return elements.data(); }
    const MassFractionElement* end() const { return elements.data() + count; }
};

} // namespace zefo
