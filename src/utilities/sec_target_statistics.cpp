#include "utilities/sec_target_statistics.h"

#include "base/number_text.h"
#include "beamline/BLOCK.h"
#include "beamline/BeamLine.h"
#include "beamline/line_in_force.h"
#include "beamline/reaction_blocks.h"
#include "nucdata/reaction_mechanism.h"
#include "platform/AtomicFile.h"
#include "transport/D2calc.h"
#include "transport/P2calc.h"
#include "transport/SecondaryTargetLists.h"
#include "transport/Trans2block.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zefo {

namespace {

constexpr const char* kSecTargetBreak = "break!";
constexpr const char* kSecTargetNoCharge = "**";

// The charge states a parent brought into the block (those of the rigidity blocks it passed), then "**"
// up to the calculation's column count.
std::string secTargetChargeColumns(const P2calc* parent, int columns)
{
    std::string text;
    int own = 0;
    if (parent) {
        const std::vector<int>& states = parent->ChargeStates();
        own = std::clamp(parent->n, 0, static_cast<int>(states.size()));
        own = std::min(own, columns);
        for (int i = 0; i < own; ++i)
            text += StringPrintf("\t%d+", states[static_cast<std::size_t>(i)]);
    }
    for (int i = own; i < columns; ++i)
        text += std::string("\t") + kSecTargetNoCharge;
    return text;
}

std::string secTargetChargeHeader(int columns)
{
    std::string text;
    for (int i = 0; i < columns; ++i)
        text += StringPrintf("\tQ%d", i);
    return text;
}

// The numbers of one link row behind the names and charge states.
std::string secTargetLinkValues(const P2D& link)
{
    const P2calc* parent = link.parent;
    return StringPrintf("\t%d\t%.2f\t%.2f\t%.2e\t%.2e\t%.2e\n", parent ? parent->mechanism : -1, link.E, link.dE,
                        parent ? parent->rate : 0.0, link.sigma, link.rate);
}

std::string secTargetParentName(const P2D& link)
{
    return link.parent ? link.parent->Celement::Name(0) : std::string("?");
}

} // namespace

std::vector<std::string> SecTargetChoices(BeamLine& line)
{
    std::vector<std::string> choices;
    for (int n = 0;; ++n) {
        BLOCK* block = NthCountedBlock(line, n);
        if (!block)
            break;
        choices.push_back(StringPrintf("#%d: %s", n + 1, block->GetName()));
    }
    return choices;
}

SecTargetListPair SecTargetListsAt(SecondaryTargetLists* lists, int target)
{
    if (!lists || target < 0 || target >= SecondaryTargetLists::kTargets)
        return {};
    const auto k = static_cast<std::size_t>(target);
    return {&lists->arrivals[k], &lists->produced[k]};
}

SecTargetTotals ComputeSecTargetTotals(SecondaryTargetLists* lists, int target,
                                       const std::function<bool()>& escape,
                                       const std::function<void(int)>& progress)
{
    SecTargetTotals totals;
    const SecTargetListPair pair = SecTargetListsAt(lists, target);
    auto step = [&](int cell, int percent, auto compute) {
        if (totals.brokenAt >= 0)
            return;
        // The first two totals are quick; the user may stop before each of the others.
        if (cell >= kSecTargetLinkedParentRate && escape && escape()) {
            totals.brokenAt = cell;
            return;
        }
        compute();
        if (progress)
            progress(percent);
    };
    step(kSecTargetParents, 5, [&] { totals.parents = pair.arrivals ? pair.arrivals->GetCount() : 0; });
    step(kSecTargetParentRate, 10, [&] { totals.parentRate = pair.arrivals ? pair.arrivals->SumRates(true) : 0.0; });
    step(kSecTargetLinkedParentRate, 15,
         [&] { totals.linkedParentRate = pair.arrivals ? pair.arrivals->SumRates(false) : 0.0; });
    step(kSecTargetDaughters, 20, [&] { totals.daughters = pair.produced ? pair.produced->GetCount() : 0; });
    step(kSecTargetDaughterRate, 30, [&] { totals.daughterRate = pair.produced ? pair.produced->TotalRate() : 0.0; });
    step(kSecTargetLinks, 50, [&] { totals.links = pair.produced ? pair.produced->TotalEntries() : 0; });
    return totals;
}

std::array<std::string, kSecTargetCells> SecTargetTotalTexts(const SecTargetTotals& t)
{
    std::array<std::string, kSecTargetCells> texts = {
        StringPrintf("%d", t.parents),   StringPrintf("%.2e", t.parentRate), StringPrintf("%.2e", t.linkedParentRate),
        StringPrintf("%d", t.daughters), StringPrintf("%.2e", t.daughterRate), StringPrintf("%d", t.links),
    };
    if (t.brokenAt >= 0)
        for (int cell = t.brokenAt; cell < kSecTargetCells; ++cell)
            texts[static_cast<std::size_t>(cell)] = kSecTargetBreak;
    return texts;
}

int SecTargetFragmentLinks(SecondaryTargetLists* lists, int target, const Celement& fragment, int direction)
{
    D2calcArray* produced = SecTargetListsAt(lists, target).produced;
    if (!produced)
        return 0;
    if (direction == kSecTargetAsDaughter) {
        const D2calc* daughter = produced->Find(fragment);
        return daughter ? daughter->GetPointCount() : 0;
    }
    int count = 0;
    for (int i = 0; i < produced->GetCount(); ++i)
        for (const P2D& link : (*produced)[i].entries)
            if (link.parent && link.parent->SameNucleus(fragment))
                ++count;
    return count;
}

const P2calc* SecTargetParentRecord(D2calcArray& produced, const Celement& fragment, int mechanism)
{
    if (const P2calc* record = produced.FindEntry(fragment, mechanism))
        return record;
    return produced.FindEntry(fragment, -1);
}

std::string SecTargetDaughterTable(D2calc& daughter, const Options& options, const NuclearData& data,
                                   int chargeColumns)
{
    daughter.Summarize(options, data, false);
    auto stat = [&daughter](int c) -> const s_distr_stat& { return daughter.summed.Statistics(c); };
    std::string text = StringPrintf("Fragment: %s    (daughter)\n\n", daughter.Celement::Name(0).c_str());
    text += StringPrintf("Total Intensity\t= %.2e pps\n", daughter.rate);
    text += StringPrintf("Average CS\t= %.2e mb\n", daughter.sigma);
    text += StringPrintf("Average Energy\t= %.2f+/-%.2f MeV/u\n", daughter.E_mean, daughter.E_sigma);
    text += StringPrintf("X-position\t= %.2f+/-%.2f mm\n", stat(Trans2block::kX).mean, stat(Trans2block::kX).sigma);
    text += StringPrintf("Y-position\t= %.2f+/-%.2f mm\n", stat(Trans2block::kY).mean, stat(Trans2block::kY).sigma);
    text += StringPrintf("AX-angle\t\t= %.2f+/-%.2f mrad\n", stat(Trans2block::kAngleX).mean,
                         stat(Trans2block::kAngleX).sigma);
    text += StringPrintf("AY-angle\t\t= %.2f+/-%.2f mrad\n", stat(Trans2block::kAngleY).mean,
                         stat(Trans2block::kAngleY).sigma);
    text += StringPrintf("Number of parent links\t= %d\n\n", daughter.GetPointCount());
    text += "N`\tParent" + secTargetChargeHeader(chargeColumns) + "\tRea-n\tEnergy\tdEnergy\tP_Intens\tCS(mb)\tLinkInten\n";
    int row = 0;
    for (const P2D& link : daughter.entries)
        text += StringPrintf("%d\t%s", ++row, secTargetParentName(link).c_str())
                + (chargeColumns > 0 ? secTargetChargeColumns(link.parent, chargeColumns) : std::string())
                + secTargetLinkValues(link);
    return text;
}

std::string SecTargetParentTable(D2calcArray& produced, const P2calc& record, const std::string& fragmentName)
{
    const int all = produced.CountParents(record, false);
    const int concrete = produced.CountParents(record, true);
    const int order = std::clamp(record.n, 0, static_cast<int>(record.ChargeStates().size()));
    std::string text = StringPrintf("Fragment: %s    (parent)", fragmentName.c_str());
    for (int i = 0; i < order; ++i)
        text += StringPrintf("%d+ ", record.ChargeStates()[static_cast<std::size_t>(i)]);
    const char* mechanism = MechanismFullName(record.mechanism);
    text += StringPrintf("\n\nNumber of daughter links for all %s charge states and reactions = %d\n",
                         fragmentName.c_str(), all);
    text += StringPrintf("Number of daughter links for concrete %s ion+reaction = %d\n", fragmentName.c_str(), concrete);
    text += StringPrintf("Reaction = %s\n", mechanism ? mechanism : "?");
    text += StringPrintf("Charge state order\t= %d\n\n", order);
    text += StringPrintf("Intensity\t= %.2e pps\n", record.rate);
    text += StringPrintf("Before target: Energy = %.2f(+/-%.2f) MeV/u\n", record.E_in, record.dE_in);
    text += StringPrintf("After target : Energy = %.2f(+/-%.2f) MeV/u\n", record.E_out, record.dE_out);
    text += "\nN`\tDaugh.\tCS\n";
    int row = 0;
    for (int i = 0; i < produced.GetCount(); ++i) {
        D2calc& daughter = produced[i];
        for (const P2D& link : daughter.entries)
            if (link.parent && P2calc::Equals(*link.parent, record))
                text += StringPrintf("%d\t%s\t%.2e\n", ++row, daughter.Celement::Name(0).c_str(), link.sigma);
    }
    return text;
}

std::string SecTargetAllLinksTable(D2calcArray& produced, int chargeColumns, int linkCount,
                                   const std::function<void(int)>& progress)
{
    std::string text = "N`\tDaugh.\tParent" + secTargetChargeHeader(chargeColumns)
                       + "\tRea-n\tEnergy\tdEnergy\tP_Intens\tCS\tLinkInten\n";
    int row = 0;
    for (int i = 0; i < produced.GetCount(); ++i) {
        D2calc& daughter = produced[i];
        const std::string name = daughter.Celement::Name(0);
        for (const P2D& link : daughter.entries)
            text += StringPrintf("%d\t%s\t%s", ++row, name.c_str(), secTargetParentName(link).c_str())
                    + (chargeColumns > 0 ? secTargetChargeColumns(link.parent, chargeColumns) : std::string())
                    + secTargetLinkValues(link);
        // After a break the link count is 0: the gauge stays where it is rather than dividing by it.
        if (progress)
            progress(linkCount > 0 ? std::min(100, row * 100 / linkCount) : 0);
    }
    return text;
}

std::string SecTargetLinksFileName(int direction, const std::string& fragmentName, int target)
{
    return StringPrintf("%s_%s_links_target%d.txt", direction == kSecTargetAsDaughter ? "daughter" : "parent",
                        fragmentName.c_str(), target + 1);
}

std::string SecTargetAllLinksFileName(int target) { return StringPrintf("all_links_target%d.txt", target + 1); }

bool WriteSecTargetTable(const std::filesystem::path& file, const std::string& text, std::string* error)
{
    return WriteFileAtomically(file, text, error);
}

std::optional<SecTargetMatrixPoints> SecTargetMatrixPointsOf(D2calc& daughter, const Options& options,
                                                             const NuclearData& data)
{
    if (!(daughter.Summarize(options, data, true) > 0.0) || !daughter.matrix)
        return std::nullopt;
    return SecTargetMatrixPointsOf(*daughter.matrix);
}

std::optional<SecTargetMatrixPoints> SecTargetMatrixPointsOf(const D2matrix& matrix)
{
    const distribution& axis = matrix.Axis();
    const distribution& energy = matrix.Energy();
    const double xStep = std::abs(axis.GetStep());
    const double yStep = std::abs(energy.GetStep());
    SecTargetMatrixPoints points;
    points.xLow = points.yLow = std::numeric_limits<double>::max();
    points.xHigh = points.yHigh = std::numeric_limits<double>::lowest();
    const int n = matrix.Bins();
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            const double cell = matrix.Cell(i, j);
            if (!(cell > 0.0))
                continue;
            const double x = axis.GetX(i), y = energy.GetX(j);
            points.x.push_back(x);
            points.xHalf.push_back(xStep / 2.0);
            points.y.push_back(y);
            points.yHalf.push_back(yStep / 2.0);
            points.value.push_back(cell);
            points.xLow = std::min(points.xLow, x - xStep);
            points.xHigh = std::max(points.xHigh, x + xStep);
            points.yLow = std::min(points.yLow, y - yStep);
            points.yHigh = std::max(points.yHigh, y + yStep);
        }
    if (points.value.empty())
        return std::nullopt;
    return points;
}

} // namespace zefo
