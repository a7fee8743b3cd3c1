// The matter steps of the fragment transport: every energy slice of the coordinate set through a layer
// (a matter block's material or a gas-filled separator's gas) with its energy loss, straggling and
// thickness spread; the part that stops; the loss by nuclear reactions; the angular and lateral spread.
#include "transport/block_steps.h"

#include "beamline/BLOCK.h"
#include "beamline/BLOCK_Cible.h"
#include "beamline/BLOCK_Compound.h"
#include "beamline/BLOCK_GFS.h"
#include "beamline/BLOCK_Optic.h"
#include "beamline/BeamLine.h"
#include "beamline/MatrixKinem.h"
#include "beamline/block_walkers.h"
#include "nucdata/Compound.h"
#include "nucdata/angular_straggling.h"
#include "nucdata/charge_states.h"
#include "nucdata/distrFour.h"
#include "nucdata/kinematics.h"
#include "nucdata/range_energy.h"
#include "nucdata/reaction_mechanism.h"
#include "options/Options.h"
#include "reactions/fusion/reaction_cross_sections.h"
#include "transport/CalculationContext.h"
#include "transport/CalculationState.h"
#include "transport/Ccalc.h"
#include "transport/block_set_routines.h"

#include <algorithm>
#include <cmath>

namespace zefo {

namespace {

constexpr double kLowestStragglingEnergy_MeVu = 0.5;
constexpr double kLargestStragglingAngle_mrad = 15.0;
constexpr double kWidestAngleStep = 1e10;
constexpr double kNarrowestGate_mrad = 0.01;
constexpr double kLowestReactionEnergy_MeVu = 0.01;
constexpr double kSmallestCrossSection_mb = 1e-5;
constexpr double kLateralShareOfBeam = 0.005;
constexpr double kSmallestCentroidSpread_mm = 1e-6;
constexpr double kSmallestMagnification = 0.01;
// The charge-state factor of a gas-filled separator among its three gas factors (columns +5..+7).
constexpr int kGasReaction = 0, kGasChargeState = 1, kGasStopping = 2;

bool usesKinematics(const BlockStepContext& context, const Ccalc& fragment)
{
    return context.mechanism >= 2 && context.mechanism <= 7
           && !fragment.IsBeam(context.calculation.beam());
}

// Where a slice ends up behind the layer: its energy, its energy half-widths and momentum half-widths.
struct SliceThroughLayer {
    double e0 = 0.0, lo = 0.0, hi = 0.0;
    double p0 = 0.0, pd = 0.0, pu = 0.0;
};

// thicknessSpread 0 and plain differences (no magnitudes) for the uniform gas.
// ionMass_u: the fragment's ion mass (read once for all slices).
SliceThroughLayer throughLayer(double ionMass_u, double E, double Ed, double Eu, double t, double thicknessSpread,
                               bool doubleLowStraggling, bool magnitudes, EnergyStragglingCache::Layer& straggling,
                               LayerEnergyLoss& loss)
{
    const auto behind = [&loss](double energy, double thickness) { return loss.Before(energy, thickness); };
    const auto momentum = [ionMass_u](double energy) {
        return MomentumFromEnergyPerNucleonOfMass(ionMass_u, energy, 0.0);
    };
    SliceThroughLayer s;
    s.e0 = behind(E, t);
    const double eMinus = behind(E - Ed, t);
    const double ePlus = behind(E + Eu, t);
    double lo = magnitudes ? std::fabs(s.e0 - eMinus) : s.e0 - eMinus;
    double hi = magnitudes ? std::fabs(ePlus - s.e0) : ePlus - s.e0;
    double sTplus = 0.0, sTminus = 0.0;
    if (thicknessSpread > 0.0) {
        sTplus = std::fabs(behind(E, t - thicknessSpread) - s.e0);
        sTminus = std::fabs(s.e0 - behind(E, t + thicknessSpread));
    }
    const double w = std::max(straggling.Spread(E, t), 0.0);
    const double wMinus = doubleLowStraggling ? 2.0 * w : w;
    s.lo = std::sqrt(lo * lo + wMinus * wMinus + sTminus * sTminus);
    s.hi = std::sqrt(hi * hi + w * w + sTplus * sTplus);
    s.p0 = momentum(s.e0);
    const double pMinus = momentum(s.e0 - s.lo);
    const double pPlus = momentum(s.e0 + s.hi);
    s.pd = magnitudes ? std::fabs(s.p0 - pMinus) : s.p0 - pMinus;
    s.pu = magnitudes ? std::fabs(pPlus - s.p0) : pPlus - s.p0;
    return s;
}

// Spread of a coordinate's defined centroid values (largest less smallest).
double centroidSpread(const distribution2& spectrum)
{
    const double hi = spectrum.MaxDefined(), lo = spectrum.MinDefined();
    return hi >= lo ? hi - lo : 0.0;
}

// Intensity-weighted mean energy of the slices of positive energy; 0 when there are none.
double meanPositiveEnergy(const distrFour& set)
{
    const distribution2& I = set.Spectrum(distrFour::kIntensity);
    const distribution2& E = set.Spectrum(distrFour::kEnergy);
    double sum = 0.0, weight = 0.0;
    for (int j = 0; j <= I.GetNumberOfBins(); ++j)
        if (E.GetBin(j) > 0.0) {
            sum += I.GetBin(j) * E.GetBin(j);
            weight += I.GetBin(j);
        }
    return weight > 0.0 ? sum / weight : 0.0;
}

// Survival of nuclear reactions over the layer in slices of the bin count, the reaction cross section at
// each slice's entrance energy.
double reactionSurvival(const BlockStepContext& c, const Ccalc& F, const Compound& material, double E,
                        double thickness, int slices, bool floors)
{
    const double N = material.AtomsPerMillibarn();
    double survival = 1.0;
    FusionCrossSectionsOnCompound reactions(c.nuclear, c.option, F, material);
    for (int k = 0; k < slices; ++k) {
        double s = reactions.At(floors ? std::max(E, kLowestReactionEnergy_MeVu) : E);
        if (floors)
            s = std::max(s, kSmallestCrossSection_mb);
        survival *= std::exp(-N * s / slices);
        E = EnergyAfterMaterial(c.options, c.nuclear, F, E, material, thickness / slices);
    }
    return survival;
}

// d folded with the Gaussian S into itself (a falling range mirrored for the fold and back).
void foldInto(distribution& d, distribution& S, int order, int mode, distribution& out,
              FoldWorkspace& folding)
{
    const bool falling = d.Direction() == -1;
    if (falling)
        d.ScaleX(-1.0, false);
    distribution* pair[2] = {&d, &S};
    out.FoldMany(2, pair, order, false, mode, folding);
    d.Assign(out);
    if (falling)
        d.ScaleX(-1.0, false);
}

// The slices through the layer; false (the set's intensity cleared) when the whole fragment stops.
// The momenta before and after go to work.previous and work.fitted.
bool slicesThroughLayer(BLOCK& block, const Ccalc& F, const Compound& material, double uniformThickness,
                        double thicknessSpread, bool gas, BlockStepContext& context)
{
    BlockStepWorkspace& w = context.work;
    distrFour& set = block.Line().TargetBlock()->DistributionSet(0);
    const bool doubleLow = context.option.Mechanism_EnerStrag_shape == 1;
    auto* shaped = block.IsMatter() ? static_cast<BLOCK_Compound*>(&block) : nullptr;
    distribution2& E = set.Spectrum(distrFour::kEnergy);
    distribution2& Ed = set.Spectrum(distrFour::kEnergyDown);
    distribution2& Eu = set.Spectrum(distrFour::kEnergyUp);
    distribution2& P = set.Spectrum(distrFour::kMomentum);
    const int n = E.GetNumberOfBins();
    w.reserveValues(n);
    EnergyStragglingCache::Layer straggling =
        w.straggling.ForLayer(context.options, context.nuclear, F, material);
    // Every slice's energies behind the layer (EnergyBeforeMaterial) on one table lookup and mass read.
    LayerEnergyLoss loss(context.options, context.nuclear, F, material);
    const double ionMass_u = F.GetIonMass(context.nuclear, context.options.option);
    double top = -1e300;
    for (int j = 0; j <= n; ++j) {
        const double t = shaped ? shaped->ThicknessAt(set.Spectrum(distrFour::kX).GetBin(j),
                                                      set.Spectrum(distrFour::kY).GetBin(j))
                                : uniformThickness;
        const SliceThroughLayer s = throughLayer(ionMass_u, E.GetBin(j), std::fabs(Ed.GetBin(j)),
                                                 std::fabs(Eu.GetBin(j)), t, thicknessSpread, doubleLow, !gas,
                                                 straggling, loss);
        E.SetBin(j, s.e0);
        Ed.SetBin(j, std::max(s.lo, 0.0));
        Eu.SetBin(j, std::max(s.hi, 0.0));
        w.previous[j] = P.GetBin(j);
        w.values[j] = s.p0;
        set.Spectrum(distrFour::kMomentumDown).SetBin(j, s.pd);
        set.Spectrum(distrFour::kMomentumUp).SetBin(j, s.pu);
        top = std::max(top, s.e0 + s.hi);
    }
    for (int c = 0; c < set.Count(); ++c)
        set.Spectrum(c).ResetStatistics();
    if (!(top > 0.0))
        return false;
    FitAxisCoordinate(set.Spectrum(distrFour::kIntensity), w.values.data(), w.fitted.data(), false,
                      AxisFitSettingOf(context.option));
    return true;
}

} // namespace

void TransportLateralSpread(BLOCK& block, double L, BlockStepContext& context)
{
    BLOCK_Cible* target = block.Line().TargetBlock();
    if (!target)
        return;
    const BEAM& beam = block.Line().Optics().beam;
    if (kLateralShareOfBeam * (beam(0, 0) + beam(2, 0)) > L)
        return;
    auto* O = static_cast<BLOCK_Optic*>(PreviousOpticBlock(&block));
    BlockStepWorkspace& w = context.work;
    distribution& S = w.spare[2];
    S.SetGauss(-3.0 * L, 3.0 * L, 0.0, L);
    for (int plane = 0; plane < 2; ++plane) {
        double m = 1.0;
        if (O) {
            const int c = plane == 0 ? 0 : 2;
            m = std::max(std::fabs(O->CumulativeMatrix()(c, c)), kSmallestMagnification);
        }
        distribution& initial = *target->PlaneRecord(plane).distributions[BLOCK_Cible_Component::kPosition];
        initial.ScaleX(m, true);
        distribution* pair[2] = {&initial, &S};
        w.fold.FoldMany(2, pair, 4, false, 0, w.folding);
        initial.Assign(w.fold);
        initial.ScaleX(1.0 / m, true);
    }
}

double TransportNewAxes(BLOCK_Compound& block, Ccalc& F, BlockStepContext& context)
{
    const Compound& material = block.Material();
    const double thickness = material.GetThicknessUnit3();
    distribution& input = *block.MomentumDistribution(BLOCK::kIncomingMomentum);
    distribution& output = *block.MomentumDistribution(BLOCK::kOutgoingMomentum);
    BLOCK_Cible* target = block.Line().TargetBlock();
    if (thickness == 0.0 || !context.flags.alive || !target) {
        output.Assign(input);
        return 1.0;
    }
    const bool kin = usesKinematics(context, F);
    const double Pref = block.ReferenceMomentum(F, F.GetValue(Ccalc::kEnergyAfterTarget), false);
    const double Eref = EnergyPerNucleonFromMomentum(context.options, context.nuclear, F, Pref, 0.0);
    distrFour& set = target->DistributionSet(0);
    // The wider centroid coordinate as the axis, so that the slices resolve the thickness profile. Centroids
    // that all sit at one place cannot order the slices: the set then stays on its momenta.
    const double spreadX = centroidSpread(set.Spectrum(distrFour::kX));
    const double spreadY = centroidSpread(set.Spectrum(distrFour::kY));
    const bool alongX = spreadX > spreadY;
    if (std::max(spreadX, spreadY) > kSmallestCentroidSpread_mm)
        set.SetAxis(alongX ? distrFour::kX : distrFour::kY, true);
    else
        set.SetAxis(distrFour::kMomentum, true);

    double dw = 0.0;
    if (block.GetKind() == blockkind::kWedge)
        dw = std::fabs(thickness - block.ThicknessAt(block.Plane(0).GetPositionSigma(),
                                                     block.Plane(1).GetPositionSigma()));
    const double t2 = thickness > 0.0 ? material.GetSecondThicknessMgCm2() : 0.0;
    const double dt = std::hypot(dw, t2);

    if (!slicesThroughLayer(block, F, material, thickness, dt, false, context)) {
        for (int plane = 0; plane < 2; ++plane) {
            block.Plane(plane).PositionBeforeSlits()->Clear();
            block.Plane(plane).PositionAfterSlits()->Clear();
            block.Plane(plane).AngleDistribution()->Clear();
        }
        output.SetRange(-1.0, 0.0);
        output.Clear();
        set.Spectrum(distrFour::kIntensity).Clear();
        block.SetUnstoppedFactor(0.0);
        return 0.0;
    }
    BlockStepWorkspace& w = context.work;
    if (kin)
        target->Kinematics().RemapEnergies(context.options, context.nuclear, F, w.previous.data(),
                                            w.fitted.data());
    set.Spectrum(distrFour::kMomentum).SetValues(w.fitted.data());
    set.ClearReady();
    RealignOutput(block, F, 1, context);
    set.EnergyFromMomentum(context.options, context.nuclear, false);

    const int slices = set.Spectrum(distrFour::kIntensity).GetNumberOfBins();
    const double entrance =
        EnergyAfterMaterial(context.options, context.nuclear, F, meanPositiveEnergy(set), material, -thickness);
    block.SetUnreactedFactor(block.GetUnreactedFactor()
                             * reactionSurvival(context, F, material, entrance, thickness, slices, true));

    const double L =
        LateralStragglingInMaterial(context.options, context.nuclear, F, Eref, material, thickness, -1);
    for (int plane = 0; plane < 2; ++plane)
        block.Plane(plane).SetPositionSigma(std::hypot(block.Plane(plane).GetPositionSigma(), L));
    TransportLateralSpread(block, L, context);
    StoreMeanWidths(block, set);
    return 1.0;
}

double TransportMomentumAxis(BLOCK_GFS& G, Ccalc& F, BlockStepContext& context)
{
    const Compound* gas = G.GetGas(false);
    if (!gas)
        return 2.0;
    const double thickness = G.GasThickness();
    if (!(thickness > 0.0))
        return 3.0;
    BLOCK_Cible* target = G.Line().TargetBlock();
    if (!context.flags.alive || !target)
        return 1.0;
    const bool kin = usesKinematics(context, F);
    distribution& input = *G.MomentumDistribution(BLOCK::kIncomingMomentum);
    const double meanInput = input.Mean();
    const double Eref =
        EnergyPerNucleonFromMomentum(context.options, context.nuclear, F, meanInput > 0.0 ? meanInput : 0.0, 0.0);
    distrFour& set = target->DistributionSet(0);
    set.SetAxis(distrFour::kMomentum, true);
    if (!slicesThroughLayer(G, F, *gas, thickness, 0.0, true, context)) {
        G.SetGasFactor(kGasStopping, 0.0);
        return 0.0;
    }
    BlockStepWorkspace& w = context.work;
    if (kin)
        target->Kinematics().RemapEnergies(context.options, context.nuclear, F, w.previous.data(),
                                            w.fitted.data());
    for (double& p : w.fitted)
        p = std::max(p, 0.0);
    set.Spectrum(distrFour::kMomentum).SetValues(w.fitted.data());
    set.ClearReady();
    set.EnergyFromMomentum(context.options, context.nuclear, false);
    RealignOutput(G, F, 0, context);

    // The gas is a layer of the charge-state sum: the fragment leaves it with the gas's charge states.
    Creglage ion(F);
    G.GiveBlockChargeState(ion);
    const double behind = EnergyAfterMaterial(context.options, context.nuclear, F, Eref, *gas, thickness);
    const int entry = F.GetZ() - ion.GetQ();
    if (behind > 0.0 && entry >= 0 && entry < F.GetZ()) {
        // Equilibrium charge states: the incoming distribution is not read, and a zero one is built once.
        static constexpr ChargeStateArray kNoIncoming{};
        const ChargeStateResult charges =
            ChargeStateFractions(context.options, context.nuclear, kNoIncoming, F, behind, *gas, true);
        G.SetGasFactor(kGasChargeState, charges.fractions[static_cast<std::size_t>(entry)]);
    }

    const int slices = set.Spectrum(distrFour::kIntensity).GetNumberOfBins();
    const double survival = reactionSurvival(context, F, *gas, Eref, thickness, slices, false);
    G.SetGasFactor(kGasReaction, G.GetGasFactor(kGasReaction) * survival);
    const double L = LateralStragglingInMaterial(context.options, context.nuclear, F, Eref, *gas, thickness, -1);
    for (int plane = 0; plane < 2; ++plane)
        G.Plane(plane).SetPositionSigma(std::hypot(G.Plane(plane).GetPositionSigma(), L));
    TransportLateralSpread(G, L, context);
    StoreMeanWidths(G, set);
    return 1.0;
}

void TransportMaterialAngles(BLOCK& block, Ccalc& F, BlockStepContext& context)
{
    if (!context.flags.alive)
        return;
    BLOCK_Cible* target = block.Line().TargetBlock();
    BLOCK* previous = PreviousEnabledBlock(&block);
    if (!target || !previous)
        return;
    const bool kin = usesKinematics(context, F);
    const Compound* material = nullptr;
    if (block.IsType11())
        material = static_cast<BLOCK_GFS&>(block).GetGas(true);
    else if (block.IsMatter())
        material = &static_cast<BLOCK_Compound&>(block).Material();
    double thickness = material ? material->GetThicknessUnit3() : 0.0;
    if (context.mechanism == kMechanismIsol && &block == block.Line().StripperAsBlock())
        thickness = 0.0;
    BlockStepWorkspace& w = context.work;
    distribution& momentum = *block.MomentumDistribution(BLOCK::kOutgoingMomentum);
    for (int plane = 0; plane < 2; ++plane) {
        distribution& angle = *block.Plane(plane).AngleDistribution();
        angle.Assign(*previous->Plane(plane).AngleDistribution());
        if (thickness == 0.0 || !(momentum.MaxValue() > 0.0))
            continue;
        const double mean = momentum.Mean();
        const double E = std::max(
            EnergyPerNucleonFromMomentum(context.options, context.nuclear, F, mean > 0.0 ? mean : 0.0, 0.0),
            kLowestStragglingEnergy_MeVu);
        const double s = std::min(
            AngularStragglingInMaterial(context.options, context.nuclear, F, E, *material, thickness, -1),
            kLargestStragglingAngle_mrad);
        if (!(s > 0.0))
            continue;
        // The whole Gaussian (a kernel cut at -+2 sigma would carry only 0.88 of the straggling width).
        distribution& S = w.spare[2];
        S.SetGauss(-4.0 * s, 4.0 * s, 0.0, s);
        BLOCK_Cible_Component& record = target->PlaneRecord(plane);
        foldInto(*record.distributions[BLOCK_Cible_Component::kAngle], S, 2, 1, w.fold, w.folding);
        distribution& gateA = *record.distributions[BLOCK_Cible_Component::kGateA];
        if (gateA.High() - gateA.Low() > kNarrowestGate_mrad)
            foldInto(gateA, S, 3, 1, w.fold, w.folding);
        foldInto(angle, S, kin ? 2 : 3, 1, w.fold, w.folding);
        if (std::fabs(angle.GetStep()) > kWidestAngleStep)
            angle.SetGauss(-1000.0, 1000.0, 0.0, 300.0);
        if (kin)
            if (distribution* beamAngle = target->Kinematics().BeamAngle(plane))
                foldInto(*beamAngle, S, 2, 0, w.fold, w.folding);
    }
}

} // namespace zefo
