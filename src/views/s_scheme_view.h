#pragma once
// The drawing state of the beam-line scheme, shared by its passes over the line and the block shapes:
// the scale and origin that the last fit chose, and what a pass gathers as it goes.

namespace zefo {

// The smallest and largest window x and y that a measuring pass reached.
struct SchemeBounds {
    double minX = 0.0, maxX = 0.0, minY = 0.0, maxY = 0.0;

    double Width() const { return maxX - minX; }
    double Height() const { return maxY - minY; }
    double MiddleX() const { return (minX + maxX) / 2.0; }
    double MiddleY() const { return (minY + maxY) / 2.0; }
    bool operator==(const SchemeBounds&) const = default;
};

struct s_scheme_view {
    static constexpr double kStartScale = 5.0;
    static constexpr double kSmallestScale = 0.01;

    double scale = kStartScale;     // pixels per metre; set by the fit
    double lineWidth = 1.0;         // pixels: 2 when the scale exceeds 8, else 1
    // Window position where the line starts: the margin the first time the scheme is painted or fitted,
    // then what the fit sets.
    double originX = 0.0, originY = 0.0;
    bool originXSet = false, originYSet = false;
    int fitPass = 0;                // measuring passes done by the running fit; 0 between fits
    bool afterFaradayCup = false;   // a Faraday cup came before the block being drawn
    SchemeBounds bounds;            // of the last measuring pass
};

} // namespace zefo
