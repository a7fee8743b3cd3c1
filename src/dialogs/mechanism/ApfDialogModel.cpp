/*
 * Decides the state of the evaporation settings dialog by reading and writing the shared Options
 * record, and keeps no state of its own. RepairApfSettings brings stored values into range,
 * KeepApfSettings copies the live settings, and RestoreApfSettings writes that copy back. In
 * between, StoreBreakupValues and ApplyChannelProtection change the record, and ApfControlStatesOf
 * derives the enabled controls from it, so it has to be asked again after a change. Repairs made
 * after the copy was taken are undone by a restore for the settings in the kept list.
 */
#include "dialogs/mechanism/ApfDialogModel.h"

#include "base/number_text.h"
#include "nucdata/reaction_mechanism.h"
#include "options/Options.h"

#include <algorithm>

namespace zefo {

namespace {

// The break-up temperature fields at A = 50, 150, 250.
std::array<double*, 3> breakupTemperatures(Options& options)
{
    // The pointers lead into the caller's record, so they are valid only as long as that Options
    // object lives.
    s_option& o = options.option;
    return {&o.Evaporation_BreakupTemperature050, &o.Evaporation_BreakupTemperature150,
            &o.Evaporation_BreakupTemperature250};
}

// A switch read as the dialog's check box shows it: any non-zero value is on.
template <class T>
bool repairSwitch(T& value)
{
    // Returns true only when the value was rewritten: 5 or -1 becomes 1 and reports a change,
    // while 0 and 1 pass untouched.
    if (value == 0 || value == 1)
        return false;
    value = 1;
    return true;
}

// Reports whether the value had to be lifted: 0.0 with a floor of 0.01 becomes 0.01 and gives
// true, 0.01 itself gives false.
bool raiseTo(double& value, double floor)
{
    if (value >= floor)   // also false for NaN, which is raised too
        return false;
    value = floor;
    return true;
}

// Calls f(field of the kept settings, its option) for every setting the dialog changes live, so that
// keeping and restoring go through one list.
template <class Kept, class Opts, class F>
void forEachKeptSetting(Kept& k, Opts& options, F&& f)
{
    // Options may be const here (keeping) or not (restoring), and auto& follows either. A setting
    // left out of this list is neither kept nor put back.
    auto& v = options.values;
    auto& o = options.option;
    f(k.searchMethod, v.Evaporation_MethodSearchApf);
    f(k.stateDensityMode, v.Evaporation_State_density_mode);
    f(k.tunnelling, v.Evaporation_Tunnelling);
    f(k.manualMode, v.Evaporation_Mode_manual);
    f(k.protectedChannels, v.Evaporation_ProtectedChannels);
    f(k.R_Evaporation, v.Evaporation_R_Evaporation);
    f(k.deltaOddEven, v.Evaporation_DeltaOddEven);
    f(k.deltaOddEvenFission, v.Evaporation_DeltaOddEvenFission);
    f(k.breakupTemperature[0], o.Evaporation_BreakupTemperature050);
    f(k.breakupTemperature[1], o.Evaporation_BreakupTemperature150);
    f(k.breakupTemperature[2], o.Evaporation_BreakupTemperature250);
    f(k.breakupDiffuseness, o.Evaporation_BreakupDiffuseness);
    f(k.dissipationKramers, o.Evaporation_DissipationKramers);
    f(k.dissipationStepFunction, o.Evaporation_DissipationStepFunction);
    f(k.dissipationBeta, o.Evaporation_DissipationBeta);
    for (std::size_t i = 0; i < k.channels.size(); ++i)
        f(k.channels[i], v.EvaporationChannelSwitches[i]);
}

} // namespace

// The search relies on the choices being in ascending order: 100 gives index 3 (128), and zero or
// a negative number gives index 0 (16).
int EvaporationDimensionIndex(int dimension)
{
    for (std::size_t i = 0; i < kEvaporationDimensions.size(); ++i)
        if (kEvaporationDimensions[i] >= dimension)
            return static_cast<int>(i);
    return 1;
}

bool IsProtectedChannel(int channel)
{
    return std::any_of(kProtectedChannels.begin(), kProtectedChannels.end(),
                       [channel](const ProtectedChannel& p) { return p.channel == channel; });
}

ApfKeptSettings KeepApfSettings(const Options& options)
{
    ApfKeptSettings kept;
    forEachKeptSetting(kept, options, [](auto& field, const auto& setting) { field = setting; });
    return kept;
}

void RestoreApfSettings(const ApfKeptSettings& kept, Options& options)
{
    forEachKeptSetting(kept, options, [](const auto& field, auto& setting) { setting = field; });
}

bool RepairApfSettings(Options& options)
{
    ProgramOptionValues& v = options.values;
    s_option& o = options.option;
    bool changed = false;
    // Every repair is joined with |=, which does not short-circuit as || would, so later values
    // are still repaired after the first change.
    for (double* t : breakupTemperatures(options))
        changed |= raiseTo(*t, kBreakupTemperatureFloor_MeV);
    changed |= raiseTo(o.Evaporation_BreakupDiffuseness, kBreakupDiffusenessFloor_MeV);
    if (v.Evaporation_State_density_mode < 0 || v.Evaporation_State_density_mode > 2) {
        v.Evaporation_State_density_mode = 2;
        changed = true;
    }
    changed |= repairSwitch(v.Evaporation_MethodSearchApf);
    changed |= repairSwitch(v.Evaporation_Make_a_full_version_of_CS_file);
    changed |= repairSwitch(v.Evaporation_Tunnelling);
    changed |= repairSwitch(v.Evaporation_Mode_manual);
    changed |= repairSwitch(v.Evaporation_ProtectedChannels);
    changed |= repairSwitch(v.Evaporation_EvaporationVelocity);
    for (short& s : v.EvaporationChannelSwitches)
        changed |= repairSwitch(s);
    return changed;
}

void StoreBreakupValues(Options& options, const std::array<double, 3>& temperatures_MeV, double diffuseness_MeV)
{
    const std::array<double*, 3> fields = breakupTemperatures(options);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        *fields[i] = temperatures_MeV[i];
        // The result is ignored because the caller gets no report of a lifted value; a cell
        // showing the typed number has to be refilled from the options.
        raiseTo(*fields[i], kBreakupTemperatureFloor_MeV);
    }
    options.option.Evaporation_BreakupDiffuseness = diffuseness_MeV;
    raiseTo(options.option.Evaporation_BreakupDiffuseness, kBreakupDiffusenessFloor_MeV);
}

// Does not look at the protected-mode option itself, so the caller decides when to apply it. The
// former switches are overwritten and return only through RestoreApfSettings.
void ApplyChannelProtection(Options& options)
{
    for (const ProtectedChannel& p : kProtectedChannels)
        options.values.EvaporationChannelSwitches[p.channel] = p.value;
}

ApfControlStates ApfControlStatesOf(const Options& options)
{
    const ProgramOptionValues& v = options.values;
    const bool manual = v.Evaporation_Mode_manual != 0;
    ApfControlStates s;
    s.stateDensityRadios = manual;
    s.tunnelling = manual;
    s.autoSettings = !manual;
    // Mode 0 has no use for the deltas, so their cells open only for modes 1 and 2, and only in
    // manual mode.
    s.oddEvenDeltas = manual && v.Evaporation_State_density_mode > 0;
    s.dR = manual && v.Evaporation_Tunnelling != 0;
    s.breakupCells = v.EvaporationChannelSwitches[kChannelBreakup] != 0;
    s.dissipation = v.EvaporationChannelSwitches[kChannelFission] != 0;
    const bool protectedMode = v.Evaporation_ProtectedChannels != 0;
    // Every box is assigned, so with protected mode off all of them are enabled, whatever the
    // channel.
    for (int k = 0; k < kDecayChannelCount; ++k)
        s.channelBoxes[static_cast<std::size_t>(k)] = !(protectedMode && IsProtectedChannel(k));
    return s;
}

bool NecessaryChannelOff(const Options& options)
{
    const short* s = options.values.EvaporationChannelSwitches;
    return s[kChannel1n] == 0 || s[kChannel1p] == 0 || s[kChannelAlpha] == 0;
}

std::string ZefoModeText(int mechanism)
{
    const char* name = MechanismFullName(mechanism);
    // Adding a null char pointer to a std::string is undefined, so a mechanism without a name
    // leaves just the prefix.
    return std::string("ZEFO mode: ") + (name ? name : "");
}

std::string DeltaRCellText(const Options& options)
{
    // Asks the same rule that enables the cell, so text and enabled state cannot disagree.
    if (!ApfControlStatesOf(options).dR)
        return " ";
    return FormatNumber("%.3f", options.values.Evaporation_R_Evaporation);
}

} // namespace zefo
