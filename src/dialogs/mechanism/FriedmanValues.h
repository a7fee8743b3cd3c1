#pragma once
// The logic of the Friedman width settings dialog: the settings it edits live ([Friedman] "Mode", "Apf",
// "Coulomb" and the fixed prefragment model's surface coefficient g) and the separation energies and the
// width it shows for the fragment.
#include "dialogs/mechanism/FragmentationModel.h"

#include <string>
#include <vector>

namespace zefo {

class FragmentModelServices;
struct Options;

// What Cancel restores.
struct FriedmanKept {
    int mode = 2;          // [Friedman] "Mode": 0 Qgg, 1 surface, 2 both
    int prefragment = 1;   // [Friedman] "Apf"
    int coulomb = 1;       // [Friedman] "Coulomb"
    double g = 0.95;       // MeV/fm^2
    static FriedmanKept From(const Options& options, double g);
    void WriteTo(Options& options) const;   // all but g, which lives in the prefragment model
    bool operator==(const FriedmanKept&) const = default;
};

namespace friedman_ids {
inline constexpr int kReaction = 16948, kWidth = 11510, kQgg = 11502, kSurface = 11503, kSum = 11504,
                     kPrefragmentName = 11530, kPrefragmentMass = 11531, kPrefragmentLabel = 11532,
                     kPrefragmentMassLabel = 11533, kG = 11512, kUsePrefragment = 11505, kCoulomb = 11511,
                     kModes = 11520;
} // namespace friedman_ids

struct FriedmanDisplay {
    bool prefragmentShown = false;   // 11530-11533
    std::vector<ShownText> texts;
};
// Qgg and dSurface of the fragment (or, with "Apf", of its prefragment) and the Friedman width; the three
// energies are 0 for the projectile itself.
FriedmanDisplay FriedmanValues(const FragmentationReaction& reaction, const Options& options,
                               FragmentModelServices& models);

} // namespace zefo
