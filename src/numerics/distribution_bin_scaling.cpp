#include "numerics/distribution_bin_scaling.h"

#include "numerics/distribution.h"

namespace zefo {

void ScaleDistributionBin(distribution& d, int i, double factor) { d.SetBinNonNegative(i, d.GetBin(i) * factor); }

} // namespace zefo
