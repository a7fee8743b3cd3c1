/*
 * Keeps one font pair in the global session and draws nuclide texts with it through the overload
 * that takes fonts.
 */
#include "session/ChartFonts.h"

#include "platform/drawing.h"
#include "session/Session.h"

namespace zefo {

ChartFonts& GetChartFonts()
{
    return MadeOnFirstUse(Global().chartFonts);
}

int DrawNuclideSymbol(Canvas& dc, int x, int y, std::string_view text)
{
    const ChartFonts& fonts = GetChartFonts();
    return DrawNuclideSymbol(dc, x, y, text, fonts.normal, fonts.small);
}

} // namespace zefo
