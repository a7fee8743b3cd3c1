#pragma once
// The blocks the identification plots take their signals from ([Plots]): block ids as BLOCK::GetId prints
// them (kind letter and running number of the kind, "M7" the seventh material block), at most 4 characters.
#include <string>

namespace zefo {

struct s_plot_detectors {
    std::string dE = "M7";              // "dE-detector": energy loss
    std::string dE2 = "M13";            // "dE2-detector": second energy loss
    std::string tofStart = "T1";        // "TOF start"
    std::string tofStop = "M7";         // "TOF stop"
    std::string brhoPlot = "D1";        // "Brho plot"
    std::string wedgePlot = "S4";       // "Wedge plot"
    std::string x = "M4";               // "X-detector"
    std::string x2 = "M5";              // "X2-detector"
    std::string y = "M4";               // "Y-detector"
    std::string tke = "M7";             // "TKE-detector": total kinetic energy
    std::string roTilting = "M1";       // "RO_Tilting"
    std::string roStopper = "M2";       // "RO_Stopper"
    std::string roWedge = "W1";         // "RO_Wedge"
    std::string conditionBlock = "A10"; // "ConditionBlock"
    int UseCondition = 0;               // "UseCondition"
    int AcquisitionStart = 0;           // "Acquisition start": 0 detector, 1 RF
    int HFdiviser = 1;                  // "HF diviser"
    int ident = 0;                      // "ident"
    double threshold = 1e-20;           // "threshold"

    static constexpr std::size_t kNameLength = 4;   // the names are stored in 5-character fields
    bool operator==(const s_plot_detectors&) const = default;
};

} // namespace zefo
