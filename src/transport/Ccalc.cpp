/*
 * Keeps one fragment together with a value per result column of its set-up, and multiplies the
 * block transmissions along the line. The column count can change while a record lives, so
 * constructors, assignments and nucleus changes go through SizeValueArray, which drops values that
 * no longer fit. The mechanism is itself one of these values, and the beam flag is tied to it: a
 * beam has mechanism 0.
 */
#include "transport/Ccalc.h"

#include "beamline/BLOCK.h"
#include "beamline/BeamLine.h"
#include "beamline/CalcBlock.h"
#include "beamline/block_walkers.h"
#include "beamline/LineSetup.h"
#include "options/Options.h"
#include "transport/CalculationContext.h"

namespace zefo {

int Ccalc::wantedValueCount() const
{
    // Without a calcBlock only the global columns exist; the floor of 1 keeps the array from being
    // empty.
    const int count = m_setup->calcBlock ? m_setup->calcBlock->GetCount() : CalcBlock::kGlobalColumns;
    return count < 1 ? 1 : count;
}

Ccalc::Ccalc(LineSetup& setup, int mechanism, int Z, int N) : Creglage(setup.OptionRecord(), Z, N, Z), m_setup(&setup)
{
    // Sizing comes first: m_valueCount starts at -1, and SetMechanism does nothing until the array
    // has entries.
    SizeValueArray();
    SetMechanism(mechanism);
}

Ccalc::Ccalc(LineSetup& setup, int mechanism, const Creglage& fragment)
    : Creglage(fragment, setup.OptionRecord()), m_setup(&setup)
{
    SizeValueArray();
    SetMechanism(mechanism);
    // Must follow SetMechanism, because a true flag overwrites the stored mechanism with 0; a
    // false one leaves it alone.
    SetBeamFlag(fragment.IsBeam(setup.projectile.get()));
}

Ccalc::Ccalc(const CalculationContext& context, int Z, int N)
    : Ccalc(context.setup, context.mechanism, Z, N)
{
}

Ccalc::Ccalc(const CalculationContext& context, const Creglage& fragment)
    : Ccalc(context.setup, context.mechanism, fragment)
{
}

Ccalc::Ccalc(const Ccalc& other)
    : Creglage(other), m_setup(other.m_setup), m_secondaryReaction(other.m_secondaryReaction)
{
    SizeValueArray();
    const int wanted = m_valueCount;
    for (int i = 0; i < m_valueCount; ++i)
        m_values[static_cast<std::size_t>(i)] = other.effectiveValue(i, wanted);
}

double Ccalc::effectiveValue(int entry, int wanted) const
{
    // Values sized for another column layout are dropped as a whole, since an entry may now belong
    // to a different block. Copying a record of 12 values when 15 are wanted gives 15 zeros, and
    // its mechanism then reads 0.
    return m_valueCount == wanted ? m_values[static_cast<std::size_t>(entry)] : 0.0;
}

void Ccalc::Assign(const Ccalc& other)
{
    if (this == &other)
        return;
    Creglage::Assign(other);
    SizeValueArray();
    const int wanted = m_valueCount;
    for (int i = 0; i < m_valueCount; ++i)
        m_values[static_cast<std::size_t>(i)] = other.effectiveValue(i, wanted);
    m_secondaryReaction = other.m_secondaryReaction;
}

void Ccalc::AssignFromCreglage(const Creglage& fragment, const Celement* beam)
{
    assignFromSetting(fragment, fragment.IsBeam(beam));
}

void Ccalc::assignFromSetting(const Creglage& fragment, bool beam)
{
    Creglage::Assign(fragment);
    SizeValueArray();
    // Follows the sizing, which could otherwise wipe the mechanism that a true flag stores.
    SetBeamFlag(beam);
    m_secondaryReaction = false;
}

void Ccalc::SetNucleus(const Celement& nucleus)
{
    Celement::Assign(nucleus);
    SizeChargeStates();
    // With an unchanged column count the previous nucleus's values, mechanism included, stay in
    // place; callers needing zeros use ClearValues.
    SizeValueArray();
    m_secondaryReaction = false;
}

void Ccalc::SetZN(int Z, int N)
{
    SetZNQ(Z, N, Z);
    SizeChargeStates();
    SizeValueArray();
    m_secondaryReaction = false;
}

bool Ccalc::SizeValueArray()
{
    const int wanted = wantedValueCount();
    if (m_valueCount == wanted)
        return true;
    m_values.assign(static_cast<std::size_t>(wanted), 0.0);
    m_valueCount = wanted;
    return false;
}

void Ccalc::ClearValues() { m_values.assign(m_values.size(), 0.0); }

void Ccalc::SetValuesToOne() { m_values.assign(m_values.size(), 1.0); }

int Ccalc::GetMechanism() const
{
    return m_valueCount < 2 ? -1 : static_cast<int>(m_values[kMechanism]);
}

void Ccalc::SetMechanism(int mechanism)
{
    if (m_valueCount > 1)
        m_values[kMechanism] = mechanism;
}

double Ccalc::TotalTransmission()
{
    // The product of the block-transmission entries (each block's first column) along the enabled line.
    // It ends at the first block after the target and stripper behind which no optical block follows:
    // what the beam meets after the last optical element does not select it. Blocks not yet given their
    // columns count as 1.
    double product = 1.0;
    for (BLOCK* block = CurrentBeamLine(*m_setup).head(); block; block = NextEnabledBlock(block)) {
        const int kind = block->GetKind();
        if (kind != blockkind::kTarget && kind != blockkind::kStripper && !HasOpticBlockFrom(block, true))
            break;
        const int column = block->GetFirstColumn();
        // A column outside the array is skipped, which leaves the product as it was. Two blocks
        // with 0.5 and 0.8 and a third without columns give 0.4.
        if (column >= 0 && column < m_valueCount)
            product *= m_values[static_cast<std::size_t>(column)];
    }
    // A record too short for the entry still returns the product but does not store it.
    if (m_valueCount > kTotalTransmission)
        m_values[kTotalTransmission] = product;
    return product;
}

bool Ccalc::SameChargeStatesAndMechanism(const Creglage& other, int mechanism, int count) const
{
    return SameNucleus(other) && GetMechanism() == mechanism && SameChargeStateTable(other, count);
}

bool Ccalc::SameNucleusAndMechanism(const Celement& other, int mechanism) const
{
    return SameNucleus(other) && GetMechanism() == mechanism;
}

void Ccalc::SetBeamFlag(bool flag)
{
    m_beam = flag;
    if (flag)
        SetMechanism(0);
}

bool Ccalc::IsBeam(const Celement* beam) const
{
    if (!Creglage::IsBeam(beam))
        return false;
    if (GetMechanism() == 0)
        return true;
    // Asking the question changes the record although the method is const: a stored mechanism
    // other than 0 drops the flag here.
    m_beam = false;   // the beam flag does not survive another mechanism
    return false;
}

} // namespace zefo
