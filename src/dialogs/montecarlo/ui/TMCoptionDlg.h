#pragma once
// "MC transmission options": the Monte Carlo options of the option record ([MC_options]). OK writes every
// control into the record; with "Make default" the group is marked for the option file. Opening the dialog
// already turns lateral straggling off, cuts the optics order to the line's highest and, with a fission
// reaction, couples the momentum distributions to the angular ones; these stay after Cancel.
#include "platform/ui/Dialog.h"

namespace zefo {

struct Options;

class TMCoptionDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 1056;
    static constexpr int kFirstOrder = 9110;     // 9110..9114: orders 1..5
    static constexpr int kHighestOrder = 9100;
    static constexpr int kStragAng = 8311, kStragEne = 8312, kStragLat = 8313, kResolution = 8314,
                         kXYresolution = 8315, kDefect = 8316, kReactionAng = 8317, kReactionMom = 8318,
                         kCharge = 8319, kLossReaction = 8320, kCrossSections = 8321, kAngAcceptance = 8329,
                         kEnvelopeShow = 8365, kUseBore = 8366;
    static constexpr int kAbsolute = 18291, kLocal = 18292;
    static constexpr int kAlwaysPositive = 8331, kXSign = 8332;
    static constexpr int kXSigma = 8396, kYSigma = 8397;
    static constexpr int kRecycle = 18287, kFileSigmas = 18286;
    static constexpr int kMakeDefault = 10519;
    static constexpr int kHelp = 9;
    static constexpr const char* kHelpPage = "9_2/9_2_85/9_2_97_bounds.pdf";

    // options: whose [MC_options] are edited (not owned); highestOrder: the line's highest matrix order;
    // fission: the reaction choice is a fission or two-body reaction; sourceMode 0..3.
    TMCoptionDlg(QWidget* parent, Options& options, int highestOrder, bool fission, int sourceMode,
                 int resourceId = kResource);

protected:
    void SetupWindow() override;
    void CmOk() override;

private:
    void buildControls();
    void angularClicked();

    Options& m_options;
    int m_highestOrder;
    bool m_fission;
    int m_sourceMode;
    bool m_ready = false;
};

} // namespace zefo
