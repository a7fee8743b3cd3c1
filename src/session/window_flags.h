#pragma once
// The flags and memories of the program's windows that several windows share: what a calculation never
// reads, kept beside the calculation state in the session.
#include <array>

namespace zefo {

struct WindowFlags {
    // Set while a tool redraws plots by itself (the cross-section data fit, a Monte Carlo run): the
    // plot-type dialogs then close at once with the choices they remember.
    bool AutomaticPlotFlag = false;
    // Set while plots serve a calculation only (a Monte Carlo run, a fit): plot windows made meanwhile stay
    // hidden and make no widgets of their own.
    bool PlotsSuppressed = false;
    // Set while a printout draws a window: plots paint their whole body, with wider pens and black legends.
    bool PrintingActive = false;
    // Set when a calculation or a command changed what the document keeps; cleared when it is saved.
    bool DocumentModifiedFlag = false;
    // The corners of the last area of nuclei calculated (upper, then lower), which the previous-area command
    // calculates again; kept for the program's life.
    struct AreaCorner {
        int Z = 0;
        int N = 0;
    };
    std::array<AreaCorner, 2> previousArea{};
    // Set while the abrasion-fission dialog edits the regions: the set-up panel does not check them then.
    bool AbrasionFissionDialogOpen = false;
    // Set while the rate and transmission dialog is open: it recalculates the nucleus itself, so the
    // charge-state settings dialog of the line does not ask the main window to refresh its views meanwhile.
    bool RateDialogOpen = false;
    // The quantity whose statistics that dialog shows (0 "X [mm]" .. 14), kept for its next opening.
    int RateDialogQuantity = 0;
};

} // namespace zefo
