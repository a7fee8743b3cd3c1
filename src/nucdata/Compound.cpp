#include "nucdata/Compound.h"

#include "nucdata/CIngradient.h"
#include "nucdata/gas_density.h"
#include "base/number_text.h"
#include "numerics/units.h"

#include <algorithm>
#include <utility>

namespace zefo {

namespace {
using units::kAmu_mg;
constexpr double kMillibarn_cm2 = 1e-27;
constexpr int kSecondaryZ = 14;   // silicon waits in the unused slots
} // namespace

Compound::Compound(const LayerDefaults& defaults, int Z, double thickness, int unit)
    : Ctarget(defaults, thickness, unit)
{
    initElement(Z);
}

void Compound::initElement(int Z)
{
    m_mixture = true;
    m_ingredients[0] = std::make_unique<CIngradient>(true, Z);
    for (int i = 1; i < kIngredients; ++i)
        m_ingredients[i] = std::make_unique<CIngradient>(false, kSecondaryZ);
    BuildFormula();
    ComputeDensity();
    m_mainIndex = 0;
}

Compound::Compound(const Compound& other) : Ctarget(other)
{
    m_mixture = true;
    m_ingredients[0] = std::make_unique<CIngradient>(true, other.GetElementZ(0));
    for (int i = 1; i < kIngredients; ++i)
        m_ingredients[i] = std::make_unique<CIngradient>(false, kSecondaryZ);
    m_mainIndex = other.m_mainIndex;
    Assign(other);
}

Compound::~Compound() = default;

void Compound::Assign(const Compound& other)
{
    if (this == &other)
        return;
    m_mixture = other.m_mixture;
    // Each ingredient is copied whole (fractions too): an N chosen by name ("13C") survives the copy.
    for (int i = 0; i < kIngredients; ++i)
        m_ingredients[i]->Assign(*other.m_ingredients[i]);
    Ctarget::Assign(other);   // the other's flags, density, thickness and defect as stored
    m_meanMass = other.m_meanMass;
    m_meanZ = other.m_meanZ;
    m_mainIndex = other.m_mainIndex;
    BuildFormula();           // after the gas flag, which the formula depends on
}

bool Compound::operator==(const Compound& other) const
{
    if (!Ctarget::operator==(other) || m_mixture != other.m_mixture || m_mainIndex != other.m_mainIndex)
        return false;
    for (int i = 0; i < kIngredients; ++i) {
        const CIngradient& a = *m_ingredients[i];
        const CIngradient& b = *other.m_ingredients[i];
        if (a.IsUsed() != b.IsUsed() || a.GetZ() != b.GetZ() || a.GetN() != b.GetN() ||
            a.GetAtoms() != b.GetAtoms() || a.GetMass() != b.GetMass() ||
            a.GetAtomFraction() != b.GetAtomFraction() || a.GetMassFraction() != b.GetMassFraction())
            return false;
    }
    return true;
}

bool Compound::SameComposition(const Compound& other) const
{
    for (int i = 0; i < kIngredients; ++i) {
        if (IngredientUsed(i) != other.IngredientUsed(i))
            return false;
        if (!IngredientUsed(i))
            continue;
        const CIngradient& a = *m_ingredients[i];
        const CIngradient& b = *other.m_ingredients[i];
        if (a.GetZ() != b.GetZ() || a.GetN() != b.GetN() || a.GetAtoms() != b.GetAtoms())
            return false;
        if (b.GetMass() < 0.99 * a.GetMass() || b.GetMass() > 1.01 * a.GetMass())
            return false;
    }
    if (GetDensity() < 0.99 * other.GetDensity() || GetDensity() > 1.01 * other.GetDensity())
        return false;
    return GasFlag() == other.GasFlag() && MainIngredientIndex() == other.MainIngredientIndex();
}

const CIngradient* Compound::Ingredient(int i) const
{
    return i >= 0 && i < kIngredients ? m_ingredients[i].get() : nullptr;
}

bool Compound::IngredientUsed(int i) const
{
    const CIngradient* ingredient = Ingredient(i);
    return ingredient && ingredient->IsUsed();
}

int Compound::GetElementZ(int i) const { return Ingredient(i) ? Ingredient(i)->GetZ() : 0; }
int Compound::IngredientN(int i) const { return Ingredient(i) ? Ingredient(i)->GetN() : 0; }
int Compound::GetElementInt(int i) const { return Ingredient(i) ? Ingredient(i)->GetAtoms() : 0; }
double Compound::GetElementValue(int i) const { return Ingredient(i) ? Ingredient(i)->GetMass() : 0.0; }

double Compound::CompoundComponentAmount(int i) const
{
    return Ingredient(i) ? Ingredient(i)->GetAtomFraction() : 0.0;
}

double Compound::GetElementWeight(int i) const
{
    return Ingredient(i) ? Ingredient(i)->GetWeight() : 0.0;
}

CIngradient* Compound::usedIngredient(int i)
{
    return IngredientUsed(i) ? m_ingredients[i].get() : nullptr;
}

void Compound::ingredientChanged(bool recompute)
{
    RecomputeFractions();
    BuildFormula();
    if (recompute)
        ComputeDensity();
}

void Compound::SetIngredientUsed(int i, bool used, bool recompute)
{
    if (i < 0 || i >= kIngredients)
        return;
    if (i == 0 && !used)
        return;   // a material has at least its first element
    if (!m_mixture && i > 0 && used)
        return;   // kept a single element
    if (m_ingredients[i]->IsUsed() == used)
        return;
    m_ingredients[i]->SetUsed(used);
    ingredientChanged(recompute);
}

bool Compound::SetIngredientAtoms(int i, int count, bool recompute, std::string* error)
{
    CIngradient* ingredient = usedIngredient(i);
    if (!ingredient)
        return true;   // nothing to change on an ingredient not in use
    if (!ingredient->SetAtoms(count)) {
        if (error)
            *error = StringPrintf("The atom count of %s (ingredient %d) must be 1 or more, not %d.",
                                  ingredient->Name(7).c_str(), i + 1, count);
        return false;
    }
    ingredientChanged(recompute);
    return true;
}

void Compound::SetIngredientZ(int i, int Z, bool recompute)
{
    CIngradient* ingredient = usedIngredient(i);
    if (!ingredient)
        return;
    ingredient->SetZ(std::clamp(Z, 1, 100));
    ingredientChanged(recompute);
}

void Compound::SetIngredientName(int i, std::string_view text, bool recompute)
{
    CIngradient* ingredient = usedIngredient(i);
    if (!ingredient)
        return;
    ingredient->Parse(text);
    ingredientChanged(recompute);
}

void Compound::SetIngredientMass(int i, double mass_u)
{
    CIngradient* ingredient = usedIngredient(i);
    if (!ingredient)
        return;
    ingredient->SetMass(mass_u);
    RecomputeFractions();
}

void Compound::SetAtomFraction(int i, double fraction)
{
    if (Ingredient(i))
        m_ingredients[i]->SetAtomFraction(IngredientUsed(i) ? fraction : 0.0);
}

void Compound::SetMassFraction(int i, double fraction)
{
    if (Ingredient(i))
        m_ingredients[i]->SetMassFraction(IngredientUsed(i) ? fraction : 0.0);
}

bool Compound::HasSecondaryIngredients() const
{
    for (int i = 1; i < kIngredients; ++i)
        if (IngredientUsed(i))
            return true;
    return false;
}

int Compound::CountIngredients() const
{
    int count = 1;
    for (int i = 1; i < kIngredients; ++i)
        count += IngredientUsed(i) ? 1 : 0;
    return count;
}

void Compound::ClearSecondaryIngredients()
{
    m_mixture = false;
    for (int i = 1; i < kIngredients; ++i)
        m_ingredients[i]->SetUsed(false);
    ingredientChanged(true);
}

void Compound::RecomputeFractions()
{
    double sumN = 0.0, sumM = 0.0, sumZ = 0.0;
    for (const auto& ingredient : m_ingredients) {
        if (!ingredient->IsUsed())
            continue;
        sumN += ingredient->GetAtoms();
        sumM += ingredient->GetAtoms() * ingredient->GetMass();
        sumZ += static_cast<double>(ingredient->GetAtoms()) * ingredient->GetZ();   // a huge count overflows int
    }
    if (sumN == 0.0)
        sumN = 1.0;
    if (sumM == 0.0)
        sumM = 1.0;
    if (sumZ == 0.0)
        sumZ = 1.0;
    for (auto& ingredient : m_ingredients) {
        const bool used = ingredient->IsUsed();
        ingredient->SetAtomFraction(used ? ingredient->GetAtoms() / sumN : 0.0);
        ingredient->SetMassFraction(used ? ingredient->GetAtoms() * ingredient->GetMass() / sumM : 0.0);
    }
    m_meanMass = sumM / sumN;
    m_meanZ = sumZ / sumN;
}

double Compound::ComputeDensity()
{
    RecomputeFractions();
    double density = 0.0;
    if (GetFlag8()) {
        density = GasDensity_gcm3(MolarMass(), kStandardGasTemperature_K, kStandardGasPressure_Torr);
    } else {
        for (const auto& ingredient : m_ingredients)
            density += ingredient->GetAtomFraction() * ingredient->Density(0);
    }
    SetDensity(density);
    return GetDensity();
}

double Compound::MolarMass() const
{
    double sum = 0.0;
    for (const auto& ingredient : m_ingredients)
        if (ingredient->IsUsed())
            sum += ingredient->GetAtoms() * ingredient->GetMass();
    return sum;
}

double Compound::AtomsPerMillibarn() const
{
    double sumN = 0.0;
    double sumM = MolarMass();
    for (const auto& ingredient : m_ingredients)
        if (ingredient->IsUsed())
            sumN += ingredient->GetAtoms();
    if (sumN == 0.0)
        sumN = 1.0;
    if (sumM == 0.0)
        sumM = 1.0;
    const double massPerAtom_mg = sumM * kAmu_mg / sumN;
    return GetThicknessUnit3() * kMillibarn_cm2 / massPerAtom_mg;
}

std::string Compound::composeFormula() const
{
    // Counts are written for molecules: a mixture, or a gas ("N2"); a solid single element is its symbol.
    const bool writeCounts = HasSecondaryIngredients() || GetFlag8();
    std::string formula;
    for (const auto& ingredient : m_ingredients) {
        if (!ingredient->IsUsed())
            continue;
        formula += ingredient->DisplayName();
        if (ingredient->GetAtoms() != 1 && writeCounts)
            formula += StringPrintf("%d", ingredient->GetAtoms());
    }
    return formula;
}

const std::string& Compound::BuildFormula()
{
    m_formula = composeFormula();
    return m_formula;
}

std::string Compound::FormulaText(int mode) const
{
    // Composed afresh: the gas flag may have changed since the last ingredient change.
    if (mode == -1)
        return composeFormula();
    if (GetThicknessUnit3() == 0.0)
        return " ";
    std::string text = composeFormula();
    if (mode >= 1)
        text += " ";
    if (mode >= 2)
        text += "(";
    text += ThicknessText(mode - 2);
    if (mode >= 2)
        text += ")";
    return text;
}

int Compound::chooseMainIngredient() const
{
    if (IngredientUsed(m_mainIndex))
        return m_mainIndex;
    int choice = 0;
    for (int i = 1; i < kIngredients; ++i)
        if (IngredientUsed(i) && GetElementWeight(i) > GetElementWeight(choice))
            choice = i;
    return choice;
}

int Compound::MainIngredient()
{
    if (!IngredientUsed(m_mainIndex))
        RecomputeFractions();
    m_mainIndex = chooseMainIngredient();
    return m_mainIndex;
}

void Compound::SetMainIngredient(int i)
{
    // -1 (or any index not in use) lets the material choose: the used ingredient of largest mass fraction.
    m_mainIndex = i < 0 ? -1 : std::min(i, kIngredients - 1);
    MainIngredient();
}

int Compound::MainIngredientIndex() const { return chooseMainIngredient(); }

int Compound::MainIngredientZ() const { return GetElementZ(MainIngredientIndex()); }

std::string Compound::MainIngredientName() const { return m_ingredients[MainIngredientIndex()]->DisplayName(); }

void Compound::MoveMainIngredientFirst()
{
    const int main = MainIngredient();
    std::swap(m_ingredients[0], m_ingredients[main]);
    m_mainIndex = 0;
    BuildFormula();
}

} // namespace zefo
