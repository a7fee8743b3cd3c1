// The RF buncher's table and tools on a buncher behind D2 of the fragment separator: the entrance values,
// the four spread measures (valid energies only), the phase scan with its minimum, the phase-voltage map,
// and the block's settings given back on every way out.
#include "dialogs/optics/buncher_phase_scan.h"

#include "base/missing_value.h"
#include "dialogs/optics/buncher_table.h"
#include "nucdata/Creglage.h"
#include "nucdata/kinematics.h"
#include "session/Session.h"
#include "transport/CalculationContext.h"

#include "buncher_solenoid_blocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

using namespace zefo;
using namespace zefo::test;

namespace {

using Energies = std::array<double, kBuncherEnergies>;

struct BuncherScanTest : ::testing::Test {
    SeparatorFixture line;
    BLOCK_Buncher& buncher = AddBuncher(line);
    BuncherEntrance entrance = *BuncherEntranceOf(CalculationContextOf(line.state()), buncher);

    Creglage& fragment() { return *line.state().lineSetup.line->SettingFragment(); }
    // The spread of mode at the block's present phase, tracked afresh.
    double spreadAt(double phase_deg, int mode)
    {
        const double kept = buncher.Rf().GetPhaseShift();
        buncher.Rf().SetPhaseShift(phase_deg);
        Creglage ion(fragment());
        Energies F{};
        for (std::size_t k = 0; k < F.size(); ++k)
            F[k] = buncher.TrackIon(ion, entrance.E[k], entrance.T[k]);
        buncher.Rf().SetPhaseShift(kept);
        return BuncherSpread(mode, F).value_or(1e9);
    }
    struct Settings {
        double phase, voltage, field;
        int mode;
        bool operator==(const Settings&) const = default;
    };
    Settings settings() { return {buncher.Rf().GetPhaseShift(), buncher.GetVoltage(), buncher.GetField(), buncher.GetFieldInputMode()}; }
};

} // namespace

TEST(BuncherSpread, MeasuresTakeOnlyTheEnergiesOfIonsThatPassed)
{
    constexpr double none = -1.0;
    struct Case {
        const char* what;
        Energies F;
        double d3, d3m, d5, d5m;   // none: no value
    };
    const Case cases[] = {
        {"all pass", {10, 11, 12, 10.5, 11.5}, 0.707107, 0.408248, 0.790569, 0.707107},
        // The slowest ion stopped: d3 and d3m do not use it, d5 and d5m use the other four.
        {"<E>-dE stopped", {-777, 11, 12, 10.5, 11.5}, 0.707107, 0.408248, std::sqrt(1.5 / 3), std::sqrt(1.25 / 4)},
        {"<E>-dE too slow", {-776, 11, 12, 10.5, 11.5}, 0.707107, 0.408248, std::sqrt(1.5 / 3), std::sqrt(1.25 / 4)},
        // Without <E> no measure about it, nor among the three central energies.
        {"<E> stopped", {10, -777, 12, 10.5, 11.5}, none, none, none, std::sqrt(2.5 / 4)},
        {"two left", {-777, 11, -777, -776, 11.5}, none, none, none, none},
        {"three left", {-777, 11, -777, 10.5, 11.5}, 0.707107, 0.408248, std::sqrt(0.5 / 2), std::sqrt(0.5 / 3)},
        {"no spread", {5, 5, 5, 5, 5}, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const double expected[] = {c.d3, c.d3m, c.d5, c.d5m};
        for (int mode = 0; mode < kBuncherSpreadModes; ++mode) {
            const std::optional<double> d = BuncherSpread(mode, c.F);
            if (expected[mode] == none)
                EXPECT_FALSE(d.has_value()) << kBuncherSpreadModeTexts[static_cast<std::size_t>(mode)];
            else
                EXPECT_NEAR(d.value_or(-5), expected[mode], 1e-6) << kBuncherSpreadModeTexts[static_cast<std::size_t>(mode)];
        }
    }
    EXPECT_FALSE(BuncherSpread(4, {10, 11, 12, 10.5, 11.5}).has_value());
}

TEST(BuncherEntranceFrom, FormsFiveEnergiesAndTheirTimes)
{
    // Time falling linearly with energy: the parabola through the three is that line.
    const BuncherEntrance b = BuncherEntranceFrom(10.0, 1.0, 100.0, 5.0);
    const double E[] = {9.0, 10.0, 11.0, 9.5, 10.5};
    const double T[] = {105.0, 100.0, 95.0, 102.5, 97.5};
    for (std::size_t k = 0; k < 5; ++k) {
        EXPECT_DOUBLE_EQ(b.E[k], E[k]) << k;
        EXPECT_NEAR(b.T[k], T[k], 1e-12) << k;
    }
    // A spread wider than the energy (or the time) stops at 0.
    const BuncherEntrance wide = BuncherEntranceFrom(0.5, 2.0, 3.0, 4.0);
    EXPECT_EQ(wide.E[0], 0.0);
    EXPECT_EQ(wide.E[3], 0.25);
    EXPECT_EQ(wide.T[0], 7.0);
    EXPECT_EQ(wide.T[2], 0.0);
}

TEST_F(BuncherScanTest, EntranceIsTheSettingFragmentInFrontOfTheBuncher)
{
    // 42Si behind D2 of the separator: well above 50 MeV/u with a spread, arriving after some 100 ns.
    EXPECT_GT(entrance.E[1], 50.0);
    EXPECT_GT(entrance.E[2], entrance.E[1]);
    EXPECT_LT(entrance.E[0], entrance.E[1]);
    EXPECT_GT(entrance.T[1], 50.0);
    EXPECT_GT(entrance.T[0], entrance.T[1]);   // the slower edge arrives later
    EXPECT_GT(entrance.T[1], entrance.T[2]);
}

TEST_F(BuncherScanTest, TableGivesTheTimeAndPhaseAtTheMiddleOfTheGap)
{
    buncher.Rf().SetPhaseShift(-100.0);
    Creglage ion(fragment());
    const std::array<BuncherTableRow, 3> rows = BuncherTable(buncher, ion, entrance);
    for (std::size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const double beta = BetaFromEnergyPerNucleon(entrance.E[k]);
        const double t = entrance.T[k] + (0.1 + 0.5) / beta * 3.335640951981521;
        EXPECT_NEAR(rows[k].tMiddle_ns, t, 1e-9);
        // The phase reduced by whole turns keeps the sign of the negative phase shift's total.
        const double phase = std::fmod(t * 1e-9 * 2 * M_PI * 97e6 - 100.0 * M_PI / 180.0, 2 * M_PI) * 180.0 / M_PI;
        EXPECT_NEAR(rows[k].phase_deg, phase, 1e-6);
        EXPECT_GT(std::fabs(rows[k].after_MeVu - entrance.E[k]), 1e-4);
    }
    // An ion that enters at rest cannot pass; one stopped by a strong opposing field has no energy.
    BuncherEntrance atRest = entrance;
    atRest.E[0] = 0.0;
    EXPECT_EQ(BuncherTable(buncher, ion, atRest)[0].after_MeVu, -776.0);
    buncher.SetVoltage(-2e6);
    buncher.Rf().SetPhaseShift(90.0);
    const std::array<BuncherTableRow, 3> stopped = BuncherTable(buncher, ion, entrance);
    EXPECT_TRUE(std::any_of(stopped.begin(), stopped.end(), [](const auto& r) { return r.after_MeVu == -777.0; }));
}

TEST_F(BuncherScanTest, PhaseScanFindsTheLeastSpreadAndLeavesThePhase)
{
    buncher.Rf().SetPhaseShift(-33.0);
    for (int mode = 0; mode < kBuncherSpreadModes; ++mode) {
        SCOPED_TRACE(kBuncherSpreadModeTexts[static_cast<std::size_t>(mode)]);
        buncher.SetTuningMode(mode);
        const Settings before = settings();
        std::vector<int> progress;
        ScanHooks hooks;
        hooks.progress = [&](int percent, const std::string&) { progress.push_back(percent); };
        const BuncherPhaseScanResult r = BuncherPhaseScan(buncher, fragment(), entrance, true, hooks);
        EXPECT_EQ(settings(), before);
        ASSERT_FALSE(r.stopped);
        ASSERT_EQ(r.finals.size(), 5u);
        ASSERT_EQ(r.spreads.size(), 4u);
        EXPECT_EQ(r.spreads[0].GetNumberOfBins(), 90);
        EXPECT_DOUBLE_EQ(r.spreads[0].GetX(90), 360.0);
        EXPECT_EQ(progress.size(), 91u);
        EXPECT_EQ(progress.back(), 100);
        // The minimum is where the chosen measure is smallest: no grid phase does better by more than the
        // curvature over one step, and half a turn away the spread is larger.
        ASSERT_TRUE(r.minimumPhase_deg.has_value());
        const double best = spreadAt(*r.minimumPhase_deg, mode);
        for (int j = 0; j <= 90; ++j)
            EXPECT_LE(best, r.spreads[static_cast<std::size_t>(mode)].GetBin(j) * 1.05 + 1e-6) << j;
        EXPECT_GT(spreadAt(*r.minimumPhase_deg + 180.0, mode), best);
        // The curve of <E> is the mean energy tracked at each phase.
        Creglage ion(fragment());
        buncher.Rf().SetPhaseShift(40.0);
        EXPECT_DOUBLE_EQ(r.finals[0].GetBin(10), buncher.TrackIon(ion, entrance.E[1], entrance.T[1]));
        buncher.Rf().SetPhaseShift(before.phase);
        // The tracks along the gap at the block's own phase.
        ASSERT_EQ(r.gapEnergies.size(), 5u);
        EXPECT_NEAR(r.gapEnergies[0].GetXMax(), buncher.GetGap(), 1e-12);
        EXPECT_NEAR(r.gapEnergies[0].GetBin(0), entrance.E[1], 1e-12);
        EXPECT_LE(r.gapEnergyMin, r.gapEnergyMax);
    }
}

TEST_F(BuncherScanTest, IonsStoppedInTheGapHaveNoSpreadAndNeverMakeTheMinimum)
{
    // A voltage that stops the ions over part of the turn.
    buncher.SetVoltage(-4e5);
    buncher.SetTuningMode(2);
    const BuncherPhaseScanResult r = BuncherPhaseScan(buncher, fragment(), entrance, false, ScanHooks{});
    const distribution& d5 = r.spreads[2];
    int stopped = 0, valued = 0;
    for (int j = 0; j <= 90; ++j) {
        if (IsMissing(d5.GetBin(j)))
            ++stopped;
        else {
            ++valued;
            EXPECT_GE(d5.GetBin(j), 0.0);
        }
    }
    ASSERT_GT(stopped, 0);
    ASSERT_GT(valued, 0);
    ASSERT_TRUE(r.minimumPhase_deg.has_value());
    EXPECT_LT(spreadAt(*r.minimumPhase_deg, 2), 1e9);   // the minimum lies where every ion passes
    EXPECT_GE(r.finalMin, 0.0);
    // A curve without any value has no minimum.
    distribution empty(0.0, 360.0, 90);
    for (int j = 0; j <= 90; ++j)
        empty.SetBin(j, kMissingValue);
    EXPECT_FALSE(BuncherSpreadMinimum(empty).has_value());
    EXPECT_EQ(BuncherScanModeLabel(2, std::nullopt), "Tuning mode : \"d5\"     no valid phase");
}

TEST_F(BuncherScanTest, EscapeStopsTheScanAndGivesBackThePhase)
{
    buncher.Rf().SetPhaseShift(12.5);
    const Settings before = settings();
    int polls = 0;
    ScanHooks hooks;
    hooks.escapePressed = [&] { return ++polls == 7; };
    const BuncherPhaseScanResult r = BuncherPhaseScan(buncher, fragment(), entrance, true, hooks);
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(polls, 7);
    EXPECT_EQ(settings(), before);
}

TEST_F(BuncherScanTest, MapCoversPhaseAndVoltageAndKeepsTheFirstSmallestCell)
{
    struct Mode {
        bool voltageGiven;
    };
    for (const Mode m : {Mode{true}, Mode{false}}) {
        SCOPED_TRACE(m.voltageGiven ? "voltage mode" : "field mode");
        buncher.SetVoltageMode(m.voltageGiven);
        if (m.voltageGiven)
            buncher.SetVoltage(300.0);
        else
            buncher.SetField(1500.0);   // 300 kV over the 0.2 m gap
        buncher.Rf().SetPhaseShift(-20.0);
        const Settings before = settings();
        const BuncherPhaseVoltageMapResult r = BuncherPhaseVoltageMap(buncher, fragment(), entrance, ScanHooks{});
        EXPECT_EQ(settings(), before);
        ASSERT_FALSE(r.stopped);
        ASSERT_EQ(r.spread.size(), 9100u);
        EXPECT_NEAR(r.Vo_kV, 300.0, 1e-9);
        EXPECT_DOUBLE_EQ(r.voltage.front(), 0.001);
        EXPECT_NEAR(r.voltage.back(), 900.0, 1e-9);
        EXPECT_DOUBLE_EQ(r.phase[90], 360.0);
        EXPECT_DOUBLE_EQ(r.phase[91], 0.0);
        EXPECT_DOUBLE_EQ(r.halfPhase[5], 2.0);
        EXPECT_NEAR(r.halfVoltage[5], (900.0 - 0.001) / 99 / 2, 1e-12);
        ASSERT_TRUE(r.minimum.has_value());
        const auto smallest = std::min_element(r.spread.begin(), r.spread.end(),
                                               [](double a, double b) { return !IsMissing(a) && (IsMissing(b) || a < b); });
        const std::size_t cell = static_cast<std::size_t>(smallest - r.spread.begin());
        EXPECT_EQ(r.minimum->spread, *smallest);
        EXPECT_EQ(r.minimum->phase_deg, r.phase[cell]);
        EXPECT_EQ(r.minimum->voltage_kV, r.voltage[cell]);
    }
}

TEST_F(BuncherScanTest, EscapeIsAnsweredBeforeTheNextVoltage)
{
    const Settings before = settings();
    int polls = 0;
    std::vector<int> progress;
    ScanHooks hooks;
    hooks.escapePressed = [&] { return ++polls == 3; };
    hooks.progress = [&](int percent, const std::string&) { progress.push_back(percent); };
    const BuncherPhaseVoltageMapResult r = BuncherPhaseVoltageMap(buncher, fragment(), entrance, hooks);
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(progress, (std::vector<int>{0, 1}));   // two voltages done, the third not begun
    EXPECT_EQ(settings(), before);
}
