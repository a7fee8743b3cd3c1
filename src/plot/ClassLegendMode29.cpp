#include "plot/ClassLegendMode29.h"

#include "base/number_text.h"

namespace zefo {

std::string ClassLegendMode29::BuildTitle() const
{
    std::string title = StringPrintf("%s( %s [%s] ) ", mode == 2 ? "dd" : "d", z.name.c_str(), z.unit.c_str());
    if (mode == 0 || mode == 2)
        title += StringPrintf("/ d( %s [%s] ) ", x.name.c_str(), x.unit.c_str());
    if (mode == 1 || mode == 2)
        title += StringPrintf("/ d( %s [%s] ) ", y.name.c_str(), y.unit.c_str());
    return title;
}

} // namespace zefo
