#pragma once
// The evaporation settings that code running the evaporation engine for its own purpose (the prefragment
// search, fission, two-body products, electromagnetic fission, the abrasion-fission regions) forces for its
// run: the excitation bin count, the state-density mode, the manual mode and tunnelling, the evaporation
// velocity mode, the unstable-nuclei switch and the eleven channel switches. The guard saves the whole group
// when it is made and puts it back when it goes out of scope, on every way out (an early return after a
// user break included), so that such a run never leaves the user's settings changed.
#include "options/ProgramOptionValues.h"

#include <type_traits>

namespace zefo {

struct EvaporationSettingsGroup {
    int NPevaporation = 32;            // [Evaporation] "NPevaporation"
    short stateDensityMode = 2;        // [Evaporation] "State density mode"
    int modeManual = 0;                // [Evaporation] "Mode_manual"
    int tunnelling = 1;                // [Evaporation] "Tunnelling"
    int evaporationVelocity = 0;       // [Evaporation] "EvaporationVelocity"
    int takeAccountUnstable = 1;       // [Evaporation] "TakeAccountUnstable"
    // [Evaporation] "1n" ... "Gamma", in the order of the decay channels.
    static constexpr int kChannels = std::extent_v<decltype(ProgramOptionValues::EvaporationChannelSwitches)>;
    short channelSwitches[kChannels] = {1, 0, 1, 0, 1, 0, 0, 0, 1, 1, 0};

    bool operator==(const EvaporationSettingsGroup&) const = default;
};

// The group as the option values hold it, and the group written into them.
EvaporationSettingsGroup EvaporationSettingsGroupOf(const ProgramOptionValues& values);
void ApplyEvaporationSettingsGroup(const EvaporationSettingsGroup& group, ProgramOptionValues& values);

class EvaporationSettingsGuard {
public:
    // Saves the group; the caller changes what it needs in values for the scope.
    explicit EvaporationSettingsGuard(ProgramOptionValues& values);
    // Saves the group, then forces the given one for the scope.
    EvaporationSettingsGuard(ProgramOptionValues& values, const EvaporationSettingsGroup& forced);
    ~EvaporationSettingsGuard();
    EvaporationSettingsGuard(const EvaporationSettingsGuard&) = delete;
    EvaporationSettingsGuard& operator=(const EvaporationSettingsGuard&) = delete;

    const EvaporationSettingsGroup& saved() const { return m_saved; }
    // Switches a channel on or off for the scope (k a decay channel).
    void forceChannel(int k, bool on);

private:
    ProgramOptionValues& m_values;   // not owned
    const EvaporationSettingsGroup m_saved;
};

} // namespace zefo
