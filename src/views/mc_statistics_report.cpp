#include "views/mc_statistics_report.h"

#include "beamline/BLOCK.h"
#include "beamline/BLOCK_Cible.h"
#include "beamline/BLOCK_Stripper.h"
#include "beamline/BeamLine.h"
#include "beamline/block_walkers.h"
#include "montecarlo/MC_TransPlot.h"
#include "montecarlo/o_gate.h"
#include "plot/TMyPlot.h"
#include "transport/Ccalc.h"

#include "base/number_text.h"
#include "views/formatted_lines.h"

#include <algorithm>
#include <cmath>

namespace zefo::MonteCarloStatsReport {

namespace {

std::string WithoutDollars(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), '$'), text.end());
    return text;
}

std::string PercentLine(const char* prefix, std::size_t labelColumn, const std::string& label, double percent)
{
    std::string line = BlankTemplate();
    PutField(line, 0, prefix);
    PutField(line, labelColumn, label);
    PutField(line, 30, TransmissionText(percent, false), true);
    return line;
}

} // namespace

std::string TransmissionText(double percent, bool isotopeRow)
{
    if (isotopeRow && percent == 0) return StringPrintf("%0.f%%", percent);
    if (percent == 100) return StringPrintf("%.1f%%", percent);
    if (percent > 1) return StringPrintf("%.2f%%", percent);
    return StringPrintf("%.4f%%", percent);
}

std::string ErrorText(double percent)
{
    if (percent == 0) return StringPrintf("%0.f%%", percent);
    if (percent == 100) return StringPrintf("%.0f%%", percent);
    if (percent > 1) return StringPrintf("%.1f%%", percent);
    return StringPrintf("%.2f%%", percent);
}

std::string IsotopeLine(int j, const IsotopeRow& row)
{
    std::string line = BlankTemplate();
    PutField(line, 0, StringPrintf(" #%d", j));
    PutField(line, 8, row.name);
    PutField(line, 15, StringPrintf("%d", row.passed));
    PutField(line, 25, StringPrintf("%d", row.started));
    if (row.started > 0) {
        const double t = static_cast<double>(row.passed) / row.started * 100.0;
        const double error = std::sqrt(std::max(row.passed, 1)) / row.started * 100.0;
        PutField(line, 36, TransmissionText(t, true));
        PutField(line, 44, "(+/-");
        PutField(line, 48, ErrorText(error) + ")");
    }
    PutField(line, 57, StringPrintf("%d", row.z));
    PutField(line, 61, StringPrintf("%d", row.n));
    PutField(line, 66, StringPrintf("R%d", row.mechanism));
    line.resize(68);
    for (std::size_t k = 0; k < row.chargeStates.size(); ++k) {
        PutField(line, 72 + 5 * k, StringPrintf("%d+", row.chargeStates[k]), k + 1 == row.chargeStates.size());
    }
    return line;
}

double OverallTransmission(const Run& run)
{
    double t = 100.0;
    for (const BlockCounters& block : run.blocks) t *= MCCounterPercentage(block.counters, 1) / 100.0;
    for (const MCEventCounters& gate : run.gates) t *= MCCounterPercentage(gate, 1) / 100.0;
    return t;
}

std::vector<std::string> Build(const Run& run)
{
    std::vector<std::string> lines;
    const std::string blank = BlankTemplate();
    const std::string rule = "- " + std::string(78, ' ');
    const std::string shortRule = "-_" + std::string(38, ' ');
    const std::string gateRule = "--" + std::string(38, ' ');

    lines.push_back(blank);
    lines.push_back("_-" + WithoutDollars(run.title));
    lines.push_back(blank);
    for (std::size_t i = 0; i < run.labels.size(); ++i) {
        if (!run.labels[i]) continue;
        std::string line = blank;
        if (i == 2) PutField(line, 0, "__");
        PutField(line, 2, WithoutDollars(*run.labels[i]), true);
        lines.push_back(line);
    }
    lines.push_back(blank);
    lines.push_back(rule);
    lines.push_back("_-              N of      N of                                   Reac-");
    lines.push_back("_-#     Ion    Passed    Initial    Transmission         Z   N   tion   Q1   Q2  ...");

    const double overall = OverallTransmission(run);
    const int started = run.blocks.empty() ? 0 : static_cast<int>(run.blocks.front().counters.P[0]);
    const int expected = static_cast<int>(started * overall * 0.01);
    std::string total = blank;
    PutField(total, 0, "_+All");
    PutField(total, 15, StringPrintf("%d", expected));
    PutField(total, 25, StringPrintf("%d", started));
    PutField(total, 36, TransmissionText(overall, false), true);
    lines.push_back(total);

    for (std::size_t j = 0; j < run.isotopes.size(); ++j) lines.push_back(IsotopeLine(static_cast<int>(j), run.isotopes[j]));
    lines.push_back(rule);
    lines.push_back(blank);

    for (const BlockCounters& block : run.blocks) {
        if (block.stripper && !(block.thickness > 0)) continue;
        lines.push_back(shortRule);
        lines.push_back(PercentLine("__", 2, block.name, MCCounterPercentage(block.counters, 1)));
        auto loss = [&](int kind, const char* label) {
            const double p = MCCounterPercentage(block.counters, kind);
            if (p < 100) lines.push_back(PercentLine("", 3, label, p));
        };
        if (block.optic) loss(2, "Angular acceptance");
        if (block.counters.P[0] != block.counters.P[3]) loss(3, "Matrix");
        loss(4, "Slits");
        if (block.matter) {
            loss(5, "NoReacted");
            loss(6, "NoStopped");
            loss(7, "Q-state");
        }
        if (run.insideBounds) loss(8, "Inside of bounds");
    }
    for (std::size_t i = 0; i < run.gates.size(); ++i) {
        lines.push_back(gateRule);
        const int number = i < run.gateNumbers.size() ? run.gateNumbers[i] : static_cast<int>(i);
        lines.push_back(PercentLine("_-", 2, StringPrintf("Filter-gate %d", number + 1),
                                    MCCounterPercentage(run.gates[i], 1)));
    }
    for (std::string& line : lines) line = ExpandTabs(line);
    return lines;
}

Run RunOfPlotWindow(const std::string& title, const std::array<std::optional<std::string>, 3>& labels,
                    const TMyPlot* firstPlot, BeamLine& line, const std::array<o_gate, 4>& gates,
                    bool insideBounds)
{
    Run run;
    run.title = title;
    run.labels = labels;
    run.insideBounds = insideBounds;
    const BLOCK* last = nullptr;
    for (int j = 0; firstPlot && j < firstPlot->GetTransPlotCount(); ++j) {
        const MC_TransPlot* entry = firstPlot->GetTransPlot(j);
        const Ccalc* fragment = entry ? entry->Fragment() : nullptr;
        if (!fragment) continue;
        if (j == 0) last = entry->lastBlock;
        run.isotopes.push_back({fragment->Name(), entry->passedEvents, entry->startedEvents, fragment->GetZ(),
                                fragment->GetN(), fragment->GetMechanism(), fragment->ChargeStates()});
    }
    if (!last) last = line.LastBlockOfLine();
    BLOCK_Cible* target = line.TargetBlock();
    const BLOCK* stripper = line.StripperAsBlock();
    for (BLOCK* b = target; b; b = NextEnabledBlockSkipFit(b)) {
        BlockCounters block;
        block.name = b->GetName();
        if (firstPlot)
            if (const MCEventCounters* counted = firstPlot->mcCounters.Find(*b))
                block.counters = *counted;
        block.optic = b->IsOptic();
        block.matter = b->IsMatter() || b->IsType11();
        block.stripper = b == stripper;
        if (block.stripper) block.thickness = line.StripperBlock()->Material().GetThicknessUnit3();
        run.blocks.push_back(std::move(block));
        if (b == last) break;
    }
    for (int i = 0; i < 4; ++i)
        if (gates[static_cast<std::size_t>(i)].IsSet()) {
            run.gates.push_back(firstPlot ? firstPlot->mcCounters.Gate(i) : MCEventCounters{});
            run.gateNumbers.push_back(i);
        }
    return run;
}

} // namespace zefo::MonteCarloStatsReport
