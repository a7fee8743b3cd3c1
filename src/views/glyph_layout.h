#pragma once
// Where a glyph button puts its picture (glyph) and its text inside its client rectangle.
#include "platform/Canvas.h"

namespace zefo {

// Layout styles of a glyph button.
constexpr int kGlyphLayoutEvenlySpaced = 1;   // space, glyph, space, text, space in equal parts
constexpr int kGlyphLayoutGlyphLeft = 2;      // glyph at the left, text centred in the rest

// Moves text and glyph (given with their sizes at the origin) into client. An empty rectangle (no width or
// no height) is absent. A lone one is centred, or cut to client where it is larger. Both together are placed
// side by side by the style (another style leaves both at client's top-left) and centred vertically where
// they are lower than client. Halves are divisions by 2 rounding toward zero.
void LayoutTextGlyph(const Rect& client, Rect& text, Rect& glyph, int style);

} // namespace zefo
