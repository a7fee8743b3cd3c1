#pragma once
// What the fission-fragment property plots keep between calls for the program's run (not saved): the
// Coulomb-fission set-up's excitation energy (MeV) and differential cross section (mb/MeV), the mode
// (Coulomb fission: 1 the excitation given by hand; abrasion-fission: region 0..2, 3 the weighted average),
// the property 0..7 and the fragments flag (1 both fragments).
namespace zefo {

struct FissionPropertyPlotMemory {
    double excitation = 20.0;
    double differentialCS = 1.0;
    int mode = 0;
    int property = 0;
    int bothFragments = 1;
    bool operator==(const FissionPropertyPlotMemory&) const = default;
};

} // namespace zefo
