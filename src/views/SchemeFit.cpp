/*
 * Walks a beam line block by block, either drawing it or measuring its extent, and searches for
 * the scale at which it fits a window. One pass prepares the view, picks colours and carries a
 * turtle along the line, while the block painter chooses a shape by kind. The fit repeats
 * measuring passes and picks the next scale from the bounds they leave in the view. Scale and
 * origin stay in that shared view, where a later drawing pass finds them.
 */
#include "views/SchemeFit.h"

#include "beamline/BLOCK.h"
#include "beamline/BLOCK_Compound_CS.h"
#include "beamline/block_walkers.h"
#include "options/Options.h"
#include "views/SchemeSink.h"
#include "views/SchemeTurtle.h"
#include "views/s_scheme_view.h"
#include "views/scheme_shapes.h"

#include <algorithm>

namespace zefo {

namespace {

constexpr int kFitPasses = 10;
constexpr double kFitStartScale = 32.0;

// The role colour of each block kind, in kind order (a drift of zero length takes the slits colour).
constexpr std::array<SchemeColour, blockkind::kCount> kKindColours = {
    kSchemeTarget, kSchemeStripper, kSchemeWedge, kSchemeMaterial, kSchemeFC, kSchemeDipole, kSchemeWien,
    kSchemeDrift, kSchemeRotate, kSchemeShift, kSchemeElecDipole, kSchemeGNS, kSchemeD6, kSchemeKicker,
    kSchemeBuncher, kSchemeSolenoid, kSchemeDelay, kSchemeFit,
};

void PaintBlock(SchemeSink& sink, SchemeTurtle& t, BLOCK& block, const SchemeSettings& settings)
{
    const double s = sink.Scale(), w = sink.LineWidth();
    const bool drawing = sink.Drawing();
    const int kind = block.GetKind();
    switch (kind) {
    case blockkind::kTarget:
    case blockkind::kStripper:
    case blockkind::kWedge:
    case blockkind::kMaterial:
        // A layer without material takes no room.
        if (static_cast<const BLOCK_Compound_CS&>(block).GetThickness() == 0.0)
            break;
        // A measuring pass draws no bar but must still advance the turtle, or the blocks behind
        // this one would be measured from the wrong place.
        if (drawing)
            DrawMatterBar(sink, t);
        else
            AdvanceAndMeasure(sink, t, 4.0 * w, s);
        break;
    case blockkind::kFaradayCup:
        DrawFaradayCup(sink, t);
        break;
    case blockkind::kDipole:
    case blockkind::kElecDip:
    case blockkind::kGasFS:
    case blockkind::kCompDip:
        DrawDipole(sink, t, DipoleShapeOf(block));
        break;
    case blockkind::kShift:
        DrawShift(sink, t, ShiftShapeOf(block));
        break;
    case blockkind::kRotate:
    case blockkind::kDelay: {
        const double x = SmallBlockSize(block, s, w);
        if (drawing)
            DrawSmallBlock(sink, t, x);
        else
            AdvanceAndMeasure(sink, t, 6.0 * x, 4.0 * x);
        break;
    }
    default: {   // elements: Wien filter, drift, RF separator and buncher, solenoid, fitting constraints
        const ElementShape element = ElementShapeOf(block, settings.showFit);
        // Elements of zero length are handled apart when measuring: ordinary kinds take four line
        // widths, a shown fit block takes one and a hidden fit block nothing. When drawing,
        // DrawElement gets them all.
        if (drawing || element.length > 0.0)
            DrawElement(sink, t, element);
        else if (kind != blockkind::kFit)
            AdvanceAndMeasure(sink, t, 4.0 * w, s);
        else if (element.shown)
            AdvanceAndMeasure(sink, t, w, s);
        break;
    }
    }
}

} // namespace

SchemeSettings SchemeSettings::From(const Options& options)
{
    SchemeSettings settings;
    for (std::size_t i = 0; i < settings.colours.size(); ++i)
        settings.colours[i] = Color::fromColorRef(options.scheme.colours[i]);
    settings.direction = options.scheme.angle;
    settings.margin = options.scheme.Margin;
    settings.showFit = options.option.Display_ShowFit != 0;
    return settings;
}

Color SchemeRoleColour(const BLOCK& block, const SchemeSettings& settings)
{
    const int kind = block.GetKind();
    // Tested before the kind table, which would give such a drift the ordinary drift colour.
    if (IsZeroLengthDrift(&block))
        return settings.colours[kSchemeSlits];
    if (!IsValidBlockKind(kind))
        return settings.colours[kSchemeDisable];
    return settings.colours[kKindColours[static_cast<std::size_t>(kind)]];
}

BLOCK* NextSchemeBlock(const BLOCK* block) { return NextEnabledBlock(block); }

void PaintScheme(SchemeSink& sink, BLOCK* first, const SchemeSettings& settings)
{
    s_scheme_view& view = sink.View();
    // The margin is a starting origin, used once: the flag set here keeps later passes from
    // overwriting the origin that SchemeFit computes.
    if (!view.originXSet) {
        view.originX = settings.margin;
        view.originXSet = true;
    }
    if (!view.originYSet) {
        view.originY = settings.margin;
        view.originYSet = true;
    }
    view.lineWidth = view.scale > 8.0 ? 2.0 : 1.0;
    SchemeTurtle turtle;
    turtle.direction = settings.direction;
    const bool drawing = sink.Drawing();
    if (drawing) {
        // Written as a negation so that a NaN scale is refused as well.
        if (!(view.scale > 0.0))
            return;
        turtle.originX = view.originX;
        turtle.originY = view.originY;
        turtle.ComputePoint();
        sink.MoveTo(turtle);
    } else {
        // Measuring leaves the turtle at its default origin, so the bounds do not depend on where
        // the view was last placed.
        turtle.ComputePoint();
        view.bounds = {};
    }

    view.afterFaradayCup = false;
    for (BLOCK* block = first; block; block = NextSchemeBlock(block)) {
        if (!drawing)
            block->SetSchemeHighlight(false);
        Color colour = SchemeRoleColour(*block, settings);
        if (block->IsSchemeHighlighted())
            colour = settings.colours[kSchemeSelected];
        Color quadrupoles = settings.colours[kSchemeQuadro];
        // Comes after the highlight test, so behind a cup the disabled colour wins over the
        // selected one. The flag is raised after painting, so the first cup keeps its own colour.
        if (view.afterFaradayCup)
            colour = quadrupoles = settings.colours[kSchemeDisable];
        // A block that draws nothing this time must not keep the place it had before.
        if (drawing)
            block->SchemeRect() = {};
        sink.BeginBlock(&block->SchemeRect(), colour, quadrupoles);
        PaintBlock(sink, turtle, *block, settings);
        if (block->IsFaradayCup())
            view.afterFaradayCup = true;
    }
}

void SchemeFit(s_scheme_view& view, BLOCK* first, const SchemeSettings& settings, int width, int height)
{
    SchemeSink sink(view);
    // Gives the smaller of the spare width and spare height; negative means too large. With width
    // 300 and margin 24, bounds 252 wide leave exactly 0, which still fits.
    const auto room = [&] {
        return std::min(width - 2.0 * settings.margin - std::max(view.bounds.Width(), 1.0),
                        height - 2.0 * settings.margin - std::max(view.bounds.Height(), 1.0));
    };
    view.scale = kFitStartScale;
    double step = kFitStartScale;
    double fitting = 0.0;   // the largest scale measured so far that fits; 0: none did
    view.fitPass = 0;
    // A halving search: if scales up to 20 fit, the passes measure 32, 16, 24, 20, 22, 21, 20.5,
    // 20.25, 20.125 and 20.0625. The last one fails, so 20 is restored.
    for (;;) {
        PaintScheme(sink, first, settings);
        const bool fits = room() >= 0.0;
        if (fits)
            fitting = std::max(fitting, view.scale);
        if (++view.fitPass >= kFitPasses) {
            // The last step may have overshot: go back to the largest scale that fitted, or to the
            // smallest scale when nothing did, and measure the drawing there.
            if (!fits) {
                view.scale = fitting > 0.0 ? fitting : s_scheme_view::kSmallestScale;
                // Measured again because the centring below reads the bounds, which still belong
                // to the rejected scale.
                PaintScheme(sink, first, settings);
            }
            break;
        }
        step /= 2.0;
        view.scale = fits ? view.scale + step : std::max(view.scale - step, s_scheme_view::kSmallestScale);
    }
    // Bounds from 0 to 300 in a window 800 wide have their middle at 150, so the origin becomes
    // 400 - 150 = 250.
    view.originX = width / 2 - view.bounds.MiddleX();
    view.originY = height / 2 - view.bounds.MiddleY();
    view.fitPass = 0;
}

} // namespace zefo
