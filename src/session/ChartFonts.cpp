#include "session/ChartFonts.h"

#include "session/Session.h"

namespace zefo {

ChartFonts& GetChartFonts()
{
    return MadeOnFirstUse(Global().chartFonts);
}

} // namespace zefo
