#include "nucdata/distrFour.h"

#include "nucdata/kinematics.h"
#include "session/Session.h"
#include "support/installed_session.h"
#include "nucdata/nuclear_data_in_force.h"
#include "options/options_in_force.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace zefo;

namespace {
constexpr int kBins = 8;
const double kIntensity[kBins + 1] = {0, 1, 2, 3, 4, 3, 2, 1, 0};

// A set against momentum (axis 1) over [1000, 1080]: with u = 8 j / bins, p = 1000 + 10 u, intensity 0 at
// both ends, energy 100 + u, x = 8 - u (falling along the axis), every other coordinate i: 10 i + u.
void fill(distrFour& set)
{
    const int bins = set.Bins();
    for (int i = 0; i < set.Count(); ++i) {
        distribution2& s = set.Spectrum(i);
        for (int j = 0; j <= bins; ++j) {
            const double p = 1000.0 + 10.0 * j * kBins / bins;
            const double u = static_cast<double>(j) * kBins / bins;
            double v = 10.0 * i + u;
            if (i == distrFour::kIntensity)
                v = bins == kBins ? kIntensity[j] : 4.0 - std::fabs(u - 4.0);
            else if (i == distrFour::kMomentum)
                v = p;
            else if (i == distrFour::kEnergy)
                v = 100.0 + u;
            else if (i == distrFour::kX)
                v = 8.0 - u;
            s.SetPoint(j, p, v);
        }
        s.SyncRange();
    }
}

std::vector<double> pointsOf(const distribution2& s)
{
    std::vector<double> v;
    for (int j = 0; j <= s.GetNumberOfBins(); ++j) {
        v.push_back(s.GetGridX(j));
        v.push_back(s.GetBin(j));
    }
    return v;
}

std::vector<std::vector<double>> snapshot(const distrFour& set)
{
    std::vector<std::vector<double>> all;
    for (int i = 0; i < set.Count(); ++i)
        all.push_back(pointsOf(set.Spectrum(i)));
    return all;
}

class DistrFourTest : public ::testing::Test {
protected:
    DistrFourTest()
    {
        state.state().options.values.Distribution_NPsimple = kBins;
        state.state().options.secondaryTarget.NPforST = 4;
    }
    test::InstalledSession state;
};
} // namespace

TEST_F(DistrFourTest, MadeEmptyWithTheBinCountOfItsMode)
{
    distrFour set(15, 0);
    EXPECT_EQ(set.Count(), 15);
    EXPECT_EQ(set.Bins(), kBins);
    EXPECT_EQ(set.AxisCoordinate(), distrFour::kMomentum);
    EXPECT_FALSE(set.IsReady());
    EXPECT_EQ(set.Fragment().GetZ(), 14);
    for (int i = 0; i < 15; ++i) {
        EXPECT_STREQ(set.Spectrum(i).GetUnitText(), distrFour::CoordinateName(i));
        EXPECT_EQ(set.Spectrum(i).GetNumberOfBins(), kBins);
        EXPECT_DOUBLE_EQ(set.Spectrum(i).High(), 1.0);
    }
    EXPECT_STREQ(distrFour::CoordinateName(14), "e4dYu");
    EXPECT_EQ(distrFour(15, 2).Bins(), 4);
    EXPECT_FALSE(set.IsValid());   // no intensity yet
    set.Rebuild(state.state().options);
    EXPECT_EQ(set.Bins(), kBins);
}

TEST_F(DistrFourTest, RefusedAxesChangeNothing)
{
    struct Case {
        int mode, axis;
    };
    for (const Case c :
         {Case{0, 7}, Case{0, 0}, Case{0, 14}, Case{2, 9}, Case{1, 4}, Case{1, 5}, Case{3, 2}}) {
        distrFour set(15, c.mode);
        fill(set);
        const auto before = snapshot(set);
        set.SetAxis(c.axis, false);
        EXPECT_EQ(set.AxisCoordinate(), distrFour::kMomentum) << c.mode << " " << c.axis;
        EXPECT_EQ(snapshot(set), before) << c.mode << " " << c.axis;
    }
    distrFour mode1(15, 1);
    fill(mode1);
    mode1.SetAxis(6, false);
    EXPECT_EQ(mode1.AxisCoordinate(), 6);
}

TEST_F(DistrFourTest, NewAxisMakesEverySpectrumAFunctionOfIt)
{
    distrFour set(15, 0);
    fill(set);
    set.SetAxis(distrFour::kX, false);
    EXPECT_EQ(set.AxisCoordinate(), distrFour::kX);
    EXPECT_FALSE(set.IsReady());
    // x = 8 - j falls along the old axis: every spectrum is now sorted by x = k.
    for (int i = 0; i < 15; ++i) {
        const distribution2& s = set.Spectrum(i);
        EXPECT_STREQ(s.GetUnitText(), distrFour::CoordinateName(i));
        for (int k = 0; k <= kBins; ++k) {
            ASSERT_DOUBLE_EQ(s.GetGridX(k), k) << i;
            const int j = kBins - k;   // the old point of x = k
            double expected = 10.0 * i + j;
            if (i == distrFour::kIntensity)
                expected = kIntensity[j];
            else if (i == distrFour::kMomentum)
                expected = 1000.0 + 10.0 * j;
            else if (i == distrFour::kEnergy)
                expected = 100.0 + j;
            else if (i == distrFour::kX)
                expected = k;   // the identity
            EXPECT_DOUBLE_EQ(s.GetBin(k), expected) << i << " " << k;
        }
    }
    // Back to the momentum: the original set.
    distrFour original(15, 0);
    fill(original);
    set.SetAxis(distrFour::kMomentum, false);
    EXPECT_EQ(snapshot(set), snapshot(original));
}

TEST_F(DistrFourTest, SyncToAxisSpansTheRangeOfNonZeroIntensity)
{
    distrFour set(15, 0);
    fill(set);
    ASSERT_TRUE(set.SyncToAxis());
    EXPECT_TRUE(set.IsReady());
    const distribution2& axis = set.Spectrum(distrFour::kMomentum);
    EXPECT_DOUBLE_EQ(axis.Low(), 1010.0);
    EXPECT_DOUBLE_EQ(axis.High(), 1070.0);
    for (int j = 0; j <= kBins; ++j) {
        const double p = 1010.0 + 7.5 * j;
        EXPECT_NEAR(axis.GetGridX(j), p, 1e-9);
        EXPECT_NEAR(axis.GetBin(j), p, 1e-9);
        for (int i = 0; i < 15; ++i)
            ASSERT_NEAR(set.Spectrum(i).GetGridX(j), p, 1e-9) << i;
        // Coordinates linear in the momentum stay exact; the intensity is positive inside.
        EXPECT_NEAR(set.Spectrum(distrFour::kEnergy).GetBin(j), 100.0 + (p - 1000.0) / 10.0, 1e-9);
        EXPECT_NEAR(set.Spectrum(distrFour::kX).GetBin(j), 8.0 - (p - 1000.0) / 10.0, 1e-9);
        EXPECT_GT(set.Spectrum(distrFour::kIntensity).GetBin(j), 0.0);
    }
    // Ready: a second call changes nothing.
    const auto synced = snapshot(set);
    EXPECT_TRUE(set.SyncToAxis());
    EXPECT_EQ(snapshot(set), synced);
    // A new axis with realignment is synchronised at once.
    set.SetAxis(distrFour::kEnergy, true);
    EXPECT_TRUE(set.IsReady());
    EXPECT_NEAR(set.Spectrum(distrFour::kEnergy).Low(), 101.0, 1e-9);
}

// A falling new axis is turned around once, on the previous axis's spectrum, and the others take the turned
// grid with their values reversed: every spectrum must be what it was when each took the falling grid and
// was turned by its own MakeIncreasing, bit for bit (grid, values, range), and so must the set synchronised
// from there. A grid of mixed direction is still sorted spectrum by spectrum.
TEST_F(DistrFourTest, AFallingAxisTurnedOnceEqualsEverySpectrumTurned)
{
    const struct {
        const char* name;
        double x[kBins + 1];
    } cases[] = {
        {"falling unevenly", {8.0, 7.1, 6.5, 5.0, 4.9, 3.0, 1.7, 0.4, -0.3}},
        {"falling with a repeated point", {8.0, 7.0, 7.0, 5.0, 4.0, 3.0, 2.0, 1.0, 0.0}},
        {"mixed", {8.0, 7.0, 7.5, 5.0, 4.0, 3.0, 2.0, 1.0, 0.0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        distrFour set(15, 0);
        fill(set);
        for (int j = 0; j <= kBins; ++j)
            set.Spectrum(distrFour::kX).SetBin(j, c.x[j]);
        distrFour each(set);
        set.SetAxis(distrFour::kX, false);

        distribution2& previous = each.Spectrum(distrFour::kMomentum);
        previous.Assign(each.Spectrum(distrFour::kX));
        previous.SwapXY();
        for (int i = 0; i < each.Count(); ++i)
            if (i != distrFour::kMomentum)
                each.Spectrum(i).CopyGrid(previous);
        for (int i = 0; i < each.Count(); ++i)
            each.Spectrum(i).MakeIncreasing();
        each.SetAxisCode(distrFour::kX);
        EXPECT_EQ(snapshot(set), snapshot(each));
        for (int i = 0; i < set.Count(); ++i) {
            EXPECT_EQ(set.Spectrum(i).GetXMin(), each.Spectrum(i).GetXMin()) << i;
            EXPECT_EQ(set.Spectrum(i).GetXMax(), each.Spectrum(i).GetXMax()) << i;
            EXPECT_EQ(set.Spectrum(i).Direction(), each.Spectrum(i).Direction()) << i;
        }
        ASSERT_EQ(set.SyncToAxis(), each.SyncToAxis());
        EXPECT_EQ(snapshot(set), snapshot(each));
    }
}

// With realignment the spectra resampled onto the new axis read its grid from the previous axis's spectrum
// instead of each taking a copy first. The set must come out as the new axis taken without realignment and
// synchronised, bit for bit: on a rising, a falling and a mixed axis, with zero tails, and when the set
// fails (no positive intensity: then every spectrum holds the new grid).
TEST_F(DistrFourTest, ANewAxisRealignedEqualsTheAxisTakenThenSynchronised)
{
    const double ragged[kBins + 1] = {0, 0, 2, 0.5, 0, 3, 0.25, 1, 0};
    const double none[kBins + 1] = {0, 0, 0, -1, 0, 0, -2, 0, 0};
    const double mixed[kBins + 1] = {8.0, 7.0, 7.5, 5.0, 4.0, 3.0, 2.0, 1.0, 0.0};
    const struct {
        const char* name;
        int axis;
        const double* intensity;   // null: fill's
        const double* x;           // null: fill's (falling)
    } cases[] = {
        {"rising", distrFour::kEnergy, nullptr, nullptr},
        {"falling", distrFour::kX, nullptr, nullptr},
        {"falling, zero tails", distrFour::kX, ragged, nullptr},
        {"rising, zero tails", distrFour::kAngleX, ragged, nullptr},
        {"mixed", distrFour::kX, nullptr, mixed},
        {"no positive intensity", distrFour::kEnergy, none, nullptr},
        {"no positive intensity, falling", distrFour::kX, none, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        distrFour realigned(15, 0);
        fill(realigned);
        for (int j = 0; j <= kBins; ++j) {
            if (c.intensity)
                realigned.Spectrum(distrFour::kIntensity).SetBin(j, c.intensity[j]);
            if (c.x)
                realigned.Spectrum(distrFour::kX).SetBin(j, c.x[j]);
            realigned.Spectrum(distrFour::kY).SetBin(j, 0.0);   // a coordinate the line leaves at 0
        }
        distrFour taken(realigned);
        realigned.SetAxis(c.axis, true);
        taken.SetAxis(c.axis, false);
        EXPECT_EQ(taken.SyncToAxis(), realigned.IsReady());
        EXPECT_EQ(snapshot(realigned), snapshot(taken));
        for (int i = 0; i < realigned.Count(); ++i) {
            EXPECT_EQ(realigned.Spectrum(i).GetXMin(), taken.Spectrum(i).GetXMin()) << i;
            EXPECT_EQ(realigned.Spectrum(i).GetXMax(), taken.Spectrum(i).GetXMax()) << i;
            EXPECT_EQ(realigned.Spectrum(i).Direction(), taken.Spectrum(i).Direction()) << i;
            EXPECT_EQ(realigned.Spectrum(i).Low(), taken.Spectrum(i).Low()) << i;
        }
    }
}

// A synchronised set is its own fixed point: the narrowed grid starts and ends on non-zero intensity, and
// every new point is an old grid point. So a new axis taken with realignment and synchronised once more
// equals, bit for bit, the axis taken without and synchronised once (the steps rely on that).
TEST_F(DistrFourTest, OneSynchronisationOfANewAxisEqualsTwo)
{
    const double ragged[kBins + 1] = {0, 0, 2, 0.5, 0, 3, 0.25, 1, 0};
    for (int axis : {distrFour::kX, distrFour::kEnergy, distrFour::kMomentum, distrFour::kAngleX}) {
        distrFour twice(15, 0);
        fill(twice);
        for (int j = 0; j <= kBins; ++j)
            twice.Spectrum(distrFour::kIntensity).SetBin(j, ragged[j]);
        distrFour once(twice);
        twice.SetAxis(axis, true);
        twice.ClearReady();
        ASSERT_TRUE(twice.SyncToAxis());
        once.SetAxis(axis, false);
        once.ClearReady();
        ASSERT_TRUE(once.SyncToAxis());
        EXPECT_EQ(snapshot(once), snapshot(twice)) << "axis " << axis;
        EXPECT_NE(once.Spectrum(axis).Low(), once.Spectrum(axis).High()) << "narrowed, not emptied";
    }
}

// The synchronised range is where the intensity is not 0 (negative values count), as LowestNonZeroX and
// HighestNonZeroX find it on the axis, whether the axis grid rises or not; an intensity with no positive
// value leaves the set as it was.
TEST_F(DistrFourTest, SyncToAxisTakesTheNonZeroRangeOfEveryIntensity)
{
    const struct {
        const char* what;
        double intensity[kBins + 1];
        bool dip;   // the axis grid's points 3 and 4 exchanged
        bool valid;
    } rows[] = {
        {"zero tails", {0, 0, 2, 3, 0, 1, 0, 0, 0}, false, true},
        {"negative ends", {-1, 0, 2, 3, 0, 1, 0, 0, -0.5}, false, true},
        {"one positive point among negative ones", {0, -1, -2, 0, 5e-300, -3, 0, 0, 0}, false, true},
        {"no positive value", {0, -1, -2, 0, 0, -3, 0, 0, 0}, false, false},
        {"a dip in the axis grid", {0, 0, 2, 3, 4, 1, 0, 0, 0}, true, true},
        {"a dip and zero ends", {1, 0, 2, 3, 4, 1, 0, 0, 0}, true, true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        distrFour set(15, 0);
        fill(set);
        distribution2& axis = set.Spectrum(distrFour::kMomentum);
        for (int j = 0; j <= kBins; ++j)
            set.Spectrum(distrFour::kIntensity).SetBin(j, r.intensity[j]);
        if (r.dip) {
            const double x3 = axis.GetGridX(3);
            axis.SetPoint(3, axis.GetGridX(4), axis.GetBin(3));
            axis.SetPoint(4, x3, axis.GetBin(4));
            axis.SyncRange();
        }
        const double lo = axis.LowestNonZeroX(r.intensity);
        const double hi = axis.HighestNonZeroX(r.intensity);
        const auto before = snapshot(set);
        ASSERT_EQ(set.SyncToAxis(), r.valid);
        if (!r.valid) {
            EXPECT_FALSE(set.IsReady());
            EXPECT_EQ(snapshot(set), before);
            continue;
        }
        EXPECT_EQ(axis.Low(), lo);
        EXPECT_EQ(axis.High(), hi);
    }
}

TEST_F(DistrFourTest, WithoutIntensityTheSetIsInvalidAndStays)
{
    distrFour set(15, 0);
    fill(set);
    set.Spectrum(distrFour::kIntensity).Clear();
    const auto before = snapshot(set);
    EXPECT_FALSE(set.IsValid());
    EXPECT_FALSE(set.SyncToAxis());
    EXPECT_FALSE(set.IsReady());
    EXPECT_EQ(snapshot(set), before);
}

TEST_F(DistrFourTest, AssignResampledTakesTheOtherIntoItsOwnBinCount)
{
    distrFour set(15, 0);
    distrFour fewer(14, 0);
    EXPECT_EQ(set.AssignResampled(fewer), -777);
    EXPECT_EQ(set.Count(), 15);

    distrFour same(15, 0);
    fill(same);
    same.Fragment().SetZNQ(50, 82, 50);
    EXPECT_EQ(set.AssignResampled(same), 1);
    EXPECT_EQ(snapshot(set), snapshot(same));
    EXPECT_EQ(set.Fragment().GetZ(), 50);

    // A finer set: every second point.
    state.state().options.values.Distribution_NPsimple = 2 * kBins;
    distrFour finer(15, 0);
    fill(finer);
    finer.SetAxis(distrFour::kEnergy, false);
    distrFour coarse(15, 2);   // 4 bins
    state.state().options.values.Distribution_NPsimple = kBins;
    distrFour target(15, 0);
    EXPECT_EQ(target.AssignResampled(finer), 1);
    EXPECT_EQ(target.AxisCoordinate(), distrFour::kEnergy);
    for (int i = 0; i < 15; ++i)
        for (int j = 0; j <= kBins; ++j) {
            ASSERT_DOUBLE_EQ(target.Spectrum(i).GetGridX(j), finer.Spectrum(i).GetGridX(2 * j));
            ASSERT_DOUBLE_EQ(target.Spectrum(i).GetBin(j), finer.Spectrum(i).GetBin(2 * j));
        }
    // A coarser set (4 bins): interpolated on an even grid of its axis range.
    fill(coarse);
    EXPECT_EQ(target.AssignResampled(coarse), 1);
    EXPECT_EQ(target.AxisCoordinate(), distrFour::kMomentum);
    for (int j = 0; j <= kBins; ++j) {
        const double p = 1000.0 + 10.0 * j;
        EXPECT_NEAR(target.Spectrum(distrFour::kMomentum).GetGridX(j), p, 1e-9);
        EXPECT_NEAR(target.Spectrum(distrFour::kEnergy).GetBin(j), 100.0 + j, 1e-9);
        EXPECT_NEAR(target.Spectrum(distrFour::kX).GetBin(j), 8.0 - j, 1e-9);
    }
}

TEST_F(DistrFourTest, MomentumAndEnergyColumnsFollowEachOther)
{
    distrFour set(15, 0);
    set.Fragment().SetZNQ(20, 28, 20);
    const Celement& ion = set.Fragment();
    for (int j = 0; j <= kBins; ++j) {
        set.Spectrum(distrFour::kEnergy).SetBin(j, 50.0 + 10.0 * j);
        set.Spectrum(distrFour::kEnergyDown).SetBin(j, 1.0);
        set.Spectrum(distrFour::kEnergyUp).SetBin(j, 2.0);
    }
    set.Spectrum(distrFour::kEnergy).SetBin(0, -5.0);
    const Options& options = state.state().options;
    const NuclearData& data = state.state().nuclear;
    set.MomentumFromEnergy(options, data, true);
    EXPECT_EQ(set.Spectrum(distrFour::kEnergy).GetBin(0), 0.0);   // cleared
    EXPECT_EQ(set.Spectrum(distrFour::kMomentum).GetBin(0), 0.0);
    for (int j = 1; j <= kBins; ++j) {
        const double E = 50.0 + 10.0 * j;
        const double P = MomentumFromEnergyPerNucleon(CurrentOptions(), CurrentNuclearData(), ion, E, 0.0);
        EXPECT_DOUBLE_EQ(set.Spectrum(distrFour::kMomentum).GetBin(j), P);
        EXPECT_DOUBLE_EQ(set.Spectrum(distrFour::kMomentumDown).GetBin(j),
                         P - MomentumFromEnergyPerNucleon(CurrentOptions(), CurrentNuclearData(), ion,
                                                          E - 1.0, 0.0));
        EXPECT_DOUBLE_EQ(set.Spectrum(distrFour::kMomentumUp).GetBin(j),
                         MomentumFromEnergyPerNucleon(CurrentOptions(), CurrentNuclearData(), ion, E + 2.0,
                                                      0.0) - P);
    }
    // And back.
    set.EnergyFromMomentum(options, data, true);
    for (int j = 1; j <= kBins; ++j) {
        EXPECT_NEAR(set.Spectrum(distrFour::kEnergy).GetBin(j), 50.0 + 10.0 * j, 1e-9);
        EXPECT_NEAR(set.Spectrum(distrFour::kEnergyDown).GetBin(j), 1.0, 1e-9);
        EXPECT_NEAR(set.Spectrum(distrFour::kEnergyUp).GetBin(j), 2.0, 1e-9);
    }
    // Without the clear flag a negative energy keeps its (negative) momentum.
    set.Spectrum(distrFour::kEnergy).SetBin(0, -5.0);
    set.MomentumFromEnergy(options, data, false);
    EXPECT_LT(set.Spectrum(distrFour::kMomentum).GetBin(0), 0.0);
}

// The conversions with given options use the ion mass they define, not the one of the session in force: a
// session that counts the electrons' binding energy in the ion mass against one that does not.
TEST_F(DistrFourTest, ConversionsTakeTheMassOfTheTablesTheyAreGiven)
{
    test::OwnSession own;
    Session& other = own.state();
    other.options.option.Mechanism_ionization_energy = Global().options.option.Mechanism_ionization_energy ? 0 : 1;
    distrFour set(15, 0);
    set.Fragment().SetZNQ(20, 28, 20);
    for (int j = 0; j <= kBins; ++j)
        set.Spectrum(distrFour::kEnergy).SetBin(j, 50.0 + 10.0 * j);
    set.MomentumFromEnergy(other.options, other.nuclear, true);
    const double mass = set.Fragment().GetIonMass(other.nuclear, other.options.option);
    ASSERT_NE(mass, set.Fragment().GetIonMass(CurrentNuclearData(),
                                              CurrentOptions().option));   // the two sessions' masses differ
    for (int j = 0; j <= kBins; ++j) {
        const double E = 50.0 + 10.0 * j;
        EXPECT_EQ(set.Spectrum(distrFour::kMomentum).GetBin(j),
                  MomentumFromEnergyPerNucleon(other.options, other.nuclear, set.Fragment(), E, 0.0));
    }
    set.Spectrum(distrFour::kMomentum).SetBin(3, 2000.0);
    set.EnergyFromMomentum(other.options, other.nuclear, true);
    EXPECT_EQ(set.Spectrum(distrFour::kEnergy).GetBin(3),
              EnergyPerNucleonFromMomentum(other.options, other.nuclear, set.Fragment(), 2000.0, 0.0));
    EXPECT_NE(set.Spectrum(distrFour::kEnergy).GetBin(3), EnergyPerNucleonFromMomentum(CurrentOptions(),
            CurrentNuclearData(), set.Fragment(), 2000.0, 0.0));
}

TEST_F(DistrFourTest, SigmaOfWeighsACoordinateByTheIntensity)
{
    distrFour set(15, 0);
    fill(set);
    EXPECT_EQ(set.SigmaOf(distrFour::kIntensity), -777.0);
    EXPECT_EQ(set.SigmaOf(15), -777.0);
    // Energy 100 + j with weights 0, 1, 2, 3, 4, 3, 2, 1, 0: variance 40 / 16.
    EXPECT_NEAR(set.SigmaOf(distrFour::kEnergy), std::sqrt(2.5), 1e-12);
    EXPECT_NEAR(set.SigmaOf(distrFour::kX), std::sqrt(2.5), 1e-12);
    // The axis: the intensity spectrum's own spread.
    distribution2 intensity(set.Spectrum(distrFour::kIntensity));
    EXPECT_DOUBLE_EQ(set.SigmaOf(distrFour::kMomentum), intensity.Sigma());
}

TEST_F(DistrFourTest, CopiesAreIndependentAndAlignmentResetsTheSet)
{
    distrFour set(15, 0);
    fill(set);
    distrFour copy(set);
    copy.Spectrum(distrFour::kEnergy).SetBin(3, -1.0);
    EXPECT_DOUBLE_EQ(set.Spectrum(distrFour::kEnergy).GetBin(3), 103.0);
    distrFour assigned(3, 2);
    assigned = set;
    EXPECT_EQ(assigned.Count(), 15);
    EXPECT_EQ(assigned.Bins(), kBins);
    EXPECT_EQ(snapshot(assigned), snapshot(set));

    set.Spectrum(distrFour::kEnergy).SetX(2, 5.0);
    set.AlignAll();
    EXPECT_DOUBLE_EQ(set.Spectrum(distrFour::kEnergy).GetGridX(2), 1020.0);
    set.ClearAll();
    for (int j = 0; j <= kBins; ++j) {
        EXPECT_EQ(set.Spectrum(distrFour::kEnergy).GetBin(j), 0.0);
        EXPECT_DOUBLE_EQ(set.Spectrum(distrFour::kMomentum).GetBin(j), 1000.0 + 10.0 * j);
    }
    EXPECT_FALSE(set.IsValid());
}
