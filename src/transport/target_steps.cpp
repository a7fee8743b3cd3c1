#include "transport/target_steps.h"

#include "base/missing_value.h"
#include "beamline/BLOCK_Cible.h"
#include "beamline/BeamLine.h"
#include "beamline/LineSetup.h"
#include "beamline/MatrixKinem.h"
#include "nucdata/CSfile.h"
#include "nucdata/Cproj.h"
#include "nucdata/NuclearData.h"
#include "nucdata/angular_straggling.h"
#include "nucdata/distribution_angular.h"
#include "nucdata/kinematics.h"
#include "nucdata/reaction_mechanism.h"
#include "nucdata/s_mass.h"
#include "numerics/distribution.h"
#include "numerics/interpolation.h"
#include "options/Options.h"
#include "reactions/epax/EPAX.h"
#include "reactions/fission/AF_FissileRegion.h"
#include "reactions/fission/FissileNucleus.h"
#include "reactions/fission/FissionCompare.h"
#include "transport/CalculationContext.h"
#include "transport/CalculationState.h"
#include "transport/Ccalc.h"
#include "transport/FragmentTransport.h"
#include "transport/block_steps.h"
#include "transport/cross_section_branch_context.h"
#include "transport/fragment_kinematics.h"
#include "transport/kinematics_matrix_fill.h"

#include <algorithm>
#include <cmath>

namespace zefo {

namespace {

constexpr double kSmallestBeamSize = 1e-6;
constexpr double kSmallestAngularSpread_mrad = 0.001;
constexpr double kRadPerMrad = 0.001;
constexpr double kWidestStep = 1e10;
constexpr double kMissingFissionCache = -778.0;
constexpr double kSmallestSlitFactor = 1e-99;
constexpr double kStaleFissionCache = -779.0;

// Beam coordinates: x, a, y, b, l, d.
int positionCoordinate(int plane) { return plane == 0 ? 0 : 2; }
int angleCoordinate(int plane) { return plane == 0 ? 1 : 3; }

// The beam's profile of a coordinate, centred on the beam's offset from the line's axis.
void setBeamProfile(distribution& d, const BEAM& beam, const BEAM& offset, int coordinate, bool softEdges)
{
    d.SetShape(beam.CoordinateOption(coordinate).GetMode(), offset(coordinate, 0), beam(coordinate, 0),
               softEdges);
}


// Fragmentation-like products: the kinematic weight of the longitudinal and transverse momentum widths
// over the angles out to where it has fallen to 1e-3 of its largest value (at most 4000 mrad).
void fragmentationAngles(const CalculationContext& c, const FragmentModels& models, const Ccalc& F, double Emid,
                         distribution& reaction)
{
    double longitudinal = 0.0;
    const double transverse = FragmentMomentumWidth(models, F, false, longitudinal);
    const double w1 = Sqr(GammaFromEnergyPerNucleon(Emid) * longitudinal);
    const double w2 = Sqr(transverse);
    const double mass = F.GetBareIonMass(c.nuclear, c.options.option);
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

// The fissioning nucleus cached for the mechanism; null when there is none yet.
const FissileNucleus* fissionCache(CalculationState& state, int mechanism)
{
    const int index = FissionCacheOfMechanism(mechanism);
    return index < 0 ? nullptr : state.reactionCaches.fissionCaches[static_cast<std::size_t>(index)].get();
}

// What the fission cache keys compare with: the context's options, reaction partners and mass table.
FissionKeyInputs fissionKeyInputs(const CalculationContext& c)
{
    const ReactionPartners partners = ReactionPartnersOf(c.nuclear);
    const s_mass* mass = c.nuclear.mass.get();
    return {c.options, partners.beam, partners.target, mass ? mass->Code() : -1};
}

// Two-body and fission products: fills the target's kinematics matrix and projects both branches onto the
// X angle into reaction; spread receives the widening (mrad) of the largest angle over the fragment's
// energies. Returns the forward share, or -777 (no kinematics), -778 (no fission cache) or -779 (a cache
// made for other settings).
double fillKinematics(const CalculationContext& c, const Ccalc& F, BLOCK_Cible& target, double Emid,
                      double Ehigh, distribution& reaction, double& spread)
{
    CalculationState& state = c.state;
    const Options& options = c.options;
    const int mechanism = c.mechanism;
    const bool twoBody = mechanism == kMechanismTwoBody;
    const FissileNucleus* cache = nullptr;
    if (!twoBody) {
        cache = fissionCache(state, mechanism);
        if (!cache) {
            // The cross section of the fragment fills the mechanism's cache.
            ModelCrossSection(c, F.GetZ(), F.GetA(), -1);
            cache = fissionCache(state, mechanism);
        }
        if (!cache)
            return kMissingFissionCache;
    }

    const double Er = KinematicsReactionEnergy(c, Emid);
    if (!twoBody) {
        const FissionKeyInputs keyInputs = fissionKeyInputs(c);
        FissionCompare* key = FissionKeyOfMechanism(state, mechanism, keyInputs);
        if (!key || !key->Matches(cache, false, keyInputs))
            return kStaleFissionCache;
    }
    const double excitation = cache ? cache->GetExcitationEnergy() : 0.0;

    MatrixKinem& matrix = target.Kinematics();
    matrix.ClearSummaryMinima(4);
    DifCcross* dsigma = nullptr;
    if (CSfile* file = c.nuclear.crossSectionFile.get()) {
        const int item = file->Find(F, mechanism);
        if (item >= 0 && file->GetDataKind(item) == 2)
            dsigma = file->DifferentialAt(item);
    }
    if (FillMatrixKinem(c, matrix, F, cache, dsigma, Er, excitation, true, 1) <= 0.0)
        return kMissingValue;
    if (!twoBody && options.option.Fission_FisEXsigma > 0.0) {
        FillMatrixKinem(c, matrix, F, cache, dsigma, Er, excitation, true, 3);
        FillMatrixKinem(c, matrix, F, cache, dsigma, Er, excitation, true, 4);
    }
    const double W = FillMatrixKinem(c, matrix, F, cache, dsigma, Er, excitation, true, 0);
    if (W <= 0.0)
        return kMissingValue;
    for (int layer = 0; layer < MatrixKinem::kLayers; ++layer)
        WriteKinematicsSpectrum(c, matrix, layer, false);

    // Both branches on the X angle.
    matrix.Project(1, 0, false, true, true);
    const distribution* projected = matrix.Project(0, 0, true, true, true);
    if (projected)
        reaction.Assign(*projected);
    matrix.ApplyToDistribution(2, false, false, true);

    double widest = MaxAngleAtEnergy(c, matrix, Emid);
    if (widest <= 0.0)
        widest = MaxAngleAtEnergy(c, matrix, 0.0);
    spread = std::fabs(widest - MaxAngleAtEnergy(c, matrix, Ehigh)) * 0.57625;
    return W;
}

// Both branches of the kinematics matrix on the plane's angle axis, folded with the beam's angles there.
void projectedAngles(MatrixKinem& matrix, int plane, distribution& out)
{
    matrix.Project(1, plane, false, false, false);
    distribution* projected = matrix.Project(0, plane, true, false, false);
    if (!projected)
        return;
    distribution* parts[] = {projected, matrix.BeamAngle(plane)};
    out.FoldMany(2, parts, 2, false, 0);
}

} // namespace

double KinematicsReactionEnergy(const CalculationContext& c, double E)
{
    CalculationState& state = c.state;
    const s_option& option = c.options.option;
    const int mechanism = c.mechanism;
    const FissileNucleus* cache =
        mechanism == kMechanismFusionFission ? fissionCache(state, mechanism) : nullptr;
    const double compoundMass = cache ? cache->GetBareIonMass(c.nuclear, option) : 0.0;
    if (compoundMass > 0.0 && c.setup.projectile) {
        // The compound moves with the beam's momentum.
        const double beamMass = c.setup.projectile->GetBareIonMass(c.nuclear, option);
        return EnergyPerNucleonFromBeta(BetaFromEnergyPerNucleon(E) * beamMass / compoundMass);
    }
    if (mechanism >= 4 && mechanism <= 6 && option.AbrasionFission_Velocity != 0 && state.fissileRegion)
        return state.fissileRegion->PrefragmentEnergy(FragmentModelsOf(c), mechanism - 4, E);
    return E;
}

double TransportTargetSlits(const CalculationContext& c)
{
    BeamLine& line = c.line();
    BLOCK_Cible* target = line.TargetBlock();
    if (!target)
        return 1.0;
    BEAM& beam = line.Optics().beam;
    for (int coordinate : {0, 1, 2, 3, 5})
        if (beam(coordinate, 0) <= kSmallestBeamSize)
            beam(coordinate, 0) = kSmallestBeamSize;

    const bool softEdges = c.options.option.edgeEffect != 0;
    for (int plane = 0; plane < 2; ++plane) {
        distribution& spot = *target->PlaneRecord(plane).distributions[BLOCK_Cible_Component::kPosition];
        setBeamProfile(spot, beam, c.setup.beamOffset, positionCoordinate(plane), softEdges);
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

double TransportReactionInTarget(const CalculationContext& c, Ccalc& F)
{
    BeamLine& line = c.line();
    BLOCK_Cible* target = line.TargetBlock();
    if (!c.setup.projectile || !target)
        return 0.0;
    const Cproj& projectile = *c.setup.projectile;
    const s_option& option = c.options.option;
    const int mechanism = c.mechanism;
    const bool noReaction = F.IsBeam(c.beam()) || mechanism == kMechanismIsol;
    const bool kinematics = IsKinematicsMechanism(mechanism) && !noReaction;

    double Emid = projectile.GetEnergy();
    double Ehigh = Emid;
    if (mechanism != kMechanismIsol) {
        const TransportStepEnergies step = TransportStep(c, F, 0);
        Emid = step.middle_MeVu;
        Ehigh = step.highest_MeVu;
        if (Emid <= 0.0) {
            target->Plane(0).SetAngularTransmission(0.0);
            target->Plane(1).SetAngularTransmission(0.0);
            return 0.0;
        }
    }

    // The reaction's own angular spread: from the kinematics matrix of two-body and fission products, else
    // the kinematic weight of the momentum widths.
    const int bins = c.options.CurrentDistributionPoints;
    distribution reaction(-1.0, 1.0, bins, "mrad");
    double W = 1.0;
    double reactionSpread = 0.0;
    if (kinematics) {
        W = fillKinematics(c, F, *target, Emid, Ehigh, reaction, reactionSpread);
        if (W <= 0.0)
            return W;
    } else if (!noReaction) {
        fragmentationAngles(c, FragmentModelsOf(c), F, Emid, reaction);
    }
    reactionSpread *= 0.707106781186547;   // shared between the two planes

    // Straggling in half the target.
    const Compound& material = target->Material();
    const double half = material.GetThicknessUnit3() / 2.0;
    double sb = 0.0, sf = 0.0;
    if (mechanism != kMechanismIsol) {
        sb = AngularStragglingInMaterial(c.options, c.nuclear, projectile, projectile.GetEnergy(), material, half,
                                         -1);
        sf = AngularStragglingInMaterial(c.options, c.nuclear, F, Emid, material, half, -1);
    }
    const double s = std::max(Hypot4(sb, sf, reactionSpread, 0.0), kSmallestAngularSpread_mrad);

    const BEAM& beam = line.Optics().beam;
    const BEAM& offset = c.setup.beamOffset;
    MatrixKinem* matrix = kinematics ? &target->Kinematics() : nullptr;
    for (int plane = 0; plane < 2; ++plane) {
        BLOCK_Cible_Component& record = target->PlaneRecord(plane);
        distribution& angle = *record.distributions[BLOCK_Cible_Component::kAngle];
        distribution straggling(0.0, 1.0, bins, "mrad");
        straggling.SetGauss(-3.0 * s, 3.0 * s, 0.0, s);
        distribution divergence(0.0, 1.0, bins, "mrad");
        setBeamProfile(divergence, beam, offset, angleCoordinate(plane), option.edgeEffect != 0);
        distribution* beamParts[] = {&straggling, &divergence};
        angle.FoldMany(2, beamParts, 2, false, 0);
    }
    if (matrix) {
        // The matrix keeps the beam's angles about their centre; its angle axes move with the offsets.
        for (int plane = 0; plane < 2; ++plane) {
            const double shift = offset(angleCoordinate(plane), 0);
            if (distribution* beamAngle = matrix->BeamAngle(plane)) {
                beamAngle->Assign(*target->PlaneRecord(plane).distributions[BLOCK_Cible_Component::kAngle]);
                beamAngle->ShiftX(-shift);
            }
            ShiftKinematicsAngle(*matrix, plane, shift);
        }
    }
    for (int plane = 0; plane < 2; ++plane) {
        BLOCK_Cible_Component& record = target->PlaneRecord(plane);
        distribution& angle = *record.distributions[BLOCK_Cible_Component::kAngle];
        distribution& out = *target->Plane(plane).AngleDistribution();
        distribution* parts[] = {&angle, &reaction};
        out.FoldMany(noReaction ? 1 : 2, parts, 2, false, 0);
        angle.Assign(out);
        record.distributions[BLOCK_Cible_Component::kNarrow]->SetRectangle(0.001, 0.0);
    }
    distribution& xAngle = *target->PlaneRecord(0).distributions[BLOCK_Cible_Component::kAngle];
    if (std::fabs(xAngle.GetStep()) > kWidestStep)
        xAngle.SetGauss(-1000.0, 1000.0, 0.0, 300.0);
    return W;
}

int TransportKinematicsAtBlock(const CalculationContext& c, BLOCK& block, const Ccalc& F)
{
    BLOCK_Cible* target = c.line().TargetBlock();
    const s_option& option = c.options.option;
    const int cut = option.Fission_FisMomCutForAngDist;
    if (!target || !IsKinematicsMechanism(c.mechanism) || F.IsBeam(c.beam())
        || cut == 0)
        return 0;
    MatrixKinem& matrix = target->Kinematics();
    const distribution* spectrum = matrix.GetDistribution();
    const distribution* q = block.MomentumDistribution(block.IsOptic() ? BLOCK::kOutgoingMomentum
                                                                       : BLOCK::kIncomingMomentum);
    if (!spectrum || !q || !matrix.EnergySpread())
        return 0;

    // The energies the block lets through.
    double low = EnergyPerNucleonFromMomentum(c.options, c.nuclear, F, q->Low(), 0.0);
    double high = EnergyPerNucleonFromMomentum(c.options, c.nuclear, F, q->High(), 0.0);
    double middle = (low + high) / 2.0;
    const double h = block.Plane(0).GetSpaceTransmission() * block.Plane(1).GetSpaceTransmission();
    int result = 0;
    if (h > kSmallestSlitFactor && middle > 0.0) {
        // The matrix's energies, and a step of half its bin count (at least 0.01 MeV/u).
        const double v = spectrum->Low();
        double o = spectrum->High();
        if (o > kWidestStep)
            o = 100.0;
        const double step = std::max((o - v) / (spectrum->GetNumberOfBins() / 2.0), 0.01);
        if (high - step < v)
            high = v + step;
        if (o - step < low)
            low = std::max(o - step, 0.0);
        // The window opens by 1.5 steps on each side, and a quarter step more per decade that the block's
        // slits pass below 1e-8.
        const double quarters = std::max(6.0, -std::log10(h) - 2.0);
        high += 0.25 * quarters * step;
        low = std::max(low - 0.25 * quarters * step, 0.0);
        middle = (low + high) / 2.0;
        const double widthPercent = (high - low) * 100.0 / (high + low);

        const int bins = c.options.CurrentDistributionPoints;
        distribution before[2] = {distribution(0.0, 1.0, bins, "mrad"), distribution(0.0, 1.0, bins, "mrad")};
        if (cut == 2)
            for (int plane = 0; plane < 2; ++plane)
                projectedAngles(matrix, plane, before[plane]);

        if (middle > kWidestStep)
            middle = 100.0;
        const double G = matrix.ApplyEnergyAcceptance(2, middle, widthPercent);
        if (G > 0.0) {
            result = 1;
            if (G < 0.9999)
                matrix.ApplyToDistribution(2, false, false, true);
        }
        WriteKinematicsSpectrum(c, matrix, 0, true);
        WriteKinematicsSpectrum(c, matrix, 1, true);
        WriteKinematicsSpectrum(c, matrix, 2, false);
        WriteKinematicsSpectrum(c, matrix, 3, false);
        WriteKinematicsEnergies(c, matrix);

        // The energy spread that still puts the product into the window.
        distribution matrixRange(0.0, 1.0, bins, "MeV/u");
        matrixRange.SetRectangleSmooth(std::fabs(o - v), -(v + o) / 2.0, true);
        distribution blockRange(0.0, 1.0, bins, "MeV/u");
        blockRange.SetRectangleSmooth(std::fabs(high - low), middle, true);
        distribution window(0.0, 1.0, bins, "MeV/u");
        distribution* ranges[] = {&matrixRange, &blockRange};
        window.FoldMany(2, ranges, 2, false, 0);
        window.NormalizeToMax(false);
        matrix.EnergySpread()->MultiplyBy(window, 2, false, false);

        // The target's angles keep the share of each angle that the energy cut left.
        if (cut == 2) {
            for (int plane = 0; plane < 2; ++plane) {
                distribution after(0.0, 1.0, bins, "mrad");
                projectedAngles(matrix, plane, after);
                distribution ratio(after);
                for (int i = 0; i <= ratio.GetNumberOfBins(); ++i) {
                    const double b = before[plane].Interpolate(ratio.GetX(i), 2, false);
                    ratio.SetBin(i, b > 1e-20 ? std::min(after.GetBin(i) / b, 1.0) : 0.0);
                }
                target->PlaneRecord(plane).distributions[BLOCK_Cible_Component::kAngle]->MultiplyBy(ratio, 2, false,
                                                                                                    false);
            }
        }
    }
    if (result == 0) {
        block.Plane(0).SetSpaceTransmission(0.0);
        block.Plane(1).SetSpaceTransmission(0.0);
    }
    return result;
}

} // namespace zefo
