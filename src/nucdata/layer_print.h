#pragma once
// What the energy loss and the straggling of an ion read of a layer, compared exactly: the flags (the gas
// flag among them), the main ingredient, the density and each ingredient's Z, N, atoms, mass and fractions,
// the numbers bit for bit. Two layers of equal prints give the same stopping, ranges and spreads, so a value
// computed for one may be given for the other (a compound's own comparison, SameComposition, allows 1 % in
// the density and the masses).
#include "nucdata/Compound.h"

#include <array>
#include <cstdint>

namespace zefo {

struct LayerPrint {
    struct Ingredient {
        bool used = false;
        int Z = 0, N = 0, atoms = 0;
        std::uint64_t mass = 0, atomFraction = 0, massFraction = 0;
        bool operator==(const Ingredient&) const = default;
    };
    int flags = 0, main = 0;
    std::uint64_t density = 0;
    std::array<Ingredient, Compound::kIngredients> ingredients{};

    static LayerPrint Of(const Compound& material);
    bool operator==(const LayerPrint&) const = default;
};

} // namespace zefo
