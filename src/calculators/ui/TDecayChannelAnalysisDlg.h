#pragma once
// " Decay channel analysis": what the evaporation calculator's decay-channel chart shows (channel, flow,
// absolute or ratio, reference). It edits the program's stored choice (calculators/decay_channel_choice.h
// holds the rules); "Plot" copies the choice and its description to the caller and answers IDOK, Cancel
// leaves the caller's record alone. Modal.
#include "calculators/decay_channel_choice.h"
#include "platform/ui/Dialog.h"

#include <string>

namespace zefo {

class TDecayChannelAnalysisDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 13300;
    static constexpr int kChannelFrame = 13310, kFirstChannel = 13311;       // 13311..13321: channels 0..10
    static constexpr int kQuantityFrame = 13340, kFirstQuantity = 13341;     // 13341..13344
    static constexpr int kModeFrame = 13350, kAbsolute = 13351, kRatio = 13352;
    static constexpr int kReferenceFrame = 13360, kFirstReference = 13361;   // 13361..13364
    static constexpr int kDescription = 13303, kPicture = 13302;
    static constexpr int kHelp = 9;
    static constexpr int kGlyphPlot = 18591, kGlyphCancel = 18594, kGlyphHelp = 18595;

    // stored: the program's choice, edited in place (not owned); switches: the evaporation channel switches;
    // caller and description: what Plot fills (either may be null; not owned).
    TDecayChannelAnalysisDlg(QWidget* parent, s_decay_channel_choice& stored, const short (&switches)[11],
                             s_decay_channel_choice* caller, std::string* description, int resource = kResource);

    const DecayChannelChoiceEditor& editor() const { return m_editor; }

protected:
    void SetupWindow() override;
    void CmOk() override;   // "Plot"

private:
    void buildControls();
    void Refresh();
    void UpdateDescription();
    void EvChannel();
    void EvQuantity();
    void EvMode();
    void EvReference();
    // The index of the first checked button of a group of count ids from first; -1 when none.
    int firstChecked(int first, int count) const;

    DecayChannelChoiceEditor m_editor;
    s_decay_channel_choice* m_caller;   // not owned
    std::string* m_text;                // not owned
    bool m_ready = false;               // cleared while the dialog sets its own buttons
};

} // namespace zefo
