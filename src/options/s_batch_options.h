#pragma once
// The settings of the batch rate and transmission run: the rectangle of the chart of nuclides it covers
// and what it does per nucleus. Edited by the batch dialog; kept for the program's run, never stored.
namespace zefo {

struct s_batch_options {
    int Z1 = 0;                    // first corner; Z1 = 0 also means the record was never filled
    int N1 = 0;
    int Z2 = 0;                    // second corner
    int N2 = 0;
    int optimizeTarget = 0;        // optimum target thickness per nucleus; cleared by every run
    int optimizeChargeStates = 0;  // charge-state combination for the maximum rate
    int wedgeAngle = 0;            // stored and shown; the run does not act on it
    int tune = 1;                  // tune the spectrometer to each nucleus
    int calculate = 1;             // calculate transmission and rate
    int start = 0;                 // set by the dialog's "Calculate" button, cleared before it opens
    bool operator==(const s_batch_options&) const = default;
};

} // namespace zefo
