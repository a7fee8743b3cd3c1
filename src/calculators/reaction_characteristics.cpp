#include "calculators/reaction_characteristics.h"

#include "base/missing_value.h"
#include "base/number_text.h"
#include "reactions/fusion/ReactionNew.h"

#include <charconv>

namespace zefo {

namespace {

ValueCell characteristic(int id, const char* format, double value) { return {id, StringPrintf(format, value)}; }

// Mass excesses and excitation energies that have no value are "unknown".
ValueCell characteristicOrUnknown(int id, const char* format, double value)
{
    return IsMissing(value) ? ValueCell{id, "unknown"} : characteristic(id, format, value);
}

} // namespace

std::vector<ValueCell> StaticCharacteristics(const ReactionNew& r)
{
    return {
        characteristicOrUnknown(24315, "%.2f", r.Q),   // Qp + Qt - Qc (MeV)
        characteristic(24361, "%.2f", r.Rsum),         // Rp + Rt, equivalent sharp radii (fm)
        characteristic(24360, "%.2f", r.Csum),         // Cp + Ct, half-density radii (fm)
        characteristic(24316, "%.2f", r.Rint),         // interaction radius, Wilcke
        characteristic(24319, "%.2f", r.r0),           // Rint / (Ap^1/3 + At^1/3)
        characteristic(24317, "%.2f", r.Rint2),        // interaction radius, Hodgson
        characteristic(14689, "%.2f", r.RintB),        // interaction radius, Bass
        characteristic(24318, "%.2f", r.Rbar),         // s-wave fusion barrier radius
        characteristic(24320, "%.2f", r.Rc),           // Coulomb radius
        characteristic(24345, "%.2f", r.VCint),        // Coulomb energy at Rint (MeV)
        characteristic(24321, "%.2f", r.VCbar),        // at Rbar
        characteristic(24322, "%.2f", r.VCc),          // at Rc
        characteristic(14688, "%.2f", r.Bint),         // Bass interaction barrier
        characteristic(24323, "%.2f", r.fissility),    // of the compound nucleus
        characteristic(24324, "%.1f", r.TKE66),        // fission TKE, Viola 1966
        characteristic(24325, "%.1f", r.TKE85),        // Viola 1985
        characteristic(24326, "%.1f", r.SymmetricSplitCoulombEnergy()),   // two touching fragments
    };
}

std::vector<ValueCell> EnergyCharacteristics(const ReactionNew& r)
{
    return {
        characteristic(14325, "%.1f", r.Elab),                 // MeV
        characteristic(14326, "%.2f", r.EperA),                // MeV/u
        characteristic(14327, "%.1f", r.Ecm),
        characteristicOrUnknown(14328, "%.1f", r.Estar),       // Ecm + Q
        characteristic(14329, "%.2f", r.eta),                  // Coulomb (Sommerfeld) parameter
        characteristic(14330, "%.2f", r.k),                    // wave number (1/fm)
        characteristic(14331, "%.2f", r.a),                    // half the distance of closest approach (fm)
        characteristic(14333, "%.2f", r.thetaGrazing),         // quarter-point angle, centre of mass (deg)
        characteristic(14332, "%.2f", r.thetaFromL),           // grazing angle 2 atan(eta / Lmax)
        characteristic(14335, "%.1f", r.Lsharp),               // critical angular momentum, Hodgson (hbar)
        characteristic(14334, "%.1f", r.Lgrazing),             // grazing angular momentum
        characteristic(14337, "%.1f", r.sigmaGrazing),         // pi / k^2 (Lmax + 1/2)^2 (mb)
        characteristic(14336, "%.1f", r.sigmaSharp),           // pi / k^2 (LCg + 1/2)^2
        characteristic(14457, "%.1f", r.sigmaKox),             // Kox total reaction cross section
        characteristic(14338, "%.2f", r.dmin),                 // distance of approach on the grazing path (fm)
        characteristic(14339, "%.2f", r.thetaDiffraction),     // first diffraction minimum (deg)
        characteristic(24422, "%.2f", r.VBass),                // Bass fusion barrier (MeV)
        characteristic(24421, "%.2f", r.RBass),                // Bass fusion radius (fm)
        characteristic(24420, "%.1f", r.sigmaBass[0]),         // Bass fusion cross section (mb)
        characteristic(24423, "%.1f", r.sigmaIntB),            // Bass total reaction cross section
    };
}

std::vector<ValueCell> ParticipantCharacteristics(const Participant& p)
{
    return {
        characteristicOrUnknown(24351, "%.2f", p.massExcess),   // MeV
        characteristic(24352, "%.2f", p.Rs),                    // equivalent sharp radius, Wilcke (fm)
        characteristic(24353, "%.2f", p.R2),                    // equivalent sharp radius, Hodgson
        characteristic(24354, "%.2f", p.C),                     // matter half-density radius, Wilcke
        characteristic(24355, "%.2f", p.C2),                    // matter half-density radius, Hodgson
        characteristic(24356, "%.2f", p.R112),                  // charge radius
        characteristic(24357, "%.2f", p.Ra),                    // half-density radius, Bass
    };
}

std::string ParticipantCaption(const Celement& nucleus, bool compound)
{
    return compound ? nucleus.Name() + "*" : nucleus.Name();
}

double CharacteristicsEnergy(std::string_view text)
{
    std::size_t at = text.find_first_not_of(" \t");
    double energy = 0.0;
    if (at != std::string_view::npos) {
        if (text[at] == '+')
            ++at;
        if (std::from_chars(text.data() + at, text.data() + text.size(), energy).ec != std::errc{})
            energy = 0.0;
    }
    return energy < kLowestCharacteristicsEnergy_MeVu ? kLowestCharacteristicsEnergy_MeVu : energy;
}

std::string CharacteristicsEnergyText(double energy_MeVu) { return FormatNumber("%.3f", energy_MeVu); }

} // namespace zefo
