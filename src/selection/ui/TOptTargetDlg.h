#pragma once
// "Target optimization options": which rate the optimal-target search maximises ([TargetOptimization]
// "Mode", radios 12402-12405), the number of points of the optimal-target and Brho-scan plots (5657, 4 to
// 2000) and the smoothing of the optimal-target curves (5649). OK stores the three when the number lies in
// its range (otherwise the dialog says so and stays open); "Make default" marks the section for the option
// file. Cancel stores nothing.
#include "platform/ui/Dialog.h"

namespace zefo {

struct Options;

class TOptTargetDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 1085;
    static constexpr int kFirstMode = 12402;   // 12402..12405: modes 0..3
    static constexpr int kPoints = 5657;
    static constexpr int kSmoothing = 5649;
    static constexpr int kMakeDefault = 5663;
    static constexpr int kHelp = 9;
    static constexpr int kHelpTopic = 18018;
    static constexpr int kOptionGroup = 24;    // [TargetOptimization]
    static constexpr int kFewestPoints = 4, kMostPoints = 2000;

    TOptTargetDlg(QWidget* parent, Options& options, int resource = kResource);

protected:
    void SetupWindow() override;
    bool CanClose() override;
    void CmOk() override;

private:
    Options& m_options;
};

} // namespace zefo
