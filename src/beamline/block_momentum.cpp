// The momentum of an ion along the line: at a block's entrance, and behind it.
#include "beamline/BLOCK.h"

#include "beamline/BLOCK_Cible.h"
#include "beamline/BLOCK_Compound.h"
#include "beamline/BeamLine.h"
#include "beamline/block_walkers.h"
#include "nucdata/Creglage.h"
#include "nucdata/kinematics.h"
#include "nucdata/range_energy.h"
#include "beamline/LineSetup.h"

#include <memory>
#include <optional>
#include <utility>

namespace zefo {

namespace {

// The momentum behind (backwards: in front of) a layer, with the options and nuclear data the line is
// calculated with.
double throughLayer(const BeamLine& line, const Celement& ion, double p_MeVc, const Compound& layer,
                    bool backwards)
{
    return MomentumThroughLayer(line.CalculationOptions(), line.CalculationNuclearData(), ion, p_MeVc, layer,
                                backwards);
}

// The energy per nucleon behind a layer, with the line's options and nuclear data as above.
double energyThroughLayer(const BeamLine& line, const Celement& ion, double E_MeVu, const Compound& layer)
{
    return EnergyAfterCompound(line.CalculationOptions(), line.CalculationNuclearData(), ion, E_MeVu, layer);
}

// Momentum (MeV/c) of the ion at an energy per nucleon and back, with the line's masses as above.
double momentumOfEnergy(const BeamLine& line, const Celement& ion, double E_MeVu)
{
    return MomentumFromEnergyPerNucleon(line.CalculationOptions(), line.CalculationNuclearData(), ion, E_MeVu,
                                        0.0);
}

double energyOfMomentum(const BeamLine& line, const Celement& ion, double p_MeVc)
{
    return EnergyPerNucleonFromMomentum(line.CalculationOptions(), line.CalculationNuclearData(), ion, p_MeVc,
                                        0.0);
}

// Through the materials of the enabled blocks strictly between from and to (to after from in the list).
// The walk goes over every link so that a disabled end block still ends it.
double carryForward(const Celement& ion, double p_MeVc, const BLOCK* from, const BLOCK* to)
{
    for (const BLOCK* b = from->GetNext(); b && b != to; b = b->GetNext())
        if (b->IsEnabled())
            if (const Compound* material = LayerOf(b))
                p_MeVc = throughLayer(from->Line(), ion, p_MeVc, *material, false);
    return p_MeVc;
}

// True when block comes after earlier in the list.
bool comesAfter(const BLOCK* block, const BLOCK* earlier)
{
    for (const BLOCK* b = block->GetPrevious(); b; b = b->GetPrevious())
        if (b == earlier)
            return true;
    return false;
}

// Clears the block's asking-itself mark on every way out.
class SelfQuery {
public:
    explicit SelfQuery(bool& flag) : m_flag(flag) { m_flag = true; }
    ~SelfQuery() { m_flag = false; }
    SelfQuery(const SelfQuery&) = delete;
    SelfQuery& operator=(const SelfQuery&) = delete;
private:
    bool& m_flag;
};

// The reference calculation of an ion leaving the target runs on the program's setting fragment and
// leaves its results in the target block. This scope puts the ion in as setting fragment and, however the
// calculation ends, gives back the original record and the target's transport results untouched.
class ReferenceCalculationScope {
public:
    ReferenceCalculationScope(LineSetup& setup, BeamLine& line, const Celement& ion)
        : m_setup(setup), m_target(line.TargetBlock())
    {
        if (m_target)
            m_targetState = m_target->SaveTransportState();
        m_setting = std::move(m_setup.settingFragment);
        // The ion may be the setting fragment itself: the saved record stays alive until the end.
        if (const auto* fragment = dynamic_cast<const Creglage*>(&ion)) {
            m_setup.settingFragment = std::make_unique<Creglage>(*fragment);
        } else {
            m_setup.settingFragment = std::make_unique<Creglage>(m_setup.OptionRecord(), ion);
            m_setup.settingFragment->SetAllChargeStates(ion.GetQ());
        }
    }
    ~ReferenceCalculationScope()
    {
        m_setup.settingFragment = std::move(m_setting);
        if (m_target && m_targetState)
            m_target->RestoreTransportState(*m_targetState);
    }
    ReferenceCalculationScope(const ReferenceCalculationScope&) = delete;
    ReferenceCalculationScope& operator=(const ReferenceCalculationScope&) = delete;

private:
    LineSetup& m_setup;
    BLOCK_Cible* m_target;
    std::optional<BLOCK_Cible::TransportState> m_targetState;
    std::unique_ptr<Creglage> m_setting;
};

double momentumLeavingTarget(BeamLine& line, const Celement& ion)
{
    const BeamLine::ReferenceMomentumCalculation& calculate = line.GetReferenceMomentumCalculation();
    // Nothing can tell without the calculation, nor on a line without a set-up (no setting fragment to put
    // the ion in): the same answer as an ion that does not get through.
    if (!calculate || !line.Setup())
        return 0.0;
    ReferenceCalculationScope scope(*line.Setup(), line, ion);
    return calculate();
}

} // namespace

double BLOCK::CentralMomentum(const Celement& ion, double energy, bool searchForward)
{
    // A rigidity block without a momentum of its own (no override) is skipped when asked on behalf of
    // itself, rather than asked again.
    const auto usable = [this](const BLOCK* b) { return b != this || !m_askingSelf; };
    const auto askBlock = [&ion, energy, this](BLOCK* b) {
        if (b != this)
            return b->CentralMomentum(ion, energy, false);
        SelfQuery mark(m_askingSelf);
        return CentralMomentum(ion, energy, false);
    };

    // The nearest rigidity block at or before this one sets the momentum; solenoids do not.
    for (BLOCK* b = this; b; b = PreviousEnabledBlock(b)) {
        if (b->IsOpticalElement() && b->GetKind() != blockkind::kSolenoid && usable(b)) {
            const double p = askBlock(b);
            return b == this ? p : carryForward(ion, p, b, this);
        }
    }

    // Else the next one after it (solenoids included), with the losses from there back to this block's
    // entrance undone; the stripper's own layer is never undone.
    BLOCK* stripper = m_line->StripperAsBlock();
    if (searchForward) {
        for (BLOCK* b = this; b; b = NextEnabledBlock(b)) {
            if (!b->IsOpticalElement() || !usable(b))
                continue;
            double p = askBlock(b);
            if (b == this)
                return p;
            for (const BLOCK* back = b; back; back = PreviousEnabledBlock(back)) {
                if (back == stripper)
                    break;
                if (const Compound* material = LayerOf(back))
                    p = throughLayer(*m_line, ion, p, *material, true);
                if (back == this)
                    break;
            }
            return p;
        }
    }

    // Else from behind the stripper: the given energy, or for a negative energy the ion's momentum as
    // calculated for it leaving the target.
    const double p =
        energy >= 0.0 ? momentumOfEnergy(*m_line, ion, energy) : momentumLeavingTarget(*m_line, ion);
    if (!stripper || !comesAfter(this, stripper))
        return p;
    return carryForward(ion, p, stripper, this);
}

double EnergyAfterBlock(BLOCK& block, const Celement& ion, double energy)
{
    const double p = block.CentralMomentum(ion, energy, false);
    double after = energyOfMomentum(block.Line(), ion, p);
    if (block.IsMatter() && block.GetKind() != blockkind::kStripper)
        after = energyThroughLayer(block.Line(), ion, after, static_cast<BLOCK_Compound&>(block).Material());
    return after;
}

double MomentumAfterBlock(BLOCK& block, const Celement& ion, double energy)
{
    return momentumOfEnergy(block.Line(), ion, EnergyAfterBlock(block, ion, energy));
}

double EnergyBeforeBlock(const Celement& ion, BLOCK& block, double p0)
{
    constexpr double kFromTheStripper = -1.0;   // energy argument: the momentum behind the stripper
    BLOCK* start = PreviousRigidityBlock(PreviousEnabledBlock(&block));
    double p = 0.0;
    if (start) {
        p = start->CentralMomentum(ion, kFromTheStripper, false);
    } else {
        start = block.Line().StripperAsBlock();
        p = p0 >= 0.0 ? p0 : start ? start->ReferenceMomentum(ion, kFromTheStripper, false) : 0.0;
    }
    double E = energyOfMomentum(block.Line(), ion, p);
    for (BLOCK* b = start ? start->GetNext() : nullptr; b && b != &block; b = b->GetNext())
        if (b->IsEnabled())
            if (const Compound* layer = LayerOf(b))
                E = energyThroughLayer(block.Line(), ion, E, *layer);
    return E;
}

} // namespace zefo
