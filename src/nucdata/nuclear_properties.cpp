/*
 * Derives separation energies, decay Q values, pairing quantities and thresholds from mass
 * excesses, and reaction Q values from the beam and target. The property functions enter
 * propertyOf, which first settles the half-life and database cases, then either takes a one-step
 * mass difference or builds the kind from simpler kinds of neighbouring nuclei, through propertyAt
 * and back into itself. The reaction functions read the mass table in use directly and may
 * subtract pairing gaps. The missing value marks an unknown number throughout, so inputs are
 * tested with known before they enter a result. A known value may still come with a missing error.
 */
#include "nucdata/nuclear_properties.h"
#include "base/missing_value.h"

#include "nucdata/ReactionPartners.h"

#include "nucdata/C_fusion_compound.h"
#include "nucdata/Celement.h"
#include "nucdata/Compound.h"
#include "nucdata/Cproj.h"
#include "nucdata/isotope_database.h"
#include "nucdata/liquid_drop.h"
#include "nucdata/s_mass.h"
#include "nucdata/element_table.h"
#include "nucdata/fission_barriers.h"
#include "nucdata/NuclearData.h"
#include "options/Options.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace zefo {

namespace {

constexpr int kMaxN = 500;   // the grids' highest N; their highest Z is the element table's
constexpr int kBarrierModels = 7;

// An exact comparison, so the marker has to be passed on untouched. Halving -777 gives -388.5,
// which would count as known; that is why errors are tested before they are scaled.
bool known(double v) { return v != kMissingValue; }
// Guards neighbour steps, which can leave the grid at either end: N - 2 for N = 1 is -1 and counts
// as unknown.
bool inGrid(int Z, int N) { return Z >= 0 && N >= 0 && Z <= kMaxZ && N <= kMaxN; }

// +1 for odd, -1 for even numbers.
double parity(int n) { return n % 2 != 0 ? 1.0 : -1.0; }

// Mass excess of (Z, N) from the source; false outside the grid or when unknown.
bool massExcessAt(const NuclearData& data, int Z, int N, int code, double& value, double& error)
{
    // Both outputs are set before the grid test, so a caller that ignores the false return still
    // finds the marker and not an uninitialized number.
    value = kMissingValue;
    error = kMissingValue;
    if (!inGrid(Z, N) || Z + N < 1)
        return false;
    // The formula takes A and then Z, hence Z + N first. The error may stay missing although the
    // value is known, and the function still returns true.
    value = MassExcessByCode(data, Z + N, Z, error, code);
    return known(value);
}

// Declared ahead because propertyAt calls propertyOf, which calls it back for neighbouring nuclei.
// The recursion ends because each derived kind asks for simpler ones: pairing sum, pairing, even
// or odd staggering, staggering, separation energy, and finally mass excess.
double propertyOf(const Options* options, NuclearData& data, const Celement& nucleus, int kind, double& error,
                  int code, bool prefer);

// A property of the nucleus (Z, N); -777 outside the grid.
double propertyAt(const Options* options, NuclearData& data, int Z, int N, int kind, double& error, int code,
                  bool prefer)
{
    error = kMissingValue;
    if (!inGrid(Z, N))
        return kMissingValue;
    return propertyOf(options, data, Celement(Z, N, 0, 0), kind, error, code, prefer);
}

// The quadrature sum of the three error slots, or -777 when one is unknown.
double combinedError(double e0, double e1, double e2)
{
    // One unknown contribution makes the whole error unknown, so that it is not reported too
    // small. Slots a kind does not use hold 0 and add nothing.
    if (!known(e0) || !known(e1) || !known(e2))
        return kMissingValue;
    return std::sqrt(e0 * e0 + e1 * e1 + e2 * e2);
}

// Neighbour offsets and particle mass excesses of the one-step kinds 0..6 and 11..13: value =
// sign * (ME(Z+dz, N+dn) - ME) + constant, sign -1 for the decay Q values.
struct NeighbourKind { int dz; int dn; double sign; double constant; };
// Returns false for kinds that are not one mass difference, and then leaves k unset, so k may be
// read after a true return only.
bool neighbourKind(int kind, NeighbourKind& k)
{
    switch (kind) {
    case kPropertySn: k = {0, -1, 1.0, kNeutronMassExcess_MeV}; return true;
    case kPropertyS2n: k = {0, -2, 1.0, kTwoNeutronMassExcess_MeV}; return true;
    case kPropertySp: k = {-1, 0, 1.0, kHydrogenMassExcess_MeV}; return true;
    case kPropertyS2p: k = {-2, 0, 1.0, kTwoHydrogenMassExcess_MeV}; return true;
    case kPropertyQAlpha: k = {-2, -2, -1.0, -kHelium4MassExcess_MeV}; return true;
    // With sign -1 the difference becomes nucleus less daughter: mass excesses of 10 and 7 MeV
    // give -1 * (7 - 10) + 0 = 3 MeV, positive when the decay releases energy.
    case kPropertyQBetaMinus: k = {1, -1, -1.0, 0.0}; return true;
    case kPropertyQBetaPlus: k = {-1, 1, -1.0, 0.0}; return true;
    case kPropertySd: k = {-1, -1, 1.0, kDeuteronMassExcess_MeV}; return true;
    case kPropertyS3He: k = {-2, -1, 1.0, kHelium3MassExcess_MeV}; return true;
    case kPropertySt: k = {-1, -2, 1.0, kTritonMassExcess_MeV}; return true;
    default: return false;
    }
}

// Kinds 14 and 15: the lowest threshold of one- or two-nucleon emission, or the highest fission barrier of
// the seven barrier models less 1 MeV when that is lower (its error then doubled).
double emissionThreshold(const Options& options, NuclearData& data, const Celement& nucleus, int kind,
                         double& error, int code, bool prefer)
{
    const int Z = nucleus.GetZ();
    const int N = nucleus.GetN();
    double s[4];
    double e[4];
    // The order fixes the indices used below: s[0] and e[0] belong to Sn, 1 to S2n, 2 to Sp and 3
    // to S2p.
    const int kinds[4] = {kPropertySn, kPropertyS2n, kPropertySp, kPropertyS2p};
    for (int i = 0; i < 4; ++i) {
        s[i] = propertyOf(&options, data, nucleus, kinds[i], e[i], code, prefer);
        // The database may lack this nucleus, so the same separation energy is asked for once more
        // from the mass source alone. If that fails too, there is no threshold.
        if (!known(s[i]) && prefer)
            s[i] = propertyOf(&options, data, nucleus, kinds[i], e[i], code, false);
        if (!known(s[i]))
            return kMissingValue;
    }
    const double Sn = s[0], S2n = s[1], Sp = s[2], S2p = s[3];

    double fission = -10.0;
    for (int model = 0; model < kBarrierModels; ++model)
        fission = std::max(fission, FissionBarrierOf(options, data, nucleus, 0, 1.0, model, false) - 1.0);

    double Tn, TnError, Tp, TpError;
    if (kind == kPropertyThresholdAveraged) {
        // With both energies non-negative, the cost of a pair is shared between its two neutrons:
        // S2n = 14 gives 7 MeV, whatever Sn is. A negative energy means emission is already
        // possible, and then the lower of the two counts.
        if (S2n >= 0.0 && Sn >= 0.0) {
            Tn = S2n / 2.0;
            TnError = e[1];
        } else if (Sn < S2n) {
            Tn = Sn;
            TnError = e[0];
        } else {
            Tn = S2n;
            TnError = e[1];
            // For even N the neighbours N - 1 and N + 1 are odd, and the mean of their separation
            // energies can only lower Tn. If one of the four masses is unknown, Tn stays as it is.
            if (N % 2 == 0) {
                // (Sn(N-1) + Sn(N+1)) / 2 over the isotopes N-2 .. N+1.
                double m[4];
                double me;
                bool all = true;
                for (int i = 0; i < 4; ++i)
                    all = all && massExcessAt(data, Z, N - 2 + i, code, m[i], me);
                if (all) {
                    // Each neutron separation energy adds one neutron mass excess, so the sum of
                    // two needs the two-neutron constant before it is halved.
                    const double mean = (m[0] - m[1] + m[2] - m[3] + kTwoNeutronMassExcess_MeV) / 2.0;
                    Tn = std::min(Tn, mean);
                }
            }
        }
        if (Sp >= 0.0 && S2p >= 0.0) {
            Tp = S2p / 2.0;
            TpError = e[3];
        } else {
            // At least one of the two is negative here, so the lower one decides. There is no
            // neighbour average on the proton side.
            Tp = Sp <= S2p ? Sp : S2p;
            TpError = Sp <= S2p ? e[2] : e[3];
        }
    } else {
        Tn = Sn <= S2n ? Sn : S2n;
        TnError = Sn <= S2n ? e[0] : e[1];
        Tp = Sp <= S2p ? Sp : S2p;
        TpError = Sp <= S2p ? e[2] : e[3];
    }
    // Neutrons win a tie, and the error is taken from the same side as the threshold.
    double T = Tn <= Tp ? Tn : Tp;
    error = Tn <= Tp ? TnError : TpError;
    if (fission < T) {
        T = fission;
        if (known(error))
            error *= 2.0;
    }
    return T;
}

// NuclearProperty with the options only the threshold kinds read (their fission barriers); the mass kinds
// are asked for without them (options null).
double propertyOf(const Options* options, NuclearData& data, const Celement& nucleus, int kind, double& error,
                  int code, bool prefer)
{
    const int Z = nucleus.GetZ();
    const int N = nucleus.GetN();
    const int A = nucleus.GetA();
    // An empty nucleus yields 0 with error 0, which counts as known, unlike the missing value
    // given for unknown nuclei.
    if (A < 1) {
        error = 0.0;
        return 0.0;
    }
    error = kMissingValue;
    // Relies on the order of the kind constants, as does the database test below. A kind numbered
    // after kPropertyFourPoint is rejected until this bound is moved.
    if (kind < 0 || kind > kPropertyFourPoint)
        return kMissingValue;
    // Answered before the mass source is looked at, so code and prefer have no effect on
    // half-lives.
    if (kind == kPropertyHalfLife)
        return HalfLifeFromDatabase(data, nucleus, error, nullptr);
    if (code < 0)
        code = 0;
    // The hundreds of the code give the table type: 100 to 199 is type 1 and 200 to 299 is type 2.
    // Codes from 10000 upward get -1 and match neither test below.
    const int tableType = code < 10000 ? code / 100 : -1;
    if (prefer && (tableType == 1 || code == 0)) {
        if (kind <= kPropertyBindingPerNucleon)
            return DatabaseValue(data, nucleus, kind, error);
        double e;
        // Kinds beyond the basic ones are not read from the database, yet the nucleus must have a
        // binding energy there. Recursive kinds pass prefer on, so their neighbours have to meet
        // this condition too.
        if (!known(DatabaseValue(data, nucleus, kPropertyBindingEnergy, e)))
            return kMissingValue;
    }
    if (prefer && tableType == 2) {
        const s_mass* holder = data.mass.get();
        // A zero flag for type 2 rejects the nucleus. Without a mass holder there is nothing to
        // ask, and the calculation goes on.
        if (holder && holder->TableFlagOf(nucleus, 2) == 0)
            return kMissingValue;
    }
    // The fission barriers need the options, so a call through MassProperty, which passes null,
    // gets the missing value for both threshold kinds.
    if (kind == kPropertyThresholdAveraged || kind == kPropertyThresholdLowest)
        return options ? emissionThreshold(*options, data, nucleus, kind, error, code, prefer)
                       : kMissingValue;

    double me0, e0;
    // The nucleus's own mass excess is required for all kinds that get this far, including those
    // that go on to read something else.
    if (!massExcessAt(data, Z, N, code, me0, e0))
        return kMissingValue;
    double e1 = 0.0, e2 = 0.0;
    double value = kMissingValue;
    double v[4];    // inputs of the recursive kinds
    double ev[4];   // and their errors
    // Fills one input slot with its error and reports whether the value is known. Chained with ||,
    // the calls stop at the first unknown input, so later slots may be unset when the case
    // returns.
    const auto get = [&](int i, int z, int n, int k) {
        v[i] = propertyAt(options, data, z, n, k, ev[i], code, prefer);
        return known(v[i]);
    };

    NeighbourKind step;
    if (neighbourKind(kind, step)) {
        double me1;
        if (!massExcessAt(data, Z + step.dz, N + step.dn, code, me1, e1))
            return kMissingValue;
        value = step.sign * (me1 - me0) + step.constant;
    } else {
        switch (kind) {
        case kPropertyMassExcess:
            value = me0;
            break;
        case kPropertyBindingEnergy:
        case kPropertyBindingPerNucleon:
            // Replaces the mass excess error in e0 by that of the binding energy, so the final
            // error describes the value actually returned.
            value = BindingEnergyOfNucleus(data, nucleus, e0, code);
            if (!known(value))
                return kMissingValue;
            if (kind == kPropertyBindingPerNucleon) {
                value /= A;
                if (known(e0))
                    e0 /= A;
            }
            break;
        case kPropertyNeutronStaggering:
            if (!get(0, Z, N, kPropertySn) || !get(1, Z, N + 1, kPropertySn))
                return kMissingValue;
            // The sign makes ordinary odd-even staggering positive for both parities. For even N
            // with Sn(N) = 10 and Sn(N+1) = 6 it gives -1 * (6 - 10) = 4.
            value = parity(N) * (v[1] - v[0]);
            e0 = ev[0];
            e1 = ev[1];
            break;
        case kPropertyNeutronStaggeringOdd:
        case kPropertyNeutronStaggeringEven:
            // Keeps just the nuclei of the parity asked for: N = 5 with the even kind compares
            // true with false and gives the missing value.
            if ((N % 2 != 0) != (kind == kPropertyNeutronStaggeringOdd))
                return kMissingValue;
            if (!get(0, Z, N, kPropertyNeutronStaggering))
                return kMissingValue;
            value = v[0];
            e0 = ev[0];
            break;
        case kPropertyNeutronShellGap:
        case kPropertyNeutronPairing:
            // Defined for even N alone, since it combines the even kind at N with the odd kind at
            // N - 1. Through their separation energies these reach the masses of the four isotopes
            // N - 2 to N + 1.
            if (N % 2 != 0 || !get(0, Z, N, kPropertyNeutronStaggeringEven) ||
                !get(1, Z, N - 1, kPropertyNeutronStaggeringOdd))
                return kMissingValue;
            value = (kind == kPropertyNeutronShellGap ? v[0] + v[1] : v[0] - v[1]) / 2.0;
            e0 = known(ev[0]) ? ev[0] / 2.0 : kMissingValue;
            e1 = known(ev[1]) ? ev[1] / 2.0 : kMissingValue;
            break;
        case kPropertyProtonStaggering:
            if (!get(0, Z, N, kPropertySp) || !get(1, Z + 1, N, kPropertySp))
                return kMissingValue;
            // The proton counterpart: the step goes along Z at fixed N, and the parity of Z sets
            // the sign.
            value = parity(Z) * (v[1] - v[0]);
            e0 = ev[0];
            e1 = ev[1];
            break;
        case kPropertyProtonStaggeringOdd:
        case kPropertyProtonStaggeringEven:
            if ((Z % 2 != 0) != (kind == kPropertyProtonStaggeringOdd))
                return kMissingValue;
            if (!get(0, Z, N, kPropertyProtonStaggering))
                return kMissingValue;
            value = v[0];
            e0 = ev[0];
            break;
        case kPropertyProtonShellGap:
        case kPropertyProtonPairing:
            if (Z % 2 != 0 || !get(0, Z, N, kPropertyProtonStaggeringEven) ||
                !get(1, Z - 1, N, kPropertyProtonStaggeringOdd))
                return kMissingValue;
            value = (kind == kPropertyProtonShellGap ? v[0] + v[1] : v[0] - v[1]) / 2.0;
            e0 = known(ev[0]) ? ev[0] / 2.0 : kMissingValue;
            e1 = known(ev[1]) ? ev[1] / 2.0 : kMissingValue;
            break;
        case kPropertyEvenEvenPairingSum:
            // Both numbers must be even, because each of the two inputs exists for even numbers
            // only.
            if (Z % 2 != 0 || N % 2 != 0 || !get(0, Z, N, kPropertyNeutronPairing) ||
                !get(1, Z, N, kPropertyProtonPairing))
                return kMissingValue;
            value = v[0] + v[1];
            e0 = ev[0];
            e1 = ev[1];
            break;
        case kPropertyNeutronThreePoint:
        case kPropertyProtonThreePoint:
        case kPropertyDeuteronThreePoint: {
            // sign * (S(+1) - 2 S + S(-1)) / 4 along N (Sn), Z (Sp) or the N = Z diagonal (Sd).
            const int dz = kind == kPropertyNeutronThreePoint ? 0 : 1;
            const int dn = kind == kPropertyProtonThreePoint ? 0 : 1;
            const int k = kind == kPropertyNeutronThreePoint ? kPropertySn
                          : kind == kPropertyProtonThreePoint ? kPropertySp
                                                              : kPropertySd;
            if (!get(0, Z, N, k) || !get(1, Z + dz, N + dn, k) || !get(2, Z - dz, N - dn, k))
                return kMissingValue;
            // For even N with S = 10 and 6 on both sides, -1 * 0.25 * (6 - 20 + 6) = 2. The
            // deuteron kind moves along both numbers at once and takes its sign from Z.
            value = parity(kind == kPropertyNeutronThreePoint ? N : Z) * 0.25 * (v[1] - 2.0 * v[0] + v[2]);
            e0 = known(ev[0]) ? 0.5 * ev[0] : kMissingValue;
            e1 = known(ev[1]) ? 0.25 * ev[1] : kMissingValue;
            e2 = known(ev[2]) ? 0.25 * ev[2] : kMissingValue;
            break;
        }
        case kPropertyFourPoint: {
            double up, upError, down, downError, down2, down2Error;
            if (!massExcessAt(data, Z, N + 1, code, up, upError) ||
                !massExcessAt(data, Z, N - 1, code, down, downError) ||
                !massExcessAt(data, Z, N - 2, code, down2, down2Error))
                return kMissingValue;
            // The weights 3, -1, -3 and 1 add up to zero, so a constant shift of the masses drops
            // out. For even N, with even isotopes at 0 and odd ones at 1 MeV, -1 * 0.25 * (0 - 1 -
            // 3 + 0) = 1.
            value = parity(N) * 0.25 * (3.0 * me0 - up - 3.0 * down + down2);
            e0 = known(e0) ? 0.75 * e0 : kMissingValue;
            e1 = known(upError) ? 0.25 * upError : kMissingValue;
            e2 = known(downError) ? 0.75 * downError : kMissingValue;
            break;
        }
        default:
            return kMissingValue;
        }
    }
    error = combinedError(e0, e1, e2);
    return value;
}

// Mass excess from the table in use; false when unknown.
bool tableMassExcess(const NuclearData& data, const Celement& nucleus, double& value, double& error)
{
    value = MassExcessOfNucleus(data, nucleus, error, 0);
    return known(value);
}

double pairingTerms(NuclearData& data, const Celement& nucleus, bool neutronPairing, bool protonPairing)
{
    // An unknown gap counts as zero, so a missing neighbour mass does not cost the caller the
    // whole Q value.
    double gaps = 0.0;
    if (neutronPairing) {
        const double gap = NeutronPairingGap(data, nucleus);
        if (known(gap))
            gaps += gap;
    }
    if (protonPairing) {
        const double gap = ProtonPairingGap(data, nucleus);
        if (known(gap))
            gaps += gap;
    }
    return gaps;
}

// Half the positive part of S(centre) - (S(below) + S(above)) / 2.
double pairingGap(double below, double centre, double above)
{
    if (!known(below) || !known(centre) || !known(above))
        return kMissingValue;
    // Separation energies 6, 10 and 5 give (10 - 5.5) / 2 = 2.25. For an odd number the centre
    // normally lies below its neighbours, and the result is cut to 0.
    return std::max(0.0, centre - (below + above) / 2.0) / 2.0;
}

} // namespace

// Carries the options along, so the threshold kinds work here as well as the mass kinds.
double NuclearProperty(const Options& options, NuclearData& data, const Celement& nucleus, int kind,
                       double& error, int code, bool prefer)
{
    return propertyOf(&options, data, nucleus, kind, error, code, prefer);
}

double MassProperty(NuclearData& data, const Celement& nucleus, int kind, double& error, int code,
                    bool prefer)
{
    return propertyOf(nullptr, data, nucleus, kind, error, code, prefer);
}

double ReactionQValue(NuclearData& data, const ReactionPartners& partners, const Celement& nucleus,
                      double& error, bool withTarget, bool neutronPairing, bool protonPairing)
{
    error = kMissingValue;
    // Stays empty when no target is wanted, so the sums below use the beam alone even if the
    // partners hold a target.
    const std::optional<Celement> target = withTarget ? partners.targetNucleus : std::nullopt;
    if (!partners.beam || (withTarget && !target))
        return kMissingValue;
    const Cproj& beam = *partners.beam;
    const int Zc = beam.GetZ() + (target ? target->GetZ() : 0) - nucleus.GetZ();
    const int Nc = beam.GetN() + (target ? target->GetN() : 0) - nucleus.GetN();
    // The remainder needs at least one proton. A fragment equal to the beam, with no target,
    // leaves Z = 0 and N = 0 and so has no Q value here.
    if (Zc < 1 || Zc > kMaxZ || Nc < 0 || Nc > kMaxN)
        return kMissingValue;
    double meBeam, eBeam, meFragment, eFragment, meRest, eRest;
    double meTarget = 0.0, eTarget = 0.0;
    if (!tableMassExcess(data, beam, meBeam, eBeam) ||
        !tableMassExcess(data, nucleus, meFragment, eFragment) ||
        !tableMassExcess(data, Celement(Zc, Nc, 0, 0), meRest, eRest))
        return kMissingValue;
    if (target && !tableMassExcess(data, *target, meTarget, eTarget))
        return kMissingValue;
    const double gaps = pairingTerms(data, nucleus, neutronPairing, protonPairing);
    const double Q = meBeam + meTarget - meFragment - meRest - gaps;
    // The Q value is returned even when a mass error is unknown; error then keeps the missing
    // value set at the start. Without a target eTarget is 0 and adds nothing.
    if (known(eBeam) && known(eTarget) && known(eRest) && known(eFragment))
        error = std::sqrt(eBeam * eBeam + eTarget * eTarget + eRest * eRest + eFragment * eFragment);
    return Q;
}

double EnergyRelativeToProjectile(NuclearData& data, const ReactionPartners& partners,
                                  const Celement& nucleus)
{
    const Cproj* beam = partners.beam;
    if (!beam)
        return kMissingValue;
    // Such a nucleus cannot be a piece of the beam, so nucleons from the target are needed. If
    // that Q value is unknown, control falls through to the plain mass difference.
    if (nucleus.GetZ() >= beam->GetZ() && nucleus.GetN() >= beam->GetN()) {
        double error;
        const double Q = ReactionQValue(data, partners, nucleus, error, true, false, false);
        if (known(Q))
            return -Q;
    }
    double meNucleus, meBeam, e;
    if (!tableMassExcess(data, nucleus, meNucleus, e) || !tableMassExcess(data, *beam, meBeam, e))
        return kMissingValue;
    return meNucleus - meBeam;
}

double ProjectileFragmentMassDifference(NuclearData& data, const ReactionPartners& partners,
                                        const Celement& nucleus, double& error, bool neutronPairing,
                                        bool protonPairing)
{
    error = kMissingValue;
    const Cproj* beam = partners.beam;
    double meBeam, eBeam, meFragment, eFragment;
    if (!beam || !tableMassExcess(data, *beam, meBeam, eBeam) ||
        !tableMassExcess(data, nucleus, meFragment, eFragment))
        return kMissingValue;
    if (known(eBeam) && known(eFragment))
        error = std::sqrt(eBeam * eBeam + eFragment * eFragment);
    return meBeam - meFragment - pairingTerms(data, nucleus, neutronPairing, protonPairing);
}

double BindingRelativeToMostBoundIsotope(NuclearData& data, const Celement& nucleus, double& error, int mode)
{
    error = kMissingValue;
    const int Z = nucleus.GetZ();
    double best = -1e50;
    double bestError = kMissingValue;
    int bestN = 0;
    // Scans the isotopes of this Z through propertyAt, which rebuilds each nucleus. The strict
    // comparison below keeps the lowest N on a tie.
    for (int N = 0; N < kMaxN; ++N) {
        double e;
        const double B = propertyAt(nullptr, data, Z, N, kPropertyBindingEnergy, e, 0, false);
        if (known(B) && B > best) {
            best = B;
            bestError = e;
            bestN = N;
        }
    }
    double e;
    const double B = propertyOf(nullptr, data, nucleus, kPropertyBindingEnergy, e, 0, false);
    // The starting value of best doubles as the sign that no isotope of this Z has a known binding
    // energy.
    if (!known(B) || best == -1e50)
        return kMissingValue;
    double result = best - B;
    if (mode == 1) {
        // Mode 1 covers the nuclei up to the best bound isotope. There the result is the climb to
        // that isotope plus the nucleus's own Sn: 20 + 8 = 28.
        if (nucleus.GetN() > bestN)
            return kMissingValue;
        double snError;
        const double Sn = propertyOf(nullptr, data, nucleus, kPropertySn, snError, 0, false);
        if (!known(Sn) || Sn < 0.0)
            return kMissingValue;
        result += Sn;
    }
    if (known(bestError) && known(e))
        error = std::sqrt(bestError * bestError + e * e);
    return result;
}

double NeutronPairingGap(NuclearData& data, const Celement& nucleus)
{
    const int Z = nucleus.GetZ();
    const int N = nucleus.GetN();
    double e;
    // Asks for code 0 without database preference, so the three energies share one mass source.
    // Below N = 2 some neighbour has no Sn and the gap is missing, so the floor of 0 just keeps
    // the index valid.
    return pairingGap(propertyAt(nullptr, data, Z, N >= 2 ? N - 1 : 0, kPropertySn, e, 0, false),
                      propertyAt(nullptr, data, Z, N, kPropertySn, e, 0, false),
                      propertyAt(nullptr, data, Z, N + 1, kPropertySn, e, 0, false));
}

double ProtonPairingGap(NuclearData& data, const Celement& nucleus)
{
    const int Z = nucleus.GetZ();
    const int N = nucleus.GetN();
    double e;
    // Steps along Z at fixed N, with the lower neighbour held at Z = 1 or more.
    return pairingGap(propertyAt(nullptr, data, Z > 2 ? Z - 1 : 1, N, kPropertySp, e, 0, false),
                      propertyAt(nullptr, data, Z, N, kPropertySp, e, 0, false),
                      propertyAt(nullptr, data, Z + 1, N, kPropertySp, e, 0, false));
}

} // namespace zefo
