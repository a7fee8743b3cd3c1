#include "radioactivity/SpontaneousFissionCells.h"

#include "base/number_text.h"
#include "nucdata/Celement.h"
#include "nucdata/decay_modes.h"
#include "nucdata/fission_barriers.h"
#include "nucdata/half_lives.h"
#include "nucdata/liquid_drop.h"
#include "nucdata/nuclear_data_in_force.h"
#include "nucdata/spontaneous_fission.h"
#include "options/Options.h"

#include <cmath>

namespace zefo {

namespace {

constexpr double kFissionStableAbove_s = 9e19;
constexpr double kFissionYear_s = 31556926.0;

double splitMassExcess(NuclearData& data, int Z, int N)
{
    double error = 0.0;
    return MassExcessOfNucleus(data, Celement(Z, N, Z, 0), error, 0);
}

} // namespace

const char* SpontaneousFissionCells::FormulaLabel(int formula)
{
    static constexpr const char* kLabels[kFormulas] = {
        "Formula 1                       (equation 3 in  **  [NPA759])",
        "Formula 2                       (equation 4 in  **  [NPA759])",
        "Formula 3-1                    (equation 5 in  **  [NPA759])",
        "Formula 3-2                    (equation 6 in  **  [NPA759])",
        "Maximum value of all above formulas (recommended)",
        "A.Vuvuzi && V.Roriruvev, IJMP E 21 (2012) 1250013",
    };
    return formula >= 0 && formula < kFormulas ? kLabels[formula] : "";
}

const char* SpontaneousFissionCells::FormulaShortName(int formula)
{
    static constexpr const char* kNames[kFormulas] = {"1", "2", "3-1", "3-2", "Max", "IJMPE"};
    return formula >= 0 && formula < kFormulas ? kNames[formula] : "";
}

void SpontaneousFissionCells::Recalculate(const Options& options, NuclearData& data, const Celement& nucleus)
{
    using namespace fissioncell;
    std::string text;
    double energies[kDecayEnergyCount];
    DecayModeText(data, nucleus, &text, energies);
    set(decaycell::kDescription, text);

    const int Z = nucleus.GetZ(), N = nucleus.GetN();
    set(kZ2overA, StringPrintf("%.1f", nucleus.GetZValue() * nucleus.GetZValue() / nucleus.GetAValue()));
    // Q of the split into two halves (the odd nucleon stays with the first); blank without all three masses.
    const double whole = splitMassExcess(data, Z, N);
    const double first = splitMassExcess(data, Z - Z / 2, N - N / 2);
    const double second = splitMassExcess(data, Z / 2, N / 2);
    const bool known = !IsMissing(whole) && !IsMissing(first) && !IsMissing(second);
    setNumber(kQsymmetric, "%.2f", known ? whole - first - second : kMissingValue);
    set(kBarrier, StringPrintf("%.2f", FissionBarrierOf(options, data, nucleus, 0, -1.0, -1, false)));

    m_state = DecayEnergyState(energies[kEnergyQAlpha], energies[kEnergyQAlphaBarrier]);
    showState(m_state);
    const bool open = m_state == DecayEnergy::Open && Z > 2;
    showHalfLives(kFormulaFirst, kFormulas, open, [&](int formula) {
        return SpontaneousFissionHalfLife(options, data, nucleus, formula);
    });

    double error = 0.0;
    const double measured = NuclearHalfLifeOrDecay(options, data, nucleus, kHalfLifeDatabase, false, error);
    if (measured > kFissionStableAbove_s) {
        set(kMeasured_s, "stable");
        set(kMeasured_lgy, "stable");
    } else if (measured > 0.0) {
        set(kMeasured_s, StringPrintf("%.1e", measured));
        set(kMeasured_lgy, StringPrintf("%.2f", std::log10(measured / kFissionYear_s)));
    } else {
        set(kMeasured_s, "?");
        set(kMeasured_lgy, "?");
    }

    const int inForce = options.option.SpontaneousFission_Model;
    set(kFormula, FormulaShortName(inForce));
    if (open) {
        const double T = SpontaneousFissionHalfLife(options, data, nucleus, inForce);
        set(kFinal_s, T > 0.0 ? StringPrintf("%.1e", T) : " ");
        set(kFinal_lgy, T > 0.0 ? StringPrintf("%.2f", std::log10(T / kFissionYear_s)) : " ");
    } else {
        const char* word = m_state == DecayEnergy::Bound     ? "stable"
                           : m_state == DecayEnergy::Unbound ? "unbound"
                                                             : " ";
        set(kFinal_s, word);
        set(kFinal_lgy, word);
    }
}

} // namespace zefo
