/*
 * Copies the evaporation settings between the option values and a group record. Saving and
 * restoring both run through one list of field pairs, so they cover the same settings. A guard
 * takes its copy first, lets the values change, and writes the copy back in its destructor.
 */
#include "options/EvaporationSettingsGuard.h"

namespace zefo {

namespace {

// Calls f(field of the group, its option value) for every setting of the group.
template <class Group, class Values, class F>
void forEachSetting(Group& group, Values& values, F&& f)
{
    // A setting left out of this list would be neither saved nor restored.
    f(group.NPevaporation, values.Evaporation_NPevaporation);
    f(group.stateDensityMode, values.Evaporation_State_density_mode);
    f(group.modeManual, values.Evaporation_Mode_manual);
    f(group.tunnelling, values.Evaporation_Tunnelling);
    f(group.evaporationVelocity, values.Evaporation_EvaporationVelocity);
    f(group.takeAccountUnstable, values.Evaporation_TakeAccountUnstable);
    for (int k = 0; k < EvaporationSettingsGroup::kChannels; ++k)
        f(group.channelSwitches[k], values.EvaporationChannelSwitches[k]);
}

} // namespace

EvaporationSettingsGroup EvaporationSettingsGroupOf(const ProgramOptionValues& values)
{
    EvaporationSettingsGroup group;
    forEachSetting(group, values, [](auto& field, const auto& value) { field = value; });
    return group;
}

void ApplyEvaporationSettingsGroup(const EvaporationSettingsGroup& group, ProgramOptionValues& values)
{
    forEachSetting(group, values, [](const auto& field, auto& value) { value = field; });
}

EvaporationSettingsGuard::EvaporationSettingsGuard(ProgramOptionValues& values)
    : m_values(values), m_saved(EvaporationSettingsGroupOf(values))
{
}

EvaporationSettingsGuard::EvaporationSettingsGuard(ProgramOptionValues& values,
                                                   const EvaporationSettingsGroup& forced)
    : EvaporationSettingsGuard(values)
{
    // The delegated constructor has already filled m_saved, so the forced values cannot reach the
    // saved copy.
    ApplyEvaporationSettingsGroup(forced, m_values);
}

// Nested guards on the same values unwind innermost first, each restoring what it found.
EvaporationSettingsGuard::~EvaporationSettingsGuard() { ApplyEvaporationSettingsGroup(m_saved, m_values); }

void EvaporationSettingsGuard::forceChannel(int k, bool on)
{
    // With eleven channels, k = 10 is the last accepted; -1 or 11 changes nothing.
    if (k >= 0 && k < EvaporationSettingsGroup::kChannels)
        m_values.EvaporationChannelSwitches[k] = on ? 1 : 0;
}

} // namespace zefo
