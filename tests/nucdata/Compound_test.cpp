#include "nucdata/Compound.h"

#include "nucdata/CIngradient.h"
#include "nucdata/element_table.h"
#include "session/Session.h"
#include "snapshot_changes.h"

#include <gtest/gtest.h>

using namespace zefo;

namespace {
Compound water(double thickness_mgcm2 = 10.0)
{
    Compound c(LayerDefaults{}, 1, thickness_mgcm2, 1);
    c.SetIngredientUsed(1, true, false);
    c.SetIngredientZ(1, 8, false);
    EXPECT_TRUE(c.SetIngredientAtoms(0, 2, true));
    return c;
}
} // namespace

TEST(Compound, SingleElementTakesTheElementDensity)
{
    ScopedSession state;
    Compound silicon(LayerDefaults{}, 14, 100.0, 0);
    EXPECT_EQ(silicon.GetDensity(), ElementOf(14).density_gcm3);
    EXPECT_EQ(silicon.GetThickness(), 100.0);
    EXPECT_NEAR(silicon.ThicknessInUnit(1), 10.0 * ElementOf(14).density_gcm3, 1e-12);
    EXPECT_EQ(silicon.FormulaText(-1), "Si");
    EXPECT_EQ(silicon.CountIngredients(), 1);
    EXPECT_FALSE(silicon.HasSecondaryIngredients());
    EXPECT_EQ(silicon.MainIngredientZ(), 14);
    EXPECT_EQ(silicon.MainIngredientName(), "Si");
    EXPECT_DOUBLE_EQ(silicon.CompoundComponentAmount(0), 1.0);
    EXPECT_DOUBLE_EQ(silicon.GetElementWeight(0), 1.0);
    EXPECT_EQ(silicon.CompoundComponentAmount(1), 0.0);   // not in use
    EXPECT_DOUBLE_EQ(silicon.MeanZ(), 14.0);
}

TEST(Compound, WaterFractionsFormulaAndMainIngredient)
{
    ScopedSession state;
    Compound h2o = water();
    EXPECT_EQ(h2o.FormulaText(-1), "H2O");
    EXPECT_EQ(h2o.CountIngredients(), 2);
    const double mH = ElementOf(1).weight_u, mO = ElementOf(8).weight_u;
    EXPECT_DOUBLE_EQ(h2o.CompoundComponentAmount(0), 2.0 / 3.0);
    EXPECT_DOUBLE_EQ(h2o.CompoundComponentAmount(1), 1.0 / 3.0);
    EXPECT_DOUBLE_EQ(h2o.GetElementWeight(1), mO / (2 * mH + mO));   // 0.888 of water's mass is oxygen
    EXPECT_NEAR(h2o.GetElementWeight(1), 0.888, 0.001);
    EXPECT_DOUBLE_EQ(h2o.MolarMass(), 2 * mH + mO);
    EXPECT_DOUBLE_EQ(h2o.MeanAtomicMass(), (2 * mH + mO) / 3.0);
    EXPECT_DOUBLE_EQ(h2o.MeanZ(), 10.0 / 3.0);
    // Solid density: atom-fraction weighted element densities.
    EXPECT_DOUBLE_EQ(h2o.GetDensity(),
                     2.0 / 3.0 * ElementOf(1).density_gcm3 + 1.0 / 3.0 * ElementOf(8).density_gcm3);

    EXPECT_EQ(h2o.MainIngredient(), 0);   // the stored choice while it is in use
    h2o.SetMainIngredient(4);             // not in use: the largest mass fraction, oxygen, takes over
    EXPECT_EQ(h2o.MainIngredientIndex(), 1);
    EXPECT_EQ(h2o.MainIngredientZ(), 8);
    h2o.MoveMainIngredientFirst();
    EXPECT_EQ(h2o.MainIngredientIndex(), 0);
    EXPECT_EQ(h2o.GetElementZ(0), 8);
    EXPECT_EQ(h2o.FormulaText(-1), "OH2");

    // A stored main ingredient is kept while in use; switched off, the heaviest share takes over.
    Compound ch = water();
    ch.SetIngredientZ(1, 6, true);   // CH2-like: H2C
    ch.SetMainIngredient(0);
    EXPECT_EQ(ch.MainIngredient(), 0);
    ch.SetMainIngredient(-1);           // choose anew: carbon, although hydrogen comes first
    EXPECT_EQ(ch.MainIngredient(), 1);
    ch.SetMainIngredient(0);
    ch.SetMainIngredient(3);            // not in use
    EXPECT_EQ(ch.MainIngredient(), 1);
    EXPECT_EQ(ch.CurrentIngredient().GetZ(), 6);
}

TEST(Compound, GasLayers)
{
    ScopedSession state;
    Compound nitrogen(LayerDefaults{}, 7, 1.0, 1);
    nitrogen.SetGas();
    ASSERT_TRUE(nitrogen.SetIngredientAtoms(0, 2, true));
    EXPECT_EQ(nitrogen.FormulaText(-1), "N2");
    const double expected = 2 * ElementOf(7).weight_u * 760.0 / (62.36 * 293.15) * 0.001;
    EXPECT_DOUBLE_EQ(nitrogen.GetDensity(), expected);
    // Nitrogen at 20 degC and 1 atm weighs 1.165 g/L (CRC Handbook).
    EXPECT_NEAR(nitrogen.GetDensity(), 1.165e-3, 0.003 * 1.165e-3);
    EXPECT_EQ(nitrogen.GasFlag(), 1);

    // A solid single element writes no count, whatever it is.
    Compound carbon(LayerDefaults{}, 6, 1.0, 1);
    ASSERT_TRUE(carbon.SetIngredientAtoms(0, 2, true));
    EXPECT_EQ(carbon.FormulaText(-1), "C");
    carbon.SetGas();   // the formula follows the gas flag
    EXPECT_EQ(carbon.FormulaText(-1), "C2");

    // Element densities as a gas: the energy-loss table, or a thousandth of the condensed density beyond it.
    EXPECT_NEAR(CIngradient(true, 7).Density(1), 1.17e-3, 1e-5);
    EXPECT_NEAR(CIngradient(true, 2).Density(1), 1.66e-4, 1e-6);
    EXPECT_EQ(CIngradient(true, 14).Density(0), ElementOf(14).density_gcm3);
    EXPECT_EQ(GasDensityOf(150), ElementOf(150).density_gcm3 * 0.001);
}

TEST(Compound, FormulaTextWithThickness)
{
    ScopedSession state;
    Compound carbon(LayerDefaults{}, 6, 12.5, 1);
    struct Row { int mode; const char* text; } rows[] = {
        {-1, "C"}, {0, "C12.5 mg/cm2"}, {1, "C 12.5 mg/cm2"}, {2, "C (12.5 mg/cm2)"}, {3, "C (12.5 mg/cm$2$)"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(carbon.FormulaText(row.mode), row.text) << row.mode;
    carbon.SetThickness(0.0, 1);
    EXPECT_EQ(carbon.FormulaText(2), " ");
    EXPECT_EQ(carbon.FormulaText(-1), "C");

    // Five ingredients with three-digit counts and a thickness: the text is not cut.
    Compound big(LayerDefaults{}, 6, 1234.5, 1);
    const int Z[] = {6, 1, 8, 7, 16};
    for (int i = 0; i < 5; ++i) {
        big.SetIngredientUsed(i, true, false);
        big.SetIngredientZ(i, Z[i], false);
        ASSERT_TRUE(big.SetIngredientAtoms(i, 100 + i, true));
    }
    EXPECT_EQ(big.FormulaText(-1), "C100H101O102N103S104");
    EXPECT_EQ(big.FormulaText(2), "C100H101O102N103S104 (1234.5 mg/cm2)");
}

TEST(Compound, IngredientSwitchesAndRefusals)
{
    ScopedSession state;
    Compound c(LayerDefaults{}, 6, 1.0, 1);
    c.SetIngredientUsed(0, false, true);   // the first element cannot be switched off
    EXPECT_TRUE(c.IngredientUsed(0));

    // Setters act only on an ingredient in use.
    c.SetIngredientZ(2, 29, true);
    EXPECT_EQ(c.GetElementZ(2), 14);
    EXPECT_TRUE(c.SetIngredientAtoms(2, 5, true));
    EXPECT_EQ(c.GetElementInt(2), 1);
    c.SetIngredientMass(2, 99.0);
    EXPECT_EQ(c.GetElementValue(2), ElementOf(14).weight_u);
    c.SetMassFraction(2, 0.5);
    EXPECT_EQ(c.GetElementWeight(2), 0.0);

    // Indexes outside 0..4 read as an ingredient not in use.
    for (int i : {-1, 5}) {
        EXPECT_FALSE(c.IngredientUsed(i));
        EXPECT_EQ(c.GetElementZ(i), 0);
        EXPECT_EQ(c.CompoundComponentAmount(i), 0.0);
        c.SetIngredientUsed(i, true, true);   // no effect, no crash
    }

    // Z is clamped to the elements with data.
    c.SetIngredientZ(0, 150, true);
    EXPECT_EQ(c.GetElementZ(0), 100);
    c.SetIngredientZ(0, -3, true);
    EXPECT_EQ(c.GetElementZ(0), 1);

    // A count of atoms below 1 is refused with the reason.
    std::string error;
    EXPECT_FALSE(c.SetIngredientAtoms(0, 0, true, &error));
    EXPECT_EQ(c.GetElementInt(0), 1);
    EXPECT_EQ(error, "The atom count of H (ingredient 1) must be 1 or more, not 0.");
    EXPECT_FALSE(c.SetIngredientAtoms(0, -2, true));
    EXPECT_EQ(c.GetElementInt(0), 1);

    // Back to a single element for good: secondary ingredients cannot be switched on again.
    c.SetIngredientUsed(1, true, true);
    EXPECT_TRUE(c.HasSecondaryIngredients());
    c.ClearSecondaryIngredients();
    EXPECT_FALSE(c.HasSecondaryIngredients());
    c.SetIngredientUsed(2, true, true);
    EXPECT_FALSE(c.IngredientUsed(2));
    EXPECT_FALSE(c.GetMixtureFlag());

    // An isotope by name: N from the text, the mass of the element.
    c.SetIngredientName(0, "13C", true);
    EXPECT_EQ(c.GetElementZ(0), 6);
    EXPECT_EQ(c.IngredientN(0), 7);
    c.SetIngredientMass(0, 13.00335);   // by hand: N follows the mass
    EXPECT_EQ(c.IngredientN(0), 7);
    EXPECT_DOUBLE_EQ(c.GetElementValue(0), 13.00335);
}

TEST(Compound, AtomsPerMillibarn)
{
    ScopedSession state;
    // 12.5 mg/cm2 of carbon: N_A t / M atoms per cm2, times 1e-27 cm2 per mb. The atomic mass unit in use
    // (CODATA 2010) and N_A (CODATA 2018) agree to 1e-7.
    Compound carbon(LayerDefaults{}, 6, 12.5, 1);
    const double expected = 6.02214076e23 * 12.5e-3 / ElementOf(6).weight_u * 1e-27;
    EXPECT_NEAR(carbon.AtomsPerMillibarn(), expected, 1e-6 * expected);
    carbon.SetAngle(60.0);   // twice the path through the layer
    EXPECT_NEAR(carbon.AtomsPerMillibarn(), 2.0 * expected, 1e-6 * expected);

    // Water counts molecules' atoms: three atoms per 18 u.
    Compound h2o = water(18.0);
    const double atoms = 6.02214076e23 * 18.0e-3 / h2o.MolarMass() * 3.0 * 1e-27;
    EXPECT_NEAR(h2o.AtomsPerMillibarn(), atoms, 1e-6 * atoms);
}

TEST(Compound, CopiesAndSameComposition)
{
    ScopedSession state;
    Compound source = water(25.0);
    source.SetAngle(20.0);
    source.SetIngredientName(1, "18O", true);   // an isotope chosen by name
    source.SetMainIngredient(0);

    Compound copy(source);
    Compound assigned(LayerDefaults{}, 79, 1.0, 0);
    assigned = source;
    for (const Compound* c : {&copy, &assigned}) {
        EXPECT_TRUE(c->SameComposition(source));
        EXPECT_EQ(c->FormulaText(-1), "H2O");
        EXPECT_EQ(c->IngredientN(1), 10);       // the isotope survives the copy
        EXPECT_EQ(c->GetDensity(), source.GetDensity());
        EXPECT_EQ(c->GetThickness(), 25.0);
        EXPECT_EQ(c->GetAngle(), 20.0);
        EXPECT_EQ(c->MainIngredientIndex(), 0);
    }

    Compound gas(LayerDefaults{}, 7, 1.0, 1);
    gas.SetGas();
    ASSERT_TRUE(gas.SetIngredientAtoms(0, 2, true));
    const Compound gasCopy(gas);
    EXPECT_EQ(gasCopy.FormulaText(-1), "N2");
    EXPECT_TRUE(gasCopy.SameComposition(gas));

    // Density within 1 % is the same; 2 % is not.
    Compound denser(source);
    denser.SetDensity(source.GetDensity() * 1.005);
    EXPECT_TRUE(denser.SameComposition(source));
    denser.SetDensity(source.GetDensity() * 1.02);
    EXPECT_FALSE(denser.SameComposition(source));

    struct Change { const char* what; void (*apply)(Compound&); } changes[] = {
        {"atom count", [](Compound& c) { ASSERT_TRUE(c.SetIngredientAtoms(0, 3, false)); }},
        {"element", [](Compound& c) { c.SetIngredientZ(1, 16, false); }},
        {"mass by 2 %", [](Compound& c) { c.SetIngredientMass(0, c.GetElementValue(0) * 1.02); }},
        {"extra ingredient", [](Compound& c) { c.SetIngredientUsed(2, true, false); }},
        {"gas", [](Compound& c) { c.SetGas(); }},
        {"main ingredient", [](Compound& c) { c.SetMainIngredient(1); }},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.what);
        Compound changed(source);
        change.apply(changed);
        EXPECT_FALSE(changed.SameComposition(source));
    }
}

// A compound's first ingredient as a nucleus, the ingredients' own weights and the symbols the formula
// and the main-ingredient name use.
TEST(Compound, IngredientNucleusWeightAndSymbol)
{
    ScopedSession state;
    Compound h2o = water();
    Celement nucleus(92, 146, 80, 0);
    nucleus.SetFromCompound(h2o);
    EXPECT_EQ(nucleus.GetZ(), 1);
    EXPECT_EQ(nucleus.GetN(), h2o.IngredientN(0));
    EXPECT_EQ(nucleus.GetQ(), 1);          // fully stripped
    EXPECT_EQ(nucleus.GetFlag(), 1);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(h2o.Ingredient(i)->GetWeight(), h2o.GetElementWeight(i));
    EXPECT_NEAR(h2o.Ingredient(0)->GetWeight() + h2o.Ingredient(1)->GetWeight(), 1.0, 1e-15);

    // One-letter symbols lose the blank they carry in the element table.
    EXPECT_EQ(h2o.Ingredient(1)->DisplayName(), "O");
    h2o.SetMainIngredient(4);
    EXPECT_EQ(h2o.MainIngredientName(), "O");
    Compound lead(LayerDefaults{}, 82, 0.0, 0);
    EXPECT_EQ(lead.MainIngredientName(), "Pb");
    nucleus.SetFromCompound(lead);
    EXPECT_EQ(nucleus.GetZ(), 82);
}

// Snapshots compare the layer and every ingredient: a copy or an assignment is equal, and a change of a
// layer value, of an ingredient in use or of one waiting unused is seen.
TEST(Compound, EqualityComparesLayerAndIngredients)
{
    ScopedSession state;
    Compound source = water(25.0);
    source.SetAngle(20.0);
    Compound assigned(LayerDefaults{}, 79, 1.0, 0);
    assigned = source;
    EXPECT_TRUE(Compound(source) == source);
    EXPECT_TRUE(assigned == source);

    const test::SnapshotChange<Compound> changes[] = {
        {"layer thickness", [](Compound& c) { c.SetThickness(26.0, 1); }},
        {"atom count", [](Compound& c) { ASSERT_TRUE(c.SetIngredientAtoms(1, 2, false)); }},
        {"isotope", [](Compound& c) { c.SetIngredientName(1, "18O", false); }},
        {"mass by a little", [](Compound& c) { c.SetIngredientMass(0, c.GetElementValue(0) * 1.0001); }},
        {"ingredient switched on", [](Compound& c) { c.SetIngredientUsed(2, true, false); }},
        {"single element for good", [](Compound& c) { c.ClearSecondaryIngredients(); }},
        {"main ingredient", [](Compound& c) { c.SetMainIngredient(1); }},
    };
    test::ExpectEachChangeSeenAndUndone(source, changes);
}
