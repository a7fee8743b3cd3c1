#include "nucdata/report_formatting.h"

#include "base/number_text.h"

#include <algorithm>
#include <cmath>

namespace zefo {

int PercentDecimals(double x)
{
    if (x == 0.0 || x == 100.0)
        return 0;
    if (x + 0.05 >= 100.0)
        return 1;
    return x >= 10.0 ? 2 : 3;
}

int DecimalsForValue(double x, int width)
{
    if (x <= 0.0)
        return 0;
    const int d = std::max(static_cast<int>(std::trunc(std::log10(x))) + 1, 1);
    return std::max(width - d - 1, 0);
}

void AppendAngleText(std::string& text, double angle_deg, int column)
{
    const int length = static_cast<int>(text.size());
    if (length >= column)
        column = length + 1;
    if (length > 0)
        text.back() = ' ';
    text.resize(static_cast<std::size_t>(column), ' ');
    text += StringPrintf("angle=%.2f deg\n", angle_deg);
}

} // namespace zefo
