#pragma once
// The passes of the beam-line scheme over the line. A drawing pass draws every block with its shape at the
// view's scale from the view's origin and records each block's window rectangle; a measuring pass runs
// the same shapes without a canvas to find the bounds of the drawing. SchemeFit finds the scale at which
// the drawing fills the window and centres it, by ten measuring passes.
//
// The blocks visited are the line's first block and then each next enabled block. Each takes the colour
// of its role; the highlighted block takes the selected colour, and every block behind a Faraday cup
// (which the beam never passes) the disabled colour.
#include "options/s_scheme_options.h"
#include "platform/Canvas.h"

#include <array>

namespace zefo {

class BLOCK;
class SchemeSink;
struct Options;
struct s_scheme_view;

// What the passes read of the options.
struct SchemeSettings {
    std::array<Color, kSchemeColours> colours{};
    double direction = 0.0;   // of the line at its start, degrees
    int margin = 24;          // pixels kept free at each side of the window
    bool showFit = true;      // fitting-constraints blocks in use are drawn

    static SchemeSettings From(const Options& options);
};

// The role colour of a block: by kind, a drift of zero length in the slits colour.
Color SchemeRoleColour(const BLOCK& block, const SchemeSettings& settings);
// The first block a pass visits after block (NextEnabledBlock).
BLOCK* NextSchemeBlock(const BLOCK* block);

// One pass from the line's first block, drawing or measuring as the sink does. Drawing: nothing when the
// scale is not positive; each visited block's rectangle starts empty. Measuring: the bounds start at
// (0, 0, 0, 0) and every visited block loses its highlight.
void PaintScheme(SchemeSink& sink, BLOCK* first, const SchemeSettings& settings);

// Ten measuring passes for a window of width x height pixels: from scale 32 with a step of 32 halved after
// each pass, the scale falls by the step (not below 0.01) when the bounds and the margins do not fit and
// grows by it when they do; the tenth pass measures the final scale. When that scale does not fit, the
// largest one that did is taken (0.01 when none did) and measured. Then the origin is set so that the
// middle of the bounds is the middle of the window.
void SchemeFit(s_scheme_view& view, BLOCK* first, const SchemeSettings& settings, int width, int height);

} // namespace zefo
