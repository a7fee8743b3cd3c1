#include "nucdata/compound_items.h"

#include "nucdata/CIngradient.h"
#include "nucdata/Compound.h"

#include <cassert>

namespace zefo {

double GetRefreshedDouble(Compound& material)
{
    material.RecomputeFractions();
    return material.MeanAtomicMass();
}

const CIngradient& GetArrayItem(const Compound& material, int index)
{
    const CIngradient* ingredient = material.Ingredient(index);
    assert(ingredient && "ingredient index outside 0..4");
    return *ingredient;
}

} // namespace zefo
