#pragma once
// What the Monte Carlo dialog and its run remember for the program's run (never written to a file): the
// quantity choices and the source mode the next dialog starts with.
namespace zefo {

struct MonteCarloDialogMemory {
    int xQuantity = 0;          // X quantity radio index 0..19 (0: X)
    int yQuantity = 2;          // Y quantity radio index 0..19 (2: Y)
    int sourceMode = 0;         // 0 one fragment, 1 calculated isotopes, 2 isotope list, 3 input rays
    int xIonParameter = 1;      // ion-parameter choice 0..8 of each axis
    int yIonParameter = 5;
    int xVelocity = 1;          // velocity choice 0..4 of each axis
    int yVelocity = 0;
    bool dialogOpen = false;    // a Monte Carlo dialog is open: the main window's command opens no other
    // A run prepares its isotopes: a plot window closed meanwhile does not tell its dialog.
    bool preparingIsotopes = false;
    bool operator==(const MonteCarloDialogMemory&) const = default;
};

} // namespace zefo
