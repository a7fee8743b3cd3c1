/*
 * Turns the reader's results and file names of an efficiency file into what the delay dialogs
 * display and store. EfficiencyNameInFolder shortens a chosen path for storage and
 * EfficiencyPathInFolder makes it absolute again, so both must be given the same calibrations
 * folder. The plot frame comes from the table the reader already holds.
 */
#include "dialogs/optics/delay_efficiency.h"

#include "base/file_support.h"
#include "beamline/EfficiensyRegionFile.h"
#include "numerics/distribution2.h"
#include "platform/stored_path.h"

#include <algorithm>

namespace zefo {

std::string EfficiencyFileMessage(int result)
{
    switch (result) {
    case EfficiensyRegionFile::kCannotOpen: return "File  open error!\nCheck path";
    case EfficiensyRegionFile::kNoRowCount: return "wrong 1-st string (first arguments)";
    case EfficiensyRegionFile::kNoXScale: return "wrong 1-st string (last arguments)";
    case EfficiensyRegionFile::kTooFewRows: return "wrong \"number of rows\" value";
    case EfficiensyRegionFile::kFileTooShort: return "n_row parameter > actual row number";
    case EfficiensyRegionFile::kNoXValue:
    case EfficiensyRegionFile::kNotFinite: return "wrong data";
    // Failure codes without a case of their own still get a text; results from 1 up give an empty
    // one.
    default: return result < 1 ? "wrong data" : "";
    }
}

std::string EfficiencyNameInFolder(std::string_view calibrationsFolder, std::string_view chosenPath)
{
    std::string folder = ToNativeSeparators(calibrationsFolder);
    const std::string chosen = ToNativeSeparators(chosenPath);
    if (folder.empty())
        return chosen;
    // The closing slash makes the prefix end at a folder boundary: "/cal" must not match
    // "/cal2/a.txt".
    if (folder.back() != '/')
        folder += '/';
    // The path must be longer than the folder, so the stored name cannot become empty. The
    // comparison is plain text, with upper and lower case distinct.
    if (chosen.size() > folder.size() && chosen.compare(0, folder.size(), folder) == 0)
        return chosen.substr(folder.size());
    return chosen;
}

std::string EfficiencyPathInFolder(std::string_view calibrationsFolder, std::string_view storedName)
{
    // An empty name stays empty and so still means no file, instead of being resolved against the
    // folder.
    if (storedName.empty() || IsAbsoluteStoredPath(storedName))
        return std::string(storedName);
    return ResolveStoredPath(storedName, std::filesystem::path(calibrationsFolder)).string();
}

std::string EfficiencyShownName(std::string_view storedName) { return StripPathAndExtension(storedName, 1); }

bool EfficiencyPlotFrameOf(const EfficiensyRegionFile& file, EfficiencyPlotFrame& frame)
{
    const distribution2* table = file.Table();
    if (!table)
        return false;
    // The table holds one value more than it has bins: 10 bins give 11 points, and the search for
    // extremes must include the last.
    const int points = table->GetNumberOfBins() + 1;
    const double* y = table->GetValues();
    const auto [yLow, yHigh] = std::minmax_element(y, y + points);
    const double dx = table->High() - table->Low();
    const double dy = *yHigh - *yLow;
    // A table from 0 to 4 gets an x axis from -0.2 to 4.2.
    frame.xMin = table->Low() - 0.05 * dx;
    frame.xMax = table->High() + 0.05 * dx;
    frame.yMin = *yLow - 0.05 * dy;
    frame.yMax = *yHigh + 0.05 * dy;
    frame.xTitle = file.GetXScale() ? "log10(Yield)" : "Yield(pps)";
    frame.yTitle = file.GetYScale() ? "log10(Efficiency)" : "Efficiency";
    return true;
}

} // namespace zefo
