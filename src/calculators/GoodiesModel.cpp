#include "calculators/GoodiesModel.h"

#include "base/number_text.h"
#include "beamline/BLOCK.h"
#include "beamline/BLOCK_Cible.h"
#include "beamline/BeamLine.h"
#include "beamline/block_walkers.h"
#include "beamline/line_positions.h"
#include "beamline/s_physline_request.h"
#include "nucdata/Creglage.h"
#include "nucdata/nuclear_data_in_force.h"
#include "nucdata/range_energy.h"
#include "options/Options.h"
#include "options/s_plot_detectors.h"
#include "transport/physline_calculation.h"
#include "transport/transport_in_force.h"

#include <algorithm>
#include <cstdlib>

namespace zefo {

namespace {

constexpr double kGoodiesLightSpeed_cmPerNs = 29.9792458;

// The result cells that ClearResults blanks.
constexpr int kGoodiesResultCells[] = {
    goodiescell::kEnergy,
    goodiescell::kBrho,
    goodiescell::kEnergyStraggling,
    goodiescell::kAngularStraggling,
    goodiescell::kVelocity,
    goodiescell::kBeta,
    goodiescell::kRangeAreal,
    goodiescell::kRangeMicron,
    goodiescell::kLoss,
    goodiescell::kTof,
    goodiescell::kFlightLength,
    goodiescell::kIntoLoss,
    goodiescell::kIntoEnergyStraggling,
    goodiescell::kIntoAngularStraggling,
    goodiescell::kRestAfterReactions,
    goodiescell::kIntoReactionLoss,
    goodiescell::kEnergySigma,
    goodiescell::kTofSigma,
    goodiescell::kIntoLossSigma,
};

// The cells written only for an "into" block.
constexpr int kGoodiesIntoCells[] = {goodiescell::kIntoLoss, goodiescell::kIntoLossSigma,
                                     goodiescell::kIntoEnergyStraggling, goodiescell::kIntoAngularStraggling,
                                     goodiescell::kIntoReactionLoss};

// The entry whose block the [Plots] label ("M7": kind letter and number among its kind) names; entry 0
// when none does, limited to the list.
int goodiesPreselection(const std::vector<BLOCK*>& blocks, const std::string& label)
{
    if (blocks.empty())
        return -1;
    int chosen = 0;
    if (label.size() >= 2) {
        const int number = std::atoi(label.c_str() + 1);
        for (std::size_t i = 0; i < blocks.size(); ++i)
            if (blocks[i]->GetLetter() == label[0] && blocks[i]->IndexAmongKind(nullptr) == number) {
                chosen = static_cast<int>(i);
                break;
            }
    }
    return std::clamp(chosen, 0, static_cast<int>(blocks.size()) - 1);
}

} // namespace

GoodiesModel::GoodiesModel(const CalculationContext& context, const Compound& energyLoss,
                           const Compound& range)
    : m_context(context), m_energyLoss(energyLoss), m_range(range)
{
    m_texts[goodiescell::kInto] = " ";
}

std::vector<BLOCK*> GoodiesModel::afterBlocks() const
{
    std::vector<BLOCK*> blocks;
    for (BLOCK* b = m_context.line().TargetBlock(); b; b = NextEnabledBlock(b)) {
        blocks.push_back(b);
        if (b->IsFaradayCup())
            break;
    }
    return blocks;
}

std::vector<BLOCK*> GoodiesModel::tofBlocks() const
{
    std::vector<BLOCK*> blocks;
    const BLOCK* target = m_context.line().TargetBlock();
    BLOCK* head = m_context.line().head();
    for (BLOCK* b = head && !head->IsEnabled() ? NextEnabledBlock(head) : head; b; b = NextEnabledBlock(b)) {
        if (b->IsMatter() && b != target)
            blocks.push_back(b);
        if (b->IsFaradayCup())
            break;
    }
    return blocks;
}

BLOCK* GoodiesModel::intoBlock(BLOCK* after) const
{
    return after && after->IsMatter() && after != m_context.line().TargetBlock() ? after : nullptr;
}

void GoodiesModel::Setup(const s_plot_detectors& plots, int afterIndex)
{
    m_afterEntries.clear();
    for (BLOCK* b : afterBlocks())
        m_afterEntries.push_back(StringPrintf("after %s", b->GetName()));
    m_tofEntries.clear();
    const std::vector<BLOCK*> tof = tofBlocks();
    for (BLOCK* b : tof)
        m_tofEntries.emplace_back(b->GetName());
    m_tofStart = goodiesPreselection(tof, plots.tofStart);
    m_tofStop = goodiesPreselection(tof, plots.tofStop);
    RefreshMaterialTexts();
    SelectAfter(afterIndex);
}

void GoodiesModel::SelectAfter(int index)
{
    // An index past the list (the start-up value on a short line) is held at its last entry.
    const int last = static_cast<int>(m_afterEntries.size()) - 1;
    m_afterIndex = last < 0 ? -1 : std::clamp(index, 0, last);
    BLOCK* into = intoBlock(AfterBlock());
    m_texts[goodiescell::kInto] = into ? StringPrintf("into %s", into->GetName()) : " ";
}

BLOCK* GoodiesModel::AfterBlock() const
{
    const std::vector<BLOCK*> blocks = afterBlocks();
    if (m_afterIndex < 0 || m_afterIndex >= static_cast<int>(blocks.size()))
        return nullptr;
    return blocks[static_cast<std::size_t>(m_afterIndex)];
}

BLOCK* GoodiesModel::TofStartBlock() const
{
    const std::vector<BLOCK*> blocks = tofBlocks();
    if (m_tofStart < 0 || m_tofStop < 0)
        return m_tofStart >= 0 && m_tofStart < static_cast<int>(blocks.size())
            ? blocks[static_cast<std::size_t>(m_tofStart)]
            : nullptr;
    const int a = std::min(m_tofStart, m_tofStop);
    return a < static_cast<int>(blocks.size()) ? blocks[static_cast<std::size_t>(a)] : nullptr;
}

BLOCK* GoodiesModel::TofStopBlock() const
{
    const std::vector<BLOCK*> blocks = tofBlocks();
    if (m_tofStart < 0 || m_tofStop < 0)
        return m_tofStop >= 0 && m_tofStop < static_cast<int>(blocks.size())
            ? blocks[static_cast<std::size_t>(m_tofStop)]
            : nullptr;
    const int b = std::max(m_tofStart, m_tofStop);
    return b < static_cast<int>(blocks.size()) ? blocks[static_cast<std::size_t>(b)] : nullptr;
}

void GoodiesModel::RefreshMaterialTexts()
{
    m_texts[goodiescell::kRangeMaterial] = m_range.FormulaText(0);
    m_texts[goodiescell::kLossMaterial] = m_energyLoss.FormulaText(1);
}

void GoodiesModel::ClearResults()
{
    for (int id : kGoodiesResultCells)
        m_texts[id] = kGoodiesBlank;
}

void GoodiesModel::Recalculate(Creglage& ion, int stateCode)
{
    if (stateCode <= 0) {
        ClearResults();
        return;
    }
    BLOCK* after = AfterBlock();
    BLOCK* into = intoBlock(after);
    s_physline_request request;
    ClearPhysLineRequest(request);
    request.fragment = &ion;
    request.mechanism = 0;
    request.E = -1.0;
    request.dE = -1.0;
    request.dEDetector = into;
    request.tofStart = TofStartBlock();
    request.tofStop = TofStopBlock();
    request.energyBlock = after;
    CalculatePhysLineForFragment(m_context, request);

    const double E = request.energy;
    const Options& options = m_context.options;
    auto put = [this](int id, const char* format, double value) {
        m_texts[id] = FormatNumber(format, value);
    };
    put(goodiescell::kEnergy, "%.3f", E);
    put(goodiescell::kEnergySigma, "%.3f", request.energySpread);
    put(goodiescell::kBrho, "%.4f", request.brho);
    put(goodiescell::kEnergyStraggling, "%.4f", request.energyStragglingRoot);
    put(goodiescell::kAngularStraggling, "%.4f", request.angularStragglingRoot);
    put(goodiescell::kVelocity, "%.4f", request.betaAtEnergyBlock * kGoodiesLightSpeed_cmPerNs);
    put(goodiescell::kBeta, "%.4f", request.betaAtEnergyBlock);
    put(goodiescell::kRestAfterReactions, "%.3f", 100.0 * request.survivalProduct);
    put(goodiescell::kTof, "%.3f", request.tof);
    put(goodiescell::kTofSigma, "%.3f", request.dTOF);
    put(goodiescell::kFlightLength, "%.3f", BlockDistance(request.tofStart, request.tofStop));

    const double R = RangeInMaterial(options, m_context.nuclear, ion, E, m_range);
    m_range.SetThickness(R, 3);
    put(goodiescell::kRangeAreal, "%.3f", m_range.ThicknessInUnit(3));
    put(goodiescell::kRangeMicron, "%.3f", m_range.ThicknessInUnit(2));

    const double behind = EnergyAfterMaterial(options, m_context.nuclear, ion, E, m_energyLoss,
                                              m_energyLoss.GetThicknessUnit3());
    put(goodiescell::kLoss, "%.3f", ion.GetBareIonMass(m_context.nuclear, options.option) * (E - behind));

    if (into) {
        put(goodiescell::kIntoLoss, "%.3f", request.energyLoss);
        put(goodiescell::kIntoLossSigma, "%.3f", request.energyLossSpread);
        put(goodiescell::kIntoEnergyStraggling, "%.4f", request.blockEnergyStraggling);
        put(goodiescell::kIntoAngularStraggling, "%.4f", request.blockAngularStraggling);
        put(goodiescell::kIntoReactionLoss, "%.4f", 100.0 * (1.0 - request.blockSurvival));
    } else {
        for (int id : kGoodiesIntoCells)
            m_texts[id] = " ";
    }
}

std::string GoodiesModel::Text(int id) const
{
    const auto it = m_texts.find(id);
    return it == m_texts.end() ? std::string() : it->second;
}

} // namespace zefo
