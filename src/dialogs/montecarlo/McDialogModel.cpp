/*
 * Turns the state of the Monte Carlo dialog into quantity kinds, control states, gate texts and
 * block lists, and checks two axes before a run. Radio indices and kinds are separate numberings
 * that agree up to 17; the velocity and ion-parameter radios each stand for a range of kinds, and
 * two functions convert between them. The model writes choices straight into the shared memory
 * record and derives flags and views from it on every call. The block lists follow the beam line
 * from the stripper onward and hold pointers to blocks the line keeps.
 */
#include "dialogs/montecarlo/McDialogModel.h"

#include "base/number_text.h"
#include "beamline/BLOCK.h"
#include "beamline/BeamLine.h"
#include "beamline/block_kinds.h"
#include "beamline/block_walkers.h"
#include "options/monte_carlo_memory.h"

#include <algorithm>

namespace zefo {

using namespace mckind;

namespace {

constexpr std::array<const char*, 5> kVelocityChoices = {"Velocity   [cm/ns]", "Velocity_Z [cm/ns]",
                                                         "Velocity_X [cm/ns]", "Velocity_Y [cm/ns]",
                                                         "Velocity_XY [cm/ns]"};
constexpr std::array<const char*, 9> kIonParameterChoices = {
    "Mass (amu)", "A  (mass number)", "Z  (atomic number)", "N  (neutron number)", "q  (ion charge)",
    "Z-q", "A/q", "A-2q", "A-3q"};

// Losses in a block: energy loss, range and energy deposition are taken inside it.
bool isIntoKind(int kind) { return kind == kEnergyLoss || kind == kRange || kind == kDeposition; }

// The count must be at least 1, otherwise the upper bound falls below the lower one.
int clampIndex(int value, int count) { return std::clamp(value, 0, count - 1); }

} // namespace

const std::array<const char*, 5>& McVelocityChoices() { return kVelocityChoices; }
const std::array<const char*, 9>& McIonParameterChoices() { return kIonParameterChoices; }

const char* McRadioCaption(int radioIndex)
{
    switch (radioIndex) {
    case kEnvelope:
        return "Envelope";
    case kDeposition:
        return "Energy Deposition";
    case kMcVelocityRadio:
        return "Velocity";
    case kMcIonParameterRadio:
        return "Ion parameters";
    default:
        return McQuantityOf(radioIndex).title;
    }
}

// Velocity choice 2 gives 18 + 2 = 20, and ion choice 6 gives 23 + 6 = 29. Any other radio is
// limited to 0..17, so a stray index can't reach the velocity or ion ranges.
int McQuantityKind(int radioIndex, int velocityChoice, int ionChoice)
{
    if (radioIndex == kMcVelocityRadio)
        return kVelocity + clampIndex(velocityChoice, static_cast<int>(kVelocityChoices.size()));
    if (radioIndex == kMcIonParameterRadio)
        return kMass + clampIndex(ionChoice, static_cast<int>(kIonParameterChoices.size()));
    return clampIndex(radioIndex, kVelocity);
}

McQuantityRadio McRadioOfKind(int kind, int fallbackVelocity, int fallbackIon)
{
    // Kinds below 18 are their own radio index, so this start value is already right for them.
    // Kind 29 becomes radio 19 with ion choice 6, and the velocity keeps its fallback.
    McQuantityRadio r{kind, fallbackVelocity, fallbackIon};
    if (kind >= kMass && kind <= kAminus3q) {
        r.index = kMcIonParameterRadio;
        r.ion = kind - kMass;
    } else if (kind >= kVelocity && kind <= kVelocityXY) {
        r.index = kMcVelocityRadio;
        r.velocity = kind - kVelocity;
    } else if (kind < 0 || kind >= kCount) {
        // A kind outside the known range falls back to the first radio.
        r.index = 0;
    }
    return r;
}

// Only a reference is held, so the memory record must outlive the model.
McDialogModel::McDialogModel(MonteCarloDialogMemory& memory) : m_memory(memory) {}

// Any axis value other than kX is read as Y; the setters below follow the same rule.
int McDialogModel::RadioIndex(int axis) const { return axis == kX ? m_memory.xQuantity : m_memory.yQuantity; }
int McDialogModel::VelocityChoice(int axis) const { return axis == kX ? m_memory.xVelocity : m_memory.yVelocity; }
int McDialogModel::IonChoice(int axis) const
{
    return axis == kX ? m_memory.xIonParameter : m_memory.yIonParameter;
}

int McDialogModel::Kind(int axis) const
{
    return McQuantityKind(RadioIndex(axis), VelocityChoice(axis), IonChoice(axis));
}

// Only the radio is stored; the velocity and ion choices stay, so returning to those radios brings
// back the earlier entry.
void McDialogModel::ChooseQuantity(int axis, int radioIndex)
{
    (axis == kX ? m_memory.xQuantity : m_memory.yQuantity) = clampIndex(radioIndex, kMcRadioCount);
}

void McDialogModel::ChooseVelocity(int axis, int choice)
{
    (axis == kX ? m_memory.xVelocity : m_memory.yVelocity) =
        clampIndex(choice, static_cast<int>(kVelocityChoices.size()));
}

void McDialogModel::ChooseIonParameter(int axis, int choice)
{
    (axis == kX ? m_memory.xIonParameter : m_memory.yIonParameter) =
        clampIndex(choice, static_cast<int>(kIonParameterChoices.size()));
}

McAxisFlags McDialogModel::Flags() const { return McAxisFlags::Of(RadioIndex(kX), RadioIndex(kY)); }

// The test is crossed: Y follows when X carries a flag, and X follows when Y does.
bool McDialogModel::FollowsOther(int axis) const
{
    const McAxisFlags f = Flags();
    return axis == kY ? (f.xDeposition || f.xEnvelope) : (f.yDeposition || f.yEnvelope);
}

bool McDialogModel::ToFileShown() const { return Flags().Count() == 0; }

McAxisView McDialogModel::View(int axis, bool rfChecked) const
{
    const int index = RadioIndex(axis);
    const int other = RadioIndex(axis == kX ? kY : kX);
    McAxisView v;
    const bool difference = IsDifference(index);
    // The caption also depends on the other axis: once that one shows energy deposition, this axis
    // is taken inside the block too.
    v.caption = index == kEnergyLoss || index == kRange || index == kDeposition || other == kDeposition
                    ? kMcIntoBlock
                    : kMcAfterBlock;
    v.captionShown = !difference;
    // A difference quantity needs a START and STOP pair, so it swaps the single block box for
    // those two.
    v.blockEnabled = !difference && !FollowsOther(axis);
    v.startStopEnabled = difference;
    v.rfShown = index == kTimeOfFlight;
    // With the RF signal checked, a time of flight needs no STOP block, so only START stays
    // usable.
    v.stopEnabled = difference && !(rfChecked && index == kTimeOfFlight);
    v.velocityEnabled = index == kMcVelocityRadio;
    v.ionEnabled = index == kMcIonParameterRadio;
    return v;
}

// Works from the kind, not a radio index, so the velocity and ion boxes are found by range. A gate
// that is off disables the controls, while the captions and the RF box still follow the kind.
McGateView McGateViewOf(int mode, int kind, bool rfChecked)
{
    McGateView v;
    const bool on = mode != o_gate::kOff;
    v.controlsEnabled = on;
    v.velocityEnabled = on && kind >= kVelocity && kind <= kVelocityXY;
    v.ionEnabled = on && kind >= kMass && kind <= kAminus3q;
    v.caption = isIntoKind(kind) ? kMcIntoBlock : kMcAfterBlock;
    v.captionShown = !IsDifference(kind);
    v.blockEnabled = on && !IsDifference(kind);
    v.startStopEnabled = on && IsDifference(kind);
    v.stopEnabled = v.startStopEnabled && !(kind == kTimeOfFlight && rfChecked);
    v.rfShown = kind == kTimeOfFlight;
    return v;
}

McGateLines McGateTexts(o_gate& gate, const LineSetup* setup)
{
    McGateLines lines;
    // Normalize can change the gate, so it has to run before the flags, window and component are
    // read.
    const int mode = gate.Normalize(setup != nullptr, setup);
    lines.firstEnabled = gate.IsSet();
    lines.secondEnabled = gate.IsShown();
    lines.secondShown = mode != o_gate::kOff;
    // The early return leaves the second line empty, and secondShown is already false.
    if (mode == o_gate::kOff) {
        lines.first = "no gate";
        return lines;
    }
    lines.first = StringPrintf("\"%s\"      [%s, %s]", mode == o_gate::kAcceptInside ? "AND" : "NOT",
                               FormatNumber("%.4g", gate.Lower()).c_str(),
                               FormatNumber("%.4g", gate.Upper()).c_str());
    const TransPlot_component& c = gate.Component();
    const char* where = isIntoKind(c.kind) ? "into" : IsDifference(c.kind) ? "between" : "after";
    lines.second = StringPrintf("< %s >  %s  ", McQuantityOf(c.kind).title, where);
    // An unset block gives an empty name, so the line can still be put together.
    const auto name = [&c](int which) { return c.Block(which) ? c.Block(which)->GetName() : ""; };
    if (IsDifference(c.kind))
        lines.second += StringPrintf("%s and %s", name(TransPlot_component::kStart),
                                     name(TransPlot_component::kStop));
    else
        lines.second += name(TransPlot_component::kBlock);
    return lines;
}

std::vector<BLOCK*> McPlotBlocks(const BeamLine& line)
{
    std::vector<BLOCK*> blocks;
    // The stripper is tested separately because the walker only moves on to later blocks and would
    // not examine its own starting point. Without a stripper the list is empty.
    BLOCK* b = line.StripperAsBlock();
    if (b && !b->IsEnabled())
        b = NextEnabledBlockSkipFit(b);
    for (; b; b = NextEnabledBlockSkipFit(b)) {
        blocks.push_back(b);
        // The cup is added before the loop stops, so it is the last entry.
        if (b->IsFaradayCup())
            break;
    }
    return blocks;
}

std::vector<BLOCK*> McMatterBlocks(const BeamLine& line)
{
    std::vector<BLOCK*> matter;
    for (BLOCK* b : McPlotBlocks(line))
        if (b->IsMatter())
            matter.push_back(b);
    return matter;
}

BLOCK* McInitialBlock(const BeamLine& line, int n)
{
    BLOCK* block = line.StripperAsBlock();
    // For n = 3 the loop takes two steps from the stripper; n of 1 or less returns the stripper
    // itself, and the result is null when there is none.
    for (int place = 1; block && place < n; ++place) {
        BLOCK* next = NextNonFitBlock(block);
        if (!next)
            break;
        block = next;
    }
    return block;
}

int McListIndexAtOrAfter(const std::vector<BLOCK*>& list, const BLOCK* block)
{
    if (list.empty())
        return 0;
    // Walks down the line until a listed block turns up: with A, B, C in the line and A, C listed,
    // B gives index 1. A null block skips the loop and gives the last entry.
    for (const BLOCK* b = block; b; b = b->GetNext()) {
        const auto it = std::find(list.begin(), list.end(), b);
        if (it != list.end())
            return static_cast<int>(it - list.begin());
    }
    return static_cast<int>(list.size()) - 1;
}

// The rules run in a fixed order, each for X and then Y, and the first that applies supplies the
// message.
std::optional<std::string> McCheckSettings(const TransPlot_component& x, const TransPlot_component& y,
                                           const McAxisFlags& flags, const BLOCK* stripper)
{
    const std::array<const TransPlot_component*, 2> axes = {&x, &y};
    for (const TransPlot_component* a : axes)
        if (IsDifference(a->kind) && a->Block(TransPlot_component::kStart) == a->Block(TransPlot_component::kStop))
            return std::string("START and STOP\nare identical blocks!");
    // With a deposition flag on either axis this rule is skipped.
    if (!flags.Deposition())
        for (const TransPlot_component* a : axes) {
            const BLOCK* b = a->Block(TransPlot_component::kBlock);
            // Into-block kinds are left to the next rule, and difference kinds use START and STOP
            // instead of this block.
            if (b && b->IsFaradayCup() && !isIntoKind(a->kind) && !IsDifference(a->kind))
                return std::string("It is impossible to\nset this paramater after\nthe Faraday cup!");
        }
    for (const TransPlot_component* a : axes) {
        const BLOCK* b = a->Block(TransPlot_component::kBlock);
        // A missing block is refused as well, and kGasFS is accepted by its kind even when
        // IsMatter is false.
        if (isIntoKind(a->kind) && !(b && (b->IsMatter() || b->GetKind() == blockkind::kGasFS)))
            return std::string("Energy loss, Range,\nEnergy Deposition\noptions should apply\nonly for MATERIAL "
                               "blocks!\n");
    }
    for (const TransPlot_component* a : axes) {
        const BLOCK* b = a->Block(TransPlot_component::kBlock);
        // The stripper is recognised by pointer or by kind, and a target counts the same. Energy
        // loss stays allowed there; only range and deposition are refused.
        const bool atStripper = b && (b == stripper || b->GetKind() == blockkind::kStripper ||
                                      b->GetKind() == blockkind::kTarget);
        if (atStripper && a->kind == kRange)
            return std::string("Sorry!\nNo range plot for \ntarget or stripper!");
        if (atStripper && a->kind == kDeposition)
            return std::string("Sorry!\nNo Energy deposition plot\nfor target or stripper!");
    }
    return std::nullopt;
}

} // namespace zefo
