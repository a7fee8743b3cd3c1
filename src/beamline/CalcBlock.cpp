#include "beamline/CalcBlock.h"

#include "beamline/BLOCK.h"
#include "beamline/BLOCK_Cible.h"
#include "beamline/BLOCK_Compound.h"
#include "beamline/BLOCK_Delay.h"
#include "beamline/BLOCK_GFS.h"
#include "beamline/BeamLine.h"
#include "beamline/LineSetup.h"
#include "beamline/block_walkers.h"
#include "beamline/line_sweeps.h"
#include "options/Options.h"

namespace zefo {

namespace {

struct ColumnText {
    const char* title;
    const char* format;
    std::uint8_t percent;
    int state;
    std::uint8_t secondFlag;
};

constexpr ColumnText kGlobalColumnTexts[CalcBlock::kGlobalColumns] = {
    {"Ion Production Rate    (pps)", "%.2e", 0, CalcBlock::kGlobalValue, 1},
    {"Total: this reaction   (pps)", "%.2e", 0, CalcBlock::kGlobalValue, 1},
    {"Reaction", "%s", 0, CalcBlock::kText, 1},
    {"Total: All reactions   (pps)", "%.2e", 0, CalcBlock::kGlobalValue, 1},
    {"X-Section in target    (mb)", "%.2e", 0, CalcBlock::kGlobalValue, 1},
    {"X-Section in stripper  (mb)", "%.2e", 0, CalcBlock::kGlobalValue, 1},
    {"Total ion transmission (%)", "%.3f", 1, CalcBlock::kGlobalValue, 1},
    {"Energy After Target   (MeV/u)", "%.2f", 0, CalcBlock::kGlobalValue, 0},
    {"Energy deviation      (MeV/u)", "%.2f", 0, CalcBlock::kGlobalValue, 0},
};

constexpr int kMaxBlockColumns = 9;
constexpr ColumnText kBlockColumnTexts[kMaxBlockColumns] = {
    {"Block transmission     (%)", "%.2f", 1, CalcBlock::kBlockTotal, 1},
    {"X space transmission   (%)", "%.2f", 1, CalcBlock::kApplies, 1},
    {"Y space transmission   (%)", "%.2f", 1, CalcBlock::kApplies, 1},
    {"X angular transmission (%)", "%.2f", 1, CalcBlock::kApplies, 1},
    {"Y angular transmission (%)", "%.2f", 1, CalcBlock::kApplies, 1},
    {"Unreacted in material  (%)", "%.2f", 1, CalcBlock::kApplies, 1},
    {"Q (Charge) ratio       (%)", "%.2f", 1, CalcBlock::kApplies, 1},
    {"Unstopped in material  (%)", "%.2f", 1, CalcBlock::kApplies, 1},
    {"Secondary Reactions    (coef)", "%.2f", 0, CalcBlock::kGlobalValue, 1},
};

// The delay block's three efficiency factors take columns 5, 6 and 7 of its group.
constexpr int kFirstDelayColumn = 5;
constexpr ColumnText kDelayColumnTexts[3] = {
    {"Surviver coefficient   (%)", "%.2f", 1, CalcBlock::kApplies, 1},
    {"Regular Efficiency     (%)", "%.2f", 1, CalcBlock::kApplies, 1},
    {"Efficiency from Rate   (%)", "%.2f", 1, CalcBlock::kApplies, 1},
};

// Offsets within a block's group.
constexpr int kXSpace = 1;
constexpr int kXAngular = 3;
constexpr int kUnreacted = BLOCK_Compound::kUnreactedColumn;
constexpr int kChargeRatio = BLOCK_Compound::kChargeStateColumn;
constexpr int kUnstopped = BLOCK_Compound::kUnstoppedColumn;
constexpr int kSecondaryReactions = 8;

// Global columns whose state follows the settings.
constexpr int kRateThisReactionColumn = 1;
constexpr int kStripperCrossSectionColumn = 5;

CalcBlock::Column makeColumn(const ColumnText& text, const BLOCK* block)
{
    CalcBlock::Column column;
    column.block = block;
    column.title = text.title;
    column.format = text.format;
    column.percent = text.percent;
    column.state = text.state;
    column.secondFlag = text.secondFlag;
    if (block) {
        column.line = &block->Line();
        column.setup = column.line->Setup();
    }
    return column;
}

// The layer whose factors the block's columns 5..7 report: a matter block's material, or the filling gas
// of a gas-filled separator (whether or not the filling is on).
const Compound* columnMaterial(const BLOCK* block)
{
    if (block->IsType11())
        return static_cast<const BLOCK_GFS*>(block)->GetGas(true);
    return block->IsMatter() ? &static_cast<const BLOCK_Compound*>(block)->Material() : nullptr;
}

bool hasThickness(const Compound* material) { return material && material->GetThicknessUnit3() > 0.0; }

// Whether the charge state behind a layer is the one a rigidity block selects: walking on over the enabled
// successors, a block of its own rigidity or a Faraday cup must come before any gas-filled separator and
// before any other layer that takes part in the charge-state calculation.
bool chargeStateSelectedBehind(const BLOCK* block)
{
    for (const BLOCK* b = NextEnabledBlock(block); b; b = NextEnabledBlock(b)) {
        if (b->IsType11())
            return false;
        if (b->IsOpticalElement() || b->IsFaradayCup())
            return true;
        if (b->IsMatter() && static_cast<const BLOCK_Compound*>(b)->GetState()
            && hasThickness(columnMaterial(b)))
            return false;
    }
    return false;
}

} // namespace

const char* CalcBlock::Column::BlockName() const
{
    // The pointer is only compared until the block is found in the line: a deleted block is never read.
    // A set-up may have replaced its line since: its line in force is the one searched.
    const BeamLine* current = setup ? setup->line.get() : line;
    for (const BLOCK* b = block && current ? current->head() : nullptr; b; b = b->GetNext())
        if (b == block)
            return block->GetName();
    return nullptr;
}

CalcBlock::CalcBlock()
{
    m_counts.push_back(kGlobalColumns);
    for (const ColumnText& text : kGlobalColumnTexts)
        m_columns.push_back(makeColumn(text, nullptr));
}

CalcBlock::CalcBlock(BeamLine& line) { Recount(line); }

int CalcBlock::ColumnsOfKind(int kind)
{
    switch (kind) {
    case blockkind::kTarget:
        return 9;
    case blockkind::kStripper:
    case blockkind::kWedge:
    case blockkind::kMaterial:
    case blockkind::kGasFS:
    case blockkind::kDelay:
        return 8;
    case blockkind::kFaradayCup:
        return 2;
    default:
        return 5;
    }
}

void CalcBlock::Recount(BeamLine& line)
{
    layOut(line);
    computeStates(line);
}

int CalcBlock::LineChanged(BeamLine& line)
{
    Recount(line);
    return 1;
}

void CalcBlock::layOut(BeamLine& line)
{
    m_columns.clear();
    m_counts.assign(1, kGlobalColumns);
    m_firstCupColumn = -1;
    m_blockCount = 0;

    // A block left out of the layout (disabled) keeps no run of columns from an earlier layout: its
    // transmission would otherwise be written over the columns of the block now laid out there.
    for (BLOCK* b = line.head(); b; b = b->GetNext())
        b->SetColumns(-1, -1);

    for (const ColumnText& text : kGlobalColumnTexts)
        m_columns.push_back(makeColumn(text, nullptr));
    for (BLOCK* b = line.head(); b; b = NextEnabledBlock(b)) {
        const int kind = b->GetKind();
        const int first = GetCount();
        const int count = ColumnsOfKind(kind);
        if (b->IsFaradayCup() && m_firstCupColumn < 0)
            m_firstCupColumn = first;
        b->SetColumns(first, count);
        m_counts.push_back(static_cast<std::uint8_t>(count));
        ++m_blockCount;
        for (int k = 0; k < count; ++k) {
            const bool delayColumn = kind == blockkind::kDelay && k >= kFirstDelayColumn;
            const ColumnText& text =
                delayColumn ? kDelayColumnTexts[k - kFirstDelayColumn] : kBlockColumnTexts[k];
            m_columns.push_back(makeColumn(text, b));
        }
    }
}

void CalcBlock::computeStates(BeamLine& line)
{
    const Options& options = line.CalculationOptions();
    const bool chargeStates = options.option.Display_ChargeState == 1;
    const bool secondaryReactions = options.values.SecReactions_SecondaryReactions != 0;

    const BLOCK* stripper = line.StripperAsBlock();
    const bool thickStripper = stripper && hasThickness(columnMaterial(stripper));
    m_columns[kStripperCrossSectionColumn].state =
        thickStripper && options.option.Mechanism_Reaction == 0 ? kApplies : kNotApplied;
    m_columns[kRateThisReactionColumn].state = chargeStates ? kApplies : kNotApplied;

    // The frame rotation of every laid-out block: the sum of the rotation angles up to it.
    UpdateFrameRotations(line);

    bool chargeStateSelected = false;
    for (BLOCK* b = line.head(); b; b = NextEnabledBlock(b)) {
        const int first = b->GetFirstColumn();
        const int count = b->GetColumnCount();
        const auto set = [this, first, count](int k, int state) {
            if (k < count)
                m_columns[static_cast<std::size_t>(first + k)].state = state;
        };
        const Compound* material = columnMaterial(b);
        const bool thick = hasThickness(material);
        const bool xSlits = b->Plane(0).Slit().IsUsed();
        const bool ySlits = b->Plane(1).Slit().IsUsed();

        const bool transparent =
            b->IsMatter() && b->GetKind() != blockkind::kTarget && !thick && !xSlits && !ySlits;
        if (transparent || !b->IsEnabled() || b->GetKind() == blockkind::kFit) {
            for (int k = 0; k < count; ++k)
                set(k, kNotApplied);
            continue;
        }

        set(0, kBlockTotal);
        // Nothing behind the first cup is reached by the beam: its states are left as they are.
        if (b->IsFaradayCup())
            break;
        set(kXSpace, xSlits ? kApplies : kNotApplied);
        set(kXSpace + 1, ySlits ? kApplies : kNotApplied);
        set(kXAngular, b->Plane(0).IsAngularAcceptanceUsed() ? kApplies : kNotApplied);
        set(kXAngular + 1, b->Plane(1).IsAngularAcceptanceUsed() ? kApplies : kNotApplied);
        if (b->GetKind() == blockkind::kDelay) {
            // Survival (the time structure), regular efficiency and efficiency from the rate.
            const auto* delay = static_cast<const BLOCK_Delay*>(b);
            const bool used[3] = {delay->TimeStruct().IsUsed(), delay->EfficiencyStruct().IsUsed(),
                                  delay->RateStruct().IsUsed()};
            for (int k = 0; k < 3; ++k)
                set(kFirstDelayColumn + k, used[k] ? kApplies : kNotApplied);
        }

        if (b->IsMatter() || b->IsType11()) {
            // A gas-filled separator selects the charge state behind its own gas.
            const bool separator = b->IsType11();
            bool charge = chargeStates && thick
                          && (separator || static_cast<const BLOCK_Compound*>(b)->GetState());
            if (charge) {
                charge = separator || chargeStateSelectedBehind(b);
                chargeStateSelected = chargeStateSelected || charge;
            }
            set(kUnreacted, thick ? kApplies : kNotApplied);
            set(kChargeRatio, charge ? kApplies : kNotApplied);
            set(kUnstopped, thick ? kApplies : kNotApplied);
            if (b->GetKind() == blockkind::kTarget)
                set(kSecondaryReactions, secondaryReactions ? kApplies : kNotApplied);
        }
    }

    // No layer leads to a rigidity block: the charge state is the one leaving the target area.
    if (chargeStates && !chargeStateSelected) {
        const BLOCK* owner = thickStripper ? stripper : line.TargetBlock();
        if (owner && owner->GetFirstColumn() >= 0 && kChargeRatio < owner->GetColumnCount())
            m_columns[static_cast<std::size_t>(owner->GetFirstColumn() + kChargeRatio)].state = kApplies;
    }
}

} // namespace zefo
