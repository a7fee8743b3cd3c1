#include "resultplots/cross_section_file_plot.h"

#include "base/file_support.h"
#include "base/number_text.h"
#include "nucdata/CSfile.h"
#include "nucdata/Ccross.h"

#include <algorithm>

namespace zefo {

namespace {

constexpr std::size_t kLabelLength = 399;

// The comment's line index (0, 1) without its leading '!' and its line end.
std::string commentLine(const std::string& comment, int index)
{
    std::size_t start = 0;
    for (int i = 0; i < index; ++i) {
        const std::size_t end = comment.find('\n', start);
        if (end == std::string::npos)
            return {};
        start = end + 1;
    }
    if (start >= comment.size())
        return {};
    std::size_t end = comment.find_first_of("\r\n", start);
    if (end == std::string::npos)
        end = comment.size();
    std::string line = comment.substr(start, end - start);
    const std::size_t text = line.find_first_not_of('!');
    line.erase(0, text == std::string::npos ? line.size() : text);
    // The comment's last line end is kept as blanks.
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r'))
        line.pop_back();
    if (line.size() > kLabelLength)
        line.resize(kLabelLength);
    return line;
}

} // namespace

EvaporationMarker FindEvaporationMarker(const std::string& comment)
{
    EvaporationMarker marker;
    static constexpr struct {
        const char* text;
        int kind;
    } kMarkers[] = {{"!PACE4 ", EvaporationMarker::kPace4}, {"!Gemini ", EvaporationMarker::kGemini}};
    for (const auto& m : kMarkers) {
        const std::size_t at = comment.find(m.text);
        if (at == std::string::npos)
            continue;
        marker.kind = m.kind;
        const char* pos = comment.c_str() + at + std::char_traits<char>::length(m.text);
        pos = ReadIntToken(marker.Z, pos);
        pos = ReadIntToken(marker.N, pos);
        pos = ReadDoubleToken(marker.excitation, pos);
        pos = ReadDoubleToken(marker.formation, pos);
        pos = ReadIntToken(marker.mode, pos);
        ReadDoubleToken(marker.maxSpin, pos);
        break;
    }
    return marker;
}

CrossSectionFileMap CrossSectionFileCells(const CSfile& file, int mechanism, int mode, const EvaporationMarker& marker)
{
    CrossSectionFileMap map;
    if (marker.kind != EvaporationMarker::kNone) {
        map.Zhigh = marker.Z + 1;
        map.Nhigh = marker.N + 1;
        map.low = marker.formation;
    }
    for (int i = 0; i < file.Count(); ++i) {
        const Ccross* item = file.ItemAt(i);
        if (!item || item->GetKind() != mechanism)
            continue;
        const double x = item->GetN(), y = item->GetZ();
        const double v = mode == kCrossSectionFileExcitation ? (item->GetExtra1() + item->GetExtra2()) / 2.0
                                                              : item->GetCrossSection();
        map.x.push_back(x);
        map.y.push_back(y);
        map.value.push_back(v);
        map.Nlow = std::min(map.Nlow, x - 0.5);
        map.Nhigh = std::max(map.Nhigh, x + 0.5);
        map.Zlow = std::min(map.Zlow, y - 0.5);
        map.Zhigh = std::max(map.Zhigh, y + 0.5);
        map.low = std::min(map.low, v);
        map.high = std::max(map.high, v);
    }
    return map;
}

std::string CrossSectionFileTitle(int mode, const EvaporationMarker& marker)
{
    std::string title = mode == kCrossSectionFileExcitation ? "Excitation energy" : "Cross-sections";
    if (marker.kind == EvaporationMarker::kPace4)
        title += " (PACE4)";
    else if (marker.kind == EvaporationMarker::kGemini)
        title += " (GEMINI)";
    return title;
}

std::array<std::string, 3> CrossSectionFileLabels(const EvaporationMarker& marker, const std::string& compoundName,
                                                  const std::string& path, const std::string& comment)
{
    std::array<std::string, 3> labels;
    if (marker.kind != EvaporationMarker::kNone) {
        labels[0] = StringPrintf("EVAPORATION  -  Compound nucleus %s;   Mode %d", compoundName.c_str(), marker.mode);
        labels[1] = StringPrintf("Excitation energy %.1f MeV", marker.excitation);
        if (marker.mode >= 2)
            labels[1] += StringPrintf(";   Max.compound nucleus spin %.1f hbar", marker.maxSpin);
        labels[2] = StringPrintf("Compound nucleus formation cross section: %.2e mb", marker.formation);
        return labels;
    }
    if (!path.empty())
        labels[0] = "input file: \"" + StripPathAndExtension(path, 1) + "\"";
    if (!comment.empty()) {
        labels[1] = commentLine(comment, 0);
        labels[2] = commentLine(comment, 1);
    }
    return labels;
}

} // namespace zefo
