#include "nucdata/layer_print.h"

#include "nucdata/CIngradient.h"

#include <bit>

namespace zefo {

LayerPrint LayerPrint::Of(const Compound& material)
{
    const auto bits = [](double x) { return std::bit_cast<std::uint64_t>(x); };
    LayerPrint p;
    p.flags = material.GetFlags();
    p.main = material.MainIngredientIndex();
    p.density = bits(material.GetDensity());
    for (int i = 0; i < Compound::kIngredients; ++i) {
        const CIngradient* g = material.Ingredient(i);
        Ingredient& out = p.ingredients[static_cast<std::size_t>(i)];
        out.used = g && g->IsUsed();
        if (!out.used)
            continue;
        out.Z = g->GetZ();
        out.N = g->GetN();
        out.atoms = g->GetAtoms();
        out.mass = bits(g->GetMass());
        out.atomFraction = bits(g->GetAtomFraction());
        out.massFraction = bits(g->GetMassFraction());
    }
    return p;
}

} // namespace zefo
