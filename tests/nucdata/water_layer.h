#pragma once
// A water layer (H2O, 10 mg/cm2) for the stopping and range tests.
#include "nucdata/Compound.h"

#include <gtest/gtest.h>

namespace zefo::test {

inline Compound WaterLayer()
{
    Compound c(LayerDefaults{}, 1, 10.0, 1);
    c.SetIngredientUsed(1, true, false);
    c.SetIngredientZ(1, 8, false);
    EXPECT_TRUE(c.SetIngredientAtoms(0, 2, true));
    return c;
}

} // namespace zefo::test
