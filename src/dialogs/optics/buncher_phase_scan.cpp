/*
 * Scans an RF buncher over phase shift, and over voltage as well, to find where the ions leave
 * with the least energy spread. For each phase the five entrance energies are tracked through the
 * block, and their final energies are reduced to four spread measures, one curve each. The map
 * repeats that scan for every voltage and keeps the curve of the block's tuning mode. Tracking
 * needs the settings written into the caller's block itself, so a guard object notes them first
 * and puts them back on every return. Points without a value carry a marker, which has to be kept
 * out of extremes and minima.
 */
#include "dialogs/optics/buncher_phase_scan.h"

#include "base/missing_value.h"
#include "base/number_text.h"
#include "beamline/BLOCK_Buncher.h"
#include "nucdata/Creglage.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zefo {

namespace {

constexpr double kBuncherFullTurn_deg = 360.0;
constexpr int kBuncherValleyPoints = 5;
constexpr int kBuncherLeastValid = 3;

// Running extremes of the values that count.
struct BuncherExtremes {
    // The limits start crossed, low above high, so any() stays false until a value has been taken.
    double low = std::numeric_limits<double>::infinity();
    double high = -std::numeric_limits<double>::infinity();
    void take(double v)
    {
        low = std::min(low, v);
        high = std::max(high, v);
    }
    bool any() const { return low <= high; }
};

// Root mean square of the deviations of the valid values from a centre, over n terms.
double buncherRms(double sumOfSquares, int terms) { return std::sqrt(sumOfSquares / terms); }

// An unset hook counts as no stop, so a caller may leave it empty.
bool buncherPollStop(const ScanHooks& hooks) { return hooks.escapePressed && hooks.escapePressed(); }

void buncherProgress(const ScanHooks& hooks, int percent)
{
    if (hooks.progress)
        hooks.progress(percent, std::string());
}

} // namespace

// The markers for stopped and too slow ions are negative, so the sign alone separates them from
// energies; exactly 0 still counts as passed.
bool IsPassedEnergy(double F) { return F >= 0.0; }

std::optional<double> BuncherSpread(int mode, const std::array<double, kBuncherEnergies>& F)
{
    const auto ok = [&](int k) { return IsPassedEnergy(F[static_cast<std::size_t>(k)]); };
    const auto at = [&](int k) { return F[static_cast<std::size_t>(k)]; };
    switch (mode) {
    case 0: {   // pairwise among F2, F4, F5
        if (!ok(1) || !ok(3) || !ok(4))
            return std::nullopt;
        // For F2 = 10, F4 = 9, F5 = 11 the differences are 1, 1 and 2, giving sqrt(6 / 3) = 1.41.
        const double a = at(1) - at(3), b = at(4) - at(1), c = at(4) - at(3);
        return buncherRms(a * a + b * b + c * c, 3);
    }
    case 1: {   // about the mean of F2, F4, F5
        if (!ok(1) || !ok(3) || !ok(4))
            return std::nullopt;
        // The same energies 10, 9, 11 have mean 10 and give sqrt(2 / 3) = 0.82. This is always the
        // pairwise measure divided by sqrt(3), so both are smallest at the same phase.
        const double m = (at(1) + at(3) + at(4)) / 3.0;
        double s = 0.0;
        for (int k : {1, 3, 4})
            s += (at(k) - m) * (at(k) - m);
        return buncherRms(s, 3);
    }
    case 2: {   // about F2
        if (!ok(1))
            return std::nullopt;
        double s = 0.0;
        int terms = 0;
        for (int k : {0, 2, 3, 4})
            if (ok(k)) {
                s += (at(k) - at(1)) * (at(k) - at(1));
                ++terms;
            }
        // F2 is the reference and adds no term, but it counts as valid: two further energies are
        // enough. With F2 = 10, F1 = 9, F3 = 12 and the others stopped, the result is sqrt((1 + 4)
        // / 2) = 1.58.
        if (terms + 1 < kBuncherLeastValid)
            return std::nullopt;
        return buncherRms(s, terms);
    }
    case 3: {   // about the mean of all
        double sum = 0.0;
        int n = 0;
        for (int k = 0; k < kBuncherEnergies; ++k)
            if (ok(k)) {
                sum += at(k);
                ++n;
            }
        if (n < kBuncherLeastValid)
            return std::nullopt;
        // The mean and the divisor use the valid energies alone, so a stopped ion does not pull
        // the centre towards its marker.
        const double m = sum / n;
        double s = 0.0;
        for (int k = 0; k < kBuncherEnergies; ++k)
            if (ok(k))
                s += (at(k) - m) * (at(k) - m);
        return buncherRms(s, n);
    }
    default: return std::nullopt;
    }
}

// Notes voltage and field both, since the mode decides which of them is given back. The block is
// held by reference and must outlive this object.
BuncherSettingsRestore::BuncherSettingsRestore(BLOCK_Buncher& block)
    : m_block(block), m_phase(block.Rf().GetPhaseShift()), m_voltage(block.GetVoltage()), m_field(block.GetField()),
      m_voltageMode(block.GetFieldInputMode())
{
}

BuncherSettingsRestore::~BuncherSettingsRestore()
{
    // The input quantity is given back in its own mode, so the derived one is computed as before.
    m_block.SetVoltageMode(m_voltageMode != 0);
    if (m_voltageMode != 0)
        m_block.SetVoltage(m_voltage);
    else
        m_block.SetField(m_field);
    // The phase shift is given back in either mode.
    m_block.Rf().SetPhaseShift(m_phase);
}

std::optional<double> BuncherSpreadMinimum(const distribution& curve)
{
    BuncherExtremes e;
    // A distribution of n bins has n + 1 points, so the loops here run to n inclusive.
    const int n = curve.GetNumberOfBins();
    for (int i = 0; i <= n; ++i)
        if (const double v = curve.GetBin(i); !IsMissing(v))
            e.take(v);
    if (!e.any())
        return std::nullopt;
    // Left in place, a missing point's negative marker would look like the deepest valley. Raised
    // to the largest value it cannot become the minimum: 3, missing, 1, 2 becomes 3, 3, 1, 2. The
    // caller's curve stays untouched.
    distribution filled(curve);
    for (int i = 0; i <= n; ++i)
        if (IsMissing(filled.GetBin(i)))
            filled.SetBin(i, e.high);
    return filled.ValleyCentroid(kBuncherValleyPoints);
}

BuncherPhaseScanResult BuncherPhaseScan(BLOCK_Buncher& block, const Creglage& fragment,
                                        const BuncherEntrance& entrance, bool withProfiles, const ScanHooks& hooks)
{
    BuncherPhaseScanResult r;
    Creglage ion(fragment);
    const distribution grid(0.0, kBuncherFullTurn_deg, kBuncherPhaseBins, "phase", "deg");
    r.finals.assign(kBuncherEnergies, grid);
    r.spreads.assign(kBuncherSpreadModes, grid);
    BuncherExtremes finals, spreads;
    {
        // The guard's scope ends with the phase loop, so the block has its own phase shift back
        // before the tracks along the gap are made.
        BuncherSettingsRestore restore(block);
        for (int j = 0; j <= kBuncherPhaseBins; ++j) {
            if (buncherPollStop(hooks)) {
                // An early stop leaves the extremes at 0 and the minimum phase unset, so check
                // stopped before using them.
                r.stopped = true;
                return r;
            }
            buncherProgress(hooks, j * 100 / kBuncherPhaseBins);
            // Point j lies at 4 j degrees; points 0 and 90 are the same phase, one full turn
            // apart.
            block.Rf().SetPhaseShift(grid.GetX(j));
            std::array<double, kBuncherEnergies> F{};
            for (int k = 0; k < kBuncherEnergies; ++k) {
                const auto e = static_cast<std::size_t>(k);
                F[e] = block.TrackIon(ion, entrance.E[e], entrance.T[e]);
            }
            for (int c = 0; c < kBuncherEnergies; ++c) {
                // F is in entrance order and the curves in display order: curve 0 shows F[1],
                // curve 3 shows F[0].
                const double v = F[static_cast<std::size_t>(kBuncherCurveEnergy[static_cast<std::size_t>(c)])];
                // The curve keeps the negative markers too; only passed energies reach the
                // extremes that set the plot range.
                r.finals[static_cast<std::size_t>(c)].SetBin(j, v);
                if (IsPassedEnergy(v))
                    finals.take(v);
            }
            for (int m = 0; m < kBuncherSpreadModes; ++m) {
                const std::optional<double> d = BuncherSpread(m, F);
                r.spreads[static_cast<std::size_t>(m)].SetBin(j, d ? *d : kMissingValue);
                if (d)
                    spreads.take(*d);
            }
        }
    }
    if (finals.any()) {
        r.finalMin = finals.low;
        r.finalMax = finals.high;
    }
    if (spreads.any()) {
        r.spreadMin = spreads.low;
        r.spreadMax = spreads.high;
    }
    // Clamped because the mode is used as an index.
    const int mode = std::clamp(block.GetTuningMode(), 0, kBuncherSpreadModes - 1);
    r.minimumPhase_deg = BuncherSpreadMinimum(r.spreads[static_cast<std::size_t>(mode)]);

    if (!withProfiles)
        return r;
    // The tracks along the gap at the block's own phase shift.
    BuncherExtremes gap;
    for (int c = 0; c < kBuncherEnergies; ++c) {
        const auto e = static_cast<std::size_t>(kBuncherCurveEnergy[static_cast<std::size_t>(c)]);
        // Each track is followed at once by copying its profiles, so the result does not depend on
        // what the block holds after the next ion.
        block.TrackIon(ion, entrance.E[e], entrance.T[e]);
        const distribution* energy = block.GetProfile(BLOCK_Buncher::kEnergy);
        const distribution* sine = block.GetProfile(BLOCK_Buncher::kSine);
        if (!energy || !sine) {   // too slow to enter: no track
            // A one-bin placeholder over the gap keeps the index equal to the curve number; it
            // does not enter the extremes.
            r.gapEnergies.emplace_back(0.0, block.GetGap(), 1);
            r.gapSines.emplace_back(0.0, block.GetGap(), 1);
            continue;
        }
        r.gapEnergies.push_back(*energy);
        r.gapSines.push_back(*sine);
        for (int i = 0; i <= energy->GetNumberOfBins(); ++i)
            gap.take(energy->GetBin(i));
    }
    if (gap.any()) {
        r.gapEnergyMin = gap.low;
        r.gapEnergyMax = gap.high;
    }
    return r;
}

BuncherPhaseVoltageMapResult BuncherPhaseVoltageMap(BLOCK_Buncher& block, const Creglage& fragment,
                                                    const BuncherEntrance& entrance, const ScanHooks& hooks)
{
    BuncherPhaseVoltageMapResult r;
    BuncherSettingsRestore restore(block);
    // Read before the loop changes the voltage, since the whole grid is scaled from it.
    r.Vo_kV = block.GetVoltage();
    // Each step sets the voltage, so it has to be the input quantity, whatever mode the block was
    // in.
    block.SetVoltageMode(true);
    const distribution voltages(kBuncherLowestVoltage_kV, kBuncherVoltageSpan * r.Vo_kV, kBuncherVoltageBins,
                                "Voltage", "V");
    const double phaseStep = kBuncherFullTurn_deg / kBuncherPhaseBins;
    r.halfPhaseStep_deg = phaseStep / 2.0;
    // With a block voltage of 100 kV the grid runs to 300 kV in steps of about 3.03 kV, so the
    // half step is about 1.52 kV.
    r.halfVoltageStep_kV = voltages.GetStep() / 2.0;
    constexpr std::size_t kCells = (kBuncherPhaseBins + 1) * (kBuncherVoltageBins + 1);
    // All 91 * 100 = 9100 cells start as missing, so the rows not reached after a stop stay
    // without value.
    for (auto* column : {&r.phase, &r.voltage, &r.spread, &r.halfPhase, &r.halfVoltage})
        column->assign(kCells, kMissingValue);
    const int mode = std::clamp(block.GetTuningMode(), 0, kBuncherSpreadModes - 1);
    // With empty hooks the inner scan neither reports its own progress nor polls for the break
    // key; a stop takes effect between two voltages.
    const ScanHooks quiet;
    for (int v = 0; v <= kBuncherVoltageBins; ++v) {
        if (buncherPollStop(hooks)) {
            r.stopped = true;
            return r;
        }
        buncherProgress(hooks, v * 100 / kBuncherVoltageBins);
        block.SetVoltage(voltages.GetX(v));
        // The inner scan has its own guard, which gives back the voltage set just above; the guard
        // of this function restores the original settings at the end.
        const BuncherPhaseScanResult scan = BuncherPhaseScan(block, fragment, entrance, false, quiet);
        const distribution& curve = scan.spreads[static_cast<std::size_t>(mode)];
        for (int i = 0; i <= kBuncherPhaseBins; ++i) {
            // Phase runs fastest: i = 2 at v = 1 is cell 2 + 91 = 93.
            const auto cell = static_cast<std::size_t>(i + (kBuncherPhaseBins + 1) * v);
            r.phase[cell] = curve.GetX(i);
            r.voltage[cell] = block.GetVoltage();
            r.spread[cell] = curve.GetBin(i);
            r.halfPhase[cell] = r.halfPhaseStep_deg;
            r.halfVoltage[cell] = r.halfVoltageStep_kV;
            if (IsMissing(r.spread[cell]))
                continue;
            // The strict comparison keeps the first of equal spreads, at the lowest voltage and
            // then the lowest phase. The result is a grid point, not a centroid as in the phase
            // scan.
            if (!r.minimum || r.spread[cell] < r.minimum->spread)
                r.minimum = BuncherMapMinimum{r.spread[cell], r.phase[cell], r.voltage[cell]};
        }
    }
    return r;
}

std::string BuncherScanModeLabel(int mode, const std::optional<double>& minimumPhase_deg)
{
    const char* text = kBuncherSpreadModeTexts[static_cast<std::size_t>(std::clamp(mode, 0, kBuncherSpreadModes - 1))];
    if (!minimumPhase_deg)
        return StringPrintf("Tuning mode : \"%s\"     no valid phase", text);
    return StringPrintf("Tuning mode : \"%s\"     minimum  at  Phase = %.2f deg", text, *minimumPhase_deg);
}

std::string BuncherScanBlockLabel(BLOCK_Buncher& block)
{
    // The voltage is held in kV and shown in MV: 150 kV reads 0.15 MV.
    return StringPrintf("RF buncher :   U = %.2f MV      Gap = %.2f m     RF = %.1f MHz", block.GetVoltage() * 0.001,
                        block.GetGap(), block.Frequency());
}

std::string BuncherMapModeLabel(int mode, const std::optional<BuncherMapMinimum>& minimum)
{
    const char* text = kBuncherSpreadModeTexts[static_cast<std::size_t>(std::clamp(mode, 0, kBuncherSpreadModes - 1))];
    if (!minimum)
        return StringPrintf("Tuning mode : \"%s\"     no valid phase", text);
    return StringPrintf("Tuning mode : \"%s\"     minimum = %.3e  at  Phase = %.1f deg  &  Voltage = %.2f kV", text,
                        minimum->spread, minimum->phase_deg, minimum->voltage_kV);
}

std::string BuncherMapBlockLabel(BLOCK_Buncher& block, double Vo_kV)
{
    // The voltage comes from the caller, in kV, and the gap is turned from metres to centimetres:
    // 0.12 m reads 12.00 cm.
    return StringPrintf("RF buncher :   U = %.2f kV      Gap = %.2f cm     RF = %.1f MHz", Vo_kV,
                        block.GetGap() * 100.0, block.Frequency());
}

// Adds a single turn: -30 becomes 330, while 0 and above stay as they are.
double BuncherShownPhase(double phase_deg) { return phase_deg < 0.0 ? phase_deg + kBuncherFullTurn_deg : phase_deg; }

} // namespace zefo
