#pragma once
// Scaling of single points of a plotted distribution (unit conversions of curves, branching ratios, the
// angular-acceptance weighting of a spectrum). A point never becomes negative. The file also holds the
// sin-angle weights of a distribution (distribution::MultiplyBySinAngle, DivideBySinAngle), built on it.

namespace zefo {

class distribution;

// Point i times factor, the cached statistics marked stale; a negative result becomes 0.
void ScaleDistributionBin(distribution& d, int i, double factor);

} // namespace zefo
