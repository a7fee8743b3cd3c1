// The emittance shapes as the beam dialog edits them: linking two coordinates into a pair, the refused
// links, unlinking through the 2D box, the 1D shape that follows the 2D shape, and the lock of the second
// member of a pair read from a beam.
#include "dialogs/beamline/beam_shapes.h"

#include <gtest/gtest.h>

using namespace zefo;

namespace {

constexpr int X = 0, T = 1, Y = 2, P = 3;

const s_coordinate_option& word(const BeamShapes& s, int i) { return s.words[static_cast<std::size_t>(i)]; }

TEST(BeamShapes, LinkingTSwitchesItOnWithTheKindOfXAndLocksIt)
{
    BeamShapes shapes = ToggleTwoD(BeamShapes{}, X, true);
    shapes = SetShapeKind(shapes, X, kPairHollowRectangle);
    const LinkResult linked = LinkCoordinate(shapes, X, T + 1);
    ASSERT_EQ(linked.message, nullptr);
    const CoordinateControls t = ControlsOf(linked.shapes, T);
    EXPECT_TRUE(t.twoD);
    EXPECT_EQ(t.kind, kPairHollowRectangle);
    EXPECT_EQ(t.partner, X + 1);
    EXPECT_EQ(t.mode, kShapeUniformRectangle);   // a rectangle's projection
    EXPECT_FALSE(t.pairEnabled);
    EXPECT_FALSE(t.modeEnabled);
    EXPECT_TRUE(t.pairShown);
    EXPECT_EQ(ControlsOf(linked.shapes, X).partner, T + 1);
    EXPECT_TRUE(ControlsOf(linked.shapes, X).pairEnabled);

    // Clearing X's 2D box switches T off and gives it its controls back.
    const BeamShapes cleared = ToggleTwoD(linked.shapes, X, false);
    for (const int i : {X, T}) {
        SCOPED_TRACE(i);
        const CoordinateControls c = ControlsOf(cleared, i);
        EXPECT_FALSE(c.twoD);
        EXPECT_EQ(c.partner, 0);
        EXPECT_TRUE(c.pairEnabled);
        EXPECT_TRUE(c.modeEnabled);
        EXPECT_FALSE(c.pairShown);
    }
}

TEST(BeamShapes, RefusedLinksLeaveTheCoordinateUnlinked)
{
    BeamShapes yp = ToggleTwoD(BeamShapes{}, Y, true);
    yp = LinkCoordinate(yp, Y, P + 1).shapes;   // Y and P form a pair
    const struct {
        const char* what;
        int i, s;
        const char* message;
    } rows[] = {
        {"X with itself", X, X + 1, kSelfLinkMessage},
        {"X with P, paired with Y", X, P + 1, kAlreadyLinkedMessage},
        {"X with nothing", X, 0, nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        BeamShapes shapes = ToggleTwoD(yp, X, true);
        shapes = LinkCoordinate(shapes, X, T + 1).shapes;   // first linked to T: unlinked before the refusal
        const LinkResult result = LinkCoordinate(shapes, row.i, row.s);
        EXPECT_STREQ(result.message, row.message);
        EXPECT_EQ(word(result.shapes, X).GetPartner(), 0);
        EXPECT_TRUE(word(result.shapes, T).IsOff());
        EXPECT_FALSE(result.shapes.locked[T]);
        EXPECT_EQ(word(result.shapes, P).GetPartner(), Y + 1);   // the other pair is untouched
    }
    // The present partner chosen again changes nothing.
    const LinkResult same = LinkCoordinate(yp, Y, P + 1);
    EXPECT_EQ(same.message, nullptr);
    EXPECT_EQ(word(same.shapes, P).GetPartner(), Y + 1);
}

TEST(BeamShapes, TheOneDShapeFollowsThePairAndIsFreeAlone)
{
    BeamShapes shapes = SetShapeMode(BeamShapes{}, X, kShapeGaussianCut);
    EXPECT_EQ(ControlsOf(shapes, X).mode, kShapeGaussianCut);   // alone: as chosen
    shapes = LinkCoordinate(ToggleTwoD(shapes, X, true), X, Y + 1).shapes;
    const struct {
        int kind, mode;
    } rows[] = {{kPairUniformEllipse, kShapeEllipseProjection},
                {kPairUniformRectangle, kShapeUniformRectangle},
                {kPairHollowEllipse, kShapeUniformRectangle},
                {kPairHollowRectangle, kShapeUniformRectangle}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.kind);
        shapes = SetShapeKind(shapes, X, row.kind);
        for (const int i : {X, Y}) {
            EXPECT_EQ(ControlsOf(shapes, i).kind, row.kind);
            EXPECT_EQ(ControlsOf(shapes, i).mode, row.mode);
        }
        EXPECT_EQ(ControlsOf(SetShapeMode(shapes, X, kShapeGaussian), X).mode, row.mode);
    }
}

TEST(BeamShapes, TheLaterMemberOfAStoredPairIsLocked)
{
    BEAM beam;
    beam.CoordinateOption(T).SetState(s_coordinate_option::kStatePaired);
    beam.CoordinateOption(T).SetPartner(P + 1);
    beam.CoordinateOption(T).SetKind(kPairHollowEllipse);
    beam.CoordinateOption(P).SetState(s_coordinate_option::kStatePaired);
    beam.CoordinateOption(P).SetPartner(T + 1);
    beam.CoordinateOption(P).SetKind(kPairHollowEllipse);
    const BeamShapes shapes = ShapesFromBeam(beam);
    EXPECT_TRUE(ControlsOf(shapes, T).pairEnabled);
    EXPECT_FALSE(ControlsOf(shapes, P).pairEnabled);
    EXPECT_EQ(ControlsOf(shapes, P).mode, kShapeUniformRectangle);

    BEAM back;
    WriteShapes(shapes, back);
    EXPECT_EQ(back.CoordinateOption(P).GetPartner(), T + 1);
    EXPECT_EQ(back.CoordinateOption(T).GetMode(), kShapeUniformRectangle);
}

} // namespace
