#pragma once
// "Charge state suppression values": the four cutoffs below which the transmission calculation drops a
// charge state (dialogs/mechanism/charge_suppression.h), for the fragment and the primary beam, one charge
// state (individual) and the product along the line (total). OK stores them only when all four lie in
// 0 < x < 1; "Make default" marks the [ChargeSuppression] option group. Cancel changes nothing.
#include "platform/ui/Dialog.h"

namespace zefo {

struct Options;

class TChargeStatesSuppressionDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 11580;
    static constexpr int kOptionGroup = 19;
    // The cells in the order of the cutoffs: fragment individual, fragment total, beam individual, beam total.
    static constexpr int kFragmentIndividual = 3470, kFragmentTotal = 3471;
    static constexpr int kBeamIndividual = 3472, kBeamTotal = 3473;
    static constexpr int kMakeDefault = 10519;

    // options: where the cutoffs are kept and the option group marked (not owned).
    TChargeStatesSuppressionDlg(QWidget* parent, Options& options, int resourceId = kResource);

protected:
    void SetupWindow() override;
    void CmOk() override;

private:
    Options& m_options;   // not owned
};

} // namespace zefo
