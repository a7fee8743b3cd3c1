#include "calculators/decay_channel_choice.h"

#include "base/number_text.h"

#include <algorithm>

namespace zefo {

namespace {

constexpr const char* kDecayChoiceChannelNames[kDecayChoiceChannels] = {"1n", "2n", "1p", "2p", "a", "d",
                                                                        "t",  "3he", "Fis", "Brkup", "Initial CS"};
constexpr const char* kDecayChoiceQuantityNames[kDecayChoiceQuantities] = {"S parent", "S residue", "S evap",
                                                                           "(So total) evap"};
constexpr const char* kDecayChoiceReferenceNames[kDecayChoiceReferences] = {"S parent", "Si total", "Sr total",
                                                                            "So total"};

bool decayChoiceOutputOnly(int channel) { return channel == kDecayChoiceFission || channel == kDecayChoiceBreakup; }

} // namespace

const char* DecayChoiceChannelName(int channel)
{
    return kDecayChoiceChannelNames[std::clamp(channel, 0, kDecayChoiceChannels - 1)];
}

const char* DecayChoiceQuantityName(int quantity)
{
    return kDecayChoiceQuantityNames[std::clamp(quantity, 0, kDecayChoiceQuantities - 1)];
}

const char* DecayChoiceReferenceName(int reference)
{
    return kDecayChoiceReferenceNames[std::clamp(reference, 0, kDecayChoiceReferences - 1)];
}

std::string DecayChoiceDescription(const s_decay_channel_choice& choice)
{
    std::string text = StringPrintf("Current mode:  %s  ->    [ %s ]", DecayChoiceChannelName(choice.channel),
                                    DecayChoiceQuantityName(choice.quantity));
    if (choice.mode == 1)
        text += StringPrintf(" / [ %s ]", DecayChoiceReferenceName(choice.reference));
    if (text.size() > kDecayChoiceDescriptionLength - 1)
        text.resize(kDecayChoiceDescriptionLength - 1);
    return text;
}

DecayChannelChoiceEditor::DecayChannelChoiceEditor(s_decay_channel_choice& stored, const short (&switches)[11])
    : m_stored(stored)
{
    std::copy(std::begin(switches), std::end(switches), m_switches.begin());
}

bool DecayChannelChoiceEditor::ChannelAvailable(int channel) const
{
    if (channel == kDecayChoiceInitial)
        return true;
    return channel >= 0 && channel < kDecayChoiceInitial && m_switches[static_cast<std::size_t>(channel)] > 0;
}

void DecayChannelChoiceEditor::Setup()
{
    // A choice stored from an earlier calculation may name a channel switched off since, or hold values
    // from outside the dialog's ranges: it starts again from 1n and the nearest valid values.
    if (!ChannelAvailable(m_stored.channel))
        m_stored.channel = 0;
    m_stored.quantity = std::clamp(m_stored.quantity, 0, kDecayChoiceQuantities - 1);
    m_stored.mode = m_stored.mode == 1 ? 1 : 0;
    m_stored.reference = std::clamp(m_stored.reference, 0, kDecayChoiceReferences - 1);
    applyRules();
    m_ready = true;
}

void DecayChannelChoiceEditor::applyRules()
{
    if (decayChoiceOutputOnly(m_stored.channel)) {
        m_stored.quantity = 3;
        if (m_stored.reference == 0)
            m_stored.reference = 3;
    }
    if (m_stored.channel == kDecayChoiceInitial && m_stored.quantity == 3)
        m_stored.quantity = 0;
}

void DecayChannelChoiceEditor::SetChannel(int channel)
{
    if (!m_ready || !ChannelAvailable(channel))
        return;
    m_stored.channel = channel;
    applyRules();
}

void DecayChannelChoiceEditor::SetQuantity(int quantity)
{
    if (!m_ready || quantity < 0 || quantity >= kDecayChoiceQuantities || !Buttons().quantityEnabled[static_cast<std::size_t>(quantity)])
        return;
    m_stored.quantity = quantity;
}

void DecayChannelChoiceEditor::SetMode(int mode)
{
    if (!m_ready || (mode != 0 && mode != 1))
        return;
    m_stored.mode = mode;
}

void DecayChannelChoiceEditor::SetReference(int reference)
{
    if (!m_ready || reference < 0 || reference >= kDecayChoiceReferences ||
        !Buttons().referenceEnabled[static_cast<std::size_t>(reference)])
        return;
    m_stored.reference = reference;
}

DecayChoiceButtons DecayChannelChoiceEditor::Buttons() const
{
    DecayChoiceButtons b;
    for (int c = 0; c < kDecayChoiceChannels; ++c)
        b.channelEnabled[static_cast<std::size_t>(c)] = ChannelAvailable(c);
    const bool output = decayChoiceOutputOnly(m_stored.channel);
    b.quantityEnabled = {!output, !output, !output, m_stored.channel != kDecayChoiceInitial};
    b.referenceEnabled = {!output, true, true, true};
    b.referenceGroupVisible = m_stored.mode == 1;
    return b;
}

void DecayChannelChoiceEditor::Plot(s_decay_channel_choice* caller, std::string* description) const
{
    if (caller)
        *caller = m_stored;
    if (description)
        *description = Description();
}

} // namespace zefo
