#pragma once
// Which decay kinds an isotope status code (the chart's decay classes 0..18) includes.

namespace zefo {

// Decay kinds of IsDecayModeOfKind.
enum DecayKind : int {
    kDecayKindBetaMinus = 0,
    kDecayKindBetaPlus = 1,
    kDecayKindProton = 2,
    kDecayKindAlpha = 3,
    kDecayKindFission = 4,
};

// True when the status belongs to the kind: beta- for 3, 4, 7, 13, 17; beta+ for 2, 4, 6, 9, 12, 18;
// proton for 8, 9, 10; alpha for 5, 6, 7, 10, 14; fission for 11..14. False for any other kind.
bool IsDecayModeOfKind(int status, int kind);

} // namespace zefo
