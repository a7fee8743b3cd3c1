#pragma once
// Pictures of glyph buttons: the program's own bitmap where it has one, else a small drawing of what the
// button does (calculate, accept, quit, help, plot), so that a button never shows a bare resource number.
#include <QPixmap>

namespace zefo {

inline constexpr int kCalculateGlyph = 18868;
inline constexpr int kAcceptGlyph = 18593;
inline constexpr int kQuitGlyph = 18594;
inline constexpr int kHelpGlyph = 18595;
inline constexpr int kPlotGlyph = 18591;
inline constexpr int kPlotGlyphDisabled = 28591;   // the plot glyph of a disabled button
inline constexpr int kPrintGlyph = 12030;

// Whether GlyphPicture draws something for resource (the program's bitmap or a drawing of its own).
bool HasGlyphPicture(int resource);

// 18 x 18 pixels for a drawing; an id without a drawing gives an empty (transparent) picture.
QPixmap GlyphPicture(int resource);

} // namespace zefo
