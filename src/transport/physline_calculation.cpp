// The fast line calculation of one fragment: its envelope (PhysLine) is carried from the stripper block to
// the end of the line, slowed down by the materials and changed by the RF bunchers, and what a detector
// would measure is reported at the blocks the request names. Transverse positions are not followed here
// (the envelope keeps the beam axis), so the position and TKE detectors, the RF separators' shifts and
// the survival against nuclear reactions are not formed: their results keep the values they had.
#include "transport/physline_calculation.h"
#include "base/missing_value.h"

#include "beamline/BLOCK.h"
#include "beamline/BLOCK_Buncher.h"
#include "beamline/BLOCK_Compound.h"
#include "beamline/BeamLine.h"
#include "beamline/block_walkers.h"
#include "beamline/times_of_flight.h"
#include "nucdata/Creglage.h"
#include "nucdata/angular_straggling.h"
#include "nucdata/energy_straggling.h"
#include "nucdata/kinematics.h"
#include "nucdata/range_energy.h"
#include "nucdata/reaction_mechanism.h"
#include "numerics/interpolation.h"
#include "transport/PhysLine.h"

#include <algorithm>
#include <cmath>

namespace zefo {

namespace {
constexpr double kNA = kMissingValue;
constexpr double kSmallestRelativeSpread = 1e-8;       // of a time spread against the time
constexpr double kSmallestEnergySpread = 1e-6;         // of the energy spread against the energy
constexpr double kSmallestTofResolution_ns = 0.001;
constexpr double kInverseSqrt2 = 0.7071067811865476;

// The material of a matter block (category 1 is given only by the matter base).
BLOCK_Compound& matterOf(BLOCK* block) { return *static_cast<BLOCK_Compound*>(block); }

// The TOF resolution (ns) of a detector: that of a material block's layer, else 0.
double tofResolutionOf(BLOCK* block)
{
    return block && block->GetKind() == blockkind::kMaterial ? matterOf(block).Material().GetTofResolution() : 0.0;
}

// Energy resolution (MeV) of a layer for a deposit of L MeV: a percentage of it or a fixed value.
double energyResolution(const Ctarget& layer, double L_MeV)
{
    return layer.GetEnergyResolutionUnit() == 0 ? layer.GetEnergyResolution(0) * L_MeV * 0.01
                                                : layer.GetEnergyResolution(1);
}

// Arrival times at block T for an ion of energy e at T, from first: RF-folded and plain (ns). False when
// the ion stands still on the way.
bool arrivalTimes(const Creglage& ion, int periods, double e, BLOCK* first, BLOCK* T, double& folded,
                  double& plain)
{
    folded = TimeOfFlightBetween(ion, periods, plain, e, first, T, false);
    return folded != kNA && plain != kNA;
}

// What one matter block does to the envelope: energy losses, straggling and the spreads of the loss.
struct MatterResult {
    double loss = 0.0;               // MeV
    double lossSpread = 0.0;
    double lossSpreadNoBeamSize = 0.0;
    double energyStraggling = 0.0;   // MeV/u
    double angularStraggling = 0.0;
};

MatterResult matterStep(BLOCK* block, Creglage& ion, PhysLine& line)
{
    MatterResult result;
    BLOCK_Compound& matter = matterOf(block);
    const Compound& K = matter.Material();
    const double t = K.GetThicknessUnit3();
    if (t <= 0.0)
        return result;
    const double M = ion.GetBareIonMass();
    const double E = line.MeanEnergy();
    result.angularStraggling = AngularStragglingInMaterial(ion, E, K, t, -1);
    result.energyStraggling = EnergyStragglingInMaterial(ion, E, K, t, -1, -1);
    const double Eout = EnergyAfterMaterial(ion, E, K, t);
    result.loss = M * (E - Eout);

    double lost[4];
    for (int i = 0; i < 4; ++i) {
        const double Ei = line.TraceEnergy(i);
        const double after = EnergyAfterMaterial(ion, Ei, K, matter.ThicknessAt(line.GetX(i), line.GetY(i)));
        lost[i] = Ei - after;
        line.SetEnergy(i, after);
    }
    const double beamSizeTerm = M * std::fabs(lost[0] - lost[1]) / 2.0;

    // Thickness variation over the beam spot of a wedge and the layer's own non-uniformity.
    const double w = block->GetKind() == blockkind::kWedge
                         ? std::fabs(t - matter.ThicknessAt(line.SizeX(), line.SizeY()))
                         : 0.0;
    const double dt = Hypot4(w, K.GetSecondThicknessMgCm2(), 0.0, 0.0);
    const double eT = std::fabs(EnergyAfterMaterial(ion, E, K, t - dt) - EnergyAfterMaterial(ion, E, K, t + dt)) / 2.0;
    const double x = line.ExtraEnergySpread();
    const double Eplus = E + x, Eminus = std::max(E - x, 0.0);
    const double oPlus = EnergyAfterMaterial(ion, Eplus, K, t);
    const double oMinus = EnergyAfterMaterial(ion, Eminus, K, t);
    const double gPlus = Eplus - oPlus, gMinus = Eminus - oMinus;
    const double R = energyResolution(K, result.loss);

    line.SetEnergy(4, Hypot4(eT, result.energyStraggling, std::fabs(oPlus - oMinus) / 2.0, 0.0));
    result.lossSpreadNoBeamSize = Hypot4(M * eT, M * result.energyStraggling, M * std::fabs(gPlus - gMinus) / 2.0, R);
    result.lossSpread = Hypot4(beamSizeTerm, result.lossSpreadNoBeamSize, 0.0, 0.0);
    return result;
}

// The buncher changes the energies of the envelope by the RF phase at the arrival of its edges.
void buncherStep(BLOCK_Buncher& buncher, Creglage& ion, PhysLine& line, int periods, BLOCK* target)
{
    const double El = line.LowEnergy(), Eh = line.HighEnergy(), Em = line.MeanEnergy();
    double tl = 0.0, pl = 0.0, th = 0.0, ph = 0.0;
    if (!arrivalTimes(ion, periods, El, target, &buncher, tl, pl) ||
        !arrivalTimes(ion, periods, Eh, target, &buncher, th, ph))
        return;
    const double tm = std::fabs(tl + th) / 2.0;
    const double dt = std::max(std::fabs(ph - pl) / 2.0, kSmallestRelativeSpread * tm);
    const double e0 = buncher.TrackIon(ion, Em, tm);
    const double eh = buncher.TrackIon(ion, Eh, std::max(tm - dt, 0.0));
    const double el = buncher.TrackIon(ion, El, tm + dt);
    // An ion that is too slow for the gap or stops in it stands still behind the buncher.
    if (e0 < 0.0 || eh < 0.0 || el < 0.0) {
        line.SetEnergies(0.0, 0.0);
        return;
    }
    line.SetEnergies((2.0 * e0 + eh + el) / 4.0, Hypot4(e0 - eh, el - e0, 0.0, 0.0) * kInverseSqrt2);
}

void timeOfFlightStep(s_physline_request& r, BLOCK* stop, Creglage& ion, const PhysLine& line)
{
    const double Em = line.MeanEnergy();
    if (Em > 0.0) {
        double t1 = 0.0, p1 = 0.0, t2 = 0.0, p2 = 0.0;
        if (arrivalTimes(ion, r.rfPeriods, line.LowEnergy(), r.tofStart, stop, t1, p1) &&
            arrivalTimes(ion, r.rfPeriods, line.HighEnergy(), r.tofStart, stop, t2, p2)) {
            r.tofHF = std::fabs(t1 + t2) / 2.0;
            r.tof = std::fabs(p1 + p2) / 2.0;
            r.dTOFKinematic = std::max(std::fabs(p2 - p1) / 2.0, kSmallestRelativeSpread * r.tof);
            r.tofResolution = std::max(Hypot4(tofResolutionOf(stop), tofResolutionOf(r.tofStart), 0.0, 0.0),
                                       kSmallestTofResolution_ns);
            r.dTOF = Hypot4(r.dTOFKinematic, r.tofResolution, 0.0, 0.0);
        }
    }
    if (r.dTOF == kNA) {
        r.AoverQ = r.betaAtTofStop = r.betaKinematicSpread = r.AoverQSpread = kNA;
        return;
    }
    const double m = ion.GetIonMass();
    const double Q = ion.GetQ();
    r.AoverQ = m / Q;
    r.Aminus2Q = m - 2.0 * Q;
    r.Aminus3Q = m - 3.0 * Q;
    const double beta = BetaFromEnergyPerNucleon(Em);
    r.betaAtTofStop = beta;
    r.betaKinematicSpread = r.tof > 0.0 ? beta * r.dTOFKinematic / r.tof : 0.0;
    r.betaResolutionSpread = r.tof > 0.0 ? beta * r.tofResolution / r.tof : 0.0;
    r.AoverQSpread = beta > 0.0 && beta < 1.0 ? r.AoverQ * (r.betaResolutionSpread / beta) / (1.0 - beta * beta)
                                              : 0.0;
}

void reportEnergy(s_physline_request& r, const Creglage& ion, double E, double spread)
{
    r.energy = E;
    r.energySpread = spread;
    r.brho = BrhoFromEnergy(E, ion.GetIonMass(), ion.GetQ());
    r.betaAtEnergyBlock = BetaFromEnergyPerNucleon(E);
}
} // namespace

void CalculatePhysLineForFragment(s_physline_request& r)
{
    // Fragments made in the secondary targets start from the production lists, which this calculation
    // does not read: such a request is left as it is.
    if (!r.fragment || (r.mechanism >= kMechanismFirstSecondaryTarget && r.mechanism < kMechanismCount))
        return;
    BeamLine& beamLine = CurrentBeamLine();
    BLOCK* stripper = beamLine.StripperAsBlock();
    BLOCK* target = beamLine.head();
    if (!stripper || !target)
        return;
    Creglage& ion = *r.fragment;

    // Start values: the request's, or the fragment's energy behind the stripper as the line is set (the
    // reference calculation gives no width).
    double E0 = r.E, W0 = r.dE;
    if (E0 < 0.0 || W0 < 0.0) {
        E0 = EnergyPerNucleonFromMomentum(ion, stripper->CentralMomentum(ion, -1.0, false), 0.0);
        W0 = 0.0;
    }
    PhysLine line(ion, 0.0, 0.0, E0, W0);

    ion.SizeChargeStates();
    const int count = ion.GetChargeStateCount();
    int n = 0;
    ion.SetQ(ion.GetChargeState(n));
    r.tofHF = r.dTOF = r.tof = r.dTOFKinematic = kNA;

    if (r.energyBlock == stripper) {
        reportEnergy(r, ion, E0, W0);
        r.energyStragglingRoot = r.angularStragglingRoot = 0.0;
        r.blockEnergyStraggling = r.blockAngularStraggling = 0.0;
        r.survivalProduct = 1.0;
        r.blockSurvival = 0.0;
    }

    double energySum2 = 0.0, angularSum2 = 0.0;
    for (BLOCK* B = NextEnabledBlockSkipFit(stripper); B; B = NextEnabledBlockSkipFit(B)) {
        if (B->GetKind() == blockkind::kRFbuncher)
            buncherStep(*static_cast<BLOCK_Buncher*>(B), ion, line, r.rfPeriods, target);
        if (B == r.tofStop && r.tofStart)
            timeOfFlightStep(r, B, ion, line);

        MatterResult matter;
        if (B->IsMatter()) {
            matter = matterStep(B, ion, line);
            energySum2 += matter.energyStraggling * matter.energyStraggling;
            angularSum2 += matter.angularStraggling * matter.angularStraggling;
            if (B == r.dEDetector) {
                r.energyLoss = matter.loss;
                r.energyLossSpread = matter.lossSpread;
                r.energyLossSpreadNoBeamSize = matter.lossSpreadNoBeamSize;
            }
            if (B == r.dE2Detector) {
                r.energyLoss2 = matter.loss;
                r.energyLoss2Spread = matter.lossSpread;
            }
        }
        if (B == r.energyBlock) {
            const double Em = line.MeanEnergy();
            reportEnergy(r, ion, Em, std::max(line.EnergyWidth(), kSmallestEnergySpread * Em));
            r.energyStragglingRoot = std::sqrt(energySum2);
            r.angularStragglingRoot = std::sqrt(angularSum2);
            r.blockEnergyStraggling = matter.energyStraggling;
            r.blockAngularStraggling = matter.angularStraggling;
        }
        if (B->IsOpticalElement()) {
            n = std::min(n + 1, count - 1);
            ion.SetQ(ion.GetChargeState(n));
        }
    }
}

} // namespace zefo
