#pragma once
// The binned distribution: a one-dimensional function sampled at the n + 1 points x(i) = xmin + i * step of a
// uniform grid. Every spectrum of a fragment (energy, angle, position, momentum, range, ...) is one; the
// transport copies, re-bins and folds them for every block and fragment, so the frequent questions (mean,
// sigma, maximum, the spline) are cached and the hot operations allocate nothing beyond the value array.
//
// Values are samples of a smooth function, not histogram contents: integrals use Simpson's rule. The range
// may run downwards (xmin > xmax, negative step). The tabulated variant distribution2 (explicit x grid)
// derives from this class and overrides the virtual operations, which the operations here call on `this`
// and on other distributions so that they work unchanged on either type.
//
// Cached statistics are marked stale by values, not flags: mean -777, sigma 0, maximum not positive
// (reset to -1e50), minimum reset to +1e50. After any operation the caches describe the current values or
// are stale.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zefo {

struct Complex;
class FoldWorkspace;
struct NumericServices;
struct Options;

// Mean, standard deviation and the x of the first and last positive value of a distribution.
struct DistributionSummary {
    double mean = 0.0;
    double sigma = 0.0;
    double low = 0.0;
    double high = 0.0;
};

// Full width at half maximum to Gaussian sigma (1 / 2.3548).
constexpr double kFwhmToSigma = 0.42466451503312386;
constexpr double kSigmaToFwhm = 2.3548;

class distribution {
public:
    // n < 0 takes the fixed default bin count Options::kDefaultDistributionPoints (64, the count the options
    // start with), whatever options are in force: code that has its options passes their
    // Options::CurrentDistributionPoints (a block its line's BeamLine::DistributionPoints()).
    // xmin = xmax gives a narrow grid centred on zero: step 1e-5 over [-n * 0.5e-5, n * 0.5e-5]. Values 0,
    // statistics stale. The texts are free labels (null allowed): the unit text is the plot legend, the
    // dimension text a data-set name.
    distribution(double xmin, double xmax, int n, const char* unit = nullptr,
                 const char* dimension = nullptr);
    // Same range, n, texts, values and cached statistics; no spline.
    distribution(const distribution& other);
    distribution& operator=(const distribution& other);   // Assign
    virtual ~distribution();

    // Takes other's range, n, texts, values and cached statistics; the spline becomes invalid (its buffer
    // is kept for reuse while n stays the same).
    void Assign(const distribution& other);

    // Virtual operations, overridden by distribution2 (all but AddInterpolated).
    virtual void ScaleX(double factor, bool makeIncreasing);
    // New bounds, same values (they now sit on the new grid). Caches: mean = the middle, sigma and extremes
    // 0. Equal bounds give a narrow grid of step 1e-5 centred on a (a single point stays a point).
    virtual void SetRange(double a, double b);
    // Adds source sampled at every point (ValueAtClamped when extrapolate is set, else Interpolate); sums
    // below 0 become 0.
    virtual void AddInterpolated(distribution& source, int order, bool logFlag, bool clamp, bool extrapolate);
    // Gaussian smoothing with sigma = factor * step over bins first .. last; points at or below 0 stay.
    virtual void GaussSmooth(int first, int last, double factor);
    virtual double Low() const;            // smaller of xmin and xmax
    virtual double High() const;           // larger of xmin and xmax
    virtual int Direction() const;         // +1 rising, -1 falling, 0 when xmin = xmax
    virtual int IndexOfLow() const;        // 0 when xmax > xmin, else n
    virtual int IndexOfHigh() const;       // n when xmax >= xmin, else 0
    // The natural cubic spline through the points, or its derivative of order 1 to 3; 0 outside the range;
    // a negative spline value is returned as 0. With flat, an interval of two equal values is flat.
    virtual double SplineValue(double x, int derivativeOrder, bool flat);
    // Second derivatives of the natural cubic spline into the spline buffer (allocated on first use).
    virtual void PrepareSpline();

    // Accessors; i in 0 .. n (not checked).
    int GetNumberOfBins() const { return m_n; }
    double GetStep() const { return m_step; }
    double GetXMin() const { return m_xmin; }
    double GetXMax() const { return m_xmax; }
    double GetX(int i) const { return i * m_step + m_xmin; }
    double GetBin(int i) const { return m_values[static_cast<std::size_t>(i)]; }
    double FirstValue() const { return m_values.front(); }
    double LastValue() const { return m_values[static_cast<std::size_t>(m_n)]; }
    // The n + 1 contiguous values, owned by the distribution. Writing through the pointer does not mark
    // the caches stale: call ResetStatistics after.
    double* GetValues() { return m_values.data(); }
    const double* GetValues() const { return m_values.data(); }
    void SetBin(int i, double y);
    void SetBinNonNegative(int i, double y);
    void AddToBin(int i, double y);
    void AddToBinNonNegative(int i, double y);
    void ScaleBin(int i, double f);
    // (v(i-1) + 2 v(i) + v(i+1)) / 4; the value itself at both ends.
    double SmoothedBin(int i) const;
    void SetValues(const double* values);   // n + 1 doubles
    void FillWithAbscissae();               // value i = x(i)

    const char* GetTitle() const;           // the unit text as stored; null when there is none
    const char* GetUnitText() const;        // the unit text, or "unit"
    const char* GetDimensionText() const;   // the dimension text, or "dim"
    void SetUnit(const char* text);         // null leaves none
    void SetDimension(const char* text);

    // Cached statistics as stored (mean -777 and sigma 0 mean stale).
    double CachedMean() const { return m_mean; }
    double GetCachedSigma() const { return m_sigma; }
    double GetCachedMax() const { return m_max; }
    double GetCachedMin() const { return m_min; }
    bool SplineValid() const { return m_splineValid; }
    // Marks every cache stale: mean -777, sigma 0, maximum -1e50, minimum +1e50, spline invalid.
    void ResetStatistics();

    // Whole-distribution value operations.
    void Clear();                           // values 0; caches mean = xmin, sigma = extremes = 0
    void Scale(double f);                   // mean and sigma stay valid
    void AddConstant(double c);
    // A negative value between two positive neighbours becomes their mean, any other negative value 0.
    void RepairNegativeBins();
    // RepairNegativeBins, then every 0 between the first and last non-zero value becomes 1e-10 times the
    // smallest positive value; returns how many were set.
    int FillZeroGaps();
    // Drops the leading and trailing zeros (the grid shrinks with them, step unchanged). An all-zero
    // distribution shrinks to a single point at xmin.
    void TrimZeroEdges();

    // Range operations.
    void ShiftX(double dx);
    void MakeIncreasing();                  // a falling range is turned around with its values
    int BinOf(double x) const;              // nearest point, clamped to 0 .. n (0 for NaN)
    // lo and hi around x: 0 when x is a grid point (its neighbours), 1 between two points, -1 outside the
    // range, -2 for a zero-width range, -3 when no point was found.
    int FindBracket(double x, int& lo, int& hi);
    // Where the values matter: from the last point below 1e-20 of the maximum before the first one above
    // it, to the first such point after the last. All zero: [-1e-50, 1e50].
    void SignificantRange(double& low, double& high);
    // Re-samples onto SignificantRange, n unchanged. An all-zero distribution is left alone.
    void TrimToSignificantRange(int order, bool logFlag);

    // Resampling and combination. order 1..4 and logFlag as in Interpolate.
    // Takes grid's range, n and texts, with this distribution's values interpolated onto it (negative
    // results 0).
    void Rebin(const distribution& grid, int order, bool logFlag);
    // Narrows the range to [min(a, b), max(a, b)] when it sticks out of it, n unchanged.
    void RestrictRange(double a, double b, int order, bool logFlag);
    // Takes the positive support of source (its NonZeroRange) with source's values; with keepIntegral the
    // integral too. Returns the integral kept (1 without keepIntegral), 0 when the support is empty.
    double ResampleSupportOf(distribution& source, bool keepIntegral, int order, bool logFlag);
    // Multiplies by a rectangle of the given width around centre and takes the rectangle's grid.
    void ClipToWindow(double width, double centre, int order);
    // Each value times other at the point, negative products 0; with trim then TrimToSignificantRange.
    void MultiplyBy(distribution& other, int order, bool logFlag, bool trim);
    // Sum of the entries on the union of their ranges. With weights, only entries of positive weight take
    // part and each is brought to its weight first: weightMode 0 sum of values, 1 scale factor, 2 integral.
    void SumOf(int count, distribution* const* list, int order, bool logFlag, const double* weights,
               int weightMode);
    // Point-wise minimum over the overlap of the significant ranges (a tiny empty grid without overlap) and
    // maximum over their union.
    void MinimumOf(distribution& a, distribution& b, int order, bool logFlag);
    void MaximumOf(distribution& a, distribution& b, int order, bool logFlag);

    // One line into "distrib.txt" in the user folder of options while their distribution debug switch is
    // on (the file kept open by services); closes the file when the switch is off.
    void DebugDump(NumericServices& services, const Options& options, const char* title) const;

    // Interpolation. order 1 and 2 linear, 3 blending of two parabolas, 4 natural cubic spline; logFlag
    // interpolates the logarithms of the values. 0 outside the range (the end values exactly at the ends).
    double Interpolate(double x, int order, bool logFlag);
    double InterpolateCore(double x, int order, bool logFlag);
    double InterpolateLinear(double x, bool logFlag) const;
    // Interpolate inside [Low, High]; outside, the line through the end point and the middle point n/2.
    // With clamp, negative results become 0.
    double ValueAtClamped(double x, int order, bool logFlag, bool clamp);
    // As ValueAtClamped, but with flag set the line outside is evaluated only 1e-5 of the way from the end.
    double ValueDampedOutside(bool flag, double x, int order, bool logFlag, bool clamp);

    // Extremes and positions.
    int ArgMax();                           // middle of a flat top; caches the maximum
    int ArgMin();                           // middle of a flat bottom; caches the minimum
    double MaxValue();
    double MinValue();
    double MaxDefined() const;              // largest value other than -777; -1e50 when none
    double MinDefined() const;              // smallest value other than -777; +1e50 when none
    double MinPositive() const;             // smallest value > 0; +1e50 when none
    double PeakX();
    double ValleyX();
    double CachedMax();                     // MaxValue when the cached maximum is stale
    double RecomputeMax();
    // x of the first and last positive value; returns high - low. All zero: the whole range.
    double NonZeroRange(double& low, double& high) const;
    // x where the values reach y, from the left or the right; -777 when y is above the maximum or below the
    // minimum.
    double XAtValue(double y, bool fromRight);
    double MeanHeight() const;              // integral / width

    // Moments (cached). Negative values are set to 0 when the moments are computed.
    double ComputeMoments();                // returns sigma
    double Mean();                          // -777 for an empty distribution
    double Sigma();
    double RecomputeMean();
    double RecomputeSigma();
    double FillSummary(DistributionSummary& summary);   // returns the mean
    // Share of the integral at x >= 0 and the statistics of that part.
    void PositivePartStatistics(double& fraction, double& mean, double& sigma, double& maximum,
                                double& peakX);
    // Half-maximum points around the peak and the mean; mean -+ sigma for statistics methods 3..6.
    void HalfMaxBounds(double& left, double& centre, double& right, int methods);
    // Mean after cutting the background below the main peak (changes the distribution).
    double MeanOfMainPeak();
    void MeansOfHalves(double& left, double& right);

    // Widths. positions (3 doubles, or null): left half-maximum x, peak x, right half-maximum x.
    double SigmaFromFWHM(double* positions);
    double FWHM(double* positions);
    // 2 / 2.3548 times the distance from the refined peak (PeakCentroid (1)) to the half-maximum point on
    // the left or the right: the sigma of each side of an asymmetric peak.
    double LeftSigmaFromHalfWidth();
    double RightSigmaFromHalfWidth();
    // Peak position refined on a smoothed spline of the peak's neighbourhood (a + 1 points each side, at
    // most n / 4), as the centroid of the points around its maximum.
    double PeakCentroid(int a);
    // The same for the minimum (on the parabolic interpolation, without smoothing).
    double ValleyCentroid(int a);

    // Sums, integrals and fractions.
    double Sum() const;                     // values other than -777
    double IntegralSimpson() const;
    double IntegralTrapezoid() const;       // with the signed step
    double IntegralBetween(double a, double b, bool logFlag);
    double IntegralByResampling(double a, double b, bool logFlag) const;
    double FractionBetween(double a, double b, bool logFlag, bool threePart);
    double OverlapFraction(const distribution& other, bool logFlag) const;

    // Normalisation; each returns the factor or divisor applied.
    double NormalizeToMax(bool keepSmall);
    double NormalizeTo(double value);
    double NormalizeSumTo(double value);

    // Shapes (all keep n and set the range; peaks are 1 unless normalised).
    // Gaussian of peak 1 around mean over mean + [min(left, right), max(left, right)] (signed offsets).
    // sigma at least 1e-6; offsets below 1e-6 become -+3e-6.
    void SetGauss(double left, double right, double mean, double sigma);
    // Gaussian of peak 1 over [min(x1, x2), max(x1, x2)]; equal bounds are 0.1 apart.
    void SetGaussRange(double x1, double x2, double mean, double sigma);
    void SetAsymmetricGaussRange(double x1, double x2, double mean, double sigmaLeft, double sigmaRight);
    // SetGaussRange (low, high, mean, sigma) of a summary; with nonNegative a negative low becomes 0.
    void SetGaussOfSummary(const DistributionSummary& summary, bool nonNegative);
    // Two-sided Gaussian over [mean + left, mean + right]: peak 1, or with normalize the amplitudes
    // 0.5 / (sqrt(2 pi) sigma) of each side (both halves of equal area).
    void SetAsymmetricGauss(double left, double right, double mean, double sigmaLeft, double sigmaRight,
                            bool normalize);
    // Flat top of 1 over [x0 - w/2, x0 + w/2] with one point of 1e-4 beyond each end.
    void SetRectangle(double width, double centre);
    // Flat top whose edges fall off over 1 to 4 points (n > 16, 32, 64, 128); without smooth SetRectangle.
    void SetRectangleSmooth(double width, double centre, bool smooth);
    // Straight line from (x1, y1) to (x2, y2) (x2 raised by 0.1 when equal to x1).
    void SetLinearRamp(double x1, double y1, double x2, double y2);
    // 0 to 1 over [min(a, b), max(a, b)] when rising, 1 to 0 otherwise.
    void SetUnitRamp(double a, double b, bool rising);
    // Projection of a uniformly filled ellipse over [min(a, b), max(a, b)] (an even polynomial fit).
    void SetEllipseProfile(double a, double b);
    // A beam coordinate's shape: kind 0 Gaussian over -+3 width, 1 Gaussian cut at one sigma, 2 uniform
    // rectangle of half width width, 3 projected uniform ellipse of half width width.
    // softEdges: the rectangles get soft edges (the caller passes the "Edge" preference).
    void SetShape(int kind, double centre, double width, bool softEdges);
    // Smooth rectangle folded with a Gaussian of sigma (w / n / 4 when not positive).
    void SetSmearedRectangle(double width, double centre, double sigma, bool softEdges);
    // Distribution of b - a for a uniform in [a1, a2] and b uniform in [b1, b2], peak 1.
    void SetDifferenceOfIntervals(double a1, double a2, double b1, double b2, bool softEdges);

    // Convolution. Entries of the lists may be null; order and logFlag re-bin them. mode 2 gives every
    // re-binned input geometric tails (FillEmptyTails); mode 0 drops results below 1e-12 of the peak. The
    // results have peak 1.
    // Convolution of count distributions on the sum of their ranges, through Fourier transforms; entries
    // narrower than two bins of the result act as delta functions (they only shift it). The entries are
    // centred and shifted back; a falling range stays turned around, tails added to empty ones stay.
    void FoldMany(int count, distribution* const* list, int order, bool logFlag, int mode);
    // The same with the caller's buffers (numerics/fold_workspace.h): nothing allocated once they are sized.
    void FoldMany(int count, distribution* const* list, int order, bool logFlag, int mode, FoldWorkspace& work);
    // The transform convolution of the entries on this grid (they are re-binned onto it), centred on its
    // middle point. A bin count that is not a power of two is folded on the next power-of-two grid over the
    // same range and re-binned back.
    void FoldManyByTransform(int count, distribution* const* list, int order, bool logFlag, int mode);
    // Convolution of the two distributions of a pair by direct summation; no trimming.
    void FoldPair(distribution* const* pair, int order, bool logFlag, int mode);
    void ConvolveDirect(distribution* const* pair, int order, bool logFlag, int mode);
    // Spreads every point with its own Gaussian (sigmas per point; with right sigmas an asymmetric one,
    // one-sided: -3 left .. +1 right sigma); nothing when every sigma is below the step.
    void FoldWithVariableGauss(const double* leftSigmas, const double* rightSigmas, bool oneSided);
    // Spectrum of the first n values (n Complex, n a power of two).
    void FourierTransformValues(Complex* spectrum) const;
    // Values from the product spectrum of factorCount spectra (overwritten); an even count is centred back
    // on the middle point.
    void InverseTransformInto(Complex* spectrum, int factorCount);

    // Smoothing.
    // Savitzky-Golay smoothing (polynomial order m, halfWidth points each side, 0 = max(2, n / 32)) of the
    // main positive region around the maximum within bins from .. to. Everything outside that region is
    // set to 0 first, also when the window is too small to smooth. logFlag smooths the logarithms; with
    // clamp negative results become 0.
    void SmoothSavitzkyGolay(int from, int to, bool logFlag, bool clamp, int halfWidth, int m);
    void SmoothAll(bool logFlag, bool clamp);   // the whole range, automatic half width, order 2
    // The same under the name the scans use: zeroes the bins outside the positive region around the maximum
    // and smooths that region.
    void SmoothPeakRegion(bool logFlag, bool clamp) { SmoothAll(logFlag, clamp); }
    // Angular weights of a distribution over an angle (degrees when degrees is set, else mrad).
    // Every point times sin|theta| (negative results 0).
    void MultiplyBySinAngle(bool degrees);
    // Every point at theta != 0 divided by sin|theta|; then a point 1 .. n-2 left at 0 between non-zero
    // points i-1, i+1 and i+2 gets the parabola through those three.
    void DivideBySinAngle(bool degrees);

    // Empty points next to positive runs get geometric tails: k points away, (last positive value) / 3^k
    // from each side. Keeps a single-point peak from vanishing in a convolution.
    void FillEmptyTails();

protected:
    void recomputeStep() { m_step = (m_xmax - m_xmin) / (m_n > 1 ? m_n : 1); }
    // Equal bounds would give a zero step that every later interpolation divides by: they become n
    // intervals of 1e-5 centred on the point. A single point (n = 0) stays a point.
    static void widenZeroWidth(double& a, double& b, int n);
    // The Gaussian SetGauss (symmetric) and SetAsymmetricGauss lay: the widths as they bound them, the
    // halves' heights, and the value at x (the mean's own: the heights' mean).
    struct GaussShape {
        double mean = 0.0, sigmaLeft = 1.0, sigmaRight = 1.0, heightLeft = 1.0, heightRight = 1.0;
        double At(double x) const;
    };
    static GaussShape symmetricGauss(double mean, double sigma);
    // normalize: each half carries half of a unit area; else both halves reach 1.
    static GaussShape asymmetricGauss(double mean, double sigmaLeft, double sigmaRight, bool normalize);
    // SetGauss's range from mean + left to mean + right: offsets below 1e-6 become 3e-6, the ends in order.
    static void symmetricGaussBounds(double left, double right, double mean, double& a, double& b);
    void invalidateSpline() { m_splineValid = false; }
    void markExtremesStale() { m_max = -1e50; m_min = 1e50; }
    // Replaces the grid and the values in one step (newValues holds newN + 1 doubles): statistics stale.
    // The values are swapped in: newValues holds the old ones afterwards (a workspace keeps its buffer).
    void adoptGrid(double xmin, double xmax, int newN, std::vector<double>& newValues);
    // New bounds (equal ones widened by widenZeroWidth), the step recomputed and the spline invalid; the
    // caches and the values are left to the caller.
    void setBounds(double a, double b);
    // setBounds for the range of a shape, and a derived grid told (OnBinGridReplaced).
    void layGrid(double a, double b);

    // Called after an operation of this class changed the grid of `this` through its bounds, so that a
    // derived class with its own x grid keeps it consistent: the whole grid replaced by the uniform bins (n
    // may have changed), points first .. last kept, the range shifted by dx, the points reversed.
    virtual void OnBinGridReplaced() {}
    virtual void OnPointsTrimmed(int /*first*/, int /*last*/) {}
    virtual void OnRangeShifted(double /*dx*/) {}
    virtual void OnPointsReversed() {}

    double m_xmin = 0.0;
    double m_xmax = 1.0;
    double m_step = 1.0;
    int m_n = 0;
    double m_mean = -777.0;
    double m_sigma = 0.0;
    double m_max = -1e50;
    double m_min = 1e50;
    std::vector<double> m_values;
    // The texts are immutable once set and shared between copies, so copying never allocates for them.
    std::shared_ptr<const std::string> m_unit;
    std::shared_ptr<const std::string> m_dimension;
    bool m_splineValid = false;
    // Second derivatives of the spline (n + 1) followed by the elimination factors of their solve (n + 1).
    std::vector<double> m_spline;

private:
    void dumpValues(std::FILE* file, const char* title) const;   // nothing without a file
    // The interval i (0 .. n-1) from x(i) to x(i+1) that holds x; beyond the range the end interval (0 for
    // NaN). Needs n >= 1.
    int intervalOf(double x) const;
    double interpolateLinear(int i, double t, bool logFlag) const;
    double interpolateParabolic(int i, double t, bool logFlag) const;
    void halfMaxCrossings(int peak, double half, double& left, double& right) const;
    double halfWidthSigma(bool rightSide);
    static double centroidAroundMax(distribution& around, int c);
    // value <= 0 clears; otherwise every defined value times value / current (nothing when current <= 0).
    double scaleDefinedTo(double value, double current);
    double simpsonOfInterpolated(double a, double b, bool logFlag);
    void resampleFrom(distribution& source, double xmin, double xmax, int order, bool logFlag);
    void pointwiseExtreme(distribution& a, distribution& b, int order, bool logFlag, bool minimum);
    void foldByTransformPowerOfTwo(int count, distribution* const* list, int order, bool logFlag, int mode,
                                   FoldWorkspace& work);
    // Rebin with the values computed into spare, which then changes places with them.
    void rebinOnto(const distribution& grid, int order, bool logFlag, std::vector<double>& spare);
    // Interpolate (order, logFlag) at the n + 1 points i step + xmin into out, bit for bit, the tests of the
    // order and of the range taken once; with clamp negative values become 0.
    void sampleOnto(int n, double xmin, double step, int order, bool logFlag, bool clamp, double* out);
    // TrimToSignificantRange reading the old values from spare (made on first use, else assigned).
    void trimToSignificantRange(int order, bool logFlag, std::optional<distribution>& spare);
};

// The parabola through (-1, yMinus), (0, y0), (1, yPlus) at t.
double ParabolaThroughThree(double t, double yMinus, double y0, double yPlus);

// Reverses count doubles in place.
void ReverseDoubleArray(int count, double* array);

// Writes "x value" per point ("%.3f %.3e \n") to a new text file; false when it cannot be written. The path
// is a string (a std::filesystem::path converts) so that this much-included header stays light.
bool WriteDistributionText(const std::string& path, const distribution& d);

} // namespace zefo
