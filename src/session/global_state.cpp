/*
 * Builds, rebuilds and frees a session's calculation objects in stages, with SetupStage as the
 * record of how far the set-up got. BuildGlobalState comes first: it binds the line's callbacks to
 * the session, and the later steps work on that line. The start-up tables then fix the
 * distribution point count, from which the prefragment models and straggling samplers take their
 * size. Functions with a Session argument do the work; the forms without one pass on the session
 * in force. The callbacks and the panel switches refer into the session, so it must outlive their
 * use.
 */
#include "session/global_state.h"

#include "beamline/BLOCK_Cible.h"
#include "beamline/BLOCK_Compound.h"
#include "beamline/BLOCK_D.h"
#include "beamline/BLOCK_Stripper.h"
#include "beamline/BLOCK_Wien.h"
#include "beamline/BeamLine.h"
#include "beamline/CalcBlock.h"
#include "beamline/CreateBlock.h"
#include "beamline/block_kinds.h"
#include "beamline/line_charge_states.h"
#include "beamline/line_in_force.h"
#include "beamline/line_sweeps.h"
#include "eloss/element_data.h"
#include "nucdata/CSfile.h"
#include "nucdata/C_fusion_compound.h"
#include "nucdata/Cproj.h"
#include "nucdata/Creglage.h"
#include "nucdata/RangeTableCache.h"
#include "nucdata/Shell.h"
#include "nucdata/TabChargeBase.h"
#include "nucdata/element_table.h"
#include "nucdata/nuclear_data_in_force.h"
#include "nucdata/nuclide_status_grids.h"
#include "nucdata/s_FB_table.h"
#include "nucdata/s_ionization.h"
#include "nucdata/s_mass.h"
#include "nucdata/s_me_table.h"
#include "nucdata/straggling_shapes.h"
#include "numerics/distribution.h"
#include "reactions/ReactionCaches.h"
#include "reactions/fission/AF_FissileRegion.h"
#include "reactions/prefragment/Fireball.h"
#include "reactions/secondary/Base_SR.h"
#include "session/Session.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/Ccalc.h"
#include "transport/SecondaryTargetLists.h"
#include "transport/secondary_production.h"
#include "transport/FragmentTransport.h"
#include "transport/physline_calculation.h"
#include "transport/reference_momenta.h"
#include "transport/s_gamma_detector.h"
#include "nucdata/ReactionPartners.h"
#include "transport/transport_in_force.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace zefo {

namespace {

// Provisional point count of stage 1; InitStartupTables replaces it with Distribution_NPsimple.
constexpr int kStartPoints = 64;
constexpr int kWorkingCompounds = 3;
// Equal to the length of the session's layerIndexes, so that each layer compound has an index
// entry.
constexpr int kLayerCompounds = 100;
constexpr double kWorkingThickness_um = 100.0;
constexpr int kMicron = 0;        // Ctarget thickness unit index of micron (1 is mg/cm2)
// The stopping library's eight gases: their gas densities replace the condensed density / 1000.
constexpr int kLibraryGases[] = {1, 2, 7, 8, 10, 18, 36, 54};

// A dipole of the default line: its length, slits, acceptances, radius and preset first-order elements.
struct DefaultDipole {
    double length_m;
    double xSlit_mm, ySlit_mm;
    double xLimit_mrad, yLimit_mrad;
    double radius_m;
    // First letter is the row of the matrix, second the column: xd goes to m(kCoordX, kCoordD).
    // The default line fills this struct by position, so a field inserted or moved here shifts the
    // numbers behind it.
    double xx, xa, xd, ax, aa, ad, yy, yb, by, bb;
};

// Adds the block at the tail, so the order of the calls is the order along the line. Just the ten
// elements named in DefaultDipole are written; the rest of the matrix stays as CreateBlock left
// it.
void appendDipole(BeamLine& line, const DefaultDipole& d)
{
    auto* dipole = static_cast<BLOCK_D*>(CreateBlock(line, blockkind::kDipole, nullptr, line.tail()));
    dipole->SetLength(d.length_m, true);
    dipole->Plane(0).Slit().SetSymmetricWidth(d.xSlit_mm, 0);
    dipole->Plane(1).Slit().SetSymmetricWidth(d.ySlit_mm, 0);
    dipole->Plane(0).SetAngularAcceptance(d.xLimit_mrad);
    dipole->Plane(1).SetAngularAcceptance(d.yLimit_mrad);
    dipole->SetRadius(d.radius_m);
    OPTICAL_MATRIX& m = dipole->OwnMatrix();
    m(kCoordX, kCoordX) = d.xx;
    m(kCoordX, kCoordA) = d.xa;
    m(kCoordX, kCoordD) = d.xd;
    m(kCoordA, kCoordX) = d.ax;
    m(kCoordA, kCoordA) = d.aa;
    m(kCoordA, kCoordD) = d.ad;
    m(kCoordY, kCoordY) = d.yy;
    m(kCoordY, kCoordB) = d.yb;
    m(kCoordB, kCoordY) = d.by;
    m(kCoordB, kCoordB) = d.bb;
    dipole->SetRigidity(2.2);
}

// The start-up working objects of a calculation: the beam, the setting fragment, the fusion system of the
// beam on the target's material, the range tables and the charge-state cache.
void makeCalculationObjects(Session& s, const Creglage& setting)
{
    LineSetup& setup = s.lineSetup;
    BeamLine& line = CurrentBeamLine(setup);
    // Must be made first: the secondary-target filter and the fusion system below both dereference
    // it.
    setup.projectile = std::make_unique<Cproj>(20, 28, 20, 140.0, 1.0, 1);   // 48Ca, 140 MeV/u, 1 pnA
    // Secondary targets produce every nucleus lighter than the beam until the user narrows the filter.
    s.options.secondaryTarget.regions[s_ST_option::kDaughterRegion] =
        SecondaryTargetFilterFor(*setup.projectile);
    // A copy, so callers may pass a temporary.
    setup.settingFragment = std::make_unique<Creglage>(setting);
    const BLOCK_Cible* target = line.TargetBlock();
    // Without a target block a compound of Z = 4 with zero thickness takes the place of the
    // target's material.
    setup.fusion = std::make_unique<C_fusion_compound>(
        s.options, s.nuclear, *setup.projectile,
        target ? target->Material() : Compound(s.options.layerDefaults, 4, 0.0, 0));
    // Range tables already present are kept on a repeated call, whereas the charge-state cache
    // below is replaced by an empty one each time.
    if (!s.nuclear.rangeTables)
        s.nuclear.rangeTables = std::make_unique<RangeTableCache>();
    s.nuclear.chargeStateCache = std::make_unique<TabChargeBase>();
}

// The calculations the line's blocks ask for through the line, bound to this session (not to the session
// in force, which may be another one), and the reaction partners of the nuclear data and the reaction
// models: the line set-up's beam and target. Each calculation makes the session's calculation context when
// it runs, so that it works with the choices in force then (the production mechanism and secondary-reaction
// switch of the options, which the user and each document change), not with those of the start-up; the
// context is a handful of references, made at no cost.
void installLineCalculations(Session& s)
{
    // The callbacks below capture the session or its set-up by reference, so the session must stay
    // alive as long as the line or the nuclear data can call them.
    LineSetup& setup = s.lineSetup;
    BeamLine& line = CurrentBeamLine(setup);
    line.SetReferenceMomentumCalculation(
        [&s] { return ReferenceMomentumAfterStripper(CalculationContextOf(s)); });
    line.SetPhysLineCalculation([&s](s_physline_request& request) {
        CalculatePhysLineForFragment(CalculationContextOf(s), request);
    });
    line.SetStripperEnergyCalculation([&s](const Creglage& fragment) {
        return SettingFragmentEnergyBehindStripper(CalculationContextOf(s), fragment);
    });
    // A block asks for this while the line is set up, also inside a running transport (a solenoid's input
    // beam): it goes to the transport directly, past the guard against calculations from a nested loop.
    line.SetFragmentTransportCalculation([&s](const Creglage& fragment) {
        const CalculationContext context = CalculationContextOf(s);
        // The Ccalc ends with this call and nothing is returned, so the asking block can use only
        // what the transport leaves behind in the line and the state.
        Ccalc calculated(context, fragment);
        TransportOf(context.state).TransportFragment(context, calculated, nullptr, nullptr, 0, 0, 0);
    });
    // Looked up afresh at each call, so a replaced beam or target is seen at once. The pointers
    // handed out are borrowed: they go stale when the set-up replaces or frees its objects. Beam
    // and compound nucleus are null until makeCalculationObjects has run.
    s.nuclear.reactionPartners = [&setup]() {
        ReactionPartners partners;
        partners.beam = setup.projectile.get();
        partners.compoundNucleus = setup.fusion.get();
        // Tests setup.line itself, because this callback stays installed after FreeGlobalState has
        // dropped the line. With no target block, the target nucleus comes from the fusion system,
        // if there is one.
        if (BLOCK_Cible* target = setup.line ? setup.line->TargetBlock() : nullptr) {
            Compound& material = target->Material();
            partners.target = &material;
            // Ingredient 0 alone stands for the material: in a target of several elements the
            // others do not enter the target nucleus.
            partners.targetNucleus = Celement(material.GetElementZ(0), material.IngredientN(0), 0, 0);
        } else if (setup.fusion) {
            partners.targetNucleus = setup.fusion->GetTarget();
        }
        return partners;
    };
    // Mechanism and excitation choice are read when the question is asked, so a change in the
    // options counts from the next call on.
    s.nuclear.fissionSources = [&s](const Celement& nucleus) {
        return MadeByFissionSources(s.calculation.reactionCaches, s.options.option.Mechanism_Reaction,
                                    s.options.option.AbrasionFission_HML, nucleus);
    };
}

} // namespace

// Needs the line of stage 1, whose target gives the fusion system its material. Beam and setting
// fragment are the same nucleus here, Z = 20 and N = 28, so A = 48.
void InitPhysicsTables(Session& s)
{
    makeCalculationObjects(s, Creglage(s.options.option, 20, 28, 20));
    // The energy straggling: 64 steps over a layer, the Moyal and polynomial samplers.
    s.options.option.energyStragglingSteps = 64;
    // Uses the default bin counts; CreateFireballObjects later replaces this object with one sized
    // by the distribution points. Both Build calls must follow, as each fills its own sampler.
    s.nuclear.stragglingSamplers = std::make_unique<StragglingSamplers>();
    BuildMoyalSampler(*s.nuclear.stragglingSamplers);
    BuildPolynomialSampler(*s.nuclear.stragglingSamplers);
}

void InitPhysicsTables() { InitPhysicsTables(Global()); }

void ResizeChargeStateArrays(Options& options, BeamLine& line)
{
    // The overload on the option record returns a table made for this line; the assignment
    // replaces the one of an earlier line.
    options.option.blockChargeOffsets = ResizeChargeStateArrays(options.option, line);
}

// Works on the table stored in the options, so ResizeChargeStateArrays has to run first for the
// same line.
void ApplyChargeStatesToBlocks(Options& options, BeamLine& line)
{
    ApplyChargeStatesToBlocks(options.option.blockChargeOffsets, line);
}

void RaiseSetupStage(Session& session, int stage)
{
    // The maximum lets a step be repeated late: when RecomputeBlocks runs at stage 9, the
    // rebuilding steps ask for 7 and 8 and the stage remains 9.
    session.nuclear.SetupStage = std::max(session.nuclear.SetupStage, stage);
}

// Appends behind whatever the line already holds, so a second call would double the blocks;
// BuildGlobalState checks the block count before it calls this. Target and stripper are adjusted
// only where they exist.
void BuildDefaultBeamLine(BeamLine& line)
{
    if (BLOCK_Cible* target = line.TargetBlock()) {
        target->SetTofResolution(0.0);
        target->SetThicknessDefect(0.1, 0);
    }
    if (BLOCK_Stripper* stripper = line.StripperBlock()) {
        stripper->SetTofResolution(0.0);
        stripper->SetThicknessDefect(0.1, 0);
    }
    // Read by position: 8 m long, slits 40 and 20 mm, both angular limits 17.453 mrad, radius 2.6
    // m, then the elements from xx = -0.783 to bb = -0.273.
    appendDipole(line, {8.0, 40.0, 20.0, 17.453, 17.453, 2.6, -0.783, 0.0, 17.3, 0.267, -1.284, 3.51, -4.26, 0.0,
                        -0.858, -0.273});
    // Created between the two appendDipole calls, which is what puts the wedge between the
    // dipoles.
    auto* wedge = static_cast<BLOCK_Compound*>(CreateBlock(line, blockkind::kWedge, "Wedge", line.tail()));
    wedge->Material().SetIngredientZ(0, 13, true);   // aluminium
    appendDipole(line, {10.0, 10.0, 10.0, 20.265, 6.0, 2.003, -2.561, 0.0, 44.3, 0.4, -0.389, -5.56, -0.432, 0.0,
                        -0.32, -2.4});
    auto* wien = static_cast<BLOCK_Wien*>(CreateBlock(line, blockkind::kWien, "Wien", line.tail()));
    wien->SetSelectionPlane(1);
    wien->SetElectricField(0.0);
    wien->SetMagneticField(0.0);
    wien->SetDispersionCoefficient(0.00048139);
    wien->SetLengthRatio(0.9128);
    // The plane must be chosen before this line: with selection plane 1 both indexes are 2 * 1 =
    // 2, so the diagonal element (2, 2) becomes 1.
    wien->OwnMatrix()(2 * wien->GetSelectionPlane(), 2 * wien->GetSelectionPlane()) = 1.0;
    for (int plane = 0; plane < 2; ++plane) {
        wien->Plane(plane).SetAngularAcceptance(40.0);
        wien->Plane(plane).Slit().SetSymmetricWidth(10.0, 0);
    }
    // Seven material blocks end the line. Only the first gets a thickness here, 300 micron; the
    // other six keep what CreateBlock gave them.
    for (int i = 0; i < 7; ++i) {
        auto* material =
            static_cast<BLOCK_Compound*>(CreateBlock(line, blockkind::kMaterial, nullptr, line.tail()));
        if (i == 0)
            material->Material().SetThickness(300.0, kMicron);
    }
}

void BuildGlobalState(Session& s, LineAtStart lineAtStart)
{
    Options& o = s.options;
    o.currentConfigurationName.assign(1, '*');   // (not = "*": GCC 12 warns falsely on that form)
    o.currentOptionFileName.clear();
    o.option.blockChargeOffsets.clear();
    o.option.Display_ChargeState = 0;
    o.option.AbrasionFission_HML = 7;
    o.scheme.angle = 0.0;
    s.nuclear.shell = std::make_unique<Shell>();
    s.msp144Detector = std::make_unique<Compound>(o.layerDefaults, 13, 0.0, 0);
    // Raised before the line and the stores exist. FreeGlobalState can then free a stage 1 that
    // broke off halfway, since resetting an empty pointer does nothing.
    RaiseSetupStage(s, 1);
    o.CurrentDistributionPoints = kStartPoints;

    LineSetup& setup = s.lineSetup;
    BeamLine& line = CurrentBeamLine(setup);   // with the target and the stripper
    installLineCalculations(s);
    // More than two blocks mean that the line has been built already. The default line has 2
    // permanent and 11 added blocks, 13 in all, so a repeated call leaves it alone.
    if (lineAtStart == LineAtStart::Default && line.CountBlocks() <= 2)
        BuildDefaultBeamLine(line);
    // Has to follow the building of the line, because the table is made for the blocks present
    // now.
    ResizeChargeStateArrays(s.options, line);

    // Kept on a repeated call, unlike the work fragments and stores below, which are made anew.
    if (!setup.calcBlock)
        setup.calcBlock = std::make_unique<CalcBlock>(line);
    const int mechanism = s.options.option.Mechanism_Reaction;
    s.calculation.workFragment = std::make_unique<Ccalc>(setup, mechanism, 14, 14);
    s.calculation.savedWorkFragment = std::make_unique<Ccalc>(setup, mechanism, 14, 14);
    s.nuclear.crossSectionFile = std::make_unique<CSfile>();
    s.calculation.secondaryTargetLists = std::make_unique<SecondaryTargetLists>();
}

void InitStartupTables(Session& s, OptionFileReading readOptionFile)
{
    Options& o = s.options;
    // Comes before everything else, since the point count, the layer defaults and the setting
    // fragment are all taken from the options it may change.
    if (readOptionFile)
        readOptionFile(s);
    // Cleared after the reading, so that values coming from the file do not count as changed
    // groups.
    o.OptionGroupMask = 0;
    o.ConfigGroupMask = 0;

    // The element tables the materials start from (our element table; the library's eight gases).
    NuclearData& data = s.nuclear;
    // Runs up to and including kMaxZ. The gas density is first set to a thousandth of the
    // condensed one: 2.7 g/cm3 would give 0.0027.
    for (int Z = 0; Z <= kMaxZ; ++Z) {
        data.atomicWeights[Z] = ElementOf(Z).weight_u;
        data.densities[Z] = ElementOf(Z).density_gcm3;
        data.gasDensities[Z] = data.densities[Z] * 0.001;
    }
    // Must follow the general loop, which would otherwise overwrite these eight values.
    for (int Z : kLibraryGases)
        data.gasDensities[Z] = ElementGasDensity_gcm3(Z);

    // CreateFireballObjects takes its size from this count, so stage 7 has to come after this
    // step.
    o.CurrentDistributionPoints = o.values.Distribution_NPsimple;
    // The keyless switches of the option record.
    o.option.noKey1 = 1;
    o.option.noKey2 = 1;
    o.option.noKey3 = 0;
    o.option.noKey4 = 2;
    o.option.noKey5 = 0;
    o.option.noKey6 = 0;
    o.values.Plots_StragglingDecrease = 1.0;
    // These assignments come after the option file, so they replace whatever its reader put into
    // the same fields.
    s_plot_detectors& d = o.plotDetectors;
    d.dE = "M1";
    d.dE2 = "M2";
    d.tke = "M1";
    d.x = "M1";
    d.x2 = "M1";
    d.y = "M1";
    d.tofStart = "T1";
    d.tofStop = "M1";
    d.brhoPlot = "D1";
    d.wedgePlot = "D2";
    d.AcquisitionStart = 0;
    d.HFdiviser = 1;

    // Z = 16 and N = 26, so A = 42, a fragment lighter than the beam; InitPhysicsTables takes the
    // beam nucleus itself.
    makeCalculationObjects(s, Creglage(s.options.option, 16, 26, 16));
    // A separate object that merely starts as the same nucleus, so either fragment can change
    // without the other.
    s.lineSetup.secondFragment = std::make_unique<Creglage>(s.options.option, 16, 26, 16);
    // Emptied first, so that a repeated call ends with three compounds and not six; the layer
    // compounds below follow the same rule.
    s.workingCompounds.clear();
    for (int i = 0; i < kWorkingCompounds; ++i)
        s.workingCompounds.emplace_back(s.options.layerDefaults, 14, kWorkingThickness_um, kMicron);
    s.workingNuclei = {Celement(18, 21, 0, 1), Celement(18, 10, 0, 1), Celement(20, 20, 0, 1)};
    s.layerCompounds.clear();
    for (int i = 0; i < kLayerCompounds; ++i)
        s.layerCompounds.emplace_back(s.options.layerDefaults, 14, 0.0, kMicron);
    s.layerIndexes.fill(-1);

    BeamLine& line = CurrentBeamLine(s.lineSetup);
    if (BLOCK_Cible* target = line.TargetBlock())
        for (int plane = 0; plane < 2; ++plane)
            target->Plane(plane).Slit().SetSymmetricWidth(15.0, 0);
    line.Optics().beam = BEAM(1.5, 3.3, 1.5, 3.3, 0.0, 0.15);
    s.lineSetup.opticsBeam = BEAM(1.0, 30.0, 1.0, 30.0, 0.0, 1.5);
    s.lineSetup.beamOffset.SetZero();
    // Comes after the target slits, the beam and the beam offset are set, so that the
    // recalculation works with them.
    RecalculateBeamLine(line);
    o.scheme.angle = 270.0;

    s.calculation.fissileRegion = std::make_unique<AF_FissileRegion>();
    RaiseSetupStage(s, 6);
}

void CreateFireballObjects(Session& s)
{
    CalculationState& c = s.calculation;
    // Everything made here is sized by this one count, so a changed count calls for a full
    // rebuild, as in RecomputeBlocks.
    const int n = s.options.CurrentDistributionPoints;
    c.fireballs[0] = std::make_unique<Fireball>(FireballParametersFromOptions(s.options.values), n);
    c.fireballs[1] = std::make_unique<Fireball>(kFixedFireballParameters, n);
    c.convolutionDistribution = std::make_unique<distribution>(0.0, 1.0, n);
    // Replaces any samplers made earlier; with n = 64 they get 128 and 64 bins. The new object has
    // to be filled by both Build calls.
    s.nuclear.stragglingSamplers = std::make_unique<StragglingSamplers>(2 * n, n);
    BuildMoyalSampler(*s.nuclear.stragglingSamplers);
    BuildPolynomialSampler(*s.nuclear.stragglingSamplers);
    RaiseSetupStage(s, 7);
}

// Leaves SetupStage as it is. The samplers are null from here until CreateFireballObjects or
// InitPhysicsTables makes new ones.
void DestroyFireballObjects(Session& s)
{
    CalculationState& c = s.calculation;
    c.fireballs[0].reset();
    c.fireballs[1].reset();
    c.convolutionDistribution.reset();
    s.nuclear.stragglingSamplers.reset();
}

void CreateBaseSR(Session& s, bool withCurveStores)
{
    // The size comes from the option for secondary reactions and not from
    // CurrentDistributionPoints. DestroyBaseSR should get the same flag as this call.
    CreateBaseSR(s.calculation.secondaryReactions, s.options.values.SecReactions_NPsecondary_reactions,
                 withCurveStores);
    RaiseSetupStage(s, 8);
}

void DestroyBaseSR(Session& s, bool withCurveStores)
{
    DestroyBaseSR(s.calculation.secondaryReactions, withCurveStores);
}

void CreateSwitchObjects(Session& s)
{
    Options& o = s.options;
    // Each switch gets the address of an option field, so it is tied to this session's own options
    // and must not outlive them.
    s.setupSwitches[0] = {&o.option.Display_ChargeState, {"No ", "Yes"}};
    s.setupSwitches[1] = {&o.option.Display_CrossSection_FitFile, {"Fit ", "File"}};
    s.setupSwitches[2] = {&o.plotDetectors.AcquisitionStart, {"Detector", "RF      "}};
    s.monteCarloGates.fill(o_gate{});
    RaiseSetupStage(s, 9);
}

void RecomputeBlocks(Session& s, int points)
{
    const int stage = s.nuclear.SetupStage;
    // Order matters: the old objects go first, then the count changes and the blocks are reset,
    // and only then are the objects rebuilt, because CreateFireballObjects reads the new count. At
    // stage 6 only the blocks are reset; at stage 7 the prefragment objects are rebuilt too, and
    // from stage 8 the secondary-reaction objects as well.
    if (stage >= 7)
        DestroyFireballObjects(s);
    s.options.CurrentDistributionPoints = points;
    BeamLine& line = CurrentBeamLine(s.lineSetup);
    // Walks the chain from the target to its end; without a target block nothing is reset.
    for (BLOCK* b = line.TargetBlock(); b; b = b->GetNext())
        b->Reset();
    if (stage >= 7)
        CreateFireballObjects(s);
    if (stage >= 8) {
        DestroyBaseSR(s, true);
        CreateBaseSR(s, true);
    }
}

void FreeGlobalState(Session& s)
{
    // Each test below asks whether the next stage was reached: "stage > 8" means stage 9. A
    // session at stage 6 skips the first three groups and runs all from "stage > 5" down.
    const int stage = s.nuclear.SetupStage;
    CalculationState& c = s.calculation;
    if (stage > 8) {
        // The changed option groups are written by the option-file writer of the settings layer before
        // this is called (the application object does it at exit).
        ClearCalculatedFragments(c);
        // The second fragment's results are in a store of their own, which the call above is not
        // relied on to empty.
        ClearSecondFragmentStore(CalculatedFragments(c));
        // Drops the addresses into the options that CreateSwitchObjects stored.
        s.setupSwitches = {};
        s.monteCarloGates = {};
    }
    if (stage > 7)
        DestroyBaseSR(s, true);
    if (stage > 6)
        DestroyFireballObjects(s);
    if (stage > 5) {
        LineSetup& setup = s.lineSetup;
        setup.projectile.reset();
        setup.fusion.reset();
        setup.settingFragment.reset();
        setup.secondFragment.reset();
        s.workingCompounds.clear();
        s.layerCompounds.clear();
        s.nuclear.chargeStateCache.reset();
        c.fissileRegion.reset();
    }
    // ShareInstallationData hands the half-life, branching and ionisation tables to other sessions
    // by shared pointer. The resets give up this session's hold only; a table lives on while
    // another session has it.
    if (stage > 4) {
        NuclearData& data = s.nuclear;
        data.mass.reset();
        for (auto& table : data.fissionBarrierTables)
            table.reset();
        data.betaHalfLives.reset();
        data.alphaHalfLives.reset();
        data.branchingRatios.reset();
        data.ionization.reset();
    }
    // The grids can be shared in the same way, so this too releases only this session's hold.
    if (stage > 1)
        s.nuclear.isotopeGrids.reset();
    if (stage >= 1) {
        s.options.option.blockChargeOffsets.clear();
        s.nuclear.shell.reset();
        s.msp144Detector.reset();
        s.lineSetup.line.reset();   // every block, last first
        c.workFragment.reset();
        c.savedWorkFragment.reset();
        s.lineSetup.calcBlock.reset();
        s.nuclear.crossSectionFile.reset();
        c.secondaryTargetLists.reset();
    }
    // Set directly, since RaiseSetupStage can never lower the stage; the session can then be built
    // again from stage 1.
    s.nuclear.SetupStage = 0;
}

// From here on the forms without a session go through Global(), which stops the program when none
// is installed.
void BuildGlobalState() { BuildGlobalState(Global()); }
// Passes no option-file reader, so the option records keep their values.
void InitStartupTables() { InitStartupTables(Global()); }
void CreateFireballObjects() { CreateFireballObjects(Global()); }
void DestroyFireballObjects() { DestroyFireballObjects(Global()); }
void CreateBaseSR(bool withCurveStores) { CreateBaseSR(Global(), withCurveStores); }
void DestroyBaseSR(bool withCurveStores) { DestroyBaseSR(Global(), withCurveStores); }
void CreateSwitchObjects() { CreateSwitchObjects(Global()); }
void RecomputeBlocks(int points) { RecomputeBlocks(Global(), points); }
void FreeGlobalState() { FreeGlobalState(Global()); }
// Options and line are looked up separately here, so the line in force has to be that of the
// installed session.
void ResizeChargeStateArrays() { ResizeChargeStateArrays(Global().options, CurrentBeamLine()); }
void ApplyChargeStatesToBlocks() { ApplyChargeStatesToBlocks(Global().options, CurrentBeamLine()); }

} // namespace zefo
