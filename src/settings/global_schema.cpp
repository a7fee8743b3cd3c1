#include "settings/global_schema.h"

#include "base/made_on_first_use.h"
#include "beamline/BLOCK_Cible.h"
#include "beamline/BLOCK_Stripper.h"
#include "beamline/BeamLine.h"
#include "beamline/LineSetup.h"
#include "beamline/line_in_force.h"
#include "montecarlo/o_gate.h"
#include "nucdata/CSfile.h"
#include "nucdata/Cproj.h"
#include "nucdata/Creglage.h"
#include "nucdata/NuclearData.h"
#include "nucdata/s_mass.h"
#include "numerics/BEAM.h"
#include "options/Options.h"
#include "reactions/fission/AF_FissileRegion.h"
#include "settings/DocumentBindings.h"
#include "settings/DocumentSchema.h"
#include "settings/document_check.h"
#include "settings/schema_binder.h"
#include "transport/CalculationState.h"
#include "transport/s_gamma_detector.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <type_traits>

namespace zefo {

namespace {

// The sections a settings subset takes from a document.
constexpr const char* kFissionSubset[] = {"fission", "evaporation", "fission_barrier", "excitation_energy",
                                          "evapauto", "abrasion_fission"};

bool inSubset(std::string_view name)
{
    return std::find(std::begin(kFissionSubset), std::end(kFissionSubset), name) != std::end(kFissionSubset);
}

// An element of a six-coordinate vector (x, a, y, b, l, d).
RealTarget coordinate(BEAM& beam, int i)
{
    return {[&beam, i] { return beam(i, 0); }, [&beam, i](double v) { beam(i, 0) = v; }};
}

// The packed option word of a coordinate, as the files write it: an integer.
IntTarget optionWord(BEAM& beam, int i)
{
    return {[&beam, i] { return static_cast<int>(beam.CoordinateOption(i).GetWord()); },
            [&beam, i](int v) { beam.CoordinateOption(i).SetWord(static_cast<std::uint32_t>(v)); }};
}

NucleusTarget nucleus(Celement* n, const Options& options)
{
    return {n, nullptr, &options.option.Display_ChargeState};
}

// The cross section, excitation energy and width of an abrasion-fission region.
ExcitationRegionTarget excitationRegion(AF_FissileNucleus& region)
{
    return {[&region] {
                return ExcitationRegionValues{region.GetCrossSection(), region.GetExcitationEnergy(),
                                              region.GetRegionValue()};
            },
            [&region](const ExcitationRegionValues& v) {
                region.SetValues(v.crossSection_mb, v.excitation_MeV, v.third);
            }};
}

// A corner of the previous area, kept as Z and N, written and read as a nucleus. The nucleus lives with the
// entry (made from the corner when the schema is built, just before its pass); a value read goes back into
// the corner.
void bindAreaCorner(SectionBinder& binder, const char* key, WindowFlags::AreaCorner& corner,
                    const Options& options)
{
    auto n = std::make_shared<Celement>(corner.Z, corner.N, corner.Z, 1);
    binder.bind(key, nucleus(n.get(), options), [n, &corner] { corner = {n->GetZ(), n->GetN()}; });
}

// One part (0 source, 1 table, 2 formula) of the mass-table choice: the choice in force is written, a read
// part becomes pending (the reader applies it once the whole file is read).
IntTarget massPart(s_mass& mass, int part)
{
    return {[&mass, part] {
                return part == 0 ? mass.GetMassSource() : part == 1 ? mass.GetTableIndex() : mass.GetFormulaIndex();
            },
            [&mass, part](int v) { mass.SetCode(part == 0 ? v : -1, part == 1 ? v : -1, part == 2 ? v : -1); }};
}

// The characters each [general] text and [plot] block id holds: a longer value read is cut.
constexpr std::size_t kFileTextLength = 199;
constexpr std::size_t kDateTextLength = 11;
constexpr std::size_t kTimeTextLength = 9;
constexpr std::size_t kFileNameLength = 259;
constexpr std::size_t kBlockStructureLength = 299;
constexpr std::size_t kBlockIdLength = 4;

void bindGeneral(SchemaSection* section, DocumentBindings& b)
{
    SectionBinder(section)
        .text("File", b.texts.File, kFileTextLength)
        .text("Date", b.texts.Date, kDateTextLength)
        .text("Time", b.texts.Time, kTimeTextLength)
        .text("Configuration", b.options.currentConfigurationName, kFileNameLength)
        .text("Optionsfile", b.options.currentOptionFileName, kFileNameLength)
        .text("Title", b.options.paths.commentText, kCommentTextLength)
        .text("BlockStructure", b.texts.BlockStructure, kBlockStructureLength);
}

void bindSettings(SchemaSection* section, DocumentBindings& b)
{
    Cproj* beam = b.lineSetup.projectile.get();
    Creglage* setting = b.lineSetup.settingFragment.get();
    SectionBinder binder(section);
    if (beam) {
        Options& options = b.options;
        // The second range of the secondary-target options follows the new beam; a document's own
        // [sec_target], read later, overrides it.
        auto secondRangeFollowsBeam = [beam, &options] {
            options.secondaryTarget.regions[s_ST_option::kDaughterRegion] = {1, beam->GetZ(), 0, beam->GetN()};
        };
        binder.bind("A,Z,Q", NucleusTarget{beam, beam, &options.option.Display_ChargeState}, secondRangeFollowsBeam)
            .bind("Energy", RealOf(beam, &Cproj::GetEnergy, &Cproj::SetEnergy))
            .bind("Intensity", beam)
            .bind("RF frequency", RealOf(beam, &Cproj::GetRFFrequency, &Cproj::SetRFFrequency))
            .bind("Bunch length", RealOf(beam, &Cproj::GetBunchSpread, &Cproj::SetBunchSpread));
    } else {
        binder.unbound("A,Z,Q").unbound("Energy").unbound("Intensity").unbound("RF frequency").unbound("Bunch length");
    }
    if (setting)
        binder.bind("Settings on A,Z", setting).bind("ReglageOnBeam", setting);
    else
        binder.unbound("Settings on A,Z").unbound("ReglageOnBeam");
}

void bindOpticsBeam(SchemaSection* section, DocumentBindings& b)
{
    BEAM& beam = CurrentBeamLine(b.lineSetup).Optics().beam;
    SectionBinder binder(section);
    const char* const halfWidths[] = {"BX", "BT", "BY", "BF", "BL", "BD"};
    for (int i = 0; i < 6; ++i)
        binder.bind(halfWidths[i], coordinate(beam, i));
    const char* const offsets[] = {"ShiftX", "AngleX", "ShiftY", "AngleY"};
    for (int i = 0; i < 4; ++i)
        b.beamOffset ? binder.bind(offsets[i], coordinate(*b.beamOffset, i)) : binder.unbound(offsets[i]);
    binder.real("Scheme Angle", b.options.scheme.angle);
    const char* const shapes[] = {"ShapeX", "ShapeT", "ShapeY", "ShapeF", "ShapeL", "ShapeD"};
    for (int i = 0; i < 6; ++i)
        binder.bind(shapes[i], optionWord(beam, i));
    const char* const opticsBeam[] = {"OptBeam_X", "OptBeam_T", "OptBeam_Y", "OptBeam_F", "OptBeam_L", "OptBeam_D"};
    for (int i = 0; i < 6; ++i)
        binder.bind(opticsBeam[i], coordinate(b.lineSetup.opticsBeam, i));
}

void bindOptions(SchemaSection* section, DocumentBindings& b)
{
    s_option& o = b.options.option;
    ProgramOptionValues& v = b.options.values;
    SectionBinder(section)
        .integer("NP simple", v.Distribution_NPsimple)
        .integer("NP charge states", v.Distribution_NPcharge_states)
        .integer("NP wedge", v.Distribution_NPwedge, kMaxWedgePoints, "the points a degrader profile holds")
        .bind("Charge states", s_switch_caption{&o.Display_ChargeState, {"No ", "Yes"}})
        .integer("CutEdgeEffect", o.edgeEffect)
        .integer("Prim.beam scatter", o.Mechanism_Scattering)
        .integer("Delta peak", o.deltaPeak)
        .integer("BrhoMeanMax", o.Display_BrhoMaxMean)
        .integer("BrhoMeMaLeRi", o.Display_BrhoMaxMeanLeftRight);
}

// The material, its charge-state use flag and its defect: the fixed target ("Target", "Targ") or the
// stripper behind it ("Degrader", "Degra").
void bindFixedMaterial(SectionBinder& binder, BLOCK_Compound* block, const char* word, const char* shortWord)
{
    const std::string contents = std::string(word) + " contents";
    for (int i = 0; i < 5; ++i)
        block ? binder.bind(contents, CompoundTarget(&block->Material())) : binder.unbound(contents);
    const std::string thickness = std::string(word) + " thickness";
    block ? binder.bind(thickness, CompoundTarget(&block->Material())) : binder.unbound(thickness);
    if (std::string_view(word) == "Target") {
        const std::string fusion = std::string(word) + " fusion compound";
        block ? binder.bind(fusion, CompoundTarget(&block->Material())) : binder.unbound(fusion);
    }
    const std::string use = std::string(shortWord) + " use for Q-states";
    block ? binder.bind(use, IntOf(block, &BLOCK_Compound::GetState, &BLOCK_Compound::SetState)) : binder.unbound(use);
    const std::string defect = std::string(word) + " Defect";
    block ? binder.bind(defect, CompoundTarget(&block->Material())) : binder.unbound(defect);
}

void bindTarget(SchemaSection* section, DocumentBindings& b)
{
    BeamLine& line = CurrentBeamLine(b.lineSetup);
    SectionBinder binder(section);
    bindFixedMaterial(binder, line.TargetBlock(), "Target", "Targ");
    bindFixedMaterial(binder, line.StripperBlock(), "Degrader", "Degra");
}

void bindMechanism(SchemaSection* section, DocumentBindings& b)
{
    s_option& o = b.options.option;
    ProgramOptionValues& v = b.options.values;
    SectionBinder binder(section);
    binder.integer("Reaction", o.Mechanism_Reaction)
        .integer("CalcOther", v.CalcOther)
        .integer("V calculation", o.Velocity_Method)
        .real("V_opt/Vbeam", v.Velocity_V0)
        .integer("Velocity_exceed", v.Velocity_VelocityExceed)
        .real("Binding Energy for Vf/Vp", v.Velocity_BindingEnergyVV0)
        .real("Shift for Vf/Vp calc", v.Velocity_ShiftVV0)
        .integer("Prefragment_Rami", o.Velocity_RamiPrefragment)
        .real("Sigma0", v.Momentum_Sigma0)
        .real("SigmaD", v.Momentum_SigmaD)
        .real("SigmaM", v.Momentum_SigmaM)
        .real("Asymmetry", o.Momentum_Asymmetry)
        .integer("Method v-sigma", o.Momentum_Method)
        .real("G_Surface", v.Evaporation_Gamma_Surface)
        .integer("Symmetry around half_Ab", o.Velocity_Symmetry)
        .integer("Pfaff pickup correction", o.Velocity_Pfaff)
        .integer("ChargeExchangePfaff", o.Velocity_ChargeExchange_Pfaff)
        .integer("Sigma corr 0", o.Momentum_sigma_corr[0])
        .integer("Sigma corr 1", o.Momentum_sigma_corr[1])
        .integer("Friedman mode", o.Friedman_Mode)
        .integer("Prefragment_Fri", o.Friedman_Apf)
        .integer("Coulomb_Friedman", o.Friedman_Coulomb)
        .real("K_Morr", o.Velocity_K_Morr)
        .real("K_MorHalf", o.Velocity_K_Morr_Half)
        .integer("AA_fast", v.AA_fast)
        .integer("BarrierShape", o.Fusion_BarrierShape)
        .real("H_omega", o.Fusion_H_omega)
        .integer("Probabilty_CN", o.Fusion_P_CN)
        .integer("UseVanishing", o.Fusion_UseVanishing)
        .integer("VanishMode", o.Fusion_VanishMode)
        .integer("NuclPotential", o.Fusion_Potential)
        .real("WS_V0", o.Fusion_WS_V0)
        .real("WS_R0", o.Fusion_WS_R0)
        .real("WS_a", o.Fusion_WS_a)
        .real("FusDiffuseness", o.Fusion_Diffuseness)
        .real("Width Coef", v.Mechanism_G_LeonD)
        .real("gZt Correction", v.Mechanism_G_LeonA)
        .real("PowerCoefLeon", v.Mechanism_G_LeonP)
        .bind("Cross section", s_switch_caption{&o.Display_CrossSection_FitFile, {"Fit ", "File"}})
        .integer("Charge method", o.Mechanism_ChargeState)
        .integer("EPAX Cross Section", o.Mechanism_CrossSection)
        .integer("SR Cross Section", o.SecReactions_CrossSectionSR)
        .integer("Energy Loss", o.Mechanism_EnergyLoss)
        .integer("Anglular straggling", o.Mechanism_AngularStraggling)
        .real("StragglingCoef1", v.Mechanism_CoefStraggK1)
        .real("StragglingCoef2", v.Mechanism_CoefStraggK2)
        .integer("Energy straggling", o.Mechanism_EnergyStraggling)
        .integer("EnergyStragMethod", o.Mechanism_EnerStrag_method)
        .integer("EnergyStragShape", o.Mechanism_EnerStrag_shape)
        .integer("EquilThickness", o.Mechanism_equil_thickness);
    const char* const massKeys[] = {"MassMethod", "MassDataBase", "Mass formula"};
    for (int part = 0; part < 3; ++part)
        b.nuclear.mass ? binder.bind(massKeys[part], massPart(*b.nuclear.mass, part)) : binder.unbound(massKeys[part]);
    binder.integer("UseChargeForEnergy", o.Mechanism_UseChargeForEnergy)
        .real("EnergyValueAuto", o.Mechanism_EnergyValueForChargeAuto)
        .integer("EquilibriumMode", o.Mechanism_EquilibriumMode)
        .real("UB_Global", o.Mechanism_UB_Global)
        .integer("MinZ_Global", o.Mechanism_MinZ_Global)
        .integer("ChargeStateOptim", o.Mechanism_ChargeStateOptimimzation)
        .integer("ZmQ_AfterReactn", o.Mechanism_ZmQ_AfterReaction)
        .real("EPAX_p_Norm", v.Mechanism_EPAX_p_Norm)
        .real("EPAX_p_Un", v.Mechanism_EPAX_p_Un)
        .real("EPAX_p_Up0", v.Mechanism_EPAX_p_Up0)
        .real("EPAX_p_Up1", v.Mechanism_EPAX_p_Up1)
        .real("EPAX_p_Up2", v.Mechanism_EPAX_p_Up2)
        .integer("EPAX_p_H", v.Mechanism_EPAX_p_H);
}

void bindFission(SchemaSection* section, DocumentBindings& b)
{
    s_option& o = b.options.option;
    SectionBinder(section)
        .integer("FisAngDistShape", o.Fission_FisAngDistShape)
        .integer("FisMomCutForAngDist", o.Fission_FisMomCutForAngDist)
        .integer("OddEvenCorrections", o.Fission_FisOddEvenCorrections)
        .integer("PostScissionEvaporation", o.Fission_FisPostScissionEvaporation)
        .integer("DeexcitFunctionPoints", o.CoulombFission_FisDeexcitFunctionPoints)
        .real("FisEXmanually", o.CoulombFission_FisEXmanually)
        .real("FisCSmanually", o.CoulombFission_FisCSmanually)
        .integer("FisTXEmethod", o.Fission_FisTXEmethod)
        .real("Fis_f", o.Fission_Fis_f)
        .real("FisEXsigma", o.Fission_FisEXsigma)
        .real("FisCS_Global", o.FisCS_suppression_Global)
        .real("FisCS_TKE", o.FisCS_suppression_TKE)
        .integer("N0", o.Fission_N0)
        .real("dU0", o.Fission_dU0)
        .real("C0", o.Fission_C0)
        .real("cpol0", o.Fission_cpol0)
        .real("width0", o.Fission_width0)
        .integer("N1", o.Fission_N1)
        .real("dU1", o.Fission_dU1)
        .real("C1", o.Fission_C1)
        .real("cpol1", o.Fission_cpol1)
        .real("width1", o.Fission_width1);
}

void bindChargeSuppression(SchemaSection* section, DocumentBindings& b)
{
    ProgramOptionValues& v = b.options.values;
    SectionBinder(section)
        .real("FragInd", v.ChargeSuppression_FragmentIndivid)
        .real("FragTotal", v.ChargeSuppression_FragmentTotal)
        .real("BeamInd", v.ChargeSuppression_BeamIndivid)
        .real("BeamTotal", v.ChargeSuppression_BeamTotal);
}

void bindConvolution(SchemaSection* section, DocumentBindings& b)
{
    s_option& o = b.options.option;
    SectionBinder(section)
        .integer("Convolution mode", o.Convolution_Method)
        .real("SigmaConv", b.options.values.Convolution_SigmaConvol)
        .real("CoefConv_0", o.Convolution_Coef0)
        .real("CoefConv_1", o.Convolution_Coef1)
        .real("CoefConv_2", o.Convolution_Coef2)
        .real("ShiftConv_0", o.Convolution_Shift0)
        .real("ShiftConv_1", o.Convolution_Shift1)
        .real("ShiftConv_2", o.Convolution_Shift2);
}

void bindEvaporation(SchemaSection* section, DocumentBindings& b)
{
    s_option& o = b.options.option;
    ProgramOptionValues& v = b.options.values;
    SectionBinder binder(section);
    binder.integer("NP evaporation", v.Evaporation_NPevaporation)
        .integer("EvapMethod", v.Excitation_Method)
        .integer("StateDensityMode", v.Evaporation_State_density_mode)
        .integer("EvapUnstableNuclei", v.Evaporation_TakeAccountUnstable)
        .integer("Tunnelling", v.Evaporation_Tunnelling)
        .integer("AvoidUnboundCS", v.Evaporation_AvoidUnboundCS)
        .integer("ProtectedChannels", v.Evaporation_ProtectedChannels)
        .real("R_Evaporation", v.Evaporation_R_Evaporation)
        .integer("Mode_Apf_manual", v.Evaporation_Mode_manual)
        .real("Energy_in_T", v.Evaporation_Energy_in_T)
        .integer("EvaporationVelocity", v.Evaporation_EvaporationVelocity)
        .real("DeltaOddEvenEvap", v.Evaporation_DeltaOddEven)
        .real("DeltaOddEvenFission", v.Evaporation_DeltaOddEvenFission)
        .real("BreakupTemperature250", o.Evaporation_BreakupTemperature250)
        .real("BreakupTemperature150", o.Evaporation_BreakupTemperature150)
        .real("BreakupTemperature050", o.Evaporation_BreakupTemperature050)
        .real("BreakupDiffuseness", o.Evaporation_BreakupDiffuseness)
        .integer("DissipationKramers", o.Evaporation_DissipationKramers)
        .integer("DissipationStepFunction", o.Evaporation_DissipationStepFunction)
        .real("DissipationBeta", o.Evaporation_DissipationBeta);
    const char* const channels[] = {"mode_1n", "mode_2n", "mode_1p", "mode_2p", "mode_a", "mode_d",
                                    "mode_t", "mode_3he", "mode_fis", "mode_brk_up", "mode_gamma"};
    static_assert(std::size(channels) ==
                  std::extent_v<decltype(ProgramOptionValues::EvaporationChannelSwitches)>);
    for (std::size_t i = 0; i < std::size(channels); ++i)
        binder.integer(channels[i], v.EvaporationChannelSwitches[i]);
}

void bindFissionBarrier(SchemaSection* section, DocumentBindings& b)
{
    s_option& o = b.options.option;
    SectionBinder(section)
        .real("FissionBarrierFactor", o.FissionBarrier_Factor)
        .integer("FissionBarrierMode", o.FissionBarrier_Mode)
        .integer("OddEvenCorrections", o.FissionBarrier_OddEven)
        .integer("ShellCorrections", o.FissionBarrier_Shell)
        .integer("FB_InOutMax", o.FissionBarrier_InOutMax)
        .integer("ModeForUser", o.FissionBarrier_ModeForUser)
        .real("NdeltaOddEven", b.options.values.FissionBarrier_DeltaOddEven_N)
        .real("ZdeltaOddEven", b.options.values.FissionBarrier_DeltaOddEven_Z);
}

void bindExcitationEnergy(SchemaSection* section, DocumentBindings& b)
{
    ProgramOptionValues& v = b.options.values;
    SectionBinder(section)
        .integer("GeomAA_Correction", v.Evaporation_GeomAA_Correction)
        .integer("Thermalization", v.Excitation_Thermalization)
        .real("ThermaTimeCoef", v.Excitation_ThermaTimeCoef)
        .integer("Friction", v.Excitation_Friction)
        .real("Ev_A_SigmaCoef", v.Excitation_SigmaCoef_A)
        .real("G_FrictionCoef1", v.Excitation_FrictionCoef1)
        .real("G_FrictionCoef2", v.Excitation_FrictionCoef2)
        .real("G_FactorCoef1", v.Excitation_FactorCoef1)
        .real("G_FactorCoef2", v.Excitation_FactorCoef2)
        .real("DepthHole", v.Excitation_Hole_Depth)
        .real("EnergyCoef_CB0", v.Excitation_EnergyCoef_CB0)
        .real("EnergyCoef_CB1", v.Excitation_EnergyCoef_CB1)
        .real("EnergyCoef_CB2", v.Excitation_EnergyCoef_CB2)
        .real("SigmaCoef_CB0", v.Excitation_SigmaCoef_CB0)
        .real("SigmaCoef_CB1", v.Excitation_SigmaCoef_CB1)
        .real("SigmaCoef_CB2", v.Excitation_SigmaCoef_CB2)
        .real("D_MeanTemp", v.Excitation_MeanTemperature);
}

void bindEvapAuto(SchemaSection* section, DocumentBindings& b)
{
    ProgramOptionValues& v = b.options.values;
    SectionBinder(section)
        .real("tun_a0", v.EvapAuto_tunneling_Auto_a0)
        .real("tun_a1", v.EvapAuto_tunneling_Auto_a1)
        .real("tun_a2", v.EvapAuto_tunneling_Auto_a2)
        .integer("A_Bound", v.EvapAuto_Auto_A_Bound)
        .integer("A_Pairing", v.EvapAuto_Auto_A_Pairing);
}

void bindPlot(SchemaSection* section, DocumentBindings& b)
{
    s_plot_detectors& d = b.options.plotDetectors;
    SectionBinder binder(section);
    binder.bind("Start target", s_switch_caption{&d.AcquisitionStart, {"Detector", "RF      "}})
        .text("Start of TOF", d.tofStart, kBlockIdLength)
        .text("Stop  of TOF", d.tofStop, kBlockIdLength)
        .text("dE-detector-1st", d.dE, kBlockIdLength)
        .text("dE-detector-2nd", d.dE2, kBlockIdLength)
        .text("TKE-detector", d.tke, kBlockIdLength)
        .text("PlotBrho", d.brhoPlot, kBlockIdLength)
        .text("PlotWedge", d.wedgePlot, kBlockIdLength)
        .text("X-detector", d.x, kBlockIdLength)
        .text("Y-detector", d.y, kBlockIdLength)
        .text("Tilting", d.roTilting, kBlockIdLength)
        .text("Stopper", d.roStopper, kBlockIdLength)
        .text("RO_Wedge", d.roWedge, kBlockIdLength)
        .text("ConditionBlock", d.conditionBlock, kBlockIdLength)
        .real("Plot threshold", d.threshold)
        .real("Shift of TOF for RF", b.options.option.tofOffset_ns)
        .integer("Fraction of RF trigger", d.HFdiviser)
        .integer("UseCondition", d.UseCondition)
        .bind("TKE_calibration", &b.lineSetup.energyCalibration);
}

void bindCsFile(SchemaSection* section, DocumentSchema& schema, DocumentBindings& b)
{
    CSfile* file = &MadeOnFirstUse(b.nuclear.crossSectionFile);
    SectionBinder(section)
        .integer("UserDiffCS", schema.userDiffCount)
        .integer("AppendOverwrite", file->AppendOverwrite)
        .integer("AttachedInside", file->AttachedInside)
        .integer("ShowCSinPlot", file->ShowCSinPlot)
        .integer("Chi2", file->Chi2)
        .bind("CSfilename", TextTarget{[file] { return file->GetFileName().empty() ? nullptr : file->GetFileName().c_str(); },
                                       [file](const char* name) {
                                           const std::string comment = file->GetComment();
                                           file->SetFileNameAndComment(name, comment.empty() ? nullptr : comment.c_str());
                                       }});
}

void bindSecondaryReactions(SchemaSection* section, DocumentBindings& b)
{
    ProgramOptionValues& v = b.options.values;
    SectionBinder(section)
        .integer("NP sec.reactions", v.SecReactions_NPsecondary_reactions)
        .integer("Secondary reactions", v.SecReactions_SecondaryReactions)
        .integer("fiss_FilterUse0", v.SecReactions_fiss_FilterUse0)
        .integer("fiss_FilterUse1", v.SecReactions_fiss_FilterUse1)
        .integer("fiss_FilterUse2", v.SecReactions_fiss_FilterUse2)
        .integer("fiss_ellipse", v.SecReactions_fiss_ellipse)
        .integer("fiss_NdeltaTop", v.SecReactions_fiss_NdeltaTop)
        .integer("fiss_ZdeltaTop", v.SecReactions_fiss_ZdeltaTop)
        .integer("fiss_NdeltaBot", v.SecReactions_fiss_NdeltaBot)
        .integer("fiss_ZdeltaBot", v.SecReactions_fiss_ZdeltaBot)
        .integer("frag_FilterUse0", v.SecReactions_frag_FilterUse0)
        .integer("frag_FilterUse1", v.SecReactions_frag_FilterUse1)
        .integer("frag_FilterUse2", v.SecReactions_frag_FilterUse2)
        .integer("frag_ellipse", v.SecReactions_frag_ellipse)
        .integer("frag_NdeltaTop", v.SecReactions_frag_NdeltaTop)
        .integer("frag_ZdeltaTop", v.SecReactions_frag_ZdeltaTop)
        .integer("frag_NdeltaBot", v.SecReactions_frag_NdeltaBot)
        .integer("frag_ZdeltaBot", v.SecReactions_frag_ZdeltaBot);
}

void bindAbrasionFission(SchemaSection* section, DocumentBindings& b)
{
    s_option& o = b.options.option;
    SectionBinder binder(section);
    binder.integer("HML_show", o.AbrasionFission_HML)
        .real("BoundaryLow", o.AbrasionFission_Eboundary1)
        .real("BoundaryHigh", o.AbrasionFission_Eboundary2)
        .integer("Velocity", o.AbrasionFission_Velocity);
    const char* const nuclei[] = {"LowEx_nucleus", "MidEx_nucleus", "HighEx_nucleus"};
    const char* const regions[] = {"L_CS_Ex", "M_CS_Ex", "H_CS_Ex"};
    AF_FissileRegion* fissile = b.calculation.fissileRegion.get();
    for (int i = 0; i < AF_FissileRegion::kRegions; ++i) {
        AF_FissileNucleus* r = fissile ? fissile->Region(i) : nullptr;
        if (!r) {   // before the start-up made the regions
            binder.unbound(nuclei[i]).unbound(regions[i]);
            continue;
        }
        binder.bind(nuclei[i], nucleus(r, b.options)).bind(regions[i], excitationRegion(*r));
    }
}

void bindGammaDetection(SchemaSection* section, DocumentBindings& b)
{
    s_gamma_detector& g = MadeOnFirstUse(b.calculation.gammaDetector);
    SectionBinder(section)
        .real("coef0", g.coef0)
        .real("coef1", g.coef1)
        .real("coef2", g.coef2)
        .real("coef3", g.coef3)
        .real("coef4", g.coef4)
        .real("area", g.area)
        .real("distance", g.distance)
        .real("geom_eff", g.geom_eff)
        .integer("mode", g.mode)
        .real("threshold", g.threshold)
        .real("start", g.start)
        .real("gate", g.gate)
        .real("Energy_cell", g.EnergyCell)
        .real("Refer_GperF", g.GammaPerFragment)
        .integer("UseGeom", g.UseGeom)
        .integer("UseEnergy", g.UseEnergy);
}

void bindSecondaryTarget(SchemaSection* section, DocumentBindings& b)
{
    s_ST_option& st = b.options.secondaryTarget;
    SectionBinder binder(section);
    binder.integer("NP2", st.NPforST).integer("tertiary", st.tertiary).integer("method", st.method).real("threshold", st.threshold);
    const char* const keys[2][4] = {{"Pr_z0", "Pr_z1", "Pr_n0", "Pr_n1"}, {"Dr_z0", "Dr_z1", "Dr_n0", "Dr_n1"}};
    for (int r = 0; r < 2; ++r) {
        s_nuclide_region& region = st.regions[r];
        binder.integer(keys[r][0], region.Z0)
            .integer(keys[r][1], region.Z1)
            .integer(keys[r][2], region.N0)
            .integer(keys[r][3], region.N1);
    }
}

void bindPrevious(SchemaSection* section, DocumentBindings& b)
{
    auto& corners = b.windows.previousArea;   // upper corner first
    SectionBinder binder(section);
    bindAreaCorner(binder, "Lowerst", corners[1], b.options);
    bindAreaCorner(binder, "Highest", corners[0], b.options);
}

void bindMonteCarlo(SchemaSection* section, DocumentBindings& b)
{
    s_option& o = b.options.option;
    ProgramOptionValues& v = b.options.values;
    SectionBinder binder(section);
    binder.integer("dXsel", v.MC_options_dXsel)
        .integer("dYsel", v.MC_options_dYsel)
        .integer("dAZQ_X", v.MC_options_dAZQ_X)
        .integer("dAZQ_Y", v.MC_options_dAZQ_Y)
        .integer("dVEL_X", v.MC_options_dVEL_X)
        .integer("dVEL_Y", v.MC_options_dVEL_Y)
        .integer("dIso_mode", v.MC_options_dIso_mode)
        .integer("strag_ang", o.MC_options_strag_ang)
        .integer("strag_ene", o.MC_options_strag_ene)
        .integer("strag_lat", o.MC_options_strag_lat)
        .integer("MCresolution", o.MC_options_resolution)
        .integer("XYresolution", o.MC_options_XYresolution)
        .integer("defect", o.MC_options_defect)
        .integer("charge", o.MC_options_charge)
        .integer("loss_reaction", o.MC_options_loss_reaction)
        .integer("reaction_ang", o.MC_options_reaction_ang)
        .integer("reaction_mom", o.MC_options_reaction_mom)
        .integer("HighOrder", o.MC_options_HighOrder)
        .integer("CS_use", o.MC_options_CS_use)
        .integer("envelope_show", o.MC_options_Envelope_show)
        .integer("use_bore", o.MC_options_Use_bore)
        .integer("XY_orientation", o.MC_options_XY_orientation)
        .integer("outside_cikl", o.MC_options_outside_cikl)
        .integer("MC_outside_sigma", o.MC_options_outside_sigma)
        .real("AZQ_Xsigma", o.MC_options_AZQ_Xsigma)
        .real("AZQ_Ysigma", o.MC_options_AZQ_Ysigma);
    const char* const gates[] = {"G1_gate", "G2_gate", "G3_gate", "G4_gate"};
    for (int i = 0; i < 4; ++i)
        b.monteCarloGates ? binder.bind(gates[i], &(*b.monteCarloGates)[static_cast<std::size_t>(i)]) : binder.unbound(gates[i]);
    const char* const components[] = {"G1_component", "G2_component", "G3_component", "G4_component"};
    for (int i = 0; i < 4; ++i) {
        const GateComponentTarget& component = b.gateComponents[static_cast<std::size_t>(i)];
        component.get ? binder.bind(components[i], component) : binder.unbound(components[i]);
    }
}

void bindLevmar(SchemaSection* section, DocumentBindings& b)
{
    ProgramOptionValues& v = b.options.values;
    SectionBinder(section)
        .integer("Niter", v.Levmar_Niter)
        .integer("UseBounds", v.Levmar_Bounds)
        .integer("Example", v.Levmar_Example)
        .real("opt0", v.Levmar_opt[0])
        .real("opt1", v.Levmar_opt[1])
        .real("opt2", v.Levmar_opt[2])
        .real("opt3", v.Levmar_opt[3])
        .real("opt4", v.Levmar_opt[4]);
}

} // namespace

void BuildGlobalSchema(DocumentSchema& schema, int buildKind, DocumentBindings& b)
{
    FreeSchema(schema);
    schema.crossSectionsIndex = -1;
    for (const SchemaRowTable& table : GlobalSchemaRowTables()) {
        const std::string_view name = table.name;
        if (buildKind == globalschema::kGeneral && name != "general")
            continue;
        if (buildKind == globalschema::kFissionSubset && !inSubset(name))
            continue;
        // [general] and [OpticsBeam] belong to configurations too; the rest to documents only.
        const int mode = name == "general" || name == "OpticsBeam" ? filemode::kBoth : filemode::kDocument;
        if (name == "cross sections")
            schema.crossSectionsIndex = static_cast<int>(schema.sections.size());
        SchemaSection* s = schema.AddSection(table.name, mode, table.rows);
        if (name == "general") bindGeneral(s, b);
        else if (name == "settings") bindSettings(s, b);
        else if (name == "OpticsBeam") bindOpticsBeam(s, b);
        else if (name == "options") bindOptions(s, b);
        else if (name == "target") bindTarget(s, b);
        else if (name == "mechanism") bindMechanism(s, b);
        else if (name == "fission") bindFission(s, b);
        else if (name == "charge_suppression") bindChargeSuppression(s, b);
        else if (name == "convolution") bindConvolution(s, b);
        else if (name == "evaporation") bindEvaporation(s, b);
        else if (name == "fission_barrier") bindFissionBarrier(s, b);
        else if (name == "excitation_energy") bindExcitationEnergy(s, b);
        else if (name == "evapauto") bindEvapAuto(s, b);
        else if (name == "plot") bindPlot(s, b);
        else if (name == "cs_file") bindCsFile(s, schema, b);
        else if (name == "sec_reactions") bindSecondaryReactions(s, b);
        else if (name == "abrasion_fission") bindAbrasionFission(s, b);
        else if (name == "gamma_detection") bindGammaDetection(s, b);
        else if (name == "sec_target") bindSecondaryTarget(s, b);
        else if (name == "previous") bindPrevious(s, b);
        else if (name == "MC_options") bindMonteCarlo(s, b);
        else if (name == "Levmar_fit") bindLevmar(s, b);
        else
            assert(name == "cross sections" && "a global section without bindings");
    }
}

} // namespace zefo
