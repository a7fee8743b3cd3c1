/*
 * Decides whether a fission result computed earlier still holds for the present nucleus, beam,
 * target and options. Take stores a snapshot of the settings as the key; Matches builds a second
 * snapshot with the same settingsOf and compares the two group by group, stopping at the first
 * difference. Some groups must be equal exactly, others only within a tolerance or only for
 * certain mechanisms. Depending on the group, a mismatch can also renew the key, so the caller has
 * to act on a false result.
 */
#include "reactions/fission/FissionCompare.h"

#include "base/installed.h"
#include "nucdata/Compound.h"
#include "nucdata/Cproj.h"
#include "nucdata/NuclearData.h"
#include "nucdata/ReactionPartners.h"
#include "nucdata/s_mass.h"
#include "options/Options.h"

#include <algorithm>
#include <cmath>

namespace zefo {

namespace {

constexpr int kManualExcitationMode = 2;

// value within [lo, hi] times reference; the bounds are ordered, so a negative reference works too.
bool withinFactors(double value, double reference, double lo, double hi)
{
    // For a reference of -10 and factors 0.9 and 1.1 the products are -9 and -11, which min and
    // max put in order. A reference of 0 accepts only 0.
    const double a = lo * reference, b = hi * reference;
    return value >= std::min(a, b) && value <= std::max(a, b);
}

bool dependsOnBeamAndThickness(int mechanism) { return mechanism == 2 || mechanism == 3; }

bool dependsOnEvaporation(int mechanism)
{
    // Coulomb fission (3) is left out: a change of the evaporation settings alone does not
    // invalidate its result.
    return mechanism == 0 || mechanism == 2 || mechanism == 4 || mechanism == 5 || mechanism == 6;
}

// Every setting of the key as the inputs give it now. The shells keep the default width.
FissionCompare::Settings settingsOf(const FissionKeyInputs& inputs, bool withEnergy)
{
    const s_option& o = inputs.options.option;
    const ProgramOptionValues& v = inputs.options.values;
    FissionCompare::Settings s;
    if (inputs.beam) {
        s.projectileA = inputs.beam->GetA();
        s.projectileZ = inputs.beam->GetZ();
        if (withEnergy)
            s.beamEnergy_MeVu = inputs.beam->GetEnergy();
    }
    // A negative mechanism in the inputs means that the one chosen in the options applies.
    s.mechanism = inputs.mechanism >= 0 ? inputs.mechanism : o.Mechanism_Reaction;
    s.thickness_mgcm2 = inputs.target ? inputs.target->GetThicknessUnit3() : 0.0;
    s.oddEven = o.Fission_FisOddEvenCorrections;
    s.postScission = o.Fission_FisPostScissionEvaporation;
    s.excitationMode = o.CoulombFission_FisDeexcitFunctionPoints;
    s.txeMethod = o.Fission_FisTXEmethod;
    s.suppression = o.FisCS_suppression_Global;
    s.temperatureFactor = o.Fission_Fis_f;
    s.excitationSigma_MeV = o.Fission_FisEXsigma;
    s.manualExcitation_MeV = o.CoulombFission_FisEXmanually;
    s.manualCrossSection_mb = o.CoulombFission_FisCSmanually;
    const auto shells = FissionShellsFromOptions(o);
    for (int i = 0; i < 2; ++i)
        s.shells[static_cast<std::size_t>(i)].AssignChannel(shells[static_cast<std::size_t>(i)]);
    s.surfaceGamma = v.Evaporation_Gamma_Surface;
    s.massTable = inputs.massTable;
    s.geometricCorrection = v.Evaporation_GeomAA_Correction;
    s.evaporationRadius_fm = v.Evaporation_R_Evaporation;
    s.excitationMethod = v.Excitation_Method;
    s.barrierFactor = o.FissionBarrier_Factor;
    s.fissionOddEvenDelta = v.Evaporation_DeltaOddEvenFission;
    s.oddEvenDelta = v.Evaporation_DeltaOddEven;
    s.friction = v.Excitation_Friction;
    s.frictionCoef = {v.Excitation_FrictionCoef1, v.Excitation_FrictionCoef2};
    s.factorCoef = {v.Excitation_FactorCoef1, v.Excitation_FactorCoef2};
    s.sigmaCoef = v.Excitation_SigmaCoef_A;
    s.holeDepth_MeV = v.Excitation_Hole_Depth;
    s.excitationCoefficients = ExcitationCoefficientsFromOptions(v);
    return s;
}

bool sameFissionModel(const FissionCompare::Settings& a, const FissionCompare::Settings& b)
{
    // Exact comparison suits these values because both snapshots copy them from the options
    // without arithmetic; the smallest edit counts as a change.
    return a.oddEven == b.oddEven && a.postScission == b.postScission && a.excitationMode == b.excitationMode
           && a.suppression == b.suppression && a.txeMethod == b.txeMethod
           && a.temperatureFactor == b.temperatureFactor && a.excitationSigma_MeV == b.excitationSigma_MeV
           && a.massTable == b.massTable;
}

bool sameStrengths(const FissionCompare::Settings& a, const FissionCompare::Settings& b)
{
    return a.barrierFactor == b.barrierFactor && a.fissionOddEvenDelta == b.fissionOddEvenDelta
           && a.oddEvenDelta == b.oddEvenDelta;
}

// Beam energy and thickness within their tolerances, and in the manual excitation mode the stored manual
// values within 5 % of the current ones.
bool sameBeamAndThickness(const FissionCompare::Settings& key, const FissionCompare::Settings& now)
{
    // The key is the reference, so a key taken at 100 MeV/u accepts about 90 to 110. A match does
    // not renew the key, so many small steps add up against the same reference instead of drifting
    // along with it.
    if (!withinFactors(now.beamEnergy_MeVu, key.beamEnergy_MeVu, 0.9, 1.1)
        || !withinFactors(now.thickness_mgcm2, key.thickness_mgcm2, 0.84, 1.16))
        return false;
    if (now.excitationMode != kManualExcitationMode)
        return true;
    // Here the current value is the reference: with 20 MeV set now, a stored value from 19 to 21
    // passes.
    return withinFactors(key.manualExcitation_MeV, now.manualExcitation_MeV, 0.95, 1.05)
           && withinFactors(key.manualCrossSection_mb, now.manualCrossSection_mb, 0.95, 1.05);
}

bool sameEvaporation(const FissionCompare::Settings& a, const FissionCompare::Settings& b)
{
    if (a.evaporationRadius_fm != b.evaporationRadius_fm || a.surfaceGamma != b.surfaceGamma
        || a.geometricCorrection != b.geometricCorrection || a.friction != b.friction
        || a.frictionCoef != b.frictionCoef || a.factorCoef != b.factorCoef
        || a.excitationMethod != b.excitationMethod)
        return false;
    // The methods are equal by now, so either side can select. Only the parameters of the selected
    // method count; editing those of another one keeps the result.
    switch (a.excitationMethod) {
    case 0: return a.sigmaCoef == b.sigmaCoef;
    case 1: return a.holeDepth_MeV == b.holeDepth_MeV;
    case 2: return a.excitationCoefficients == b.excitationCoefficients;
    default: return true;
    }
}

bool sameShells(const FissionCompare::Settings& a, const FissionCompare::Settings& b)
{
    return a.shells[0].SameChannel(b.shells[0]) && a.shells[1].SameChannel(b.shells[1]);
}

} // namespace

FissionKeyInputs FissionKeyInputsOf(const Options& options, const NuclearData& nuclear)
{
    const ReactionPartners partners = ReactionPartnersOf(nuclear);
    // A missing mass table gets the code -1, so that loading one later shows up as a changed
    // setting.
    return {options, partners.beam, partners.target, nuclear.mass ? nuclear.mass->Code() : -1};
}

int FissionCacheOfMechanism(int mechanism)
{
    switch (mechanism) {
    case 3: return kCoulombFissionCache;
    case 2: return kFusionFissionCache;
    case 4: return kAbrasionFissionLowCache;
    case 5: return kAbrasionFissionMiddleCache;
    case 6: return kAbrasionFissionHighCache;
    // Mechanisms without a cache give -1, which callers must test for before using the result.
    default: return -1;
    }
}

FissionCompare::FissionCompare(const FissionKeyInputs& inputs) : AF_FissileNucleus(0, inputs.beam)
{
    Take(nullptr, true, inputs);
}

// Defined here, where Compound is a complete type, as the owning pointer to the target needs for
// deletion.
FissionCompare::~FissionCompare() = default;

void FissionCompare::Take(const AF_FissileNucleus* nucleus, bool withEnergy, const FissionKeyInputs& inputs)
{
    // Until this is set, Matches accepts everything.
    m_check = true;
    if (nucleus)
        Assign(nucleus);
    Settings now = settingsOf(inputs, withEnergy);
    // Outside the manual mode the manual values have no effect, so the key keeps its earlier ones.
    // This has to precede the assignment to m_key, which would overwrite them.
    if (now.excitationMode != kManualExcitationMode) {
        now.manualExcitation_MeV = m_key.manualExcitation_MeV;
        now.manualCrossSection_mb = m_key.manualCrossSection_mb;
    }
    m_key = now;
    // The key owns a copy of the target, so later edits of the caller's target can be detected. An
    // existing copy is reused.
    if (!inputs.target)
        m_target.reset();
    else if (m_target)
        m_target->Assign(*inputs.target);
    else
        m_target = std::make_unique<Compound>(*inputs.target);
}

bool FissionCompare::Matches(const AF_FissileNucleus* nucleus, bool retake, const FissionKeyInputs& inputs)
{
    if (!m_check)
        return true;
    // Without a nucleus there is nothing to take, so the key stays untouched even when retake is
    // set.
    if (!nucleus)
        return false;
    // A mismatch the caller will recompute for renews the key at once when asked.
    const auto mismatch = [&](bool renew) {
        // The result is false even though the key now fits: the next call with the same inputs
        // would match, so the caller must recompute after this one.
        if (renew && retake)
            Take(nucleus, true, inputs);
        return false;
    };
    if (!AF_FissileNucleus::Matches(*nucleus))
        return mismatch(true);
    const Settings now = settingsOf(inputs, true);
    // Two absent targets count as the same; one present and one absent do not.
    const bool sameTarget = m_target && inputs.target ? m_target->SameComposition(*inputs.target)
                                                      : !m_target && !inputs.target;
    if (m_key.projectileA != now.projectileA || m_key.projectileZ != now.projectileZ || !sameTarget)
        return mismatch(true);
    if (!sameFissionModel(m_key, now))
        return mismatch(true);
    // This group and the beam group below leave the old key in place even with retake, so the
    // mismatch repeats until Take is called or the settings return.
    if (!sameStrengths(m_key, now))
        return mismatch(false);
    if (dependsOnBeamAndThickness(m_key.mechanism) && !sameBeamAndThickness(m_key, now))
        return mismatch(false);
    // The mechanism stored in the key decides whether this group is compared at all.
    if (dependsOnEvaporation(m_key.mechanism) && !sameEvaporation(m_key, now))
        return mismatch(true);
    if (!sameShells(m_key, now))
        return mismatch(true);
    return true;
}

// Makes the mass number negative, which no real beam has: 40 becomes -41, and 0 becomes -1 thanks
// to the extra step. The projectile test in Matches then fails, and with retake it renews the key.
void FissionCompare::MarkStale() { m_key.projectileA = -std::abs(m_key.projectileA) - 1; }

} // namespace zefo
