#include "plot/plot_records.h"

#include "numerics/distribution2.h"
#include "transport/Ccalc.h"

namespace zefo {

// Out of line: the owned objects are complete only here, so holders need not include their headers.
PlotDataSet::PlotDataSet() = default;
PlotDataSet::PlotDataSet(PlotDataSet&&) noexcept = default;
PlotDataSet& PlotDataSet::operator=(PlotDataSet&&) noexcept = default;
PlotDataSet::~PlotDataSet() = default;

PlotPeak::PlotPeak() = default;
PlotPeak::PlotPeak(PlotPeak&&) noexcept = default;
PlotPeak& PlotPeak::operator=(PlotPeak&&) noexcept = default;
PlotPeak::~PlotPeak() = default;

} // namespace zefo
