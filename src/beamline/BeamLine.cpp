/*
 * Keeps the blocks of a beam line in a doubly linked list and answers questions about their order.
 * link and unlink are the only places where blocks enter or leave the list, and SwapBlocks rewires
 * it in place; all three advance the generation count, by which holders of block pointers notice a
 * change. The searches walk from the head with the block walkers, so they see the list as it
 * stands at each call. Physics calculations are installed callbacks, while beam, fragment, options
 * and nuclear data are reached through the set-up.
 */
#include "beamline/BeamLine.h"

#include "beamline/BLOCK.h"
#include "beamline/BLOCK_Cible.h"
#include "beamline/BLOCK_Optic.h"
#include "beamline/BLOCK_Stripper.h"
#include "beamline/block_walkers.h"
#include "beamline/LineSetup.h"
#include "options/Options.h"
#include "nucdata/Cproj.h"
#include "nucdata/Creglage.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace zefo {

namespace {
constexpr int kTargetZ = 4;                        // beryllium
constexpr double kTargetThickness_mgcm2 = 1800.0;
constexpr int kStripperZ = 6;                      // carbon
constexpr int kMgCm2 = 1;                          // thickness unit code

// A null result of AsOptic gives 0, so callers can pass on a search result without testing it
// first.
double rigidityOf(BLOCK* block)
{
    BLOCK_Optic* optic = AsOptic(block);
    return optic ? optic->GetRigidity() : 0.0;
}

// What the line's set-up binds for its calculations; without it a calculation would silently use other
// state, so the program stops with what is missing.
template <class T>
T& boundOrStop(T* bound, const char* what)
{
    if (!bound) {
        std::fprintf(stderr,
                     "The beam line has no %s bound: a line calculates with the %s of its set-up, which the "
                     "session (or a test) binds.\n",
                     what, what);
        std::abort();
    }
    return *bound;
}
} // namespace

BeamLine::~BeamLine()
{
    // Set before the first delete, so the flag holds while every block destructor runs.
    m_destroying = true;
    // The loop ends only because deleting a block takes it out of the list, which moves m_tail to
    // the block before it.
    while (m_tail)
        delete m_tail;
    bumpGeneration();
}

unsigned long long BeamLine::Generation() const { return m_setup ? m_setup->lineGeneration : m_generation; }

void BeamLine::bumpGeneration()
{
    // Exactly one of the two counters is in use, the same one Generation reads.
    if (m_setup)
        ++m_setup->lineGeneration;
    else
        ++m_generation;
}

void BeamLine::CreatePermanentBlocks()
{
    // One surviving permanent block is enough to return here: a deleted target is not made again
    // while the stripper exists.
    if (m_target || m_stripper)
        return;
    // The target goes behind the current tail and the stripper directly behind the target, so the
    // order of these two constructions matters.
    m_target = new BLOCK_Cible("Target", kTargetZ, m_tail, *this);
    m_target->SetThickness(kTargetThickness_mgcm2, kMgCm2);
    m_stripper = new BLOCK_Stripper("Stripper", kStripperZ, m_target, *this);
}

BLOCK* BeamLine::StripperAsBlock() const { return m_stripper; }

int BeamLine::CountBlocks() const
{
    int count = 0;
    for (const BLOCK* b = m_head; b; b = b->GetNext())
        ++count;
    return count;
}

int BeamLine::RenumberKind(int kind)
{
    int count = 0;
    for (BLOCK* b = m_head; b; b = b->m_next) {
        if (b->m_kind != kind)
            continue;
        b->setNumber(++count);
        // A user-given name is kept unless it is empty; any other name is rebuilt after setNumber,
        // so that it can follow the new number.
        if (!b->m_userName || b->m_name.empty())
            b->setDefaultName();
    }
    return count;
}

void BeamLine::link(BLOCK* block, BLOCK* after)
{
    bumpGeneration();
    // In an empty list the block becomes both head and tail, and after is ignored.
    if (!m_head) {
        m_head = m_tail = block;
        block->m_previous = block->m_next = nullptr;
        return;
    }
    BLOCK* previous = after ? after : m_tail;
    block->m_previous = previous;
    block->m_next = previous->m_next;
    if (previous->m_next)
        previous->m_next->m_previous = block;
    else
        m_tail = block;
    previous->m_next = block;
}

void BeamLine::unlink(BLOCK* block)
{
    bumpGeneration();
    // Head and tail move only if they point at this block, so a block without neighbours that is
    // not in the list leaves both untouched.
    if (block->m_previous)
        block->m_previous->m_next = block->m_next;
    else if (m_head == block)
        m_head = block->m_next;
    if (block->m_next)
        block->m_next->m_previous = block->m_previous;
    else if (m_tail == block)
        m_tail = block->m_previous;
    block->m_previous = block->m_next = nullptr;
}

void BeamLine::forget(const BLOCK* block)
{
    // Clears the line's own pointer, so that TargetBlock and StripperBlock give null instead of a
    // destroyed block.
    if (block == m_target)
        m_target = nullptr;
    if (block == m_stripper)
        m_stripper = nullptr;
}

void BeamLine::SwapBlocks(BLOCK* a, BLOCK* b)
{
    if (!a || !b || a == b || a->m_line != this || b->m_line != this)
        return;
    bumpGeneration();
    if (b->m_next == a)
        std::swap(a, b);   // adjacent blocks: a directly before b from here on
    // Adjacent blocks need their own case, because each is the other's neighbour: P a b N becomes
    // P b a N. The general case would link a block to itself.
    if (a->m_next == b) {
        BLOCK* const before = a->m_previous;
        BLOCK* const after = b->m_next;
        b->m_previous = before;
        b->m_next = a;
        a->m_previous = b;
        a->m_next = after;
        (before ? before->m_next : m_head) = b;
        (after ? after->m_previous : m_tail) = a;
    } else {
        // All four neighbours are read before any link is written. With a single block between, P
        // a x b N, x is both afterA and beforeB and gets both its links renewed, giving P b x a N.
        BLOCK* const beforeA = a->m_previous;
        BLOCK* const afterA = a->m_next;
        BLOCK* const beforeB = b->m_previous;
        BLOCK* const afterB = b->m_next;
        a->m_previous = beforeB;
        a->m_next = afterB;
        b->m_previous = beforeA;
        b->m_next = afterA;
        (beforeA ? beforeA->m_next : m_head) = b;
        (afterA ? afterA->m_previous : m_tail) = b;
        (beforeB ? beforeB->m_next : m_head) = a;
        (afterB ? afterB->m_previous : m_tail) = a;
    }
    // Running numbers follow list order, so the swap can change them; a shared kind is renumbered
    // once.
    RenumberKind(a->m_kind);
    if (b->m_kind != a->m_kind)
        RenumberKind(b->m_kind);
}

BLOCK* BeamLine::FindEnabledBlockOfKind(int kind, int n) const
{
    int found = 0;
    // found rises only on a matching kind, so n = 2 gives the second match; n below 1 gives null.
    for (BLOCK* b = m_head; b; b = NextEnabledBlock(b))
        if (b->GetKind() == kind && ++found == n)
            return b;
    return nullptr;
}

BLOCK* BeamLine::FirstFaradayCup() const
{
    return FindEnabledBlockByKind(NextEnabledBlock(m_head), blockkind::kFaradayCup, false);
}

BLOCK* BeamLine::FirstRigidityBlock(bool stopAtCup) const { return NextRigidityBlock(m_head, stopAtCup); }

BLOCK* BeamLine::SecondRigidityBlock(bool stopAtCup) const
{
    BLOCK* first = FirstRigidityBlock(stopAtCup);
    // The search can return the block it starts from, so it has to resume one enabled block
    // further on, or it would find the first again.
    return first ? NextRigidityBlock(NextEnabledBlock(first), stopAtCup) : nullptr;
}

double BeamLine::FirstBlockRigidity() const { return rigidityOf(FirstRigidityBlock(true)); }

double BeamLine::SecondBlockRigidity() const { return rigidityOf(SecondRigidityBlock(true)); }

int BeamLine::CountRigidityBlocks(bool stopAtCup) const
{
    int count = 0;
    for (BLOCK* b = NextRigidityBlock(m_head, stopAtCup); b; b = NextRigidityBlock(NextEnabledBlock(b), stopAtCup))
        ++count;
    return count;
}

bool BeamLine::IsBlockInLine(const BLOCK* block, bool stopAtCup) const
{
    if (!block)
        return false;
    for (BLOCK* b = m_head; b; b = NextEnabledBlock(b)) {
        // Tested before the match, so with stopAtCup an enabled cup is itself reported as not in
        // the line.
        if (stopAtCup && b->IsFaradayCup() && b->IsEnabled())
            return false;
        if (b == block)
            return true;
    }
    return false;
}

bool BeamLine::HasSolenoidBlock(bool stopAtCup) const
{
    return FindEnabledBlockByKind(m_head, blockkind::kSolenoid, stopAtCup) != nullptr;
}

BLOCK* BeamLine::EarlierOfTwoBlocks(BLOCK* a, BLOCK* b) const
{
    // x is never null inside the loop, so a null argument is simply ignored and the other block is
    // returned if met.
    for (BLOCK* x = m_head; x; x = NextEnabledBlock(x))
        if (x == a || x == b)
            return x;
    return nullptr;
}

BLOCK* BeamLine::LaterOfTwoBlocks(BLOCK* a, BLOCK* b) const
{
    if (!a)
        return b;
    if (!b)
        return a;
    bool metA = false;
    bool metB = false;
    for (BLOCK* x = m_head; x; x = NextEnabledBlock(x)) {
        // Each flag stays set once its block is met, so the step that completes the pair is at the
        // later block; for a equal to b both are set in one step.
        metA = metA || x == a;
        metB = metB || x == b;
        if (metA && metB)
            return x;
    }
    return nullptr;
}

BLOCK* BeamLine::LastEnabledBlock() const
{
    // An empty line gives null through m_tail itself.
    return m_tail && !m_tail->IsEnabled() ? PreviousEnabledBlock(m_tail) : m_tail;
}

BLOCK* BeamLine::LastOpticBlock() const { return PreviousOpticBlock(LastEnabledBlock()); }

BLOCK* BeamLine::LastBlockOfLine() const
{
    BLOCK* stripper = StripperAsBlock();
    // Only cups behind the stripper count here, and a cup found there wins even if optical blocks
    // follow it.
    if (BLOCK* cup = FindEnabledBlockByKind(NextEnabledBlock(stripper), blockkind::kFaradayCup, false))
        return cup;
    if (BLOCK* optic = LastOpticBlock())
        return optic;
    return stripper;
}

bool BeamLine::CalculatePhysLine(s_physline_request& request) const
{
    if (!m_physLine)
        return false;
    m_physLine(request);
    return true;
}

bool BeamLine::TransportFragment(const Creglage& fragment) const
{
    if (!m_transport)
        return false;
    m_transport(fragment);
    return true;
}

const Cproj* BeamLine::Beam() const { return m_setup ? m_setup->projectile.get() : nullptr; }

Creglage* BeamLine::SettingFragment() const { return m_setup ? m_setup->settingFragment.get() : nullptr; }

const Options& BeamLine::CalculationOptions() const
{
    return boundOrStop(m_setup ? m_setup->options : nullptr, "options");
}

NuclearData& BeamLine::CalculationNuclearData() const
{
    return boundOrStop(m_setup ? m_setup->nuclear : nullptr, "nuclear data");
}

const Options& BeamLine::OptionsOrDefaults() const
{
    // One default record, built on the first call that reaches this line and shared by every line
    // without options.
    static const Options defaults;
    return m_setup && m_setup->options ? *m_setup->options : defaults;
}

int BeamLine::DistributionPoints() const { return OptionsOrDefaults().CurrentDistributionPoints; }

BeamLine& CurrentBeamLine(LineSetup& setup)
{
    if (!setup.line) {
        // The line is stored in the set-up before its blocks are made, so setup.line is already
        // valid while they are constructed.
        setup.line = std::make_unique<BeamLine>(&setup);
        setup.line->CreatePermanentBlocks();
    }
    return *setup.line;
}

} // namespace zefo
