#include "nucdata/decay_modes.h"
#include "base/missing_value.h"

#include "nucdata/Celement.h"
#include "nucdata/nuclear_properties.h"
#include "nucdata/s_mass.h"
#include "nucdata/coulomb_barriers.h"
#include "nucdata/NuclearData.h"

namespace zefo {

namespace {

constexpr const char* kNames[] = {" ", "1n", "2n", "1p+CB", "2p+CB", "1p", "2p", "alpha+CB", "Alpha", "Beta-",
                                  "Beta+"};

} // namespace

const char* DecayModeName(int code) { return code >= 0 && code <= kDecayBetaPlus ? kNames[code] : nullptr; }

int DecayModeText(NuclearData& data, const Celement& nucleus, std::string* text, double* energies)
{
    const s_mass* holder = data.mass.get();
    const int source = MassTableCode(0, 0, holder ? holder->GetFormulaIndex() : 0);
    const auto property = [&](int kind) {
        double error;
        return MassProperty(data, nucleus, kind, error, source, false);
    };
    const int Z = nucleus.GetZ();
    const int N = nucleus.GetN();
    const bool protonTest = Z >= 2;
    const bool twoProtonTest = Z >= 3;
    const bool alphaTest = Z >= 3 && N >= 3;

    const double QbetaMinus = property(kPropertyQBetaMinus);
    const double QbetaPlus = property(kPropertyQBetaPlus);
    const double Sn = property(kPropertySn);
    const double S2n = property(kPropertyS2n);

    int code = kDecayStable;
    if (Sn < 0.0 && N >= 1)
        code = kDecayNeutronUnbound;
    else if (S2n < 0.0 && N >= 2)
        code = kDecayTwoNeutronUnbound;

    double Sp = kMissingValue, SpBarrier = kMissingValue;
    if (protonTest) {
        const double Vp = CoulombBarrier(Celement(1, 0, 0, 0), Celement(Z - 1, N, 0, 0));
        Sp = property(kPropertySp);
        SpBarrier = Sp + Vp;
        if (code == kDecayStable && SpBarrier < 0.0)
            code = kDecayProtonUnbound;
    }
    double S2p = kMissingValue, S2pBarrier = kMissingValue;
    if (twoProtonTest) {
        const double V2p = CoulombBarrier(Celement(Z - 2, N, 0, 0), Celement(2, 0, 0, 0));
        S2p = property(kPropertyS2p);
        S2pBarrier = S2p + V2p;
        if (code == kDecayStable && S2pBarrier < 0.0)
            code = kDecayTwoProtonUnbound;
    }
    double Qalpha = kMissingValue, QalphaBarrier = Sn;
    if (alphaTest) {
        const double Valpha = CoulombBarrier(Celement(Z - 2, N - 2, 0, 0), Celement(2, 2, 0, 0));
        Qalpha = property(kPropertyQAlpha);
        QalphaBarrier = Qalpha - Valpha;
        if (code == kDecayStable && QalphaBarrier > 0.0)
            code = kDecayAlphaUnbound;
    }
    if (code == kDecayStable && protonTest && Sp < 0.0)
        code = kDecayProtonEmitter;
    if (code == kDecayStable && twoProtonTest && S2p < 0.0)
        code = kDecayTwoProtonEmitter;

    if (energies) {
        energies[kEnergySp] = Sp;
        energies[kEnergyS2p] = S2p;
        energies[kEnergySpBarrier] = SpBarrier;
        energies[kEnergyS2pBarrier] = S2pBarrier;
        energies[kEnergyQAlpha] = Qalpha;
        energies[kEnergyQAlphaBarrier] = QalphaBarrier;
        energies[kEnergyS2n] = S2n;
        energies[kEnergyQBetaMinus] = QbetaMinus;
        energies[kEnergyQBetaPlus] = QbetaPlus;
        energies[9] = kMissingValue;
    }

    if (code != kDecayStable) {
        if (text)
            *text = std::string(kNames[code]) + "  unbound";
        return code;
    }
    std::string description = "stable";
    const struct { double Q; int code; } open[] = {
        {Qalpha, kDecayAlpha}, {QbetaMinus, kDecayBetaMinus}, {QbetaPlus, kDecayBetaPlus}};
    for (const auto& decay : open) {
        if (!(decay.Q > 0.0))
            continue;
        if (code == kDecayStable) {
            description = "Decays: ";
            code = decay.code;
        } else {
            description += ", ";
            code = code * 100 + decay.code;
        }
        description += kNames[decay.code];
    }
    if (text)
        *text = description;
    return code;
}

bool IsUnboundNucleus(NuclearData& data, const Celement& nucleus, int* code)
{
    const int c = DecayModeText(data, nucleus, nullptr, nullptr);
    if (code)
        *code = c;
    return c == kDecayNeutronUnbound || c == kDecayTwoNeutronUnbound || c == kDecayProtonUnbound ||
           c == kDecayTwoProtonUnbound || c == kDecayAlphaUnbound;
}

} // namespace zefo
