#pragma once

namespace zefo {

// -1, 0 or 1 by the sign of x; 0 only for exactly 0 (and for NaN).
constexpr int Sign(double x) { return x > 0.0 ? 1 : (x < 0.0 ? -1 : 0); }

} // namespace zefo
