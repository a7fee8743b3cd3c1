// The preparation of one isotope of a Monte Carlo view: the blocks its events must reach, the flags the
// options give, the reaction-depth profile over target and stripper with its sampler, the mean reaction at
// mid-target with the velocity and angle samplers, the secondary-reaction sampler, the input-rays file and
// the reference momenta of the optical blocks. Runs once per isotope before its events; may allocate.
#include "montecarlo/mc_event.h"

#include "beamline/BLOCK.h"
#include "beamline/BLOCK_Cible.h"
#include "beamline/BLOCK_Compound.h"
#include "beamline/BLOCK_GFS.h"
#include "beamline/BLOCK_Optic.h"
#include "beamline/BLOCK_Stripper.h"
#include "beamline/BLOCK_Wien.h"
#include "beamline/BeamLine.h"
#include "beamline/LineSetup.h"
#include "beamline/block_kinds.h"
#include "beamline/block_walkers.h"
#include "montecarlo/McLayer.h"
#include "montecarlo/mc_event_detail.h"
#include "nucdata/CSfile.h"
#include "nucdata/Cproj.h"
#include "nucdata/DifCcross.h"
#include "nucdata/NuclearData.h"
#include "nucdata/distrFour.h"
#include "nucdata/kinematics.h"
#include "nucdata/range_energy.h"
#include "nucdata/reaction_mechanism.h"
#include "numerics/scoped_restore.h"
#include "options/Options.h"
#include "reactions/fusion/reaction_cross_sections.h"
#include "reactions/kinematics/ReactionCinematique.h"
#include "reactions/kinematics/RuthDistr.h"
#include "transport/CalculationState.h"
#include "transport/Ccalc.h"
#include "transport/D2calc.h"
#include "transport/D2matrix.h"
#include "transport/SecondaryTargetLists.h"
#include "transport/fragment_kinematics.h"
#include "transport/fragment_values.h"

#include <algorithm>
#include <cmath>

namespace zefo {

McIsotope::McIsotope(int n, const LayerDefaults& defaults)
    : bins(n), angleSampler(n), velocitySampler(n), angleSource(0.0001, 1.0, n),
      angleSums(static_cast<std::size_t>(n) + 1), convolutionSampler(n), scratch(defaults, 6, 0.0, 3)
{
    for (AngleNodes& slot : angleNodes)
        slot.nodes.resize(3 * (static_cast<std::size_t>(n) + 1));
}

McIsotope::~McIsotope() = default;

namespace mcevent {

McIsotope::BlockReference ReferenceOfBlock(const CalculationContext& c, BLOCK& block, const Ccalc& ion,
                                           double energy)
{
    const int q = std::max(ion.GetQ(), 1);
    const double mass_u = ion.IonMass(c.nuclear, c.options.option, q);
    McIsotope::BlockReference ref;
    ref.block = &block;
    ref.momentum_MeVc = block.ReferenceMomentum(ion, energy, false);
    ref.erho_JC = ElectricRigidityFromMomentum(ref.momentum_MeVc, ion.GetBareIonMass(c.nuclear, c.options.option), q);
    if (block.GetKind() == blockkind::kWien)   // the dispersion goes as q / m: kept per unit of it
        ref.dispersionPerChargeOverMass =
            static_cast<BLOCK_Wien&>(block).IonDispersion(mass_u, q, false) * mass_u / q;
    return ref;
}

McIsotope::BlockReference ReferenceOfStripper(const CalculationContext& c, BeamLine& line, const Ccalc& ion,
                                              double energy)
{
    BLOCK* stripper = line.StripperAsBlock();
    BLOCK* next = NextEnabledBlock(stripper);
    if (next && next->IsMatter())
        next = NextEnabledBlock(next);
    if (!next || next->IsFaradayCup())
        next = stripper;
    Ccalc atNext(ion);
    if (BLOCK_Optic* optic = AsOptic(next))
        optic->GiveBlockChargeState(atNext);
    McIsotope::BlockReference ref = ReferenceOfBlock(c, *next, atNext, energy);
    ref.block = stripper;
    ref.dispersionPerChargeOverMass = 0.0;
    return ref;
}

void ApplyReferences(const McIsotope& st)
{
    for (const McIsotope::BlockReference& ref : st.references) {
        McBlockValues& v = ref.block->MonteCarloValues();
        v.referenceMomentum_MeVc = ref.momentum_MeVc;
        v.referenceErho_JC = ref.erho_JC;
        v.ionDispersionPerChargeOverMass = ref.dispersionPerChargeOverMass;
    }
}

} // namespace mcevent

using namespace mcevent;

namespace {

constexpr double kMinEmittance = 1e-7;
constexpr double kMinMeanEnergy_MeVu = 1e-5;
constexpr double kDepthPlaceholder_mgcm2 = 0.0001;   // a point that does not count
constexpr double kMaxBeta = 0.9999999;
constexpr double kHighestEnergyFactor = 2.0;     // the matter tables reach twice the beam energy
constexpr double kLowestTableTop_MeVu = 1.0;
constexpr int kSecondaryFirst = 9;
constexpr int kIsol = 8;

bool isTwoBody(int mechanism) { return mechanism >= 2 && mechanism <= 7; }

// The blocks the events must reach (see McIsotope): every axis, set gate and rays-file location adds its
// block, the energy-loss and range kinds (12, 13) their block as the stop block and the block before as one
// that must be passed.
void findNeededBlocks(MC_TransPlot& entry, McIsotope& st, BeamLine& line)
{
    BLOCK* farthest = nullptr;
    BLOCK* stop = nullptr;
    const auto measuredInto = [&](BLOCK* block) {
        stop = line.LaterOfTwoBlocks(stop, block);
        farthest = line.LaterOfTwoBlocks(farthest, PreviousEnabledBlockSkipFit(block));
    };
    const auto add = [&](const TransPlot_component& c) {
        if (mckind::IsDifference(c.kind)) {
            farthest = line.LaterOfTwoBlocks(farthest, line.LaterOfTwoBlocks(c.Block(TransPlot_component::kStart),
                                                                             c.Block(TransPlot_component::kStop)));
        } else if (c.kind == mckind::kEnergyLoss || c.kind == mckind::kRange) {
            measuredInto(c.Block(TransPlot_component::kBlock));
        } else {
            farthest = line.LaterOfTwoBlocks(farthest, c.Block(TransPlot_component::kBlock));
        }
    };
    add(entry.axes[0]);
    add(entry.axes[1]);
    for (const o_gate& g : entry.gates)
        if (g.IsSet())
            add(g.Component());
    if (entry.rayFileFlag)
        for (const BLOCK* location : entry.locationBlocks)
            if (location)
                farthest = line.LaterOfTwoBlocks(farthest, const_cast<BLOCK*>(location));
    st.farthestPassed = farthest;
    st.stopBlock = stop;
    st.lastNeeded = line.LaterOfTwoBlocks(farthest, stop);
    if (!st.deposition && st.lastNeeded == farthest)
        st.stopBlock = nullptr;
}

// The blocks the rays file's header names: the last block the events need and each location's block.
void nameRayFileBlocks(MC_TransPlot& entry, const McIsotope& st)
{
    entry.lastBlockName = st.lastNeeded ? st.lastNeeded->GetName() : "";
    for (std::size_t k = 0; k < entry.locationBlocks.size(); ++k)
        entry.locationNames[k] = entry.locationBlocks[k] ? entry.locationBlocks[k]->GetName() : "";
}

// The matter tables of the layers the isotope's events pass, made here so that the events allocate none:
// the beam's and the fragment's in target and stripper (the beam reacts in either), the fragment's in every
// enabled matter block with a thickness (or a wedge's profile) and in the gas of a gas-filled separator, up
// to the last block the events need.
void prepareLayers(MC_TransPlot& entry, McIsotope& st, BeamLine& line)
{
    if (!(st.highestEnergy_MeVu > 0.0))
        return;
    const auto passes = [](const Compound& material) { return material.GetThicknessUnit3() > 0.0; };
    for (BLOCK* b : {static_cast<BLOCK*>(line.TargetBlock()), line.StripperAsBlock()}) {
        if (!b || !passes(static_cast<BLOCK_Compound*>(b)->Material()))
            continue;
        const Compound& material = static_cast<BLOCK_Compound*>(b)->Material();
        LayerOf(entry, st.ion, material);
        if (!st.beamItself)
            LayerOf(entry, st.beamIon, material);
    }
    for (BLOCK* b = NextEnabledBlockSkipFit(line.StripperAsBlock()); b; b = NextEnabledBlockSkipFit(b)) {
        if (b->IsMatter()) {
            const Compound& material = static_cast<BLOCK_Compound*>(b)->Material();
            if (passes(material) || b->GetKind() == blockkind::kWedge)
                LayerOf(entry, st.ion, material);
        } else if (b->GetKind() == blockkind::kGasFS) {
            BLOCK_GFS& gfs = static_cast<BLOCK_GFS&>(*b);
            if (const Compound* gas = gfs.IsGasFilled() ? gfs.GetGas(false) : nullptr)
                LayerOf(entry, st.ion, *gas);
        }
        if (b == st.lastNeeded)
            break;
    }
}

// Each optical block's reference values for the fragment at the reference energy, at the fragment's
// charge state at the block.
void findReferences(const CalculationContext& c, McIsotope& st, BeamLine& line, const Ccalc& fragment,
                    double referenceEnergy)
{
    st.references.clear();
    Ccalc ion(fragment);
    for (BLOCK* b = line.StripperAsBlock(); b; b = b->GetNext()) {
        BLOCK_Optic* optic = AsOptic(b);
        if (!optic || !b->IsEnabled())
            continue;
        optic->GiveBlockChargeState(ion);
        st.references.push_back(ReferenceOfBlock(c, *b, ion, referenceEnergy));
    }
    if (line.StripperAsBlock())
        st.references.push_back(ReferenceOfStripper(c, line, fragment, referenceEnergy));
}

// The reaction-depth profile: point 0 at depth 0, then n points through the target and n through the
// stripper (those only for fragmentation with a stripper), each weighted with the layer's production cross
// section and the atoms of the step. The beam's attenuation on its way to the depth is counted once: by the
// events, whose beam ion may react on its way there, when losses by nuclear reactions are on; by the
// profile (the beam left at the depth) when they are off. Weighing the profile too would count it twice:
// deep reactions too rare, the fragments' spectrum behind the target shifted towards those made in front.
void buildDepthSampler(MC_TransPlot& entry, McIsotope& st, BLOCK_Compound& target, BLOCK_Compound* stripper,
                       double beamEnergy)
{
    const CalculationContext& c = Context(entry);
    const int n = st.bins;
    distribution2 points(0.0, 1.0, 2 * n, nullptr, nullptr);
    const Compound& targetLayer = target.Material();
    const double tTarget = targetLayer.GetThicknessUnit3();
    const bool stripperCounts = stripper && stripper->Material().GetThicknessUnit3() > 0.0 &&
                                c.mechanism == 0;
    const bool beamLosesIons = c.options.option.MC_options_loss_reaction != 0;
    double depth = 0.0, intensity = 1.0, E = beamEnergy;
    points.SetPoint(0, 0.0, 0.0);
    int i = 1;
    for (int layer = 0; layer < 2; ++layer) {
        const bool counted = layer == 0 || stripperCounts;
        const Compound* material = layer == 0 ? &targetLayer : stripper ? &stripper->Material() : nullptr;
        const double sigma_mb = layer == 0 ? st.crossSectionTarget_mb : st.crossSectionStripper_mb;
        const double step = counted && material ? material->GetThicknessUnit3() / n : 0.0;
        Compound* copy = material ? &ScratchOf(entry, *material) : nullptr;
        if (copy)
            copy->SetThickness(step, 3);
        const double atoms = copy && step > 0.0 ? copy->AtomsPerMillibarn() : 0.0;
        for (int k = 0; k < n; ++k, ++i) {
            if (!counted || step <= 0.0 || E <= 0.0) {
                depth += kDepthPlaceholder_mgcm2;
                points.SetPoint(i, depth, 0.0);
                continue;
            }
            if (!beamLosesIons)
                intensity *= std::exp(
                    -atoms * FusionCrossSectionOnCompound(c.nuclear, c.options.option, st.beamIon, *material, E));
            E = EnergyAfterMaterial(c.options, c.nuclear, st.beamIon, E, *material, step);
            depth += step;
            points.SetPoint(i, depth, intensity * sigma_mb * atoms);
        }
    }
    // Without a production cross section in either layer the reaction happens evenly through the target.
    double total = 0.0;
    for (int k = 1; k <= 2 * n; ++k)
        total += points.GetBin(k);
    if (!(total > 0.0) && tTarget > 0.0)
        for (int k = 1; k <= n; ++k)
            points.SetPoint(k, tTarget * k / n, 1.0);
    st.depthSampler = std::make_unique<distribution2P>(2 * n);
    st.depthSampler->SetupFromTabulated(points.MinX(), points.MaxX(), 1, false, points);
}

// The velocity sampler: the asymmetric Gaussian momentum profile around the fragment's momentum at the
// mean energy (or the convolution model's distribution), turned into velocity ratios to that energy's.
bool buildVelocitySampler(MC_TransPlot& entry, McIsotope& st)
{
    const CalculationContext& c = Context(entry);
    const s_option& o = c.options.option;
    const int n = st.bins;
    const double E = st.meanEnergy;
    const double p = MomentumFromEnergyAndMass(st.fragmentMass_u, E, 0.0);
    double beta0 = BetaFromEnergyPerNucleon(E);
    if (!(beta0 > 0.0 && beta0 < 1.0))
        beta0 = kMaxBeta;
    distribution2 profile(0.0, 1.0, n, nullptr, nullptr);
    const bool gaussian = (st.mechanism == 0 && o.Velocity_Method != 3) || st.mechanism == 1;
    if (gaussian) {
        const double sigma = st.meanMomentumWidth;
        const double h = st.mechanism == 1 ? 0.0 : 0.01 * o.Momentum_Asymmetry;
        const double low = std::max(p - 4.0 * sigma, 0.0), high = p + 4.0 * sigma;
        for (int i = 0; i <= n; ++i) {
            const double pi = low + (high - low) * i / n;
            const double w = pi < p ? sigma * (1.0 + h) : sigma * (1.0 - h);
            const double u = w > 0.0 ? (pi - p) / w : 0.0;
            const double beta = BetaFromEnergyPerNucleon(EnergyFromMomentumAndMass(st.fragmentMass_u, pi, 0.0));
            profile.SetPoint(i, beta / beta0, w > 0.0 ? std::exp(-0.5 * u * u) : (i == n / 2 ? 1.0 : 0.0));
        }
    } else {
        distribution& source = ConvolutionMomentumDistribution(c, *entry.Fragment(), E, -1, 1.0);
        const int m = source.GetNumberOfBins();
        for (int i = 0; i <= n; ++i) {
            const int j = std::min(i * m / std::max(n, 1), m);
            const double beta = BetaFromEnergyPerNucleon(EnergyFromMomentumAndMass(st.fragmentMass_u,
                                                                                   source.GetX(j), 0.0));
            profile.SetPoint(i, beta / beta0, std::max(source.GetBin(j), 0.0));
        }
    }
    double total = 0.0;
    for (int i = 0; i <= n; ++i)
        total += profile.GetBin(i);
    if (!(total > 0.0))
        return false;
    st.velocitySampler.SetupFromTabulated(profile.MinX(), profile.MaxX(), 3, false, profile);
    return true;
}

// The centre-of-mass angle of the reaction from the user's differential cross section of the nucleus and
// mechanism (dCS/dTheta over its own range), as the analytic calculation weighs the reaction with it; none
// (isotropic) without such an entry.
void buildUserAngleSampler(McIsotope& st, const CalculationContext& c, const Ccalc& fragment)
{
    st.userAngleSampler.reset();
    CSfile* file = c.nuclear.crossSectionFile.get();
    if (!file)
        return;
    const int item = file->Find(fragment, st.mechanism);
    if (item < 0 || file->GetDataKind(item) != 2)
        return;
    DifCcross* differential = file->DifferentialAt(item);
    distribution* theta = differential ? differential->GetThetaDistribution() : nullptr;
    if (!theta)
        return;
    // On the table's own grid (0.1 degree), so that a narrow peak of the user's table is drawn where it is.
    st.userAngleSampler = std::make_unique<distribution2P>(theta->GetNumberOfBins());
    st.userAngleSampler->Setup(theta->GetXMin(), theta->GetXMax(), 3, false, *theta);
}

int prepareSecondary(MC_TransPlot& entry, McIsotope& st)
{
    const CalculationContext& c = Context(entry);
    SecondaryTargetLists& lists = CurrentSecondaryTargetLists(c.state);
    D2calc* record = lists.produced[static_cast<std::size_t>(st.mechanism - kSecondaryFirst)].Find(*entry.Fragment());
    if (!record) {
        st.ready = false;
        return kPrepareNoSecondaryRecord;
    }
    record->Summarize(c.options, c.nuclear, true);
    st.samplingMatrix = std::make_unique<D2matrix_MC>(record->matrix ? &*record->matrix : nullptr, record->summed,
                                                      record->sigma_x, record->sigma_y);
    // The matrix runs along the summed set's axis: Y where a block before disperses in Y.
    st.samplingMatrix->axisIsY =
        record->summed.set && record->summed.set->AxisCoordinate() == distrFour::kY ? 1 : 0;
    st.referenceEnergy = record->E_mean;
    return kPrepareReady;
}

} // namespace

int PrepareIsotope(MC_TransPlot& entry, const CalculationContext& c, RandomGenerator& gen)
{
    Ccalc* fragment = entry.Fragment();
    if (!fragment)
        return kPrepareNoFragment;
    const int bins = c.options.CurrentDistributionPoints;
    if (bins < 2)
        return kPrepareNoAngleSampler;   // no sampler has fewer than two bins
    if (!entry.isotope || entry.isotope->bins != bins)
        entry.isotope = std::make_unique<McIsotope>(bins, c.options.layerDefaults);
    McIsotope& st = *entry.isotope;
    BeamLine& line = c.line();
    // The emittance widths of x, a, y, b become at least 1e-7 on every way out; the line calculations
    // below (reference momenta, cross sections) may floor them otherwise for their own use.
    struct RaiseEmittance {
        BEAM& beam;
        double kept[4];
        explicit RaiseEmittance(BEAM& b) : beam(b), kept{b(kCoordX, 0), b(kCoordA, 0), b(kCoordY, 0), b(kCoordB, 0)} {}
        ~RaiseEmittance()
        {
            const int coordinates[4] = {kCoordX, kCoordA, kCoordY, kCoordB};
            for (int i = 0; i < 4; ++i)
                beam(coordinates[i], 0) = kept[i] > kMinEmittance ? kept[i] : kMinEmittance;
        }
    } raise(line.Optics().beam);
    const Options& options = c.options;
    const s_option& o = options.option;
    st.context = &c;
    st.gen = &gen;
    st.ready = false;
    st.lineGeneration = line.Generation();
    st.samplingMatrix.reset();
    st.depthSampler.reset();
    st.scratchSource = nullptr;
    for (auto& slot : st.rutherford)
        slot = McIsotope::Rutherford{};
    st.layers.clear();   // the options or the materials may have changed
    st.mechanism = fragment->GetMechanism();
    st.twoBody = isTwoBody(st.mechanism);
    buildUserAngleSampler(st, c, *fragment);
    if (st.mechanism == kIsol)
        return kPrepareNoRaySource;
    const Cproj* beam = c.setup.projectile.get();
    if (!beam)
        return kPrepareNoFragment;
    st.beamIon = *beam;
    st.ion = *fragment;
    // Input rays may bring another nucleus with every line: its tables would be made again and again, so
    // its passages ask the services themselves.
    st.highestEnergy_MeVu =
        entry.inputRays ? 0.0 : kHighestEnergyFactor * std::max(beam->GetEnergy(), kLowestTableTop_MeVu);
    st.beamMass_u = beam->GetBareIonMass(c.nuclear, o);
    st.fragmentMass_u = fragment->GetBareIonMass(c.nuclear, o);
    st.chargeStates = fragment->ChargeStates();
    st.rfIon = std::make_unique<Creglage>(*fragment);
    st.referenceIonCode = st.referenceIonQ = -1;
    st.beamItself = fragment->SameNucleus(*beam) && st.mechanism == 0;

    // The deposition axis and the blocks to reach.
    st.deposition = false;
    st.depositionBlock = nullptr;
    for (const TransPlot_component& axis : entry.axes)
        if (!st.deposition && axis.kind == mckind::kDeposition) {
            st.deposition = true;
            st.depositionBlock = axis.Block(TransPlot_component::kBlock);
        }
    st.sliceCount = 8 * bins;
    if (st.deposition)
        for (auto& profile : st.depthProfiles)
            if (!profile || profile->GetNumberOfBins() != st.sliceCount)
                profile = std::make_unique<distribution>(0.0, 1.0, st.sliceCount);
    findNeededBlocks(entry, st, line);
    nameRayFileBlocks(entry, st);
    prepareLayers(entry, st, line);
    st.rangeShown = entry.rayFileFlag != 0;
    for (const TransPlot_component& axis : entry.axes)
        st.rangeShown = st.rangeShown || axis.kind == mckind::kRange;
    for (const o_gate& gate : entry.gates)
        st.rangeShown = st.rangeShown || (gate.IsSet() && gate.Component().kind == mckind::kRange);

    // Two-body kinematics at the beam's energy in the middle of the target.
    BLOCK_Cible* target = line.TargetBlock();
    BLOCK_Stripper* stripper = line.StripperBlock();
    if (entry.kinematics && target) {
        double E = EnergyAfterMaterial(options, c.nuclear, st.beamIon, beam->GetEnergy(), target->Material(),
                                       0.5 * target->Material().GetThicknessUnit3());
        if (!(E > kMinMeanEnergy_MeVu))
            E = 0.5 * beam->GetEnergy();
        if (st.mechanism == kMechanismFusionFission)   // the kinematics' projectile is the compound
            E = FusionFissionMeanEnergy(E, st.beamMass_u, entry.kinematics->Projectile().IonMass_u());
        entry.kinematics->SetProjectileEnergy(E);
        for (RelativElement* body : {&entry.kinematics->Ejectile(), &entry.kinematics->Residue()})
            if (body->meanExcitation <= 0.0)
                body->meanExcitation = static_cast<double>(body->excitation);
    }

    st.crossSectionTarget_mb = st.crossSectionStripper_mb = 0.0;
    st.ready = true;
    const bool chargeStates = o.Display_ChargeState == 1;
    st.chargeChange = chargeStates && o.MC_options_charge == 1;
    st.fixedCharge = chargeStates && o.MC_options_charge == 0;
    st.equilibrium = st.chargeChange && (o.Mechanism_ChargeState == 3 || o.Mechanism_ChargeState == 4) &&
                     o.Mechanism_EquilibriumMode == 1;
    st.models = std::make_unique<FragmentModels>(FragmentModelsOf(c.WithMechanism(std::max(st.mechanism,
                                                                                           0))));

    if (entry.inputRays) {
        st.reader.Close();
        const std::filesystem::path file =
            entry.inputRaysFile.empty() ? std::filesystem::path(options.paths.mcInputRaysFile) : entry.inputRaysFile;
        if (!st.reader.Open(file)) {
            st.ready = false;
            return kPrepareInputMissing;
        }
        findReferences(c, st, line, *fragment, beam->GetEnergy());
        return kPrepareInputOpened;
    }

    // The energy of the fragment at the stripper's central momentum for it.
    st.referenceEnergy = beam->GetEnergy();
    if (entry.known) {
        st.referenceEnergy = entry.known->referenceEnergy_MeVu;
    } else if (BLOCK* s = line.StripperAsBlock()) {
        const double p0 = s->CentralMomentum(*fragment, -1.0, false);
        if (p0 > 0.0)
            st.referenceEnergy = EnergyFromMomentumAndMass(st.fragmentMass_u, p0, 0.0);
    }
    if (st.mechanism >= kSecondaryFirst) {
        const int code = prepareSecondary(entry, st);
        if (code == kPrepareReady)
            findReferences(c, st, line, *fragment, st.referenceEnergy);
        return code;
    }
    findReferences(c, st, line, *fragment, st.referenceEnergy);
    if (st.beamItself)
        return kPrepareBeam;
    if (!target)
        return kPrepareReady;

    if (entry.known) {
        st.crossSectionTarget_mb = entry.known->crossSectionTarget_mb;
        st.crossSectionStripper_mb = entry.known->crossSectionStripper_mb;
    } else {
        ProductionCrossSectionOfFragment(c.WithMechanism(st.mechanism), st.crossSectionTarget_mb,
                                         st.crossSectionStripper_mb, fragment);
    }
    buildDepthSampler(entry, st, *target, stripper, beam->GetEnergy());
    if (st.twoBody)
        return kPrepareReady;

    // Fragmentation and fusion residues: the mean reaction at mid-target.
    {
        double longitudinal = 0.0;
        st.rawTransverse_MeVc = FragmentMomentumWidth(*st.models, *fragment, false, longitudinal);
        st.rawLongitudinal_MeVc = longitudinal;
    }
    double E = EnergyAfterMaterial(options, c.nuclear, st.beamIon, beam->GetEnergy(), target->Material(),
                                   0.5 * target->Material().GetThicknessUnit3());
    if (!(E > 0.0))
        E = beam->GetEnergy();
    if (E > 0.0) {
        McRay& r = entry.ray;
        r = McRay{};
        r.energy_MeVu = E;
        SetRayIon(entry, *beam, st.beamMass_u, beam->GetZ());
        SetSpeedFromEnergy(r);
        SetRayIon(entry, *fragment, st.fragmentMass_u, fragment->GetZ());
        ApplyReaction(entry, true);
        st.meanMomentumWidth = st.momentumWidth;
        st.meanWidthTerm = st.widthTerm;
        st.meanEnergy = r.energy_MeVu > 0.0 ? r.energy_MeVu : E;
        if (!buildVelocitySampler(entry, st)) {
            st.ready = false;
            return kPrepareNoVelocitySampler;
        }
    }
    return kPrepareReady;
}

} // namespace zefo
