#include "transport/target_steps.h"

#include "beamline/BLOCK_Cible.h"
#include "beamline/BeamLine.h"
#include "transport/Ccalc.h"
#include "nucdata/Cproj.h"
#include "nucdata/angular_straggling.h"
#include "nucdata/kinematics.h"
#include "nucdata/reaction_mechanism.h"
#include "numerics/distribution.h"
#include "nucdata/distribution_angular.h"
#include "numerics/interpolation.h"
#include "beamline/LineSetup.h"
#include "options/Options.h"
#include "transport/FragmentTransport.h"
#include "transport/fragment_kinematics.h"

#include <algorithm>
#include <cmath>

namespace zefo {

namespace {

constexpr double kSmallestBeamSize = 1e-6;
constexpr double kSmallestAngularSpread_mrad = 0.001;
constexpr double kRadPerMrad = 0.001;
constexpr double kWidestStep = 1e10;

// Beam coordinates: x, a, y, b, l, d.
int positionCoordinate(int plane) { return plane == 0 ? 0 : 2; }
int angleCoordinate(int plane) { return plane == 0 ? 1 : 3; }

void setBeamProfile(distribution& d, const BEAM& beam, int coordinate)
{
    d.SetShape(beam.CoordinateOption(coordinate).GetMode(), 0.0, beam(coordinate, 0));
}

} // namespace

double TransportTargetSlits()
{
    BeamLine& line = CurrentBeamLine();
    BLOCK_Cible* target = line.TargetBlock();
    if (!target)
        return 1.0;
    BEAM& beam = line.Optics().beam;
    for (int coordinate : {0, 1, 2, 3, 5})
        if (beam(coordinate, 0) <= kSmallestBeamSize)
            beam(coordinate, 0) = kSmallestBeamSize;

    const bool softEdges = CurrentOptions().option.edgeEffect != 0;
    for (int plane = 0; plane < 2; ++plane) {
        distribution& spot = *target->PlaneRecord(plane).distributions[BLOCK_Cible_Component::kPosition];
        setBeamProfile(spot, beam, positionCoordinate(plane));
        const s_slit_one& slit = target->Plane(plane).Slit();
        if (!slit.IsUsed())
            continue;
        const double passed = spot.FractionBetween(slit.GetLeftEdge(), slit.GetRightEdge(), false, false);
        target->Plane(plane).SetSpaceTransmission(passed);
        if (passed >= 1.0)
            continue;
        distribution cut(spot);
        cut.SetRectangleSmooth(slit.GetWidth(), slit.Center(), softEdges);
        for (int i = 0; i <= cut.GetNumberOfBins(); ++i)
            cut.ScaleBin(i, spot.Interpolate(cut.GetX(i), 3, false));
        spot.Assign(cut);
    }
    return 1.0;
}

double TransportReactionInTarget(Ccalc& F)
{
    BeamLine& line = CurrentBeamLine();
    BLOCK_Cible* target = line.TargetBlock();
    if (!CurrentLineSetup().projectile || !target)
        return 0.0;
    const Cproj& projectile = *CurrentLineSetup().projectile;
    const int mechanism = CurrentOptions().option.Mechanism_Reaction;
    const bool noReaction = F.IsBeam() || mechanism == kMechanismIsol;
    if (mechanism >= 2 && mechanism <= 7 && !noReaction)
        return -777.0;

    double Emid = projectile.GetEnergy();
    if (mechanism != kMechanismIsol) {
        Emid = Ccalc::TransportStep(F, 0).middle_MeVu;
        if (Emid <= 0.0) {
            target->Plane(0).SetAngularTransmission(0.0);
            target->Plane(1).SetAngularTransmission(0.0);
            return 0.0;
        }
    }

    // The reaction's own angular spread: the kinematic weight of the momentum widths.
    distribution reaction(-1.0, 1.0, -1, "mrad");
    if (!noReaction) {
        double longitudinal = 0.0;
        const double transverse = FragmentMomentumWidth(F, false, longitudinal);
        const double w1 = Sqr(GammaFromEnergyPerNucleon(Emid) * longitudinal);
        const double w2 = Sqr(transverse);
        const double mass = F.GetBareIonMass();
        const double K = mass * Emid;
        const auto weight = [&](double angle_mrad) {
            return KinematicFactor(mass, w1, w2, K, angle_mrad * kRadPerMrad);
        };
        double largest = weight(1.0);
        int halfRange = 1;
        for (int k = 10; k <= 4000; k += 10) {
            const double f = weight(k);
            largest = std::max(largest, f);
            if (f < 0.001 * largest) {
                halfRange = k;
                break;
            }
        }
        reaction.SetRange(-halfRange, halfRange);
        for (int i = 0; i <= reaction.GetNumberOfBins(); ++i)
            reaction.SetBinNonNegative(i, weight(reaction.GetX(i)));
    }

    // Straggling in half the target.
    const Compound& material = target->Material();
    const double half = material.GetThicknessUnit3() / 2.0;
    double sb = 0.0, sf = 0.0;
    if (mechanism != kMechanismIsol) {
        sb = AngularStragglingInMaterial(projectile, projectile.GetEnergy(), material, half, -1);
        sf = AngularStragglingInMaterial(F, Emid, material, half, -1);
    }
    const double s = std::max(Hypot4(sb, sf, 0.0, 0.0), kSmallestAngularSpread_mrad);

    const BEAM& beam = line.Optics().beam;
    for (int plane = 0; plane < 2; ++plane) {
        BLOCK_Cible_Component& record = target->PlaneRecord(plane);
        distribution& angle = *record.distributions[BLOCK_Cible_Component::kAngle];
        distribution straggling(0.0, 1.0, -1, "mrad");
        straggling.SetGauss(-3.0 * s, 3.0 * s, 0.0, s);
        distribution divergence(0.0, 1.0, -1, "mrad");
        setBeamProfile(divergence, beam, angleCoordinate(plane));
        distribution* beamParts[] = {&straggling, &divergence};
        angle.FoldMany(2, beamParts, 2, false, 0);

        distribution& out = *target->Plane(plane).AngleDistribution();
        distribution* parts[] = {&angle, &reaction};
        out.FoldMany(noReaction ? 1 : 2, parts, 2, false, 0);
        angle.Assign(out);
        record.distributions[BLOCK_Cible_Component::kNarrow]->SetRectangle(0.001, 0.0);
    }
    distribution& xAngle = *target->PlaneRecord(0).distributions[BLOCK_Cible_Component::kAngle];
    if (std::fabs(xAngle.GetStep()) > kWidestStep)
        xAngle.SetGauss(-1000.0, 1000.0, 0.0, 300.0);
    return 1.0;
}

} // namespace zefo
