#pragma once
// Commands that travel between the program's windows, by the integer ids the windows answer to. A dialog
// that changed a block or a setting sends kCmSynchroniseState to the main window after OK (handled at
// once) and posts kCmRefreshSetupPanel (handled after the events already queued):
//
//     SendToMainWindow(kCmSynchroniseState);
//     PostToMainWindow(kCmRefreshSetupPanel);

namespace zefo {

constexpr int kCmSynchroniseState = 18877;      // block or settings changed: bring the state and views up to date
constexpr int kCmRefreshMenusAndPanel = 19060;  // menu texts and the set-up panel
constexpr int kCmRedrawChart = 26201;           // to the chart: redraw at the current fragment
constexpr int kCmLayoutSetupPanel = 26202;      // to the set-up panel: lay out again
constexpr int kCmRefreshMenuTexts = 26203;
constexpr int kCmChartAtCurrentFragment = 26204;
constexpr int kCmPickOnChart = 26205;           // activate the chart and let the user pick a nucleus
constexpr int kCmClearRates = 26208;            // forget all calculated rates
constexpr int kCmRefreshSetupPanel = 26209;     // refresh the block panels in place
constexpr int kCmFitScheme = 26210;             // to the beam-line scheme: fit again
constexpr int kCmRefreshViews = 26277;
constexpr int kCmIsomerGammaPlot = 18886;      // to the main window: the isomeric gamma spectrum (of the
                                               // calculation state's isomer filter, when one is set)
constexpr int kCmShowChargeStates = 26212;      // the status bar's charge-state text of the current fragment

} // namespace zefo
