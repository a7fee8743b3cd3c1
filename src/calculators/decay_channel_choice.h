#pragma once
// The choice behind the evaporation calculator's decay-channel chart, without its window: which decay
// channel of the cascade, which cross-section flow of it, absolute or as a ratio, and the reference of a
// ratio. The editor works on the program's stored choice (every opening starts from the last one, and a
// cancelled dialog keeps its changes there); only "Plot" copies it, with the description, to the caller.
//
// Rules: a channel 0..9 is available while its evaporation switch is positive ("Initial", 10, always);
// fission and break-up are output channels only, so they take "(So total) evap" and never "S parent" as
// reference; "Initial" is an input channel only, so it never takes "(So total) evap".
#include "options/calculator_memory.h"

#include <array>
#include <string>

namespace zefo {

inline constexpr int kDecayChoiceChannels = 11;    // 1n, 2n, 1p, 2p, alpha, d, t, 3He, Fission, Break-up, Initial
inline constexpr int kDecayChoiceInitial = 10;
inline constexpr int kDecayChoiceFission = 8, kDecayChoiceBreakup = 9;
inline constexpr int kDecayChoiceQuantities = 4;   // S parent, S residue, S evap, (So total) evap
inline constexpr int kDecayChoiceReferences = 4;   // S parent, Si total, Sr total, So total
inline constexpr int kDecayChoiceDescriptionLength = 80;   // with the terminating character of the old buffer

// The names the description uses.
const char* DecayChoiceChannelName(int channel);       // "1n" .. "Brkup", "Initial CS"
const char* DecayChoiceQuantityName(int quantity);     // "S parent", "S residue", "S evap", "(So total) evap"
const char* DecayChoiceReferenceName(int reference);   // "S parent", "Si total", "Sr total", "So total"

// "Current mode:  %s  ->    [ %s ]", with " / [ %s ]" in ratio mode; at most 79 characters.
std::string DecayChoiceDescription(const s_decay_channel_choice& choice);

// What the dialog's buttons show.
struct DecayChoiceButtons {
    std::array<bool, kDecayChoiceChannels> channelEnabled{};
    std::array<bool, kDecayChoiceQuantities> quantityEnabled{};
    std::array<bool, kDecayChoiceReferences> referenceEnabled{};
    bool referenceGroupVisible = false;   // the "Take ratio to" group: ratio mode only
};

class DecayChannelChoiceEditor {
public:
    // stored: the program's choice (not owned, edited in place); switches: the evaporation channel switches
    // 1n .. Break-up (and Gamma), copied.
    DecayChannelChoiceEditor(s_decay_channel_choice& stored, const short (&switches)[11]);

    // The opening: a stored channel whose switch is off becomes 1n, then the rules; ready afterwards.
    void Setup();
    bool ready() const { return m_ready; }

    bool ChannelAvailable(int channel) const;
    // The user's choices; ignored before Setup and out of range. A channel that is not available is refused.
    void SetChannel(int channel);
    void SetQuantity(int quantity);
    void SetMode(int mode);
    void SetReference(int reference);

    const s_decay_channel_choice& choice() const { return m_stored; }
    DecayChoiceButtons Buttons() const;
    std::string Description() const { return DecayChoiceDescription(m_stored); }

    // "Plot": the choice and the description to the caller's record and text (either may be null).
    void Plot(s_decay_channel_choice* caller, std::string* description) const;

private:
    // The fission/break-up and "Initial" corrections of the quantity and reference.
    void applyRules();

    s_decay_channel_choice& m_stored;   // not owned
    std::array<short, 11> m_switches{};
    bool m_ready = false;
};

} // namespace zefo
