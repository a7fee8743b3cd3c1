#include "views/optics_reports.h"

#include "beamline/BLOCK_Drift.h"
#include "beamline/BLOCK_Optic.h"
#include "beamline/BeamLine.h"
#include "beamline/block_kinds.h"
#include "beamline/block_walkers.h"

#include <cmath>
#include <cstdio>

namespace zefo {

namespace {

// Writes text into line from column on, widening the line with blanks as needed.
void put(std::string& line, std::size_t column, const std::string& text)
{
    if (line.size() < column + text.size())
        line.resize(column + text.size(), ' ');
    line.replace(column, text.size(), text);
}

std::vector<std::string> heading(const std::string& caption, const std::tm& now, std::size_t dashes,
                                 const char* titles)
{
    char when[64];
    std::snprintf(when, sizeof when, "%02d-%02d-%4d  %02d:%02d:%02d", now.tm_mday, now.tm_mon + 1,
                  now.tm_year + 1900, now.tm_hour, now.tm_min, now.tm_sec);
    const std::string rule(dashes, '-');
    return {" ", caption, when, " ", rule, titles, rule};
}

std::string quoted(const BLOCK& block)
{
    std::string text(1, '"');
    text.append(block.GetName()).push_back('"');
    return text;
}

template <class Visit>
void visitLine(BeamLine& line, Visit visit)
{
    for (BLOCK* block = line.head(); block; block = NextEnabledBlock(block))
        if (auto* optic = dynamic_cast<BLOCK_Optic*>(block))
            visit(*optic);
}

} // namespace

LinkedMatrixReport MakeLinkedMatrixReport(BeamLine& line, const std::string& caption, const std::tm& now,
                                          const LinkedMapReader& readMap)
{
    LinkedMatrixReport report;
    const std::string rule(87, '-');
    report.lines = heading(caption, now, 87, "Block       Name        Number of Lines / Status          Filename");
    visitLine(line, [&](BLOCK_Optic& block) {
        if (!block.HasLinkedMap())
            return;
        ++report.links;
        const std::string file = block.GetLinkedMapName();
        const int result = readMap ? readMap(block) : -1;
        std::string text;
        put(text, 0, block.GetTypeName());
        put(text, 12, quoted(block));
        if (result > 0) {
            ++report.goodLinks;
            put(text, 31, std::to_string(result));
        } else {
            put(text, 25, result == -2   ? "No COSY lines! Wrong file?"
                          : result == -3 ? "COSY line iterparetation error!"
                          : result == 0  ? "Map reader not in this build"
                                         : "Link is broken! No file!");
        }
        put(text, 59, file);
        report.lines.push_back(text);
        // A file that was found but not usable leaves the block's matrices as they were: say so.
        if (result == -2 || result == -3)
            report.lines.push_back("Map not read: " + file + " (code " + std::to_string(result) + ")");
    });
    if (report.links > 0)
        report.lines.push_back(rule);
    report.lines.push_back(" ");
    report.lines.push_back("Number of links: " + std::to_string(report.links) +
                           "      Number of good links: " + std::to_string(report.goodLinks));
    return report;
}

RecalculationReport MakeRecalculationReport(BeamLine& line, const std::string& caption, const std::tm& now)
{
    static const char* const kContentNames[] = {"m-dr", "QUAD", "SEXT", "MULT"};
    static const char* const kDriftModeNames[] = {"beam-line", "standard", "multipole", "e-quadrupole"};
    RecalculationReport report;
    report.lines = heading(caption, now, 108,
                           "  N   Block       Name                   Option         Status           delta");
    visitLine(line, [&](BLOCK_Optic& block) {
        ++report.opticalBlocks;
        std::string text(98, ' ');
        char number[32];
        std::snprintf(number, sizeof number, "%3d:  ", report.opticalBlocks);
        put(text, 0, std::string(number).append(block.GetTypeName()));
        put(text, 17, quoted(block));
        auto* drift = dynamic_cast<BLOCK_Drift*>(&block);
        if (drift) {
            const int content = drift->MultipoleContent();
            const int mode = drift->GetDriftMode();
            if (drift->StoredLength() == 0.0)
                put(text, 40, "SLITS");
            else if (content >= 0 && content <= 3)
                put(text, 40, kContentNames[content]);
            else if (mode >= 0 && mode <= 3)
                put(text, 40, kDriftModeNames[mode]);
        }
        const int kind = block.GetKind();
        const bool autoKind = (kind == blockkind::kDipole || kind == blockkind::kCompDip ||
                               kind == blockkind::kElecDip || kind == blockkind::kWien) &&
                              block.IsAutoRecalculated();
        if (block.HasLinkedMap()) {
            put(text, 54, "__cosy-link__");
            ++report.links;
        } else if (drift || autoKind) {
            double before = block.OwnMatrix().SumOfElements();
            if (std::fabs(before) < 1e-5)
                before = 1.0;   // a matrix of zeros: the change is measured against 1
            if (block.RecalculateMatrix(true)) {
                ++report.updated;
                block.ConvertUnits(0);
                const double delta = block.OwnMatrix().SumOfElements() / before - 1.0;
                if (std::fabs(delta) > 0.01) {
                    put(text, 54, "== MODIFIED ==");
                    ++report.modified;
                } else {
                    put(text, 54, "   checked");
                }
                if (std::fabs(delta) > 1e-5) {
                    char percent[32];
                    std::snprintf(percent, sizeof percent, "%+.3f%%", delta * 100.0);
                    put(text, 70, percent);
                }
            }
        }
        put(text, 90, " ");
        text.resize(98);   // a long name runs under the later columns but never past the line's end
        report.lines.push_back(text);
    });
    if (report.opticalBlocks > 0)
        report.lines.push_back(std::string(108, '-'));
    report.lines.push_back(" ");
    report.lines.push_back("Number of optical blocks: " + std::to_string(report.opticalBlocks));
    report.lines.push_back("Number of cosy links: " + std::to_string(report.links));
    report.lines.push_back("Number of updated blocks: " + std::to_string(report.updated));
    report.lines.push_back("Number of modified blocks: " + std::to_string(report.modified));
    return report;
}

} // namespace zefo
