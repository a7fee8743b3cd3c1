/*
 * Flattens the inputs of an evaporation run into one plain record and decides whether an earlier
 * record still covers the present state. The reaction is first reduced to a few numbers, these are
 * joined with the option values into a record, and two such records are then compared group by
 * group. The comparison stops at the first mismatch, and that mismatch alone decides whether the
 * old record may be overwritten, so the order of the groups is part of the behaviour.
 */
#include "reactions/evaporation/AAcompare.h"

#include "nucdata/Compound.h"
#include "nucdata/Cproj.h"
#include "options/Options.h"

#include <algorithm>

namespace zefo {

EvaporationSnapshotReaction SnapshotReactionOf(const Cproj* beam, Compound* target, double thickness)
{
    EvaporationSnapshotReaction reaction;
    if (beam) {
        // Without a beam or a target the matching fields keep their zeros; the thickness too is
        // stored only when there is a target.
        reaction.projectileA = beam->GetA();
        reaction.projectileZ = beam->GetZ();
        reaction.beamEnergy = beam->GetEnergy();
    }
    if (target) {
        // One index serves charge, neutron number and amount, so all three describe the same
        // ingredient.
        const int main = target->MainIngredient();
        reaction.targetZ = target->GetElementZ(main);
        reaction.targetA = reaction.targetZ + target->IngredientN(main);
        reaction.targetAmount = target->CompoundComponentAmount(main);
        reaction.targetThickness = thickness;
    }
    return reaction;
}

// Mechanism, lowest Z and mass table code come from the caller, not from the options. A setting
// added to the record must be filled here and also compared in Matches, or a change of it goes
// unnoticed.
AAcompare AAcompare::Of(const Options& options, int mechanism, int lowestZ,
                        const EvaporationSnapshotReaction& reaction,
                        int massTableCode)
{
    const ProgramOptionValues& v = options.values;
    AAcompare s;
    s.lowestZ = lowestZ;
    s.projectileA = reaction.projectileA;
    s.projectileZ = reaction.projectileZ;
    s.targetA = reaction.targetA;
    s.targetZ = reaction.targetZ;
    s.targetAmount = reaction.targetAmount;
    s.fastSwitch = v.AA_fast;
    s.mechanism = mechanism;
    s.targetThickness = reaction.targetThickness;
    s.beamEnergy = reaction.beamEnergy;
    s.gammaSurface = v.Evaporation_Gamma_Surface;
    s.points = v.Evaporation_NPevaporation;
    // std::copy does not check the destination, so the option array must not hold more than
    // kDecayChannelCount entries.
    std::copy(std::begin(v.EvaporationChannelSwitches), std::end(v.EvaporationChannelSwitches),
              s.channelSwitches);
    s.stateDensityMode = v.Evaporation_State_density_mode;
    s.takeAccountUnstable = v.Evaporation_TakeAccountUnstable;
    s.massTableCode = massTableCode;
    s.geometryCorrection = v.Evaporation_GeomAA_Correction;
    s.tunnelling = v.Evaporation_Tunnelling;
    s.barrierRadius = v.Evaporation_R_Evaporation;
    s.evaporationVelocity = v.Evaporation_EvaporationVelocity;
    s.excitationMethod = v.Excitation_Method;
    s.barrierFactor = options.option.FissionBarrier_Factor;
    s.deltaOddEvenFission = v.Evaporation_DeltaOddEvenFission;
    s.deltaOddEven = v.Evaporation_DeltaOddEven;
    s.thermalization = v.Excitation_Thermalization;
    s.thermalizationTime = v.Excitation_ThermaTimeCoef;
    s.friction = v.Excitation_Friction;
    s.frictionCoef1 = v.Excitation_FrictionCoef1;
    s.frictionCoef2 = v.Excitation_FrictionCoef2;
    s.factorCoef1 = v.Excitation_FactorCoef1;
    s.factorCoef2 = v.Excitation_FactorCoef2;
    s.sigmaCoefA = v.Excitation_SigmaCoef_A;
    s.holeDepth = v.Excitation_Hole_Depth;
    s.excitationCoefficients = ExcitationCoefficientsFromOptions(v);
    return s;
}

namespace {

// Within the fusion tolerance of +-2 % of the snapshot's value.
bool withinTwoPercent(double value, double reference)
{
    // The band is scaled from the reference, not from the value: a reference of 100 accepts 98 to
    // 102, and a reference of 0 accepts only 0.
    return value >= 0.98 * reference && value <= 1.02 * reference;
}

bool sameChannels(const AAcompare& a, const AAcompare& b)
{
    return std::equal(std::begin(a.channelSwitches), std::end(a.channelSwitches), std::begin(b.channelSwitches));
}

// The mismatches of an abrasion-ablation run's prefragment set-up.
bool sameAbrasionSetup(const AAcompare& s, const AAcompare& now)
{
    if (s.fastSwitch != now.fastSwitch || s.barrierRadius != now.barrierRadius
        || s.gammaSurface != now.gammaSurface || s.geometryCorrection != now.geometryCorrection
        || s.friction != now.friction || s.frictionCoef1 != now.frictionCoef1
        || s.frictionCoef2 != now.frictionCoef2 || s.factorCoef1 != now.factorCoef1
        || s.factorCoef2 != now.factorCoef2 || s.excitationMethod != now.excitationMethod
        || s.thermalization != now.thermalization || s.thermalizationTime != now.thermalizationTime)
        return false;
    // Both records have the same method by now, so only that method's own parameters count: under
    // method 0 a changed hole depth is ignored.
    switch (s.excitationMethod) {
    case 0: return s.sigmaCoefA == now.sigmaCoefA;
    case 1: return s.holeDepth == now.holeDepth;
    case 2: return s.excitationCoefficients == now.excitationCoefficients;
    default: return true;
    }
}

} // namespace

// A true answer is weaker than operator==, because fields irrelevant to the mechanism are skipped:
// under mechanism 0 a changed beam energy still matches. After a refresh the same state can match
// on the next call, so the caller must act on the first false.
bool AAcompare::Matches(AAcompare& snapshot, const AAcompare& now, bool refresh)
{
    const auto refreshed = [&] {
        if (refresh)
            snapshot = now;
        return false;
    };
    // s is an alias of snapshot, so a refresh changes it as well; each use of refreshed()
    // therefore returns at once.
    const AAcompare& s = snapshot;
    if (s.mechanism != now.mechanism || s.projectileA != now.projectileA || s.projectileZ != now.projectileZ
        || s.targetA != now.targetA || s.targetZ != now.targetZ)
        return refreshed();
    // A fast abrasion-ablation run forces its own point count and velocity option.
    if (!(now.mechanism == 0 && now.fastSwitch == 1)) {
        if (s.points != now.points)
            return refreshed();
        // Unlike the point count, this mismatch leaves the snapshot untouched, so it keeps failing
        // until the setting returns or a new snapshot is taken.
        if (s.evaporationVelocity != now.evaporationVelocity)
            return false;
    }
    // The lowest Z is compared one way only: a snapshot taken down to Z = 3 covers a request for
    // 5, but not one for 2.
    if (s.stateDensityMode != now.stateDensityMode || s.takeAccountUnstable != now.takeAccountUnstable
        || s.massTableCode != now.massTableCode || s.tunnelling != now.tunnelling || s.lowestZ > now.lowestZ
        || !sameChannels(s, now))
        return refreshed();
    if (s.barrierFactor != now.barrierFactor || s.deltaOddEvenFission != now.deltaOddEvenFission
        || s.deltaOddEven != now.deltaOddEven)
        return false;
    // Only mechanism 1 looks at energy, thickness and target amount.
    if (s.mechanism == 1) {
        if (!withinTwoPercent(now.beamEnergy, s.beamEnergy) || !withinTwoPercent(now.targetThickness,
                                                                                 s.targetThickness))
            return false;
        // A refresh here also moves the centre of the tolerance: with 100 stored and 101 now,
        // later energies are measured against 101.
        if (s.targetAmount != now.targetAmount)
            return refreshed();
    }
    if (s.mechanism == 0 && !sameAbrasionSetup(s, now))
        return refreshed();
    return true;
}

} // namespace zefo
