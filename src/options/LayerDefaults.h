#pragma once
// The defaults a new material layer takes: its thickness defect and the resolutions of a detector made
// of it. Edited by the preferences; read by Ctarget::Init.

namespace zefo {

struct LayerDefaults {
    int defectInMicron = 1;                 // 1: the thickness defect is given in micron, 0: in percent
    double defectPercent = 0.1;             // % of the thickness
    double defectMicron = 1.0;              // micron
    int energyResolutionUnit = 1;           // 0 percent, 1 MeV
    double energyResolutionPercent = 0.1;   // %
    double energyResolutionMeV = 0.2;       // MeV
    double tofResolution_ns = 0.1;          // ns
    double xResolution_mm = 0.2;            // mm
    double yResolution_mm = 0.2;            // mm
};

} // namespace zefo
