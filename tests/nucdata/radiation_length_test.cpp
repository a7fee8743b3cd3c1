#include "nucdata/radiation_length.h"

#include "nucdata/Compound.h"
#include "nucdata/water_layer.h"
#include "session/Session.h"

#include <gtest/gtest.h>

using namespace zefo;

// Published radiation lengths, g/cm2: Particle Data Group, Atomic and nuclear properties of materials
// (pdg.lbl.gov/AtomicNuclearProperties), computed with Tsai's formula.
TEST(ElementRadiationLength, TsaiFormulaAgainstPublishedValues)
{
    struct Case {
        int Z;
        double A, X0_gcm2;
    };
    const Case cases[] = {
        {1, 1.008, 63.04}, {2, 4.002602, 94.32}, {4, 9.012182, 65.19}, {6, 12.0107, 42.70},
        {13, 26.9815385, 24.01}, {29, 63.546, 12.86}, {82, 207.2, 6.37}, {92, 238.02891, 6.00},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ElementRadiationLength(c.A, c.Z, 0) / 1000.0, c.X0_gcm2, 0.003 * c.X0_gcm2)
            << "Z " << c.Z;
    // The compact formula is within a few percent of Tsai's for the heavy elements (6.31 g/cm2 for lead).
    EXPECT_NEAR(ElementRadiationLength(207.2, 82, 1) / 1000.0, 6.31, 0.01);
    EXPECT_NEAR(ElementRadiationLength(1.008, 1, 2), ElementRadiationLength(1.008, 1, 0), 0.0);
}

TEST(ElementRadiationLength, NoElementGivesZero)
{
    EXPECT_EQ(ElementRadiationLength(12.0, 0, 0), 0.0);
    EXPECT_EQ(ElementRadiationLength(0.0, 6, 0), 0.0);
    EXPECT_EQ(ElementRadiationLength(-1.0, 6, 1), 0.0);
}

TEST(RadiationLengthOfCompound, MassFractionsAddInverseLengths)
{
    ScopedSession state;
    const Compound water = test::WaterLayer();
    // Water, 36.08 g/cm2 (Particle Data Group, Atomic and nuclear properties of materials).
    EXPECT_NEAR(RadiationLengthOfCompound(water, 0) / 1000.0, 36.08, 0.1);
    // A single element is its own radiation length.
    const Compound lead(LayerDefaults{}, 82, 0.0, 0);
    EXPECT_DOUBLE_EQ(RadiationLengthOfCompound(lead, 0),
                     ElementRadiationLength(lead.GetElementValue(0), 82, 0));
    EXPECT_DOUBLE_EQ(RadiationLengthOfCompound(lead, 1),
                     ElementRadiationLength(lead.GetElementValue(0), 82, 1));
}
