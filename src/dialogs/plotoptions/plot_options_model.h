#pragma once
// What the plot options dialog edits, without the dialog: pending copies of the [Plots] and [Resolution]
// options, the block lists its drop-down lists offer (with the entry each stored reference selects) and
// the writing back on OK. Nothing reaches the options before Store, so a cancelled dialog changes nothing.
//
// A block is referred to by its kind letter and its number within the kind ("M2": the second material
// block), whatever its name. The yield-gate block is "A<k>": the k-th enabled block after the stripper,
// counted from 0 without the fitting-constraint blocks, the same count the result plots look it up with
// (FindReferenceBlock).
#include "options/s_plot_detectors.h"
#include "options/s_resolution_options.h"

#include <array>
#include <string>
#include <vector>

namespace zefo {

class BLOCK;
class BeamLine;
struct Options;

// The drop-down list of some blocks: the names shown, the reference each stands for, the entry selected
// (-1 for an empty list).
struct BlockChoiceList {
    struct Entry {
        const BLOCK* block = nullptr;
        std::string name;        // what the list shows
        std::string reference;   // "<kind letter><number within kind>"
    };
    std::vector<Entry> entries;
    int selected = -1;

    bool empty() const { return entries.empty(); }
    // Selects the entry whose reference is reference (the first entry when none is).
    void SelectReference(const std::string& reference);
    // The selected entry's reference; fallback when nothing is selected.
    std::string SelectedReference(const std::string& fallback) const;
};

// The choices of "MCtransform" (a power of two) and of the pixel sizes (1 to 30 pixels square).
inline constexpr std::array<int, 5> kDistributionCompressions{1, 2, 4, 8, 16};
inline constexpr int kMaxEventPixels = 30;
// The list entry of an "MCtransform" value ("2" for one that is not offered) and back.
int CompressionIndex(int transform);
int CompressionOfIndex(int index);
// The list entry of a pixel size (clamped to the list) and back.
int PixelSizeIndex(int pixels);

// "A<k>" of a position in the yield-gate list and the position a text names (-1 for one that is not of
// that form).
std::string YieldGateReference(int position);
int YieldGatePosition(const std::string& reference);

class PlotOptionsModel {
public:
    // Copies the options and fills the lists from the line (the line must outlive the model).
    PlotOptionsModel(const Options& options, const BeamLine& line);

    // Pending values, as the dialog shows and edits them.
    s_plot_detectors detectors;
    s_resolution_options resolution;
    int chargeStates = 1;            // [Plots] "ChargeStates"
    int reactions = 1;               // [Plots] "Reaction"
    int plotScope = 1;               // 1 all isotopes, 0 the one selected isotope
    double distributionCount = 30;   // "N_distributions"
    double tofShift_ns = 0;          // "Shift of TOF (delay)"
    int compressionIndex = 1;        // "MCtransform" as its list entry
    int pixelIndex = 0;              // "MCpixel" - 1
    int pixelTransIndex = 1;         // "MCpixelTrans" - 1
    int printElements = 1, turnYTitle = 1, turnScreenYTitle = 0;
    bool chargeStatesSelectable = false;   // [Display] "ChargeState" is 1
    bool makeDefault = false;

    // The lists: enabled blocks after the stripper (without fitting-constraint blocks) for the yield gate;
    // the optical ones among them for the Brho and wedge plots; the matter blocks other than the stripper
    // for the TOF start and stop; the material blocks and Faraday cups for the six detectors.
    BlockChoiceList yieldGate, brhoPlot, wedgePlot, tofStart, tofStop;
    BlockChoiceList xDetector, x2Detector, yDetector, dEDetector, dE2Detector, tkeDetector;

    // Writes everything back: the references of the lists that have a selection (a TOF start chosen after
    // the stop is stored swapped), "ConditionBlock" always, and with makeDefault the [Plots] and
    // [Resolution] group marked for the next writing of the option file.
    void Store(Options& options) const;

private:
    struct DetectorList {
        BlockChoiceList PlotOptionsModel::*list;
        std::string s_plot_detectors::*reference;
    };
    static const std::array<DetectorList, 6> kDetectorLists;
};

} // namespace zefo
