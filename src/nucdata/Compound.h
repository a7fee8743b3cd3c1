#pragma once
// A material layer of up to five chemical elements: its formula text ("H2O", "N2"), the atom and mass
// fractions of its ingredients, its density (from the elements, or as an ideal gas), mean atomic mass and Z,
// and the number of atoms per area that turns a cross section into a reaction probability.
// Ingredient 0 is always in use; ingredients 1..4 can be switched on while the mixture flag is set.
#include "nucdata/Ctarget.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>

namespace zefo {

class CIngradient;

class Compound : public Ctarget {
public:
    static constexpr int kIngredients = 5;

    // Element Z as ingredient 0; ingredients 1..4 silicon, not in use; density from the element.
    Compound(const LayerDefaults& defaults, int Z, double thickness, int unit);
    Compound(const Compound& other);
    Compound& operator=(const Compound& other) { Assign(other); return *this; }
    ~Compound() override;

    void Assign(const Compound& other);
    // The layer values of Ctarget, the mixture flag, the main ingredient and every ingredient (use, Z, N,
    // atom count, mass, fractions) alike.
    bool operator==(const Compound& other) const;
    // Same ingredients (Z, N, atom count, mass within 1 %), density within 1 %, gas flag and main ingredient.
    bool SameComposition(const Compound& other) const;

    // Ingredient access, index 0..4; indexes outside read as an ingredient not in use (0).
    bool IngredientUsed(int i) const;
    int GetElementZ(int i) const;
    int IngredientN(int i) const;
    int GetElementInt(int i) const;                 // atom count
    double GetElementValue(int i) const;            // atomic mass, u
    double CompoundComponentAmount(int i) const;    // atom fraction
    double GetElementWeight(int i) const;           // mass fraction
    const CIngradient* Ingredient(int i) const;     // null outside 0..4

    // Setters act only on an ingredient in use; they rebuild fractions and formula, and the density when
    // recompute is set.
    void SetIngredientUsed(int i, bool used, bool recompute);
    // Counts below 1 are refused: false, the count unchanged and, when error is given, the reason.
    [[nodiscard]] bool SetIngredientAtoms(int i, int count, bool recompute, std::string* error = nullptr);
    void SetIngredientZ(int i, int Z, bool recompute);          // Z clamped to 1..100, typical N
    void SetIngredientName(int i, std::string_view text, bool recompute);   // "13C", "Si", ...
    void SetIngredientMass(int i, double mass_u);               // fractions follow, not the density
    void SetAtomFraction(int i, double fraction);
    void SetMassFraction(int i, double fraction);

    bool HasSecondaryIngredients() const;
    int CountIngredients() const;
    void ClearSecondaryIngredients();   // back to a single element for good (mixture flag cleared)
    bool GetMixtureFlag() const { return m_mixture; }
    // Lets secondary ingredients be switched on again (the flag ClearSecondaryIngredients clears).
    void AllowMixtures() { m_mixture = true; }

    void RecomputeFractions();
    // Density from the ingredients: an ideal gas at 760 Torr and 293.15 K for a gas layer, else the atom-
    // fraction weighted element densities. Stored (the thickness of the current unit is held) and returned.
    double ComputeDensity();
    double MolarMass() const;            // sum of n m over the used ingredients, g/mol
    double MeanAtomicMass() const { return m_meanMass; }   // u per atom
    double MeanZ() const { return m_meanZ; }
    // Target atoms per millibarn from the tilted areal thickness: sigma (mb) x this = reaction probability.
    double AtomsPerMillibarn() const;

    const std::string& BuildFormula();   // stored and returned
    // mode -1 the formula; otherwise a blank for a layer without thickness, else the formula, for mode >= 1
    // a blank, and the thickness (in brackets for mode >= 2; plot-label units for mode 3).
    std::string FormulaText(int mode) const;

    // The main ingredient: the stored one while it is in use, else the largest mass fraction.
    int MainIngredient();
    void SetMainIngredient(int i);       // -1: the material chooses anew (largest mass fraction)
    int MainIngredientIndex() const;
    int MainIngredientZ() const;
    std::string MainIngredientName() const;
    const CIngradient& CurrentIngredient() const { return *m_ingredients[m_mainIndex]; }   // not re-validated
    void MoveMainIngredientFirst();

private:
    void initElement(int Z);   // ingredient 0 element Z, the others unused silicon; density and formula
    CIngradient* usedIngredient(int i);   // null outside 0..4 or not in use
    int chooseMainIngredient() const;
    std::string composeFormula() const;
    void ingredientChanged(bool recompute);

    std::array<std::unique_ptr<CIngradient>, kIngredients> m_ingredients;
    std::string m_formula;
    double m_meanMass = 0.0;   // u per atom
    double m_meanZ = 0.0;
    bool m_mixture = true;
    int m_mainIndex = 0;
};

} // namespace zefo
