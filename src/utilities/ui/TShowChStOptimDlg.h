#pragma once
// "Charge state optimization statistics": the counters of one charge-state transmission run of the
// current fragment and their share of all combinations. Shows numbers only; modeless, on its own copy of
// the counters.
#include "platform/ui/Dialog.h"
#include "utilities/charge_state_stats.h"

#include <string>

namespace zefo {

class TShowChStOptimDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 8754;
    static constexpr int kAll = 11491, kGood = 11492, kZero = 11494, kLast = 11487, kRemoved = 11493,
                         kGoodPercent = 11496, kZeroPercent = 11498, kLastPercent = 11488,
                         kRemovedPercent = 11497, kFragment = 11499;

    TShowChStOptimDlg(QWidget* parent, const ChargeStateStats& stats, std::string fragmentName,
                      int resourceId = kResource);

protected:
    void SetupWindow() override;

private:
    void buildControls();

    ChargeStateStats m_stats;
    std::string m_fragment;
};

} // namespace zefo
