#include "dialogs/plotoptions/contour_dialog_model.h"

#include "base/number_text.h"
#include "numerics/Contour.h"
#include "session/s_version.h"

namespace zefo {

ContourState ContourStateOf(const Contour* contour)
{
    if (!contour)
        return kNoContour;
    return contour->HasName() ? kContourInFile : kUnsavedContour;
}

const char* ContourStateText(ContourState state)
{
    switch (state) {
    case kNoContour:
        return "No contour in memory";
    case kUnsavedContour:
        return "There is a nosaved contour in memory";
    case kContourInFile:
        break;
    }
    return "Contour in memory";
}

std::string ContourFileLine(const Contour& contour)
{
    return StringPrintf("File:  \"%s\"", contour.GetFileName().c_str());
}

std::string CutContourComment(std::string comment)
{
    if (comment.size() > kMaxContourComment)
        comment.resize(kMaxContourComment);
    return comment;
}

std::string NewContourComment(const std::tm& when, const std::string& windowTitle, const std::string& xTitle,
                              const std::string& yTitle, int points)
{
    const std::string date = StringPrintf("%02d-%02d-%4d", when.tm_mday, when.tm_mon + 1, when.tm_year + 1900);
    const std::string time = StringPrintf("%02d:%02d:%02d", when.tm_hour, when.tm_min, when.tm_sec);
    const std::string version = std::string("Version ") + kProgramVersion;
    return StringPrintf("%s %s   %s\r\nPlot name : %s\r\nX-axis: %s\r\nY-axis: %s\r\nNumber of points: %d",
                        date.c_str(), time.c_str(), version.c_str(), windowTitle.c_str(), xTitle.c_str(),
                        yTitle.c_str(), points);
}

std::vector<std::string> ContourListing(const Contour& contour, const std::string& comment)
{
    const std::string rule(48, '=');
    std::vector<std::string> lines;
    if (ContourStateOf(&contour) == kContourInFile) {
        lines.push_back(ContourFileLine(contour));
        lines.push_back(rule);
    }
    std::string line;
    for (const char c : comment) {
        if (c == '\r' || c == '\n') {
            if (!line.empty())
                lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.empty())
        lines.push_back(line);
    lines.push_back(rule);
    for (int i = 0; i < contour.GetCount(); ++i)
        lines.push_back(StringPrintf("%-2d:  %-10.5g %-10.5g", i + 1, contour.GetPointX(i), contour.GetPointY(i)));
    return lines;
}

} // namespace zefo
