/*
 * Prepares an identification plot: which detector blocks supply the quantities, what each fragment
 * gives in them, and how far the axes reach. The block choice fills a request and must succeed
 * first, because the entry calculation copies that request for each fragment and RF period and
 * lets the caller's run function complete it. The resulting means and sigmas are stored by
 * quantity and entry, and the ranges are then taken from them. Titles and descriptions read the
 * block names from the same request, so they agree with what was calculated.
 */
#include "plot/identification_window.h"

#include "base/missing_value.h"
#include "base/number_text.h"
#include "beamline/BLOCK.h"
#include "beamline/BLOCK_Compound.h"
#include "beamline/BeamLine.h"
#include "beamline/block_kinds.h"
#include "beamline/block_walkers.h"
#include "beamline/line_positions.h"
#include "numerics/interpolation.h"
#include "options/s_plot_detectors.h"
#include "transport/Ccalc.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace zefo {

namespace {

// The position in the table is the kind number. The order of words in a name does not tell the
// order of the quantities: dE-TOF and TOF-X both store TOF first.
constexpr IdentificationKindEntry kKinds[kIdentKinds] = {
    {"dE-TOF", kIdentTOF, kIdentDE},          {"TKE-TOF", kIdentTOF, kIdentTKE},
    {"dE-TKE", kIdentTKE, kIdentDE},          {"dE-dE2", kIdentDE, kIdentDE2},
    {"dE-X", kIdentX, kIdentDE},              {"dE-Y", kIdentY, kIdentDE},
    {"TKE-X", kIdentX, kIdentTKE},            {"TKE-Y", kIdentY, kIdentTKE},
    {"TOF-X", kIdentTOF, kIdentX},            {"TOF-Y", kIdentTOF, kIdentY},
    {"X-Y", kIdentX, kIdentY},                {"X-X2", kIdentX, kIdentX2},
    {"Z-A/Q", kIdentAoverQ, kIdentZ},         {"Z vs A-2Q", kIdentAminus2Q, kIdentZ},
    {"Z vs A-3Q", kIdentAminus3Q, kIdentZ},   {"Range-X", kIdentX, kIdentRange},
    {"", kIdentX2, kIdentTKE},
};

// Indexed by the error code that ChooseIdentificationBlocks sets, so the order here must follow
// the codes 0 to 7 there.
constexpr const char* kErrorTexts[] = {
    "dE-detector", "dE2-detector", "TKE(Range)-detector", "X-detector", "X2-detector", "Y-detector",
    "TOF settings", "The Path is equal to 0\n\r (for TOF)! Check for Faraday Cup",
};

// A block matches a [Plots] name: its kind letter is the name's first character and its number within its
// kind the number after it.
bool matches(const BLOCK& block, const std::string& name)
{
    // "M7" matches the enabled block with letter M and number 7. The empty test must come first
    // because it guards name[0]; a lone letter reads as number 0.
    return !name.empty() && block.IsEnabled() && block.GetLetter() == name[0] &&
           block.IndexAmongKind(nullptr) == std::atoi(name.c_str() + 1);
}

Compound* materialOf(BLOCK* block)
{
    // IsMatter is what permits the unchecked cast. The pointer leads into the block itself, so a
    // change made through it changes the beam line.
    return block && block->IsMatter() ? &static_cast<BLOCK_Compound*>(block)->Material() : nullptr;
}

// An energy-loss detector without thickness is given 100 micron; true when it was changed, and a line
// naming it ("dE-detector M7 (Material 7): 100 micron") is added to report.
bool repairThickness(BLOCK* detector, const char* role, std::string& report)
{
    Compound* material = materialOf(detector);
    // A missing block, or one without material, is left alone and counts as unchanged.
    if (!material || material->GetThicknessUnit3() > 0.0)
        return false;
    material->SetThickness(100.0, 0);
    report += StringPrintf("\n\r%s %c%d (%s): %s", role, detector->GetLetter(), detector->IndexAmongKind(nullptr),
                           detector->GetName(), material->ThicknessText(0, 0).c_str());
    return true;
}

std::string materialText(BLOCK* block)
{
    const Compound* material = materialOf(block);
    return material ? material->FormulaText(-1) : std::string();
}

// An empty text for a missing block keeps a null pointer out of the %s formats below.
const char* nameOf(const BLOCK* block) { return block ? block->GetName() : ""; }

} // namespace

const IdentificationKindEntry& IdentificationKind(int kind)
{
    // A kind outside the table falls back to the first entry, so the reference is valid for any
    // number.
    return kKinds[kind >= 0 && kind < kIdentKinds ? kind : 0];
}

const char* IdentificationErrorText(int code)
{
    return code >= 0 && code < static_cast<int>(std::size(kErrorTexts)) ? kErrorTexts[code] : "";
}

std::string IdentificationErrorMessage(int code)
{
    return std::string("See \"Plot Options\" dialog\n ==> ") + IdentificationErrorText(code);
}

std::string ThicknessChangedMessage(const IdentificationBlocks& found)
{
    // Each repaired line starts with its own line break, so the two texts can simply be joined.
    return kThicknessChangedMessage + found.repaired;
}

IdentificationBlocks ChooseIdentificationBlocks(BeamLine& line, const s_plot_detectors& names,
                                                const IdentificationAxes& axes, s_physline_request& r)
{
    BLOCK* cup = line.FirstFaradayCup();
    // The first Faraday cup stands in for every detector whose name is empty or matches nothing. A
    // slot can therefore be null only when the line has no such cup.
    r.dEDetector = r.dE2Detector = r.tkeDetector = r.xDetector = r.x2Detector = r.yDetector = cup;
    r.tofStart = r.tofStop = cup;

    BLOCK* stripper = line.StripperAsBlock();
    struct Wanted {
        BLOCK** slot;
        const std::string* name;
        bool anyMatter;   // the time-of-flight blocks may be any matter block, the detectors only materials
    };
    const Wanted wanted[] = {
        {&r.tofStart, &names.tofStart, true}, {&r.tofStop, &names.tofStop, true},
        {&r.dEDetector, &names.dE, false},    {&r.dE2Detector, &names.dE2, false},
        {&r.tkeDetector, &names.tke, false},  {&r.xDetector, &names.x, false},
        {&r.x2Detector, &names.x2, false},    {&r.yDetector, &names.y, false},
    };
    // The walk ends at the first Faraday cup, so a named block behind it is not found. One block
    // may fill several slots, and the stripper fills none even if a name matches it.
    for (BLOCK* b = line.head(); b; b = NextEnabledBlockSkipFit(b)) {
        if (b->IsEnabled() && b->IsMatter() && b != stripper)
            for (const Wanted& w : wanted)
                if ((w.anyMatter || b->GetKind() == blockkind::kMaterial) && matches(*b, *w.name))
                    *w.slot = b;
        if (b->IsFaradayCup())
            break;
    }

    IdentificationBlocks result;
    // The checks do not exclude each other and a later one overwrites the code, so with both the
    // dE and the X detector missing the result is 3, not 0.
    int& e = result.error;
    if (axes.NeedsEnergyLoss() && !r.dEDetector)
        e = 0;
    if (axes.UsesQuantity(kIdentDE2) && !r.dE2Detector)
        e = 1;
    for (const int q : {kIdentTKE, kIdentAminus2Q, kIdentAminus3Q, kIdentRange})
        if (axes.UsesQuantity(q) && !r.tkeDetector)
            e = 2;
    if (axes.UsesQuantity(kIdentX) && !r.xDetector)
        e = 3;
    if (axes.UsesQuantity(kIdentX2) && !r.x2Detector)
        e = 4;
    if (axes.UsesQuantity(kIdentY) && !r.yDetector)
        e = 5;
    // The time-of-flight blocks are required for every kind of plot, even when neither axis shows
    // a time.
    if (!r.tofStart || !r.tofStop)
        e = 6;
    // Returning here leaves the beam line untouched, as thicknesses are repaired only once all
    // needed blocks are present.
    if (e >= 0)
        return result;

    if (axes.NeedsEnergyLoss())
        result.thicknessChanged = repairThickness(r.dEDetector, "dE-detector", result.repaired);
    // The repair must stand on the left of the ||: the other way round, a repaired dE-detector
    // would short-circuit it and dE2 would keep its zero thickness.
    if (axes.UsesQuantity(kIdentDE2))
        result.thicknessChanged =
            repairThickness(r.dE2Detector, "dE2-detector", result.repaired) || result.thicknessChanged;
    // The stop must lie behind the start, so a zero or negative distance gives 7. The repairs are
    // already done by then, so this error can come together with thicknessChanged.
    if (axes.NeedsFlightPath() && !(BlockDistance(r.tofStart, r.tofStop) > 0.0))
        e = 7;
    return result;
}

double EnergyLossL(double beta)
{
    // Needs beta strictly between 0 and 1, since both ends divide by zero. At beta 0.5 it is
    // ln(5930 / 3) / 0.25 - 1, about 29.4; below a beta of about 0.013 the logarithm turns
    // negative, which is why callers test for L > 0.
    const double b2 = beta * beta;
    return std::log(5930.0 / (1.0 / b2 - 1.0)) / b2 - 1.0;
}

double EnergyLossZConstant(int Z, double beta, double dE_MeV)
{
    // Zero means that no constant can be formed, and ZWidthFromEnergyLoss relies on that. Written
    // as a negated condition, the test also rejects NaN.
    if (!(beta > 0.0 && beta < 1.0 && dE_MeV > 0.0))
        return 0.0;
    const double L = EnergyLossL(beta);
    return L > 0.0 ? Z * std::sqrt(L / dE_MeV) : 0.0;
}

double ZFromEnergyLoss(double c, double beta, double dE_MeV)
{
    // Inverse of EnergyLossZConstant: with the same beta and dE it returns the Z that c was made
    // from. The limits are needed because the width calculation shifts beta and dE by their
    // spreads and may push them out of the physical range.
    const double L = EnergyLossL(std::clamp(beta, 1e-5, 0.99999));
    return L > 0.0 ? c * std::sqrt(std::max(dE_MeV, 1e-5) / L) : 0.0;
}

double ZWidthFromEnergyLoss(int Z, double beta, double dE, double dBetaResolution, double dEStraggling,
                            double dBetaKinematic, double dESpread)
{
    const double c = EnergyLossZConstant(Z, beta, dE);
    if (c == 0.0)
        return 0.0;
    // The distance from the true Z after a shift. Each term averages the shifts to both sides: for
    // Z 20, dE 100 and a straggling of 4, the results 20.396 and 19.596 give 0.40.
    const auto dev = [&](double b, double e) { return std::fabs(ZFromEnergyLoss(c, b, e) - Z); };
    const double t1 = (dev(beta - dBetaResolution, dE) + dev(beta + dBetaResolution, dE)) / 2.0;
    const double t2 = (dev(beta, dE - dEStraggling) + dev(beta, dE + dEStraggling)) / 2.0;
    // Beta and dE are shifted in opposite directions because a faster ion loses less energy. Their
    // effects on Z partly cancel, so treating them as two independent terms would give too large a
    // width.
    const double t3 = (dev(beta + dBetaKinematic, dE - dESpread) + dev(beta - dBetaKinematic, dE + dESpread)) / 2.0;
    return Hypot4(t1, t2, t3, 0.0);
}

double AminusNQWidth(double value, int n, double TKE, double sigmaTKE, double AoverQ, double sigmaAoverQ)
{
    // The ranges later skip entries with this value, so an unusable energy or A/Q does not distort
    // an axis.
    if (!(TKE > 0.0 && AoverQ > 0.0))
        return kMissingValue;
    const double e = sigmaTKE / TKE, q = n * sigmaAoverQ / AoverQ;
    // The floor of 1 keeps a width for fragments with a value of 0. For a value of 4 with n 2, a
    // TKE of 1000 with sigma 10 and an A/Q of 2.5 with sigma 0.005, the relative parts are 0.01
    // and 0.004 and the width is about 0.022.
    return std::sqrt(std::max(std::fabs(value), 1.0)) * std::sqrt(e * e + q * q);
}

void IdentificationEntries::Resize(int n)
{
    // Must run before the entries are computed, as they are written by index. Old values are
    // cleared even when the size stays the same; fragments is not set here, and n must not be
    // negative.
    count = n;
    for (auto& v : means)
        v.assign(static_cast<std::size_t>(n), 0.0);
    for (auto& v : sigmas)
        v.assign(static_cast<std::size_t>(n), 0.0);
}

int ComputeIdentificationEntries(IdentificationEntries& entries, const s_physline_request& blocks,
                                 const IdentificationAxes& axes, const std::function<const Ccalc&(int)>& fragment,
                                 const std::function<void(s_physline_request&)>& run,
                                 const std::function<bool(int)>& progress)
{
    const int n = entries.count, a = entries.fragments;
    if (a <= 0 || n <= 0)
        return -1;
    for (int i = 0; i < n; ++i) {
        // The percentage is that of the finished entries, so it stays below 100. When progress
        // returns false the result is -1 and the entries already written remain.
        if (progress && !progress(i * 100 / n))
            return -1;
        // Entries run through all fragments for one RF period before the next begins: with 3
        // fragments, entry 7 is fragment 1 in period 2.
        const Ccalc& F = fragment(i % a);
        Creglage work(F);   // the calculation leaves its last charge state in the fragment it carries
        // A fresh copy for each entry, so nothing run writes into the request carries over. It
        // points to the local work and must not be kept beyond this pass.
        s_physline_request r = blocks;
        r.fragment = &work;
        r.mechanism = F.GetMechanism();
        // The count is checked first because a fragment may not hold these values yet; -1 is
        // passed in that case.
        r.E = F.GetValueCount() > Ccalc::kEnergyDeviation ? F.GetValue(Ccalc::kEnergyAfterTarget) : -1.0;
        r.dE = F.GetValueCount() > Ccalc::kEnergyDeviation ? F.GetValue(Ccalc::kEnergyDeviation) : -1.0;
        r.rfPeriods = i / a;
        run(r);

        const auto put = [&](int q, double mean, double sigma) {
            entries.means[static_cast<std::size_t>(q)][static_cast<std::size_t>(i)] = mean;
            entries.sigmas[static_cast<std::size_t>(q)][static_cast<std::size_t>(i)] = sigma;
        };
        put(kIdentTKE, r.TKE, r.dTKE);
        put(kIdentDE, r.energyLoss, r.energyLossSpread);
        put(kIdentDE2, r.energyLoss2, r.energyLoss2Spread);
        put(kIdentTOF, r.tofHF, r.dTOF);
        put(kIdentAoverQ, r.AoverQ, r.AoverQSpread);
        put(kIdentX, r.xMean, r.xWidth);
        put(kIdentX2, r.x2Mean, r.x2Width);
        put(kIdentY, r.yMean, r.yWidth);
        put(kIdentRange, r.range, r.rangeSpread);
        put(kIdentAminus2Q, r.Aminus2Q, AminusNQWidth(r.Aminus2Q, 2, r.TKE, r.dTKE, r.AoverQ, r.AoverQSpread));
        put(kIdentAminus3Q, r.Aminus3Q, AminusNQWidth(r.Aminus3Q, 3, r.TKE, r.dTKE, r.AoverQ, r.AoverQSpread));
        // The mean is the exact Z and only the width is calculated. When no axis shows Z, its
        // columns keep the zeros from Resize.
        if (axes.UsesQuantity(kIdentZ))
            put(kIdentZ, F.GetZ(), ZWidthFromEnergyLoss(F.GetZ(), r.betaAtTofStop, r.energyLoss, r.betaResolutionSpread,
                                                   r.energyLossSpreadNoBeamSize, r.betaKinematicSpread,
                                                   r.energyLossSpread));
    }
    return 1;
}

std::array<IdentRange, kIdentQuantities> ComputeIdentificationRanges(const IdentificationEntries& entries,
                                                                     const IdentificationAxes& axes,
                                                                     const std::function<double(int)>& rate,
                                                                     double threshold)
{
    std::array<IdentRange, kIdentQuantities> ranges;
    // Keeps the remainder below from dividing by zero when there are no fragments.
    const int a = std::max(entries.fragments, 1);
    const auto widen = [&](int q, bool allEntries) {
        IdentRange& range = ranges[static_cast<std::size_t>(q)];
        // The second pass must start from an empty range again, as the return value tells whether
        // any entry widened it.
        range = {};
        // Positions can be negative, so the maximum starts far below zero; an axis whose entries
        // all lie at negative x can then end there.
        if (q == kIdentX || q == kIdentX2 || q == kIdentY || q == kIdentRange)
            range.maximum = -1e10;
        // The margin around the mean: a single entry of 100 with sigma 3 spans 94 to 106, or 97 to
        // 103 for the time of flight.
        const double factor = q == kIdentTOF ? 1.0 : 2.0;
        for (int i = 0; i < entries.count; ++i) {
            // All RF periods of a fragment share its rate, so they are kept or dropped together.
            if (!allEntries && !(rate(i % a) > threshold))
                continue;
            const double mean = entries.means[static_cast<std::size_t>(q)][static_cast<std::size_t>(i)];
            const double sigma = entries.sigmas[static_cast<std::size_t>(q)][static_cast<std::size_t>(i)];
            // A value the line calculation could not form would stretch the axis to -777.
            if (mean == kMissingValue || sigma == kMissingValue)
                continue;
            if (mean + sigma > range.maximum)
                range.maximum = mean + factor * sigma;
            if (mean - sigma < range.minimum)
                range.minimum = mean - factor * sigma;
        }
        return range.minimum <= range.maximum;
    };
    for (const int q : {axes.xQuantity, axes.yQuantity}) {
        // Without a fragment above the threshold the axis spans all of them, and without any a unit range.
        if (!widen(q, false) && !widen(q, true))
            ranges[static_cast<std::size_t>(q)] = {1.0, 0.0};
    }
    // These quantities cannot be negative, but the margin can reach below zero: a mean of 1 with
    // sigma 1 would start at -1. This must follow the loop above, because widen resets the range.
    for (const int q : {kIdentRange, kIdentDE, kIdentDE2, kIdentZ})
        ranges[static_cast<std::size_t>(q)].minimum = std::max(ranges[static_cast<std::size_t>(q)].minimum, 0.0);
    return ranges;
}

BLOCK* IdentificationMeasuringBlock(int q, const s_physline_request& r)
{
    // A quantity built from two measurements is complete only at the block further down the line.
    // With one block missing the other is returned, and at equal positions the second.
    const auto later = [](BLOCK* a, BLOCK* b) {
        if (!a || !b)
            return a ? a : b;
        return BlockDistance(a, b) >= 0.0 ? b : a;
    };
    switch (q) {
    case kIdentTKE:
    case kIdentRange:
        return r.tkeDetector;
    case kIdentDE:
        return r.dEDetector;
    case kIdentDE2:
        return r.dE2Detector;
    case kIdentTOF:
    case kIdentAoverQ:
        return r.tofStop;
    case kIdentX:
        return r.xDetector;
    case kIdentX2:
        return r.x2Detector;
    case kIdentY:
        return r.yDetector;
    case kIdentZ:
        return later(r.tofStop, r.dEDetector);
    case kIdentAminus2Q:
    case kIdentAminus3Q:
        return later(r.tofStop, r.tkeDetector);
    default:
        return nullptr;
    }
}

std::string IdentificationAxisTitle(int q, const s_physline_request& r, const std::string& rangeUnitName)
{
    // Only the range title uses rangeUnitName. An unknown quantity gives an empty title.
    switch (q) {
    case kIdentTKE:
        return StringPrintf("Total energy (MeV) /before %s/", nameOf(r.tkeDetector));
    case kIdentDE:
        return StringPrintf("Energy loss (MeV) /%s/", nameOf(r.dEDetector));
    case kIdentDE2:
        return StringPrintf("Energy loss (MeV) /%s/", nameOf(r.dE2Detector));
    case kIdentTOF:
        return "Time of flight (ns)";
    case kIdentX:
        return "X-position (mm)";
    case kIdentX2:
        return "X2-position (mm)";
    case kIdentY:
        return "Y-position (mm)";
    case kIdentZ:
        return "Z";
    case kIdentAoverQ:
        return "A/Q";
    case kIdentAminus2Q:
        return "A-2Q";
    case kIdentAminus3Q:
        return "A-3Q";
    case kIdentRange:
        return StringPrintf("Range (%s)", rangeUnitName.c_str()) + StringPrintf(" [%s]", nameOf(r.tkeDetector));
    default:
        return std::string();
    }
}

std::string IdentificationDescription(int q, const s_physline_request& r, int acquisitionStart)
{
    switch (q) {
    case kIdentTKE:
        return StringPrintf("1st TKE detector: %s", nameOf(r.tkeDetector));
    case kIdentDE:
        return StringPrintf("dE: %s - %s", nameOf(r.dEDetector), materialText(r.dEDetector).c_str());
    case kIdentDE2:
        return StringPrintf("dE2: %s - %s", nameOf(r.dE2Detector), materialText(r.dE2Detector).c_str());
    case kIdentTOF:
        // The start text for RF is padded to the length of "Detector", so the line keeps its
        // length when the setting changes.
        return StringPrintf("Start: %s;  Stop: %s;  ACQ_start: %s", nameOf(r.tofStart), nameOf(r.tofStop),
                            acquisitionStart == 1 ? "RF      " : "Detector");
    case kIdentX:
        return StringPrintf("X-detector: %s", nameOf(r.xDetector));
    case kIdentX2:
        return StringPrintf("X2-detector: %s", nameOf(r.x2Detector));
    case kIdentY:
        return StringPrintf("Y-detector: %s", nameOf(r.yDetector));
    case kIdentZ:
        return " ";
    case kIdentAoverQ:
        return "constructed from TOF and dE1 measurements";
    case kIdentAminus2Q:
    case kIdentAminus3Q:
        return "constructed from TOF, TKE and dE1 measurements";
    case kIdentRange:
        return StringPrintf("Range-detector: %s", nameOf(r.tkeDetector));
    default:
        return std::string();
    }
}

} // namespace zefo
