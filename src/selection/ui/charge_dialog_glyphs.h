#pragma once
// Pictures of the charge-state dialogs' glyph buttons: the program's own bitmap where it has one, else a
// small drawing of what the button does (calculate, accept, accept and repeat, quit).
#include <QPixmap>

namespace zefo {

inline constexpr int kCalculateGlyph = 18868;
inline constexpr int kAcceptGlyph = 18593;
inline constexpr int kQuitGlyph = 18594;

QPixmap ChargeDialogGlyph(int resource);

} // namespace zefo
