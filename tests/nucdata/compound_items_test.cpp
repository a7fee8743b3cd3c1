// The refreshed mean atomic mass of a material and the ingredient records it reads.
#include "nucdata/compound_items.h"

#include "nucdata/CIngradient.h"
#include "nucdata/Compound.h"
#include "nucdata/element_table.h"
#include "session/Session.h"

#include <gtest/gtest.h>

using namespace zefo;

namespace {

// Polyethylene, CH2.
Compound polyethylene()
{
    Compound c(LayerDefaults{}, 6, 10.0, 1);
    c.SetIngredientUsed(1, true, false);
    c.SetIngredientZ(1, 1, false);
    EXPECT_TRUE(c.SetIngredientAtoms(1, 2, true));
    return c;
}

} // namespace

TEST(CompoundItems, MeanAtomicMassOfTheUsedIngredients)
{
    ScopedSession state;
    Compound ch2 = polyethylene();
    // Standard atomic weights (IUPAC): C 12.011, H 1.008.
    EXPECT_NEAR(GetRefreshedDouble(ch2), (12.011 + 2 * 1.008) / 3.0, 1e-3);
    EXPECT_DOUBLE_EQ(GetRefreshedDouble(ch2), (ElementOf(6).weight_u + 2 * ElementOf(1).weight_u) / 3.0);

    // An ingredient switched off between used ones does not count.
    Compound mixture(LayerDefaults{}, 6, 10.0, 1);
    mixture.SetIngredientUsed(1, true, false);
    mixture.SetIngredientZ(1, 79, false);
    mixture.SetIngredientUsed(2, true, false);
    mixture.SetIngredientZ(2, 1, true);
    mixture.SetIngredientUsed(1, false, true);
    EXPECT_DOUBLE_EQ(GetRefreshedDouble(mixture), (ElementOf(6).weight_u + ElementOf(1).weight_u) / 2.0);
}

TEST(CompoundItems, RefreshingPutsStaleFractionsRight)
{
    ScopedSession state;
    Compound ch2 = polyethylene();
    ch2.SetAtomFraction(0, 0.9);   // out of step with the atom counts
    GetRefreshedDouble(ch2);
    EXPECT_DOUBLE_EQ(ch2.CompoundComponentAmount(0), 1.0 / 3.0);
    EXPECT_DOUBLE_EQ(ch2.CompoundComponentAmount(1), 2.0 / 3.0);
    const double carbonMass = ElementOf(6).weight_u, hydrogenMass = ElementOf(1).weight_u;
    EXPECT_DOUBLE_EQ(ch2.GetElementWeight(0), carbonMass / (carbonMass + 2 * hydrogenMass));
}

TEST(CompoundItems, ArrayItemIsTheIngredientRecord)
{
    ScopedSession state;
    const Compound ch2 = polyethylene();
    EXPECT_EQ(GetArrayItem(ch2, 0).GetZ(), 6);
    EXPECT_EQ(GetArrayItem(ch2, 1).GetZ(), 1);
    EXPECT_EQ(GetArrayItem(ch2, 1).GetAtoms(), 2);
    EXPECT_FALSE(GetArrayItem(ch2, 4).IsUsed());
    EXPECT_EQ(&GetArrayItem(ch2, 2), ch2.Ingredient(2));
}
