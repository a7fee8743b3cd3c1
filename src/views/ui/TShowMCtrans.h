#pragma once
// The Monte Carlo statistics window: a snapshot of a run's counters, per isotope and per block, composed
// once when the window is made.
#include "views/mc_statistics_report.h"
#include "views/ui/TListShowWindow.h"

namespace zefo {

class TShowMCtrans : public TListShowWindow {
    Q_OBJECT
public:
    // saveFolder: where "File Save" starts.
    TShowMCtrans(QWidget* parent, const MonteCarloStatsReport::Run& run, std::string saveFolder);
};

} // namespace zefo
