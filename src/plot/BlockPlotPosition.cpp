#include "plot/BlockPlotPosition.h"

#include <utility>

namespace zefo {

BlockPlotPosition::BlockPlotPosition(int kind, const char* label, double xLow, double xHigh, double yLow,
                                     double yHigh)
    : xLow(xLow), xHigh(xHigh), yLow(yLow), yHigh(yHigh), kind(kind), label(label ? label : "")
{
    if (this->xLow > this->xHigh)
        std::swap(this->xLow, this->xHigh);
    if (this->yLow > this->yHigh)
        std::swap(this->yLow, this->yHigh);
}

} // namespace zefo
