#pragma once
// What the delay block's dialogs show of an efficiency-versus-rate file without their widgets: the
// message for each failure of the file reader, the name as the block keeps it (relative to the
// calibrations folder when the file lies inside it) and the frame of the "Efficiency from rate" plot.
#include <string>
#include <string_view>

namespace zefo {

class EfficiensyRegionFile;

// The text shown for a reader result below 1: -1 "File  open error!\nCheck path" ... -6 "wrong data"; a
// value that is no number at all (-7) is bad data too. Empty for a result that is not a failure.
std::string EfficiencyFileMessage(int result);

// The name stored for a chosen file: the part after the calibrations folder when the file lies inside
// it, else the path as chosen.
std::string EfficiencyNameInFolder(std::string_view calibrationsFolder, std::string_view chosenPath);
// A stored name made absolute against the calibrations folder (an absolute name stays as it is).
std::string EfficiencyPathInFolder(std::string_view calibrationsFolder, std::string_view storedName);
// The stored name without its folder, extension kept ("---" on a button, "--- absent ---" in the file
// dialog stand for none).
std::string EfficiencyShownName(std::string_view storedName);

// The plot of a region's table: x and y ranges widened by 5 % of the spans on each side, axis titles
// after the file's scale flags.
struct EfficiencyPlotFrame {
    double xMin = 0.0, xMax = 0.0, yMin = 0.0, yMax = 0.0;
    std::string xTitle, yTitle;
};
// The frame of the file's table; false without a table.
bool EfficiencyPlotFrameOf(const EfficiensyRegionFile& file, EfficiencyPlotFrame& frame);

} // namespace zefo
