// The straggling and Rutherford scattering plots: one curve per used element plus the straggling and the
// total, the skipped ingredients, the frames, band and zoom, the labels, the model's failures and the
// information boxes.
#include "resultplots/rutherford_plot.h"

#include "nucdata/CIngradient.h"
#include "nucdata/Celement.h"
#include "nucdata/Compound.h"
#include "reactions/kinematics/RuthDistr.h"
#include "support/installed_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <tuple>

using namespace zefo;

namespace {

// Checks the computed straggling and Rutherford scattering plot against a scattering model that a
// test builds itself from the same inputs, so most expected numbers follow the model rather than
// being fixed here. The fixture installs a session and passes its options and nuclear data by
// reference both to the plot function and to that model. The tests go from one element to
// compounds with gaps between their ingredients, then to inputs the model refuses and to the
// notice about the tail. GoogleTest builds a new fixture for each test, so an option changed in
// one does not reach the next.
struct RutherfordTest : ::testing::Test {
    test::InstalledSession session;
    const Celement calcium48{20, 28, 20, 1};
    const Options& options() { return session.state().options; }
    NuclearData& nuclear() { return session.state().nuclear; }

    // A compound of the elements given, one atom each, ingredient i from Zs[i]; 0 leaves it unused.
    static Compound compound(std::initializer_list<int> Zs)
    {
        // The constructor takes the first element as ingredient 0, so the list must not be empty:
        // its first entry is read without a check.
        Compound c(LayerDefaults{}, *Zs.begin(), 100.0, 3);
        int i = 0;
        for (const int Z : Zs) {
            if (i > 0 && Z > 0) {
                c.SetIngredientUsed(i, true, false);
                c.SetIngredientZ(i, Z, true);
            }
            // The index advances for a 0 as well, which is what leaves a gap: {6, 0, 8} fills
            // ingredients 0 and 2 and leaves 1 unused.
            ++i;
        }
        return c;
    }
};

} // namespace

TEST_F(RutherfordTest, OneElementGivesItsScatteringTheStragglingAndTheTotal)
{
    const Compound beryllium(LayerDefaults{}, 4, 100.0, 3);
    RutherfordPlot plot = ComputeRutherfordPlot(options(), nuclear(), calcium48, 140.0, beryllium, 100.0);
    ASSERT_TRUE(plot.error.empty()) << plot.error;
    // One element gives three angle curves: its scattering, the straggling and the total, in that
    // order. Only elements have an energy curve, hence the single one below. These are assertions
    // because the code after them indexes the vectors.
    ASSERT_EQ(plot.angleCurves.size(), 3u);
    ASSERT_EQ(plot.energyCurves.size(), 1u);
    EXPECT_EQ(plot.legends, (std::vector<std::string>{"scattering in " + beryllium.Ingredient(0)->Name(0),
                                                      "Angular Straggling in Compound", "Final total"}));
    // The reference model. The exact comparisons below rely on the plot using a model with
    // equivalent settings, so a change to these arguments has to be matched on the other side.
    const RuthDistr model(options(), nuclear(), calcium48, 140.0, beryllium, 100.0, 90.0, 2.0);
    // The curves are the model's.
    EXPECT_EQ(plot.angleCurves[0].GetNumberOfBins(), model.Probability(0)->GetNumberOfBins());
    EXPECT_DOUBLE_EQ(plot.angleCurves[2].GetBin(10), model.Total()->GetBin(10));
    // Extremes of the total; the band from 1.18 sigma to the grazing angle.
    distribution total = *model.Total();
    EXPECT_DOUBLE_EQ(plot.xAll, total.High() + 1.0);
    EXPECT_DOUBLE_EQ(plot.pMax, total.MaxValue());
    EXPECT_DOUBLE_EQ(plot.pMin, total.MinPositive());
    // Centre minus half-width is the lower edge and centre plus half-width the upper one. Either
    // angle may be the larger, hence min here and max below. With edges at 1 and 3 degrees the
    // centre is 2 and the half-width 1. The tolerance absorbs the rounding of going through centre
    // and half-width.
    EXPECT_NEAR(plot.bandCentre - plot.bandHalfWidth, std::min(1.18 * model.sigma, model.grazingAngle[0]),
                1e-12);
    EXPECT_NEAR(plot.bandCentre + plot.bandHalfWidth, std::max(1.18 * model.sigma, model.grazingAngle[0]),
                1e-12);
    EXPECT_GE(plot.eMax, model.energyMiddle);
    EXPECT_LE(plot.eMin, model.energyMiddle);

    struct Expected {
        const char* title;
        int left, top, right, bottom;
        bool xLog, yLog, energy;
    };
    // The edges tile a 1000 by 1000 area in four quadrants. Top is larger than bottom, so the
    // vertical coordinate grows upwards: panel 0 is upper left, 1 lower left, 2 upper right and 3
    // lower right.
    const Expected panels[4] = {{"P: log-log", 0, 1000, 500, 500, true, true, false},
                                {"P: lin-log", 0, 500, 500, 0, false, true, false},
                                {"P: lin-log zoom", 500, 1000, 1000, 500, false, true, false},
                                {"Energy after Scattering", 500, 500, 1000, 0, false, false, true}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const RutherfordPanel& p = plot.panels[static_cast<std::size_t>(i)];
        EXPECT_EQ(p.title, panels[i].title);
        EXPECT_EQ(std::tie(p.left, p.top, p.right, p.bottom),
                  std::tie(panels[i].left, panels[i].top, panels[i].right, panels[i].bottom));
        EXPECT_EQ(p.xLog, panels[i].xLog);
        EXPECT_EQ(p.yLog, panels[i].yLog);
        EXPECT_EQ(p.energy, panels[i].energy);
        EXPECT_EQ(p.xTitle, "Angle [Lab-deg]");
    }
    // A logarithmic axis cannot start at zero, so the log-log panel begins at a small positive
    // angle, while the linear energy panel starts at 0.
    EXPECT_DOUBLE_EQ(plot.panels[0].xMin, 0.009);
    EXPECT_DOUBLE_EQ(plot.panels[1].xMax, plot.xAll);
    // pMin is the smallest positive value of the total, so the lower limit stays above zero as the
    // logarithmic axis needs.
    EXPECT_DOUBLE_EQ(plot.panels[0].yMin, 0.9 * plot.pMin);
    EXPECT_DOUBLE_EQ(plot.panels[1].yMax, 1.1 * plot.pMax);
    EXPECT_DOUBLE_EQ(plot.panels[3].xMin, 0.0);
    EXPECT_DOUBLE_EQ(plot.panels[3].yMin, 0.9 * plot.eMin);
    EXPECT_EQ(plot.panels[3].yTitle, "Energy in the middle of the compound [MeV/u]");
    // The zoom reaches 1.5 sigma + 2 degrees, or the whole range when that is shorter.
    EXPECT_DOUBLE_EQ(plot.xZoom, std::min(1.5 * model.sigma + 2.0, plot.xAll));
    EXPECT_DOUBLE_EQ(plot.panels[2].xMax, plot.xZoom);
    // The zoom takes its lower limit from the total at its own right edge, not from the minimum of
    // the whole range.
    EXPECT_DOUBLE_EQ(plot.pZoom, total.Interpolate(plot.xZoom, 2, false));
    EXPECT_DOUBLE_EQ(plot.panels[2].yMin, 0.9 * plot.pZoom);

    // Used for both labels in turn. A text longer than the buffer would be cut by snprintf, and
    // the comparison would then fail.
    char expected[200];
    std::snprintf(expected, sizeof expected, "   [0] %s : %.1f & %.2f;",
                  beryllium.Ingredient(0)->Name(10).c_str(), model.grazingAngle[0],
                  model.maxKinematicAngle[0]);
    EXPECT_EQ(plot.label1,
              std::string("Grazing & maximum kinematic angles (in degrees) @ middle of material:") +
                  expected);
    // Both shares are taken of R + S, which must not be zero. With R = 0.02 and S = 0.98 the label
    // reads 98.0% straggling, 2% tail and IRatio=1.000.
    const double R = model.tailTotal, S = model.stragglingIntegral;
    std::snprintf(
        expected, sizeof expected,
        "RMS~Straggling~$space$ : %.2f deg;   Contribution:  Straggling %.1f%% &  Rutherford scattering "
        "tail %.2g%%;  IRatio=%.3f",
        model.sigma, 100.0 * S / (R + S), 100.0 * R / (R + S), R + S);
    EXPECT_EQ(plot.label2, expected);
}

TEST_F(RutherfordTest, ZoomShowsTheWholeRangeWhenTheCoreIsWide)
{
    // A thick layer: the straggling is so wide that 1.5 sigma + 2 degrees passes the end of the total.
    const Compound gold(LayerDefaults{}, 79, 1000.0, 3);
    const RutherfordPlot plot = ComputeRutherfordPlot(options(), nuclear(), calcium48, 140.0, gold, 1000.0);
    ASSERT_TRUE(plot.error.empty()) << plot.error;
    const RuthDistr model(options(), nuclear(), calcium48, 140.0, gold, 1000.0, 90.0, 2.0);
    // Guards the premise: if the layer were too thin to push the zoom limit past xAll, the checks
    // below would not exercise the cut.
    ASSERT_GT(1.5 * model.sigma + 2.0, plot.xAll);
    EXPECT_DOUBLE_EQ(plot.xZoom, plot.xAll);
    EXPECT_DOUBLE_EQ(plot.panels[2].xMax, plot.panels[1].xMax);
}

TEST_F(RutherfordTest, UsedIngredientsOnlyWithTheirOwnIndexes)
{
    struct Row {
        const char* what;
        Compound material;
        std::vector<int> used;
    };
    // The used column holds ingredient positions, not atomic numbers: {6, 0, 0, 0, 79} uses
    // positions 0 and 4.
    const Row rows[] = {
        {"five elements", compound({6, 1, 8, 7, 14}), {0, 1, 2, 3, 4}},
        {"the second not in use", compound({6, 0, 8}), {0, 2}},
        {"two used around two unused", compound({6, 0, 0, 0, 79}), {0, 4}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const RutherfordPlot plot = ComputeRutherfordPlot(options(), nuclear(), calcium48, 140.0,
                                                          row.material, 100.0);
        ASSERT_TRUE(plot.error.empty()) << plot.error;
        const std::size_t h = row.used.size();
        EXPECT_EQ(plot.ingredients, row.used);
        ASSERT_EQ(plot.angleCurves.size(), h + 2);
        EXPECT_EQ(plot.energyCurves.size(), h);
        ASSERT_EQ(plot.legends.size(), h + 2);
        for (std::size_t k = 0; k < h; ++k) {
            // k counts curves while used[k] is the position in the compound, and the two part
            // after a gap. In the last row k = 1 reads ingredient 4, and its label entry must
            // start with [4], not [1].
            const CIngradient& ingredient = *row.material.Ingredient(row.used[k]);
            EXPECT_EQ(plot.legends[k], "scattering in " + ingredient.Name(0));
            const std::string entry =
                "   [" + std::to_string(row.used[k]) + "] " + ingredient.Name(10) + " : ";
            EXPECT_NE(plot.label1.find(entry), std::string::npos) << plot.label1;
        }
        // No entry for an unused ingredient.
        for (int i = 0; i < Compound::kIngredients; ++i) {
            if (std::find(row.used.begin(), row.used.end(), i) == row.used.end()) {
                EXPECT_EQ(plot.label1.find("[" + std::to_string(i) + "]"), std::string::npos) << i;
            }
        }
    }
}

TEST_F(RutherfordTest, ModelFailuresGiveTheirMessageAndNoCurves)
{
    const Compound beryllium(LayerDefaults{}, 4, 100.0, 3);
    struct Row {
        double energy, thickness;
        const char* message;
    };
    // Each row spoils one input and keeps the other usable, so the message can be tied to that
    // input.
    const Row rows[] = {
        {0.0, 100.0, "Wrong beam energy!"},
        {140.0, 0.0, "Zero thickness target!"},
        {140.0, 1e6, "The target is too thick!"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.message);
        // The compound keeps its thickness of 100 in every row; only the separate thickness
        // argument changes.
        const RutherfordPlot plot = ComputeRutherfordPlot(options(), nuclear(), calcium48, row.energy,
                                                          beryllium, row.thickness);
        EXPECT_EQ(plot.error, row.message);
        EXPECT_TRUE(plot.angleCurves.empty());
        EXPECT_TRUE(plot.energyCurves.empty());
    }
    // No straggling model: the option "none".
    session.state().options.option.Mechanism_AngularStraggling = 3;
    // options() refers to the session's own options, so this call sees the change just made. It
    // comes after the rows, which run with the straggling option still untouched.
    EXPECT_EQ(ComputeRutherfordPlot(options(), nuclear(), calcium48, 140.0, beryllium, 100.0).error,
              "Wrong AngStraggling!\n not used, or factor 0?");
}

TEST_F(RutherfordTest, NoticeFollowsTheTailShare)
{
    // The backslash in the last literal keeps two question marks and a parenthesis from being read
    // as a trigraph, which would turn them into a closing square bracket. The text itself contains
    // no backslash.
    EXPECT_EQ(
        RutherfordNoticeText(RutherfordNotice::NoRutherford),
        std::make_pair(std::string("Check energy"),
                       std::string("No Rutherford scattering is\nused at these settings!\nSmall grazing "
                                   "angle?\n(high energy?\?)")));
    EXPECT_EQ(RutherfordNoticeText(RutherfordNotice::LargeRutherford).first, "Error!");
    EXPECT_TRUE(RutherfordNoticeText(RutherfordNotice::None).first.empty());

    struct Row {
        const char* what;
        double energy, thickness;
        RutherfordNotice notice;
    };
    const Row rows[] = {
        {"a thin layer at 40 MeV/u: a small tail", 40.0, 10.0, RutherfordNotice::None},
        {"a thick layer: the straggling hides the grazing angle", 40.0, 100.0,
         RutherfordNotice::NoRutherford},
        {"high energy", 140.0, 100.0, RutherfordNotice::NoRutherford},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The thickness goes into the compound and into the argument, so the two agree in each
        // row.
        const RutherfordPlot plot =
            ComputeRutherfordPlot(options(), nuclear(), calcium48, row.energy,
                                  Compound(LayerDefaults{}, 4, row.thickness, 3), row.thickness);
        ASSERT_TRUE(plot.error.empty());
        EXPECT_EQ(plot.notice, row.notice);
        // The full plot also without a tail.
        EXPECT_EQ(plot.angleCurves.size(), 3u);
        // Without a notice the tail share must lie above 0 and at most 0.5. With NoRutherford it
        // must be exactly 0, so even a tiny remainder fails.
        if (row.notice == RutherfordNotice::None) {
            EXPECT_GT(plot.tailShare, 0.0);
            EXPECT_LE(plot.tailShare, 0.5);
        } else {
            EXPECT_EQ(plot.tailShare, 0.0);
        }
    }
}
