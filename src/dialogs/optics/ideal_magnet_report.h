#pragma once
// What the ideal-magnet window shows of its record: the derived quantities as texts (or the word for the
// input that was replaced), whether the matrices may be listed, and the listing of the element's first- and
// second-order matrices in TRANSPORT units (cm, mrad, percent).
#include <string>
#include <vector>

namespace zefo {

struct s_ideal_magnet;

struct IdealMagnetTexts {
    std::string radius;      // m; a blank for types other than the bending magnet
    std::string strength;    // kx2 (bending magnet, quadrupole) or ks (sextupole), 1/m2
    std::string strengthY;   // ky2, 1/m2 (shown for the bending magnet only)
    std::string curvature;   // h, 1/m
    const char* indexLetter = "x";   // of the strength's label: "x", "q" or "s"
    bool matricesAllowed = false;    // none of the flags of aperture, B-rho, field, length and angle
};

// The name of a record's element type (0..3), "" for another.
const char* IdealMagnetTypeName(int type);

// The texts of the record as derived for its type (types 0..2).
IdealMagnetTexts IdealMagnetStatics(const s_ideal_magnet& record);

// The listing: the type, the inputs and the working strengths, then the matrices (the second order only
// with secondOrder). The record must have been derived for its type.
std::vector<std::string> IdealMagnetReport(const s_ideal_magnet& record, bool secondOrder);

} // namespace zefo
