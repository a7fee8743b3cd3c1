#pragma once
// The limits of a plot axis drawn from data: the data's smallest and largest value, widened on each side by
// a share of their span so that the extreme points stand off the frame. A quantity that the data leave at
// one value (a ray in the median plane has Y = 0 everywhere) has no span to widen: its curve would lie on
// the frame's edge and the plot look empty, so such a range is first given a span around the value.

namespace zefo {

// low..high widened by share x (high - low) on each side. A range without width (high - low within 1e-9 of
// the larger magnitude) first becomes value -+ 10 % of |value|, or -+ 1 at value 0. Limits that hold no
// data (low > high) are left as they are.
void WidenPlotLimits(double& low, double& high, double share);

} // namespace zefo
