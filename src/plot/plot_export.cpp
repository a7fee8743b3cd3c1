// Plot contents written as text for the user.
#include "plot/TMyPlot.h"

#include "platform/AtomicFile.h"

#include <cstdio>

namespace zefo {

bool TMyPlot::WritePeakTable(std::string* error)
{
    if (peakFileName.empty()) {
        if (error)
            *error = "The peak list has no file to be saved in.";
        return false;
    }
    std::string text = " N ,   Area   ,   Amp   ,  xmean ,  ymean ,  Sigx  ,  Sigy  , nb,   Name,  Good";
    char line[512];
    for (const bool good : {true, false}) {
        for (const PlotPeak& p : peaks) {
            if (p.good != good)
                continue;
            std::snprintf(line, sizeof line, "\n%s,%10.1f,%9.1f,%8.1f,%8.1f,%8.2f,%8.2f,%3d, %s,  %d",
                          p.longName.c_str(), p.value, p.amplitude, p.xMean, p.yMean, p.xSigma, p.ySigma,
                          p.binCount, p.shortName.c_str(), good ? 1 : 0);
            text += line;
        }
    }
    if (!WriteFileAtomically(peakFileName, text, error))
        return false;
    peaksModified = false;
    return true;
}

} // namespace zefo
