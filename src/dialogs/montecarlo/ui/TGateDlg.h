#pragma once
// "Gate for Monte Carlo calclulation transmission": edits one of the four Monte Carlo gates on a working
// copy. The gate is repaired when the dialog is made (a kind or block it cannot use is reset, even when
// the dialog is then cancelled); OK checks the blocks, stores the window ascending and assigns the copy.
#include "montecarlo/o_gate.h"
#include "platform/ui/Dialog.h"

#include <vector>

class QComboBox;

namespace zefo {

class BLOCK;
struct LineSetup;

class TGateDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 1057;
    static constexpr int kAbsent = 8341, kAnd = 8342, kNot = 8343;
    static constexpr int kLow = 8350, kHigh = 8351;
    static constexpr int kFirstQuantity = 8106;     // 8106..8125: radio index 0..19
    static constexpr int kEnvelope = 8120, kDeposition = 8121, kTimeOfFlight = 8122;
    static constexpr int kVelocityBox = 8126, kIonBox = 8127;
    static constexpr int kBlockBox = 8103, kStartBox = 8131, kStopBox = 8132;
    static constexpr int kCaption = 8102;
    static constexpr int kRfSignal = 8245;

    // gate: one of the session's gates (not owned); setup: the line its blocks come from (not owned).
    TGateDlg(QWidget* parent, o_gate& gate, const LineSetup& setup, int resourceId = kResource);

    const o_gate& Copy() const { return m_copy; }

protected:
    void SetupWindow() override;
    void CmOk() override;

private:
    void buildControls();
    void update();
    void quantityClicked(int id);
    void modeClicked(int id);
    void rfClicked();

    o_gate& m_gate;
    const LineSetup& m_setup;
    o_gate m_copy;
    int m_radio = 0, m_velocity = 0, m_ion = 0;
    bool m_ready = false;
    std::vector<BLOCK*> m_blocks, m_matter;
};

} // namespace zefo
