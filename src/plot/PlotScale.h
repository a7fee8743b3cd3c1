#pragma once
// The ranges of a plot's two axes and whether each is logarithmic: the conversion between axis values and
// fractions of the axis box that every drawing routine of a plot uses.
//
// A logarithmic axis stores log10 of its limits, its upper limit raised by a tenth of the logarithmic span
// so that the largest value does not sit on the frame, and keeps the linear limits it was given, so that
// switching back to linear restores them exactly. A linear x axis keeps its limits in the order given: a
// descending pair mirrors the axis. The y limits are always ascending.

namespace zefo {

struct PlotScale {
    double x0 = 0.0;        // x at the left edge of the box; log10 of it on a logarithmic x axis
    double x1 = 10.0;       // x at the right edge; on a linear axis x0 may exceed x1 (mirrored axis)
    double y0 = 10.0;       // lower y limit (bottom edge), y0 <= y1; log10 on a logarithmic y axis
    double y1 = 100.0;      // upper y limit (top edge)
    double yKeep0 = 10.0, yKeep1 = 100.0;   // the linear y limits kept while the y axis is logarithmic
    double xKeep0 = 0.0, xKeep1 = 10.0;     // the linear x limits, ordered, kept while x is logarithmic
    int yLog = 0;
    int xLog = 0;

    PlotScale() = default;   // x 0..10, y 10..100, both linear
    PlotScale(double xFirst, double xSecond, double yFirst, double ySecond, int xLogFlag, int yLogFlag)
    {
        SetRanges(xFirst, xSecond, yFirst, ySecond, xLogFlag, yLogFlag);
    }

    // Equal limits are separated by 1; on a logarithmic axis an upper limit <= 0 becomes 1 and a lower
    // limit <= 0 a thousandth of the upper.
    void SetRanges(double xFirst, double xSecond, double yFirst, double ySecond, int xLogFlag, int yLogFlag);

    // Fraction 0..1 of a value along the axis, clamped to the axis; on a logarithmic axis the value itself
    // is given (values <= 0 land on the lower edge). The x fraction runs from the left edge, also on a
    // mirrored axis.
    double XFraction(double value) const;
    double YFraction(double value) const;
    // The stored value (log10 on a logarithmic axis) at a fraction, clamped to 0..1 or not.
    double XFromFraction(double f) const;
    double YFromFraction(double f) const;
    double XFromFractionUnclamped(double f) const;
    double YFromFractionUnclamped(double f) const;
    // The fraction of a value without clamping: below 0 or above 1 outside the axis. On a logarithmic
    // axis a value <= 0 gives -infinity.
    double XFractionUnclamped(double value) const;
    double YFractionUnclamped(double value) const;
    // The smaller and the larger x limit as values (10 to the stored limit on a logarithmic axis), and the
    // span of the stored x limits.
    double XLow() const;
    double XHigh() const;
    double XSpan() const;

    // Linear <-> logarithmic; the other axis keeps its limits and mode.
    void ToggleXLog();
    void ToggleYLog();
    void InvertX();                              // swaps x0 and x1
    bool Contains(double x, double y) const;     // x0 <= x <= x1 and y0 <= y <= y1 on the stored values
    double YSpan() const;                        // |y1 - y0|

    bool operator==(const PlotScale&) const = default;

private:
    void setX(double first, double second, int logFlag);
    void setY(double first, double second, int logFlag);
};

} // namespace zefo
