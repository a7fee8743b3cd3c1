// The acceptance dialog's logic on the fragment separator: dispersions found along the line, the slider
// polling (one change per tick, dragged edges stopped by the other edge), typed edges, the checks of OK and
// what OK and Cancel leave in the block.
#include "dialogs/beamline/SlitDialogModel.h"

#include "beamline/BLOCK_Cible.h"
#include "beamline/BLOCK_D.h"
#include "beamline/BLOCK_Drift.h"
#include "beamline/BLOCK_FC.h"
#include "beamline/BLOCK_Stripper.h"
#include "beamline/BLOCK_Wedge.h"
#include "beamline/BeamLine.h"
#include "support/separator_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

using namespace zefo;

namespace {

using Sliders = SlitDialogModel::Sliders;

// GoogleTest builds a new fixture object for each TEST_F, so block edits in one test do not reach
// the next. Inside one test the line is shared, so loops over rows have to reset the dipole
// themselves.
struct SlitDialogModelTest : ::testing::Test {
    test::SeparatorFixture line;

    // The dipole D1 with both slits at -10..10 mm in an aperture of -50..50 mm, in use.
    BLOCK& dipole()
    {
        // Calling this again puts both slits back to -10..10, which is how the row loops get the
        // same starting point each time. Shapes and angular settings are not touched here.
        for (int p = 0; p < 2; ++p) {
            s_slit_one& s = line.D1->Plane(p).Slit();
            s.Init(-10.0, 10.0, true);
        }
        return *line.D1;
    }
    // The pairs are compared with exact equality, so the expected edges must be values the model
    // stores without rounding.
    static std::pair<double, double> edges(const s_slit_one& s) { return {s.GetLeftEdge(), s.GetRightEdge()}; }
};

} // namespace

TEST_F(SlitDialogModelTest, DispersionsComeFromTheNearestOpticalBlockAtOrBefore)
{
    const double xd = line.DispersionAtDispersiveSlits();
    // Stops the test before the division by xd further down, and keeps the comparisons from
    // passing merely because all dispersions are near zero.
    ASSERT_GT(std::fabs(xd), 1.0);
    SlitDialogModel atSlits(*line.dispersiveSlits);
    EXPECT_DOUBLE_EQ(atSlits.dispersion(SlitDialogModel::kXD), xd);
    EXPECT_EQ(atSlits.dispersion(SlitDialogModel::kYD), 0.0);   // a horizontal bend: nothing vertical
    // The wedge behind the slits takes the drift's matrix.
    SlitDialogModel atWedge(*line.wedge);
    EXPECT_DOUBLE_EQ(atWedge.dispersion(SlitDialogModel::kXD), xd);
    EXPECT_DOUBLE_EQ(atWedge.dispersion(SlitDialogModel::kAD), atSlits.dispersion(SlitDialogModel::kAD));
    // Nothing optical in front of the target.
    SlitDialogModel atTarget(*line.state().lineSetup.line->TargetBlock());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(atTarget.dispersion(i), 0.0) << i;
    // The full width 20 - (-20) = 40 mm is divided by the size of the dispersion, so the sign of
    // the bend does not matter: 20 or -20 would both give 2.
    EXPECT_NEAR(atSlits.slitMomentumAcceptance(0), 40.0 / std::fabs(xd), 1e-12);   // the +-20 mm slit
    // The vertical dispersion is zero here, so the quotient has no value and 100 is expected
    // instead.
    EXPECT_EQ(atSlits.slitMomentumAcceptance(1), 100.0);
}

TEST_F(SlitDialogModelTest, SlidersAreMillimetresAndYIsMirrored)
{
    BLOCK& d = dipole();
    d.Plane(1).Slit().SetUpperLimit(70.0, 0);   // Y aperture -50..70: centre 10
    // A Y slider stands at lower limit + upper limit - edge, here -50 + 70 = 20 minus the edge.
    // The uneven aperture matters: with limits of -50..50 the sum is 0 and a plain sign change
    // would pass too.
    d.Plane(1).Slit().SetEdges(-5.5, 20.7, 0, 0);
    SlitDialogModel model(d);
    EXPECT_EQ(model.sliders(0).lower, -10);
    EXPECT_EQ(model.sliders(0).upper, 10);
    EXPECT_EQ(model.sliders(1).lower, 25);   // 20 - (-5.5), truncated
    // 20 - 20.7 = -0.7 is cut towards zero and gives 0; rounding down would give -1.
    EXPECT_EQ(model.sliders(1).upper, -0);   // 20 - 20.7
    const auto x = model.sliderRange(0);
    EXPECT_EQ(x.minimum, -50);
    EXPECT_EQ(x.maximum, 50);
    EXPECT_EQ(x.step, 10);   // half aperture 50 mm
    EXPECT_EQ(model.sliderRange(1).step, 10);   // 60 mm
}

TEST_F(SlitDialogModelTest, PollingAppliesOneSliderChangePerTick)
{
    // x and y are slider positions, lower first, while the last four numbers are the resulting
    // edges in mm. Because Y is mirrored, {10, -10} is the resting position for edges -10..10.
    // changed is what Poll returns: 0 for X, 1 for Y, -1 when nothing moved.
    struct Row {
        const char* what;
        bool conjoint;
        Sliders x, y;
        int changed;
        double xLower, xUpper, yLower, yUpper;
    };
    const Row rows[] = {
        {"nothing moved", false, {-10, 10}, {10, -10}, -1, -10, 10, -10, 10},
        {"X upper dragged below the lower edge stays 1 mm above", false, {-10, -15}, {10, -10}, 0, -10, -9, -10, 10},
        {"X lower dragged above the upper edge stays 1 mm below", false, {15, 10}, {10, -10}, 0, 9, 10, -10, 10},
        {"X upper first, Y waits for the next tick", false, {-10, 30}, {10, -20}, 0, -10, 30, -10, 10},
        {"Y upper slider 20 up the track is edge 20", false, {-10, 10}, {10, -20}, 1, -10, 10, -10, 20},
        {"Y lower slider", false, {-10, 10}, {30, -10}, 1, -10, 10, -30, 10},
        {"conjoint: right slider to 12 gives -12..12", true, {-10, 12}, {10, -10}, 0, -12, 12, -10, 10},
        {"conjoint: the lower slider is not read", true, {-30, 10}, {10, -10}, -1, -10, 10, -10, 10},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // Poll writes straight into the block's slits, so the reset must come before each model is
        // built or a row would start from the edges of the row before.
        BLOCK& d = dipole();
        SlitDialogModel model(d);
        model.SetConjoint(0, row.conjoint);
        EXPECT_EQ(model.Poll(row.x, row.y), row.changed);
        EXPECT_EQ(edges(d.Plane(0).Slit()), std::make_pair(row.xLower, row.xUpper));
        EXPECT_EQ(edges(d.Plane(1).Slit()), std::make_pair(row.yLower, row.yUpper));
    }
    // After a conjoint change the lower slider follows the new lower edge.
    BLOCK& d = dipole();
    SlitDialogModel model(d);
    model.SetConjoint(0, true);
    model.Poll({-10, 12}, {10, -10});
    // The poll was given -10 for the lower slider, yet the model now reports -12. The later polls
    // pass -12, so that with conjoint off just the upper X slider differs from the stored edges.
    EXPECT_EQ(model.sliders(0).lower, -12);
    // Two moves in one tick: the second is taken on the next tick.
    model.SetConjoint(0, false);
    // X is taken first and Y waits. Polling again with the same positions finds X settled and
    // takes Y, and a third poll finds nothing left and returns -1.
    EXPECT_EQ(model.Poll({-12, 30}, {10, -20}), 0);
    EXPECT_EQ(model.Poll({-12, 30}, {10, -20}), 1);
    EXPECT_EQ(model.Poll({-12, 30}, {10, -20}), -1);
    EXPECT_EQ(edges(d.Plane(1).Slit()), std::make_pair(-10.0, 20.0));
}

TEST_F(SlitDialogModelTest, TypedValuesPushTheOtherEdgeAndAperturesPullTheSlits)
{
    BLOCK& d = dipole();
    SlitDialogModel model(d);
    // Typing follows the opposite rule to dragging: the typed value stands and the other edge
    // moves 1 mm beyond it, so lower 15 pushes the upper edge from 10 to 16.
    model.SetTypedEdge(0, false, 15.0);   // lower above the upper: the upper gives way
    EXPECT_EQ(edges(d.Plane(0).Slit()), std::make_pair(15.0, 16.0));
    model.SetTypedEdge(1, true, -15.0);   // upper below the lower: the lower gives way
    EXPECT_EQ(edges(d.Plane(1).Slit()), std::make_pair(-16.0, -15.0));
    // The slit is at 15..16 by now, so an upper limit of 12 leaves it wholly outside and the edge
    // has to move.
    model.SetTypedLimit(0, true, 12.0);   // a narrower aperture pulls the slit in
    EXPECT_EQ(d.Plane(0).Slit().GetLimitB(), 12.0);
    EXPECT_LE(d.Plane(0).Slit().GetRightEdge(), 12.0);
}

TEST_F(SlitDialogModelTest, OkRefusesEllipsesWithOnePlaneInUse)
{
    // Shape 0 is a rectangle and 1 an ellipse. An ellipse needs both planes in use or neither;
    // refusal is the expected text, or null when OK may go on.
    struct Row {
        const char* what;
        int slitShape, apertureShape, angularShape;
        bool slits[2], apertures[2], angles[2];
        const char* refusal;
    };
    const Row rows[] = {
        {"rectangles, anything in use", 0, 0, 0, {true, false}, {true, false}, {true, false}, nullptr},
        {"elliptical slits, only X used", 1, 0, 0, {true, false}, {true, true}, {false, false}, "frame: Slits"},
        {"elliptical slits, both used", 1, 0, 0, {true, true}, {true, true}, {false, false}, nullptr},
        {"elliptical slits, neither used", 1, 0, 0, {false, false}, {true, true}, {false, false}, nullptr},
        {"elliptical angles, only vertical", 0, 0, 1, {true, true}, {true, true}, {false, true},
         "frame: Angular Acceptance"},
        {"elliptical aperture, only X", 0, 1, 0, {true, true}, {true, false}, {false, false}, "frame: Apertures"},
        {"slits are checked first", 1, 1, 1, {false, true}, {true, false}, {false, true}, "frame: Slits"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        SlitDialogModel model(dipole());
        model.slitShape = row.slitShape;
        model.apertureShape = row.apertureShape;
        model.angularShape = row.angularShape;
        for (int p = 0; p < 2; ++p) {
            model.slitsUsed[p] = row.slits[p];
            model.apertureUsed[p] = row.apertures[p];
            model.angularUsed[p] = row.angles[p];
        }
        const char* refusal = model.OkRefusal();
        if (row.refusal)
            EXPECT_STREQ(refusal, row.refusal);
        else
            EXPECT_EQ(refusal, nullptr);
    }
    // A matter block has no angular acceptance to refuse.
    SlitDialogModel cup(*line.cup);
    // On the dipole an angular ellipse with one plane in use is refused; the same settings pass
    // here.
    cup.angularShape = 1;
    cup.angularUsed[0] = true;
    EXPECT_EQ(cup.OkRefusal(), nullptr);
}

TEST_F(SlitDialogModelTest, ApplyWritesTheSettingsAndRestoreGivesBackTheRecordsExactly)
{
    BLOCK& d = dipole();
    d.Plane(0).Slit().SetEdges(-80.0, 70.0, 0, 1);   // stored outside the aperture (a record copied back)
    // The copies are taken by value before a model exists, because building one already pulls the
    // block's edges inside the aperture.
    const s_slit_one storedX = d.Plane(0).Slit();
    const s_slit_one storedY = d.Plane(1).Slit();
    {
        SlitDialogModel model(d);
        EXPECT_EQ(edges(d.Plane(0).Slit()), std::make_pair(-50.0, 50.0));   // pulled inside when read
        model.SetConjoint(1, true);
        model.Poll({-50, 30}, {10, -10});
        model.Restore();
        // The whole record is compared, so edges -80..70 must return, not the pulled-in -50..50.
        EXPECT_EQ(d.Plane(0).Slit(), storedX);
        EXPECT_EQ(d.Plane(1).Slit(), storedY);
    }
    SlitDialogModel model(d);
    model.slitShape = 1;
    model.apertureShape = 0;
    model.angularShape = 0;
    model.slitsUsed[0] = model.slitsUsed[1] = false;
    model.apertureUsed[1] = false;
    model.shown[0] = false;
    model.angularUsed[0] = true;
    model.angularAcceptance[0] = 12.5;
    // The value for the second plane must be written even though the test never switches that
    // plane's angular use on.
    model.angularAcceptance[1] = 7.0;
    model.Apply();
    EXPECT_EQ(d.SlitPair().slitShape, 1);
    EXPECT_EQ(d.SlitPair().apertureShape, 0);
    // The pair has to point at the plane's own slit record; a pointer to a copy would miss later
    // edits.
    EXPECT_EQ(d.SlitPair().x, &d.Plane(0).Slit());
    EXPECT_EQ(line.D1->GetAngularAcceptanceShape(), 0);
    EXPECT_FALSE(d.Plane(0).Slit().IsUsed());
    EXPECT_FALSE(d.Plane(1).Slit().IsApertureUsed());
    EXPECT_FALSE(d.Plane(0).Slit().IsShown());
    EXPECT_TRUE(d.Plane(0).IsAngularAcceptanceUsed());
    EXPECT_EQ(d.Plane(0).GetAngularAcceptance(), 12.5);
    EXPECT_EQ(d.Plane(1).GetAngularAcceptance(), 7.0);
}

TEST_F(SlitDialogModelTest, AMatterBlockLosesItsAngularFlagsOnlyOnApply)
{
    BLOCK& cup = *line.cup;
    cup.Plane(0).SetAngularAcceptanceUsed(true);
    cup.Plane(1).SetAngularAcceptanceUsed(true);
    {
        SlitDialogModel model(cup);
        EXPECT_TRUE(model.isMatter());
        // The model shows the flag as off while the block still has it on, so opening and
        // cancelling must leave the block's flags set.
        EXPECT_FALSE(model.angularUsed[0]);
        model.Restore();
        EXPECT_TRUE(cup.Plane(0).IsAngularAcceptanceUsed());
        EXPECT_TRUE(cup.Plane(1).IsAngularAcceptanceUsed());
    }
    SlitDialogModel model(cup);
    model.Apply();
    EXPECT_FALSE(cup.Plane(0).IsAngularAcceptanceUsed());
    EXPECT_FALSE(cup.Plane(1).IsAngularAcceptanceUsed());
}

TEST_F(SlitDialogModelTest, StrippersWedgesAndRotationsCloseAtOnce)
{
    BeamLine& l = *line.state().lineSetup.line;
    EXPECT_TRUE(SlitDialogModel(*l.StripperBlock()).closesAtOnce());
    EXPECT_TRUE(SlitDialogModel(*line.wedge).closesAtOnce());
    EXPECT_FALSE(SlitDialogModel(*l.TargetBlock()).closesAtOnce());
    // The cup is a matter block too, so being matter is not what makes the dialog close at once.
    EXPECT_FALSE(SlitDialogModel(*line.cup).closesAtOnce());
    EXPECT_FALSE(SlitDialogModel(*line.D1).closesAtOnce());
}
