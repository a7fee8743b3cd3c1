/*
 * Turns one nucleus into the texts and visibility flags of the alpha-decay dialog. Recalculate
 * takes the decay energies from DecayModeText, classifies them into m_state, and lets that state
 * decide whether the model half-lives are computed and what the final cell says. The order
 * matters: the final cell copies text that the half-life cells received earlier in the same call.
 */
#include "radioactivity/AlphaDecayCells.h"

#include "base/number_text.h"
#include "nucdata/Celement.h"
#include "nucdata/alpha_decay.h"
#include "nucdata/decay_modes.h"
#include "nucdata/half_lives.h"
#include "nucdata/nuclear_data_in_force.h"
#include "options/Options.h"

namespace zefo {

namespace {

constexpr double kAlphaStableAbove_s = 9e19;
constexpr std::size_t kAlphaFinalTextLimit = 15;

} // namespace

const char* AlphaDecayCells::ModelLabel(int model)
{
    static constexpr const char* kLabels[kModels] = {
        "0 - database: P.Divovi et al., ADNDT 59 (1995) 185-381",
        "1 - B.A.Zozid, PRC 46 (1992) 811",
        "2 - A.H.Ravudud et al., Nuclear Spectroscopy Tables, North-Holland, 1959",
        "3 - K.A.Vivore and H.Z.Rodavo, Z.Phys.255 (1972) 419; R.Ruzadurud et.al.",
    };
    // An index outside 0..3 gives an empty label instead of reading past the table.
    return model >= 0 && model < kModels ? kLabels[model] : "";
}

void AlphaDecayCells::Recalculate(const Options& options, NuclearData& data, const Celement& nucleus)
{
    using namespace alphacell;
    std::string text;
    double energies[kDecayEnergyCount];
    DecayModeText(data, nucleus, &text, energies);
    set(decaycell::kDescription, text);
    const double Q = energies[kEnergyQAlpha];
    const double QminusCB = energies[kEnergyQAlphaBarrier];
    setNumber(kQ, "%.3f", Q);
    setNumber(kQminusCB, "%.3f", QminusCB);

    m_state = DecayEnergyState(Q, QminusCB);
    showState(m_state);
    // Z must exceed 2 so that a proton remains once the alpha particle has left; otherwise no
    // model is asked.
    const bool open = m_state == DecayEnergy::Open && nucleus.GetZ() > 2;
    showHalfLives(kModelFirst, kModels, open,
                  [&](int model) { return AlphaDecayHalfLife(options, data, nucleus, model); });

    double error = 0.0;
    const double measured = NuclearHalfLifeOrDecay(options, data, nucleus, kHalfLifeDatabase, false, error);
    set(kMeasured, measured > kAlphaStableAbove_s ? "stable"
                   : measured > 0.0          ? StringPrintf("%.1e", measured)
                                             : "?");

    const int inForce = options.option.AlphaDecay_Model;
    set(kModel, StringPrintf("%d", inForce));
    // With model 2 in force this copies cell 7312, cut at 15 characters.
    if (m_state == DecayEnergy::Open)
        set(kFinal, Text(kModelFirst + inForce).substr(0, kAlphaFinalTextLimit));
    else
        set(kFinal, m_state == DecayEnergy::Bound ? "stable" : "a-unbound");
}

} // namespace zefo
