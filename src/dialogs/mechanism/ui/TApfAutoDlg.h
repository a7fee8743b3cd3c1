#pragma once
// The settings of the AUTO mode of the evaporation cascade: the three coefficients of the barrier radius
// correction dR(Ax) = a0 + a1 Ax^(1/3) + a2 Ax^(2/3) (fm), written as typed (the cascade sees them at once)
// and put back by Cancel, with dR shown for the mass number the caller gives; and the two mass limits of the
// AUTO mode (unbound nuclei below the first, pairing and shell corrections above the second), written by OK.
#include "platform/ui/Dialog.h"

namespace zefo {

struct Options;

class TApfAutoDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 13200;
    static constexpr int kA0 = 13208, kA1 = 13207, kA2 = 13206;
    static constexpr int kDR = 13209;
    static constexpr int kUnboundLimit = 13210, kPairingLimit = 13220;
    static constexpr int kMakeDefault = 10519, kHelp = 9;
    static constexpr int kOptionGroup = 4;   // [EvapAuto]

    // Ax: the mass number dR is shown for (the prefragment mass estimate of the evaporation dialog).
    TApfAutoDlg(QWidget* parent, Options& options, double Ax, int resource = kResource);

protected:
    void SetupWindow() override;
    void CmOk() override;

private:
    void EnCoefficient();
    void ShowDR();

    Options& m_options;   // not owned
    double m_Ax;
    bool m_ready = false;
};

} // namespace zefo
