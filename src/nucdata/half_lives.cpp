#include "nucdata/half_lives.h"
#include "base/missing_value.h"

#include "nucdata/Celement.h"
#include "nucdata/decay_modes.h"
#include "nucdata/isotope_database.h"
#include "nucdata/nuclear_properties.h"
#include "nucdata/nuclide_status_grids.h"
#include "nucdata/s_me_table.h"
#include "nucdata/alpha_decay.h"
#include "nucdata/decay_kinds.h"
#include "nucdata/proton_emission.h"
#include "nucdata/radioactivity_state.h"
#include "nucdata/spontaneous_fission.h"
#include "nucdata/NuclearData.h"
#include "options/Options.h"

#include <algorithm>

namespace zefo {

namespace {

constexpr double kStable_s = 1e20;
constexpr double kPlausibleBeta_s = 1e-4;
constexpr double kPlausibleAlpha_s = 1e-5;
constexpr double kFastAlphaQ_MeV = 6.0;
constexpr int kStatusAutomatic = 16;

bool isUnboundCode(int code)
{
    return code == kDecayNeutronUnbound || code == kDecayTwoNeutronUnbound || code == kDecayProtonUnbound ||
           code == kDecayTwoProtonUnbound || code == kDecayAlphaUnbound;
}

double betaTableHalfLife(const NuclearData& data, const Celement& nucleus, double& error)
{
    error = kMissingValue;
    s_me_table* table = data.betaHalfLives.get();
    return table ? LookupMassTable(*table, nucleus, error) : kMissingValue;
}

// The status channel of a decay-mode code: 8 proton, 11 fission-type, 5 alpha, 3 beta-minus, 2 beta-plus;
// -1 for the others.
int channelOfCode(int code)
{
    switch (code) {
    case kDecayProtonEmitter:
    case kDecayTwoProtonEmitter: return 8;
    case kDecayAlphaUnbound: return 11;
    case kDecayAlpha: return 5;
    case kDecayBetaMinus: return 3;
    case kDecayBetaPlus: return 2;
    default: return -1;
    }
}

} // namespace

double NuclearHalfLifeOrDecay(const Options& options, NuclearData& data, const Celement& nucleus, int kind,
                              bool plausible, double& error)
{
    error = kMissingValue;
    int code = kDecayStable;
    int primary = -1;
    if (plausible) {
        code = DecayModeText(data, nucleus, nullptr, nullptr);
        if (code >= 101) {
            primary = code / 100;
            code %= 100;
        }
    }
    const s_option& option = options.option;
    double T;
    switch (kind) {
    case kHalfLifeDatabase: T = HalfLifeFromDatabase(data, nucleus, error, nullptr); break;
    case kHalfLifeBeta: T = betaTableHalfLife(data, nucleus, error); break;
    case kHalfLifeAlpha: T = AlphaDecayHalfLife(options, data, nucleus, option.AlphaDecay_Model); break;
    case kHalfLifeProton: T = ProtonEmissionHalfLife(options, data, nucleus, nullptr); break;
    case kHalfLifeFission:
        T = SpontaneousFissionHalfLife(options, data, nucleus, option.SpontaneousFission_Model);
        break;
    default: T = kMissingValue; break;
    }
    if (plausible && kind == kHalfLifeBeta && !(T > 0.0)) {
        if (primary == kDecayBetaMinus || primary == kDecayBetaPlus || code == kDecayProtonEmitter ||
            code == kDecayTwoProtonEmitter || code == kDecayBetaMinus || code == kDecayBetaPlus)
            T = kPlausibleBeta_s;
        else if (!isUnboundCode(code))
            T = kStable_s;
    }
    if (plausible && kind == kHalfLifeAlpha && !(T > 0.0)) {
        if (code == kDecayProtonUnbound || code == kDecayTwoProtonUnbound || code == kDecayAlphaUnbound) {
            T = kMissingValue;
        } else {
            double e;
            T = MassProperty(data, nucleus, kPropertyQAlpha, e, 0, false) >= kFastAlphaQ_MeV
                    ? kPlausibleAlpha_s
                    : kStable_s;
        }
    }
    if (T > kStable_s)
        return kStable_s;
    return T > 0.0 ? T : kMissingValue;
}

int DecayDataClass(const Options& options, NuclearData& data, const Celement& nucleus)
{
    if (IsotopeStatus(data, nucleus) > 0)
        return 1;
    for (int kind = kHalfLifeDatabase; kind <= kHalfLifeProton; ++kind) {
        double error;
        const double T = NuclearHalfLifeOrDecay(options, data, nucleus, kind, false, error);
        if (T > 1e-19 && (kind != kHalfLifeProton || T <= 1e19))
            return kind + 1;
    }
    return 0;
}

double AlphaDecayHalfLife(const Options& options, NuclearData& data, const Celement& nucleus, int model)
{
    double error;
    const double measured =
        model == 4 ? NuclearHalfLifeOrDecay(options, data, nucleus, 0, false, error) : kMissingValue;
    return AlphaDecayHalfLife(data, nucleus, model, measured);
}

double HalfLifeOfNucleus(const Options& options, NuclearData& data, const Celement& nucleus, int source,
                         std::string* note, double& error)
{
    error = kMissingValue;
    if (note)
        note->clear();
    if (source == 0 || source == 2 || source == 3) {
        HalfLifeLookup found = LookUpHalfLife(data, nucleus);
        const double T = found.halfLife_s;
        error = found.error_s;
        if (note && found.note)
            *note = std::move(found.noteText);
        if (source != 3 && T > 0.0)
            return T;
        if (source == 0 || (source == 3 && !found.note))
            return T;
    } else if (source != 1) {
        return kMissingValue;
    }
    double result = kStable_s;
    for (int kind : {kHalfLifeBeta, kHalfLifeAlpha, kHalfLifeProton}) {
        double e;
        const double T = NuclearHalfLifeOrDecay(options, data, nucleus, kind, true, e);
        if (T < 0.0) {
            error = kMissingValue;
            return kMissingValue;
        }
        if (T < result) {
            result = T;
            error = e;
        }
    }
    return result;
}

double ModelHalfLife(const Options& options, NuclearData& data, const Celement& nucleus, int mode,
                     double& error)
{
    error = kMissingValue;
    const s_option& option = options.option;
    switch (mode) {
    case 0:
    case 1: {
        const double T = betaTableHalfLife(data, nucleus, error);
        return T > 0.0 ? T : kPlausibleBeta_s;
    }
    case 2: return ProtonEmissionHalfLife(options, data, nucleus, nullptr);
    case 3: return AlphaDecayHalfLife(options, data, nucleus, option.AlphaDecay_Model);
    case 4: return SpontaneousFissionHalfLife(options, data, nucleus, option.SpontaneousFission_Model);
    default: return kMissingValue;
    }
}

double RadioactiveHalfLife(const Options& options, NuclearData& data, int Z, int N, int& modeCode)
{
    const Celement nucleus(Z, N, 0, 0);
    const RadioactivitySettings& forced = Radioactivity(data).settings;
    bool betaMinus, betaPlus, alpha, proton, fission;
    if (modeCode == kStatusAutomatic) {
        int d = DecayModeText(data, nucleus, nullptr, nullptr);
        int s = -1;
        if (d < 101) {
            if (forced.alpha > 0.0 && d != kDecayAlpha)
                s = kDecayAlpha;
            if (forced.betaMinus > 0.0 && d != kDecayBetaMinus)
                s = kDecayBetaMinus;
            if (forced.betaPlus > 0.0 && d != kDecayBetaPlus)
                s = kDecayBetaPlus;
        } else {
            s = d / 100;
            d %= 100;
        }
        if (d == kDecayStable) {
            modeCode = 1;
            return kStable_s;
        }
        if (d >= kDecayNeutronUnbound && d <= kDecayTwoProtonUnbound) {
            modeCode = 0;
            return 0.0;
        }
        const int first = channelOfCode(d);
        const int second = channelOfCode(s);
        const auto either = [&](int channel) { return first == channel || second == channel; };
        betaMinus = either(3);
        betaPlus = either(2);
        alpha = either(5);
        proton = either(8);
        fission = first == 11;
        if (s < 0)
            modeCode = first;
        else if (betaPlus && alpha)
            modeCode = 6;
        else if (betaPlus && proton)
            modeCode = 9;
        else if (proton && alpha)
            modeCode = 10;
        else if (betaPlus && betaMinus)
            modeCode = 4;
        else if (alpha && betaMinus)
            modeCode = 7;
        else if (fission && alpha)
            modeCode = 14;
        else if (fission && betaPlus)
            modeCode = 12;
        else if (fission && betaMinus)
            modeCode = 13;
        else
            modeCode = kStatusAutomatic;
    } else {
        betaMinus = IsDecayModeOfKind(modeCode, kDecayKindBetaMinus);
        betaPlus = IsDecayModeOfKind(modeCode, kDecayKindBetaPlus);
        alpha = IsDecayModeOfKind(modeCode, kDecayKindAlpha);
        proton = IsDecayModeOfKind(modeCode, kDecayKindProton);
        fission = IsDecayModeOfKind(modeCode, kDecayKindFission);
    }

    double error;
    const double T = HalfLifeFromDatabase(data, nucleus, error, nullptr);
    if (T > 0.0)
        return std::min(T, kStable_s);
    betaMinus = betaMinus || forced.betaMinus > 0.0;
    alpha = alpha || forced.alpha > 0.0;
    // The shortest model half-life of the open channels. A channel whose model gives no value leaves the
    // others in force (a forced alpha branch without alpha energy must not hide a beta half-life); only
    // when no open channel gives one is the half-life unknown.
    const bool modes[5] = {false, betaMinus || betaPlus || forced.betaPlus > 0.0, proton, alpha, fission};
    bool asked = false;
    bool found = false;
    double shortest = kStable_s;
    for (int mode = 1; mode <= 4; ++mode) {
        if (!modes[mode])
            continue;
        asked = true;
        const double t = ModelHalfLife(options, data, nucleus, mode, error);
        if (t > 0.0) {
            shortest = std::min(shortest, t);
            found = true;
        }
    }
    if (asked && !found)
        return kMissingValue;
    return shortest;
}

} // namespace zefo
