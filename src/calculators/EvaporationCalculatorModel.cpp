#include "calculators/EvaporationCalculatorModel.h"

#include "base/file_support.h"
#include "base/number_text.h"
#include "beamline/LineSetup.h"
#include "nucdata/C_fusion_compound.h"
#include "nucdata/Cproj.h"
#include "nucdata/Creglage.h"
#include "nucdata/ReactionPartners.h"
#include "options/Options.h"
#include "platform/stored_path.h"
#include "platform/user_hooks.h"
#include "reactions/evaporation/SCelement.h"
#include "reactions/fusion/fusion_depth.h"
#include "reactions/prefragment/AbraAbla.h"
#include "reactions/prefragment/ManagementAbrationAblation.h"
#include "transport/CalculationContext.h"
#include "transport/evaporation_reaction.h"
#include "transport/fusion_over_target.h"
#include "transport/transport_in_force.h"

#include <algorithm>
#include <filesystem>

namespace zefo {

namespace {

// The engine kinds of the three modes: one excited nucleus, abrasion-ablation, an input list.
constexpr int kEngineKind[3] = {1, 0, 3};
// Thresholds from here on mean "no open channel" (the engine starts its minima at 1e50).
constexpr double kNoChannel = 1e20;
constexpr double kNarrowestWindow_MeV = 0.2;
constexpr double kSmallestCS_mb = 1e-12;

std::string EvaporationTidied(const char* format, double value) { return FormatNumber(format, value); }

// The lowest separation energy and the lowest separation plus Coulomb barrier over the particle channels
// that are open and switched on: a channel switched off takes no part in the decay, so its (possibly
// lower) threshold would mislead.
struct SwitchedMinima {
    double separation = SCelement::kNoThreshold;
    double particleThreshold = SCelement::kNoThreshold;
};
SwitchedMinima switchedMinima(const SCelement& nucleus, const short (&switches)[kDecayChannelCount])
{
    SwitchedMinima m;
    for (int k = 0; k < kParticleChannelCount; ++k) {
        if (switches[k] == 0 || !nucleus.isOpen(k))
            continue;
        m.separation = std::min(m.separation, nucleus.separation(k));
        m.particleThreshold = std::min(m.particleThreshold, nucleus.threshold(k));
    }
    return m;
}

std::array<std::string, 3> namesIn(const std::string& folder, const std::string& stem, const char* const ext[3])
{
    std::array<std::string, 3> names;
    for (std::size_t t = 0; t < 3; ++t)
        names[t] = (std::filesystem::path(folder) / (stem + ext[t])).string();
    return names;
}

} // namespace

EvaporationStart EvaporationStartOf(int mechanism, const Celement& compound, const Celement& projectile,
                                    const Celement& fragment, const FusionDepthTable& depths)
{
    EvaporationStart start;
    const bool fusion = mechanism == 1 || mechanism == 2;
    start.mode = fusion ? 0 : 1;
    start.initial = fusion ? compound : projectile;

    start.upper = std::max(depths.records[0][kDepthEstar], 0.0);
    start.lower = std::max(depths.records[2][kDepthEstar], 0.0);
    if (start.upper - start.lower < kNarrowestWindow_MeV) {
        const double mid = (start.upper + start.lower) / 2.0;
        start.lower = std::max(mid - kNarrowestWindow_MeV / 2.0, 0.0);
        start.upper = mid + kNarrowestWindow_MeV / 2.0;
    }
    // Simpson-like weights of entrance, middle and exit.
    const double cs = (depths.records[0][kDepthCompound] + 2.0 * depths.records[1][kDepthCompound]
                       + depths.records[2][kDepthCompound]) / 4.0;
    start.initialCS = std::max(cs, kSmallestCS_mb);
    start.lastZ = std::max(std::min(fragment.GetZ(), start.initial.GetZ()) - 1, 0);
    return start;
}

std::array<std::string, 3> EvaporationDefaultNames(int mode, const Celement& initial, const Celement& target,
                                                   const std::string& folder, const std::tm& now)
{
    static const char* const kExtensions[3] = {".zcs", ".zpd", ".zfcs"};
    std::string stem;
    if (mode == 0)
        stem = "f" + initial.Name();
    else if (mode == 1)
        stem = StringPrintf("%03d%02d_%03d%02d", initial.GetA(), initial.GetZ(), target.GetA(), target.GetZ());
    else
        stem = StringPrintf("file_%d_%d_-_%2d_%02d", now.tm_mon + 1, now.tm_mday, now.tm_hour, now.tm_min);
    return namesIn(folder, stem, kExtensions);
}

std::array<std::string, 3> EvaporationListNames(const std::string& folder, const std::string& listName)
{
    static const char* const kExtensions[3] = {".cs", ".pd", ".fcs"};
    return namesIn(folder, StripPathAndExtension(listName, 0), kExtensions);
}

const char* EvaporationOutputFilter(int table)
{
    static const char* const kFilters[3] = {"Evaporation cross-sections    (*.zcs)|*.zcs|",
                                            "Parent-Daughter CS-references (*.zpd)|*.zpd|",
                                            "Fission cross-sections (*.zfcs)|*.zfcs|"};
    return kFilters[std::clamp(table, 0, 2)];
}

EvaporationCalculatorModel::EvaporationCalculatorModel(const CalculationContext& calc, Services services)
    : m_calc(calc), m_services(std::move(services))
{
}

EvaporationCalculatorModel::~EvaporationCalculatorModel() = default;

Celement EvaporationCalculatorModel::projectile() const
{
    const Cproj* beam = m_calc.setup.projectile.get();
    return beam ? Celement(*beam) : Celement();
}

Celement EvaporationCalculatorModel::targetNucleus() const
{
    const ReactionPartners partners = ReactionPartnersOf(m_calc.nuclear);
    return partners.targetNucleus ? *partners.targetNucleus : Celement();
}

std::string EvaporationCalculatorModel::CrossSectionsFolder() const
{
    return ResolveStoredPath(m_calc.options.paths.folderCrossSections).string();
}

std::string EvaporationCalculatorModel::ListFileName() const
{
    return StripPathAndExtension(m_calc.options.paths.evaporationInputFile, 1);
}

bool EvaporationCalculatorModel::ChannelOn(int channel) const
{
    return m_calc.options.values.EvaporationChannelSwitches[channel] != 0;
}

void EvaporationCalculatorModel::Setup()
{
    const Celement fragment = m_calc.setup.settingFragment ? Celement(*m_calc.setup.settingFragment) : Celement();
    const Celement compound = m_calc.setup.fusion ? Celement(*m_calc.setup.fusion) : Celement();
    FusionDepthTable depths;
    if (m_calc.setup.projectile && m_calc.setup.settingFragment)
        depths = CompoundEnergyOverTarget(m_calc);
    const EvaporationStart start =
        EvaporationStartOf(m_calc.options.option.Mechanism_Reaction, compound, projectile(), fragment, depths);
    m_mode = start.mode;
    m_initial = start.initial;
    m_final = fragment;
    m_lower = start.lower;
    m_upper = start.upper;
    m_initialCS = start.initialCS;
    m_lastZ = start.lastZ;
    m_shape = 0;
    m_outputOn[kOutputCrossSections] = m_calc.options.values.Evaporation_Create_CS_references_file == 1;
    m_outputOn[kOutputReferences] = m_calc.options.values.Evaporation_Create_PD_references_file == 1;
    m_outputOn[kOutputFission] = false;
    if (m_mode == 1)
        m_initial = projectile();
    SetDefaultNames();
    m_ready = true;
    m_computed = false;
}

void EvaporationCalculatorModel::SetDefaultNames()
{
    std::tm now{};
    if (m_services.clock)
        now = m_services.clock();
    m_names = EvaporationDefaultNames(m_mode, m_initial, targetNucleus(), CrossSectionsFolder(), now);
}

void EvaporationCalculatorModel::SetMode(int mode)
{
    m_mode = std::clamp(mode, 0, 2);
    if (m_mode == 1)
        m_initial = projectile();
    m_computed = false;
    SetDefaultNames();
}

void EvaporationCalculatorModel::SetShape(int shape)
{
    m_shape = shape == 0 ? 0 : 1;
    m_computed = false;
}

void EvaporationCalculatorModel::SetWindow(double lower, double upper, double initialCS)
{
    if (m_mode == 0) {
        m_lower = lower;
        m_upper = upper;
        m_initialCS = initialCS;
    }
    m_computed = false;
}

void EvaporationCalculatorModel::SetOutputOn(int table, bool on)
{
    m_outputOn[static_cast<std::size_t>(table)] = on;
    m_computed = false;
}

void EvaporationCalculatorModel::SetOutputName(int table, const std::string& path)
{
    m_names[static_cast<std::size_t>(table)] = path;
    m_computed = false;
}

void EvaporationCalculatorModel::SetInitialNucleus(const Celement& nucleus)
{
    m_initial = nucleus;
    m_computed = false;
    SetDefaultNames();
}

EvaporationCalculatorModel::Outcome EvaporationCalculatorModel::CmCalculate(const EvaporationRunControl* window)
{
    if ((m_lastZ < 1.0 || m_lastZ > m_initial.GetZ()) && m_mode != 2) {
        // The run would follow the cascade to a Z it cannot reach or below the lightest nuclei: refuse it
        // rather than run with the value.
        MessageBox(kAttentionCaption, StringPrintf(kLastZMessage, m_initial.GetZ()), MB_OK | MB_ICONINFORMATION);
        m_computed = false;
        return Outcome::kLastZRefused;
    }
    m_engine.reset();
    m_computed = false;
    if (m_mode == 2) {
        if (!m_services.chooseInputList || !m_services.chooseInputList(m_statistics)) {
            SetMode(2);
            return Outcome::kListCancelled;
        }
        if (m_calc.options.calculators.EvaporationAutoRename != 0)
            m_names = EvaporationListNames(CrossSectionsFolder(), m_calc.options.paths.evaporationInputFile);
    }

    EvaporationRunRequest request;
    request.nucleus = m_initial;
    request.mode = kEngineKind[m_mode];
    request.lowestZ = static_cast<int>(m_lastZ);
    request.writeResidueTable = m_outputOn[kOutputCrossSections];
    request.writeParentTable = m_outputOn[kOutputReferences];
    request.writeFissionTable = m_outputOn[kOutputFission];
    request.excitationLow = m_lower;
    request.excitationHigh = m_upper;
    request.initialCS = m_initialCS;
    request.defaultShape = m_shape;
    if (request.writeResidueTable)
        request.residueTableName = m_names[kOutputCrossSections];
    if (request.writeParentTable)
        request.parentTableName = m_names[kOutputReferences];
    if (request.writeFissionTable)
        request.fissionTableName = m_names[kOutputFission];
    request.watched = &m_final;
    m_engine = std::make_unique<ManagementAbrationAblation>(EvaporationDriverContextOf(m_calc, window, false),
                                                            request);
    // The engine makes the input list's nuclei its start nucleus in turn: the projectile again.
    if (m_mode == 2)
        m_initial = projectile();
    m_computed = true;
    return Outcome::kCalculated;
}

EvaporationControls EvaporationCalculatorModel::ShowModeControls()
{
    using namespace evapcell;
    EvaporationControls c;
    for (int k = 0; k < kEvaporationShownChannels; ++k)
        c.visible[kChannelHeadFirst + k] = ChannelOn(k);
    const bool excited = m_mode == 0;
    c.texts[kUpper] = excited ? EvaporationTidied("%.1f", m_upper) : " ";
    c.texts[kLower] = excited ? EvaporationTidied("%.1f", m_lower) : " ";
    c.texts[kInitialCS] = excited ? EvaporationTidied("%.3g", m_initialCS) : " ";
    for (int id : {kUpper, kLower, kInitialCS})
        c.readOnly[id] = !excited;
    if (m_mode == 1)
        m_initial = projectile();
    c.texts[kInitialName] = m_initial.Name();
    c.visible[kInitialName] = m_mode != 2;
    for (int id : {kInitialNucleus, kShapeGaussian, kShapeRectangle})
        c.enabled[id] = excited;
    c.visible[kInitialPrefragments] = true;
    for (int id : kEpaxRow)
        c.visible[id] = m_mode == 1;
    for (int id : kFinalInitialRow)
        c.visible[id] = m_mode != 0;
    c.checked[kModeExcited] = m_mode == 0;
    c.checked[kModeFragmentation] = m_mode == 1;
    c.checked[kModeFile] = m_mode == 2;
    c.checked[kShapeGaussian] = m_shape == 0;
    c.checked[kShapeRectangle] = m_shape != 0;
    return c;
}

EvaporationControls EvaporationCalculatorModel::RefreshResults()
{
    using namespace evapcell;
    EvaporationControls c;
    if (!m_ready)
        return c;
    if (m_engine && !m_computed)
        m_engine.reset();
    const bool fission = m_calc.options.values.EvaporationChannelSwitches[kChannelFission] == 1;
    const bool breakup = m_calc.options.values.EvaporationChannelSwitches[kChannelBreakup] == 1;

    for (int id : {kPlotResidues, kPlotTemperature, kPlotExcitation, kDecayChannelAnalysis})
        c.enabled[id] = m_computed;
    c.enabled[kPlotFissionExcitation] = c.enabled[kPlotFissionCS] = m_computed && fission;
    c.enabled[kPlotBreakupCS] = m_computed && breakup;
    c.enabled[kCalculate] = !(m_computed && m_mode != 2);

    if (!fission)
        m_outputOn[kOutputFission] = false;
    for (std::size_t t = 0; t < 3; ++t) {
        c.enabled[kOutputShow[t]] = m_computed && m_outputOn[t];
        c.enabled[kOutputBrowse[t]] = m_outputOn[t];
        c.checked[kOutputBox[t]] = m_outputOn[t];
        c.texts[kOutputName[t]] = StripPathAndExtension(m_names[t], 1);
    }
    c.enabled[kOutputBox[kOutputFission]] = fission;
    c.visible[kFissionExcitationLabel] = c.visible[kFissionExcitation] = fission;

    for (int id = kParentFirst; id <= kParentMax; ++id)
        c.texts[id] = " ";
    for (int id = kDaughterFirst; id <= kDaughterMax; ++id)
        c.texts[id] = " ";
    for (int id = kChannelSumFirst; id <= kResidueTotal; ++id)
        c.texts[id] = " ";
    for (int id : {kFinalCS, kFinalInitialCS, kNucleusCount, kMeanExcitation, kMinimumThreshold, kEpaxRow[0],
                   kMinimumSeparation, kFissionBarrier, kMeanTemperature, kFissionExcitation})
        c.texts[id] = " ";
    c.visible[kNegativeWarning] = false;
    if (!m_computed || !m_engine)
        return c;

    ManagementAbrationAblation& run = *m_engine;
    c.texts[kNucleusCount] = StringPrintf("%d", run.GetCount());
    if (m_mode == 1 && m_services.epaxCrossSection)
        c.texts[kEpaxRow[0]] = EvaporationTidied("%.2e", m_services.epaxCrossSection(m_final));
    for (int k = 0; k < kEvaporationShownChannels; ++k)
        if (ChannelOn(k))
            c.texts[kChannelSumFirst + k] = EvaporationTidied("%.2e", run.channelDaughterSums[k]);
    c.texts[kResidueTotal] = EvaporationTidied("%.2e", run.sumResidueCS);
    c.texts[kInitialTotal] = EvaporationTidied("%.2e", run.sumInitialCS);

    AbraAbla* const keep = run.cursor;
    const AbraAbla* a = run.FindOrAdd(m_final.GetZ(), m_final.GetN(), false);
    run.cursor = keep;
    if (!a)
        return c;
    const double threshold = SCelement::LowestThreshold(*a, ChannelOn(kChannelFission));
    c.texts[kFinalInitialCS] = EvaporationTidied("%.2e", a->initialCS);
    c.texts[kFinalCS] = EvaporationTidied("%.2e", a->residualCS);
    c.texts[kParentSum] = EvaporationTidied("%.2e", a->fedCS);
    c.texts[kDaughterSum] = EvaporationTidied("%.2e", a->evaporatedCS);
    c.texts[kParentMax] = a->mainParent;
    c.texts[kDaughterMax] = a->mainDaughter;
    c.texts[kMeanExcitation] = EvaporationTidied("%.2f", std::max(a->meanExcitation, 0.0));
    c.texts[kMeanTemperature] = EvaporationTidied("%.2f", std::max(a->temperature, 0.0));
    c.texts[kFissionExcitation] =
        EvaporationTidied("%.2f", a->daughterCS[kChannelFission] > 0.0 ? a->fissionExcitationMean : 0.0);
    const SwitchedMinima minima = switchedMinima(*a, m_calc.options.values.EvaporationChannelSwitches);
    c.texts[kMinimumThreshold] =
        threshold >= kNoChannel || minima.particleThreshold >= kNoChannel ? " "
                                                                          : EvaporationTidied("%.2f", minima.particleThreshold);
    c.texts[kMinimumSeparation] = minima.separation >= kNoChannel ? " " : EvaporationTidied("%.2f", minima.separation);
    c.texts[kFissionBarrier] = threshold >= kNoChannel ? " " : EvaporationTidied("%.2f", a->fissionBarrier());
    c.visible[kNegativeWarning] = threshold < 0.0;
    for (int k = 0; k < kEvaporationShownChannels; ++k) {
        if (!ChannelOn(k))
            continue;
        if (a->parentCS[k] > 0.0)
            c.texts[kParentFirst + k] = EvaporationTidied("%.2e", a->parentCS[k]);
        if (a->daughterCS[k] > 0.0)
            c.texts[kDaughterFirst + k] = EvaporationTidied("%.2e", a->daughterCS[k]);
    }
    return c;
}

} // namespace zefo
