// The passes of the beam-line scheme over a line, its fit to the window and the mouse on its blocks.
#include "beamline/line_in_force.h"
#include "views/SchemeFit.h"

#include "beamline/BLOCK.h"
#include "beamline/BLOCK_Compound.h"
#include "beamline/BLOCK_Drift.h"
#include "beamline/BeamLine.h"
#include "beamline/CreateBlock.h"
#include "beamline/block_kinds.h"
#include "platform/RecordingCanvas.h"
#include "session/Session.h"
#include "session/global_state.h"
#include "views/SchemeSink.h"
#include "views/s_scheme_view.h"
#include "views/scheme_hit_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace zefo;

namespace {

struct SchemeFixture {
    SchemeFixture()
    {
        settings = SchemeSettings::From(state.state().options);
        settings.direction = 0.0;
    }
    BeamLine& line() { return *state.state().lineSetup.line; }
    BLOCK* add(int kind, double length = -1.0)
    {
        BLOCK* block = CreateBlock(kind, nullptr, line().tail());
        if (length >= 0.0)
            block->SetLength(length, true);
        return block;
    }
    // One drawing pass at the view's scale and origin.
    RecordingCanvas draw()
    {
        RecordingCanvas dc;
        SchemeSink sink(dc, view);
        PaintScheme(sink, line().head(), settings);
        return dc;
    }
    // The brush colours of the filled shapes, in drawing order.
    static std::vector<Color> fills(const RecordingCanvas& dc)
    {
        std::vector<Color> colours;
        for (const auto& item : dc.items())
            if (item.op == RecordingCanvas::Op::Polygon || item.op == RecordingCanvas::Op::Ellipse)
                colours.push_back(item.state.brush.color);
        return colours;
    }
    Color colour(SchemeColour role) const { return settings.colours[role]; }

    ScopedSession state;
    SchemeSettings settings;
    s_scheme_view view;
};

void SetThickness(BLOCK* block, double micron) { static_cast<BLOCK_Compound*>(block)->Material().SetThickness(micron, 0); }

} // namespace

TEST(SchemePaint, BlocksTakeTheirRoleColourAndTheDisabledColourBehindAFaradayCup)
{
    SchemeFixture f;
    f.view.scale = 10.0;
    f.view.originX = f.view.originY = 50.0;
    f.view.originXSet = f.view.originYSet = true;
    SetThickness(f.line().StripperAsBlock(), 0.0);        // no stripper foil: nothing drawn for it
    BLOCK* slit = f.add(blockkind::kDrift, 0.0);          // a slit
    BLOCK* cup = f.add(blockkind::kFaradayCup);
    BLOCK* behind = f.add(blockkind::kWien);              // never reached by the beam
    BLOCK* disabled = f.add(blockkind::kRotate);
    disabled->SetEnabled(false);
    slit->SetSchemeHighlight(true);

    const RecordingCanvas dc = f.draw();
    // Behind the cup the Wien filter's two quadrupoles, its element and its two other quadrupoles are
    // all disabled.
    std::vector<Color> expected = {f.colour(kSchemeTarget), f.colour(kSchemeSelected), f.colour(kSchemeFC)};
    expected.insert(expected.end(), 5, f.colour(kSchemeDisable));
    EXPECT_EQ(SchemeFixture::fills(dc), expected);
    EXPECT_EQ(SchemeRoleColour(*slit, f.settings), f.colour(kSchemeSlits));

    // The stripper of zero thickness took no room: the slit starts where the target ended. Every drawn
    // block has its rectangle; the disabled one is not visited and keeps none.
    BLOCK* target = f.line().head();
    EXPECT_EQ(f.line().StripperAsBlock()->SchemeRect(), Rect{});
    EXPECT_EQ(slit->SchemeRect().left, target->SchemeRect().right);
    for (const BLOCK* b : {target, slit, cup, behind})
        EXPECT_LT(b->SchemeRect().left, b->SchemeRect().right) << b->GetName();
    EXPECT_EQ(disabled->SchemeRect(), Rect{});

    // A block that stops being drawn loses its rectangle: it cannot be pointed at where it was.
    SetThickness(target, 0.0);
    f.draw();
    EXPECT_EQ(target->SchemeRect(), Rect{});
}

TEST(SchemePaint, AMeasuringPassClearsTheHighlightAndDrawsNothing)
{
    SchemeFixture f;
    BLOCK* drift = f.add(blockkind::kDrift, 3.0);
    drift->SetSchemeHighlight(true);
    f.view.scale = 10.0;
    SchemeSink measuring(f.view);
    PaintScheme(measuring, f.line().head(), f.settings);
    EXPECT_FALSE(drift->IsSchemeHighlighted());
    // Target bar measured as 4w with s either side, the stripper the same, the drift its 30 pixels.
    EXPECT_DOUBLE_EQ(f.view.bounds.maxX, 4.0 + 4.0 + 30.0);
    EXPECT_DOUBLE_EQ(f.view.bounds.minY, -10.0);
    EXPECT_DOUBLE_EQ(f.view.bounds.maxY, 10.0);
}

TEST(SchemeFit, AWindowTooSmallEndsAtTheSmallestScaleCentred)
{
    SchemeFixture f;
    f.add(blockkind::kDipole);
    SchemeFit(f.view, f.line().head(), f.settings, 20, 20);
    EXPECT_DOUBLE_EQ(f.view.scale, s_scheme_view::kSmallestScale);
    EXPECT_EQ(f.view.fitPass, 0);
    EXPECT_DOUBLE_EQ(f.view.originX + f.view.bounds.MiddleX(), 10.0);
    EXPECT_DOUBLE_EQ(f.view.originY + f.view.bounds.MiddleY(), 10.0);
}

TEST(SchemeFit, TheDefaultLineFillsTheWindowWithinItsMargins)
{
    struct Row {
        int width, height;
        double direction;
    };
    const Row rows[] = {{464, 278, 270.0}, {464, 278, 0.0}, {232, 139, 270.0}, {900, 300, 45.0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.width << "x" << row.height << " at " << row.direction);
        SchemeFixture f;
        BuildDefaultBeamLine(f.line());
        f.settings.direction = row.direction;
        SchemeFit(f.view, f.line().head(), f.settings, row.width, row.height);
        const int m = f.settings.margin;
        const SchemeBounds& b = f.view.bounds;
        // The scale is one of the steps from 32: a multiple of 1/16.
        EXPECT_DOUBLE_EQ(f.view.scale * 16.0, std::round(f.view.scale * 16.0));
        EXPECT_GE(row.width - 2 * m - b.Width(), 0.0);
        EXPECT_GE(row.height - 2 * m - b.Height(), 0.0);
        // A sixteenth more would not fit in one of the two directions.
        const double grown = (f.view.scale + 1.0 / 16.0) / f.view.scale;
        EXPECT_LT(std::min(row.width - 2 * m - b.Width() * grown, row.height - 2 * m - b.Height() * grown), 1.0);

        // The bounds are those of the final scale, centred on the window.
        s_scheme_view measured = f.view;
        SchemeSink measuring(measured);
        PaintScheme(measuring, f.line().head(), f.settings);
        EXPECT_EQ(measured.bounds, b);
        EXPECT_NEAR(f.view.originX + b.MiddleX(), row.width / 2.0, 1.0);
        EXPECT_NEAR(f.view.originY + b.MiddleY(), row.height / 2.0, 1.0);

        // Drawn from the new origin, what the shapes marked lies inside the window and is centred too, within
        // the difference between the drawn and the measured matter bars (drawn 2w earlier along the line and
        // 0.9 s instead of s across) and a pixel of truncation.
        f.draw();
        Rect all{1 << 20, 1 << 20, -(1 << 20), -(1 << 20)};
        for (const BLOCK* block = f.line().head(); block; block = NextSchemeBlock(block)) {
            const Rect& r = block->SchemeRect();
            if (r == Rect{})
                continue;
            all = {std::min(all.left, r.left), std::min(all.top, r.top), std::max(all.right, r.right),
                   std::max(all.bottom, r.bottom)};
        }
        EXPECT_GE(all.left, 0);
        EXPECT_GE(all.top, 0);
        EXPECT_LE(all.right, row.width);
        EXPECT_LE(all.bottom, row.height);
        const double tolerance = 2.0 * f.view.lineWidth + 0.1 * f.view.scale + 1.0;
        EXPECT_NEAR((all.left + all.right) / 2.0, row.width / 2, tolerance);
        EXPECT_NEAR((all.top + all.bottom) / 2.0, row.height / 2, tolerance);
    }
}

TEST(SchemeHitTest, TheTestRectangleOfABlock)
{
    struct Row {
        const char* name;
        Rect rect;
        int kind;
        Rect test;
    };
    const Row rows[] = {
        {"dipole: the whole rectangle", {10, 10, 60, 40}, blockkind::kDipole, {10, 10, 60, 40}},
        {"shift: the whole rectangle", {10, 10, 60, 40}, blockkind::kShift, {10, 10, 60, 40}},
        {"gas-filled separator", {10, 10, 60, 40}, blockkind::kGasFS, {10, 10, 60, 40}},
        {"drift: the middle +-2", {10, 10, 60, 40}, blockkind::kDrift, {33, 23, 37, 27}},
        {"thin bar: kept inside", {10, 10, 12, 40}, blockkind::kMaterial, {10, 23, 12, 27}},
        {"no width: one pixel wide", {10, 10, 10, 40}, blockkind::kTarget, {10, 23, 11, 27}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(SchemeTestRect(row.rect, row.kind), row.test);
    }
    EXPECT_TRUE(SchemeRectHolds({10, 10, 20, 20}, {10, 19}));
    EXPECT_FALSE(SchemeRectHolds({10, 10, 20, 20}, {20, 15}));
}

TEST(SchemeHitTest, TheFirstBlockInLineOrderIsHighlightedAndClicked)
{
    SchemeFixture f;
    BLOCK* first = f.add(blockkind::kDrift, 1.0);
    BLOCK* second = f.add(blockkind::kDrift, 1.0);
    BLOCK* dipole = f.add(blockkind::kDipole);
    first->SchemeRect() = {0, 0, 20, 20};
    second->SchemeRect() = {6, 6, 14, 14};    // overlapping, same middle
    dipole->SchemeRect() = {0, 0, 100, 100};  // holds everything

    std::vector<BLOCK*> changed = HighlightSchemeBlock(f.line().head(), {10, 10});
    EXPECT_EQ(changed, std::vector<BLOCK*>{first});
    EXPECT_TRUE(first->IsSchemeHighlighted());
    EXPECT_FALSE(second->IsSchemeHighlighted());
    EXPECT_EQ(SchemeClickedBlock(f.line().head(), {10, 10}), first);

    // Off the drifts' middles only the dipole's whole rectangle holds the point; the highlight moves.
    changed = HighlightSchemeBlock(f.line().head(), {2, 2});
    EXPECT_EQ(changed, (std::vector<BLOCK*>{first, dipole}));
    EXPECT_EQ(SchemeClickedBlock(f.line().head(), {2, 2}), dipole);
    // A click needs the highlight: on the first drift's rectangle, which is not highlighted, nothing.
    EXPECT_EQ(SchemeClickedBlock(f.line().head(), {150, 150}), nullptr);
    first->SchemeRect() = {0, 0, 20, 20};
    EXPECT_EQ(SchemeClickedBlock(f.line().head(), {2, 2}), dipole);
    // Nothing under the mouse: no highlight left.
    changed = HighlightSchemeBlock(f.line().head(), {500, 500});
    EXPECT_EQ(changed, std::vector<BLOCK*>{dipole});
    EXPECT_EQ(SchemeClickedBlock(f.line().head(), {2, 2}), nullptr);
}

TEST(SchemeHitTest, BlocksBehindAFaradayCupStayClickable)
{
    SchemeFixture f;
    f.add(blockkind::kFaradayCup);
    BLOCK* dipole = f.add(blockkind::kDipole);
    f.view.scale = 10.0;
    f.view.originX = f.view.originY = 100.0;
    f.view.originXSet = f.view.originYSet = true;
    f.draw();
    const Rect& r = dipole->SchemeRect();
    ASSERT_LT(r.left, r.right);
    const Point middle{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    HighlightSchemeBlock(f.line().head(), middle);
    EXPECT_TRUE(dipole->IsSchemeHighlighted());
    EXPECT_EQ(SchemeClickedBlock(f.line().head(), middle), dipole);
    // Highlighted, it is still drawn in the disabled colour.
    const RecordingCanvas dc = f.draw();
    EXPECT_EQ(SchemeFixture::fills(dc).back(), f.colour(kSchemeDisable));
}

TEST(SchemeHitTest, EachKindOpensItsDialog)
{
    struct Row {
        int kind, resource, mode;
        const char* name;
    };
    const Row rows[] = {
        {blockkind::kWedge, 11033, 0, "TWedgeDlg"},  {blockkind::kMaterial, 11034, 0, "TMatDlg"},
        {blockkind::kFaradayCup, 11034, 1, "TMatDlg"}, {blockkind::kDipole, 18507, 0, "TBrhoDlg"},
        {blockkind::kWien, 18512, 0, "TWienDlg"},    {blockkind::kDrift, 18508, 0, "TDriftDlg"},
        {blockkind::kRotate, 18509, 0, "TRotateDlg"}, {blockkind::kShift, 1091, 0, "TShiftDlg"},
        {blockkind::kElecDip, 18510, 0, "TElecDipoleDlg"}, {blockkind::kGasFS, 18511, 0, "TGNSDlg"},
        {blockkind::kCompDip, 18513, 0, "TD6Dlg"},   {blockkind::kRFsepar, 18514, 0, "TKickerDlg"},
        {blockkind::kRFbuncher, 18520, 0, "TBuncherDlg"}, {blockkind::kSolenoid, 18515, 0, "TSolDlg"},
        {blockkind::kDelay, 18516, 0, "TDelayDlg"},  {blockkind::kFit, 18525, 0, "TFitDlg"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto dialog = SchemeBlockDialogOf(row.kind);
        ASSERT_TRUE(dialog.has_value());
        EXPECT_EQ(dialog->resource, row.resource);
        EXPECT_EQ(dialog->mode, row.mode);
        EXPECT_STREQ(dialog->name, row.name);
    }
    // The target's and the stripper's dialogs are the main window's; no kind outside 0..17 has one.
    for (const int kind : {blockkind::kTarget, blockkind::kStripper, -1, 18})
        EXPECT_FALSE(SchemeBlockDialogOf(kind).has_value()) << kind;
}
