// Convolution of distributions: independent contributions to a spectrum (production depth and reaction
// width, beam angle and reaction angle) are combined by folding. The transform fold costs O(N log N) per
// entry; the direct fold is the shift-and-add sum of two.
#include "numerics/distribution.h"

#include "numerics/distribution_fourier.h"
#include "numerics/fold_workspace.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace zefo {

// ----- transforms

int WrapIndex(int i, int n)
{
    if (n <= 0)
        return i;
    while (i < 0)
        i += n;
    while (i >= n)
        i -= n;
    return i;
}

int BitReverse(int i, int bits)
{
    int r = 0;
    for (int b = 0; b < bits; ++b) {
        r = (r << 1) | (i & 1);
        i >>= 1;
    }
    return r;
}

int FloorLog2(int n)
{
    int log = -1;
    while (n > 0) {
        n >>= 1;
        ++log;
    }
    return log;
}

void MakeTwiddleTables(Complex* w, Complex* conjugate, int n)
{
    const double a = 6.283185307 / n;
    for (int k = 0; k < n; ++k) {
        w[k] = {std::cos(k * a), std::sin(k * a)};
        conjugate[k] = {std::cos(k * a), -std::sin(k * a)};
    }
}

void InverseFFT(Complex* data, const Complex* conjugate, int n)
{
    // Decimation in time: bit-reversed order first, then butterflies of growing size m with the twiddle
    // factors e^(+2 pi i k / m), the conjugates of the table's e^(-i k a).
    BitReversePermutation(data, n);
    for (int m = 2; m <= n; m *= 2) {
        const int half = m / 2, stride = n / m;
        for (int s = 0; s < n; s += m) {
            for (int k = 0; k < half; ++k) {
                const Complex w = Complex::Conjugate(conjugate[k * stride]);
                const Complex t = Complex::Multiply(w, data[s + k + half]);
                const Complex u = data[s + k];
                data[s + k] = Complex::Add(u, t);
                data[s + k + half] = Complex::Subtract(u, t);
            }
        }
    }
}

namespace {

// The Hartley transform's blocks of size firstBlock, 2 firstBlock, ... n, each joined from its two halves'
// transforms (the halves below firstBlock already joined, in bit-reversed order). Radix 2, decimation in
// time (Bracewell): the transforms E of a block's even and O of its odd samples give H(k) = E(k) +
// cos(2 pi k/m) O(k) + sin(2 pi k/m) O(m/2 - k), H(k + m/2) the same with a minus.
void joinHartleyBlocks(double* x, int n, int firstBlock, const double* cosTable, const double* sinTable)
{
    for (int m = firstBlock; m <= n; m *= 2) {
        const int half = m / 2, quarter = half / 2, stride = n / m;
        for (int s = 0; s < n; s += m) {
            double* e = x + s;
            double* o = x + s + half;
            const double e0 = e[0], o0 = o[0];
            e[0] = e0 + o0;
            o[0] = e0 - o0;
            if (half < 2)
                continue;
            const double eq = e[quarter], oq = o[quarter];   // angle pi/2: cos 0, sin 1
            e[quarter] = eq + oq;
            o[quarter] = eq - oq;
            for (int k = 1; k < quarter; ++k) {
                const int k2 = half - k;
                const double c = cosTable[k * stride], sn = sinTable[k * stride];
                const double tk = c * o[k] + sn * o[k2];
                const double tk2 = -c * o[k2] + sn * o[k];
                const double ek = e[k], ek2 = e[k2];
                e[k] = ek + tk;
                o[k] = ek - tk;
                e[k2] = ek2 + tk2;
                o[k2] = ek2 - tk2;
            }
        }
    }
}

} // namespace

void MakeHartleyTables(double* cosTable, double* sinTable, int* powers, int n)
{
    const double a = 2.0 * M_PI / n;
    for (int k = 0; k <= n / 4; ++k) {
        cosTable[k] = std::cos(k * a);
        sinTable[k] = std::sin(k * a);
    }
    const int log = FloorLog2(n);
    powers[0] = 1;
    for (int j = 0; j < log; ++j)
        powers[j + 1] = 2 * powers[j];
}

void FastHartleyToSpectrum(double* samples, Complex* spectrum, const double* cosTable, const double* sinTable,
                           [[maybe_unused]] const int* powers, int n)
{
    if (n <= 0)
        return;
    double* x = samples;
    // Radix-2 Hartley transform: H(k) = sum of x(j) cas(2 pi j k / n) with cas = cos + sin, its blocks
    // joined from size 2 up.
    BitReversePermutation(x, n);
    joinHartleyBlocks(x, n, 2, cosTable, sinTable);
    // Fourier spectrum from the Hartley transform: Re = (H(k) + H(n-k)) / 2, Im = (H(n-k) - H(k)) / 2. The
    // divisions by 2 and by n (a power of two) are multiplications by their exact inverses: the same
    // correctly rounded results, without the divider's latency.
    const double inverseN = 1.0 / n;
    spectrum[0] = {x[0] * inverseN, 0.0};
    for (int k = 1; k <= n / 2; ++k) {
        const double h = x[k], hMirror = x[n - k];
        spectrum[k] = {(h + hMirror) * 0.5 * inverseN, (hMirror - h) * 0.5 * inverseN};
    }
    for (int k = n / 2 + 1; k < n; ++k)
        spectrum[k] = Complex::Conjugate(spectrum[n - k]);
}

namespace {

TransformTables makeTransformTables(int n)
{
    TransformTables t;
    const std::size_t size = static_cast<std::size_t>(n);
    t.n = n;
    t.cosTable.assign(size / 4 + 1, 0.0);
    t.sinTable.assign(t.cosTable.size(), 0.0);
    std::vector<int> powers(static_cast<std::size_t>(FloorLog2(n)) + 1);   // not needed by the folds
    MakeHartleyTables(t.cosTable.data(), t.sinTable.data(), powers.data(), n);
    std::vector<Complex> twiddles(size), conjugates(size);
    MakeTwiddleTables(twiddles.data(), conjugates.data(), n);
    t.butterflyFactors.reserve(size - 1);
    for (int m = 2; m <= n; m *= 2)
        for (int k = 0; k < m / 2; ++k)
            t.butterflyFactors.push_back(
                Complex::Conjugate(conjugates[static_cast<std::size_t>(k * (n / m))]));
    const int bits = FloorLog2(n);
    for (int g = 0; g < n; g += 4)
        t.reversedQuads.push_back(BitReverse(g, bits));
    return t;
}

} // namespace

const TransformTables& TransformTablesOf(int n)
{
    // One slot per power of two, each filled once; the tables never change after, so any thread reads them.
    static std::array<std::once_flag, 31> made;
    static std::array<std::unique_ptr<const TransformTables>, 31> tables;
    const auto log = static_cast<std::size_t>(FloorLog2(n));
    std::call_once(made[log], [n, log] {
        tables[log] = std::make_unique<const TransformTables>(makeTransformTables(n));
    });
    return *tables[log];
}

void HalfSpectrumOfSamples(const double* values, Complex* half, double* work, const TransformTables& tables)
{
    const int n = tables.n;
    double* x = work;
    // Blocks of 2 and 4 (FastHartleyToSpectrum's first two stages, whose angles are 0 and pi/2) on the
    // bit-reversed samples as they are read.
    const int* reversed = tables.reversedQuads.data();
    const int quarterN = n / 4, halfN = n / 2;
    const auto quad = [&](int g, double& y0, double& y1, double& y2, double& y3) {
        const double* v = values + reversed[g / 4];
        const double x0 = v[0], x1 = v[halfN], x2 = v[quarterN], x3 = v[halfN + quarterN];
        const double a0 = x0 + x1, a1 = x0 - x1, a2 = x2 + x3, a3 = x2 - x3;
        y0 = a0 + a2;
        y2 = a0 - a2;
        y1 = a1 + a3;
        y3 = a1 - a3;
    };
    const double* cosTable = tables.cosTable.data();
    const double* sinTable = tables.sinTable.data();
    int firstBlock = 8;
    if (n == 4) {
        quad(0, x[0], x[1], x[2], x[3]);
    } else {
        // ... and the blocks of 8 on the two quads they join (angle k 2 pi / 8 for k = 0 .. 3).
        const double c = cosTable[n / 8], sn = sinTable[n / 8];
        for (int g = 0; g < n; g += 8) {
            double a0, a1, a2, a3, b0, b1, b2, b3;
            quad(g, a0, a1, a2, a3);
            quad(g + 4, b0, b1, b2, b3);
            const double tk = c * b1 + sn * b3;
            const double tk2 = -c * b3 + sn * b1;
            x[g] = a0 + b0;
            x[g + 4] = a0 - b0;
            x[g + 2] = a2 + b2;
            x[g + 6] = a2 - b2;
            x[g + 1] = a1 + tk;
            x[g + 5] = a1 - tk;
            x[g + 3] = a3 + tk2;
            x[g + 7] = a3 - tk2;
        }
        firstBlock = 16;
    }
    joinHartleyBlocks(x, n, firstBlock, cosTable, sinTable);
    const double inverseN = 1.0 / n;
    half[0] = {x[0] * inverseN, 0.0};
    for (int k = 1; k <= halfN; ++k) {
        const double h = x[k], hMirror = x[n - k];
        half[k] = {(h + hMirror) * 0.5 * inverseN, (hMirror - h) * 0.5 * inverseN};
    }
}

void RealInverseOfHalfSpectrum(const Complex* half, Complex* work, double* out, int offset,
                               const TransformTables& tables)
{
    const int n = tables.n;
    const int quarterN = n / 4, halfN = n / 2;
    Complex* d = work;
    const Complex* factors = tables.butterflyFactors.data();
    // Blocks of 2 and 4 on the bit-reversed points of the whole spectrum as they are read. The factor of
    // point 0 of a block is e^0 = (1, +0): its product keeps InverseFFT's arithmetic (1 x = x exactly, the
    // products with +0 stay).
    // The points of a quad, r + 0, n/2, n/4 and 3n/4 with r < n/4, are r and r + n/4 of the half and the
    // conjugates of n/4 - r and of n/2 - r (for r = 0 point n/2 itself).
    const Complex w4 = factors[2];   // block of 4, point 1
    const int* reversed = tables.reversedQuads.data();
    const auto quad = [&](int g, Complex* y) {
        const int r = reversed[g / 4];
        const Complex c0 = half[r];
        const Complex c1 = r == 0 ? half[halfN] : Complex::Conjugate(half[halfN - r]);
        const Complex c2 = half[r + quarterN];
        const Complex c3 = Complex::Conjugate(half[quarterN - r]);
        const Complex t1 = {c1.re - 0.0 * c1.im, c1.im + 0.0 * c1.re};
        const Complex t3 = {c3.re - 0.0 * c3.im, c3.im + 0.0 * c3.re};
        const Complex a0 = Complex::Add(c0, t1), a1 = Complex::Subtract(c0, t1);
        const Complex a2 = Complex::Add(c2, t3), a3 = Complex::Subtract(c2, t3);
        const Complex u2 = {a2.re - 0.0 * a2.im, a2.im + 0.0 * a2.re};
        const Complex u3 = Complex::Multiply(w4, a3);
        y[0] = Complex::Add(a0, u2);
        y[2] = Complex::Subtract(a0, u2);
        y[1] = Complex::Add(a1, u3);
        y[3] = Complex::Subtract(a1, u3);
    };
    const double inverseN = 1.0 / n;
    const auto place = [offset, n](int j) { return j - offset >= 0 ? j - offset : j - offset + n; };
    if (n == 4) {
        quad(0, d);
        for (int j = 0; j < n; ++j)
            out[place(j)] = d[j].re * inverseN;
        return;
    }
    int firstBlock = 8;
    if (n == 8) {
        quad(0, d);
        quad(4, d + 4);
    } else {
        // ... and the blocks of 8 on the two quads they join (the last block is n's own, below).
        const Complex* w8 = factors + 3;
        for (int g = 0; g < n; g += 8) {
            Complex y[8];
            quad(g, y);
            quad(g + 4, y + 4);
            const Complex t0 = {y[4].re - 0.0 * y[4].im, y[4].im + 0.0 * y[4].re};
            d[g] = Complex::Add(y[0], t0);
            d[g + 4] = Complex::Subtract(y[0], t0);
            for (int k = 1; k < 4; ++k) {
                const Complex t = Complex::Multiply(w8[k], y[k + 4]);
                d[g + k] = Complex::Add(y[k], t);
                d[g + k + 4] = Complex::Subtract(y[k], t);
            }
        }
        firstBlock = 16;
    }
    for (int m = firstBlock; m < n; m *= 2) {
        const int halfM = m / 2;
        const Complex* w = factors + halfM - 1;
        for (int s = 0; s < n; s += m) {
            for (int k = 0; k < halfM; ++k) {
                const Complex t = Complex::Multiply(w[k], d[s + k + halfM]);
                const Complex u = d[s + k];
                d[s + k] = Complex::Add(u, t);
                d[s + k + halfM] = Complex::Subtract(u, t);
            }
        }
    }
    // The last block, real parts only, each point scaled and put in its place.
    const Complex* w = factors + halfN - 1;
    double* low = out + place(0);
    double* high = out + place(halfN);
    for (int k = 0; k < halfN; ++k) {
        const Complex dk = d[k + halfN];
        const double t = w[k].re * dk.re - w[k].im * dk.im;
        const double u = d[k].re;
        low[k] = (u + t) * inverseN;
        high[k] = (u - t) * inverseN;
    }
}

namespace {

// The forward transform of one power-of-two size n: its Hartley tables and a sample buffer, made once and
// used for every spectrum of that size (a fold takes one spectrum per entry).
class HartleyTransform {
public:
    explicit HartleyTransform(int n)
        : m_n(n), m_cos(static_cast<std::size_t>(n / 4) + 1), m_sin(m_cos.size()),
          m_powers(static_cast<std::size_t>(FloorLog2(n)) + 1), m_samples(static_cast<std::size_t>(n))
    {
        MakeHartleyTables(m_cos.data(), m_sin.data(), m_powers.data(), n);
    }
    // Spectrum of the first n values.
    void spectrumOf(const double* values, Complex* spectrum)
    {
        std::copy(values, values + m_n, m_samples.begin());
        FastHartleyToSpectrum(m_samples.data(), spectrum, m_cos.data(), m_sin.data(), m_powers.data(), m_n);
    }

private:
    int m_n;
    std::vector<double> m_cos, m_sin;
    std::vector<int> m_powers;
    std::vector<double> m_samples;
};

} // namespace

void distribution::FourierTransformValues(Complex* spectrum) const
{
    const int n = m_n;
    if (n <= 0)
        return;
    if (!IsPowerOfTwo(n)) {
        // The defining sum; the folds never come here (they work on power-of-two grids).
        for (int k = 0; k < n; ++k) {
            Complex sum{};
            for (int j = 0; j < n; ++j) {
                const double angle = -2.0 * M_PI * static_cast<double>(j) * k / n;
                sum = Complex::Add(sum, {GetBin(j) * std::cos(angle), GetBin(j) * std::sin(angle)});
            }
            spectrum[k] = {sum.re / n, sum.im / n};
        }
        return;
    }
    HartleyTransform(n).spectrumOf(m_values.data(), spectrum);
}

void distribution::InverseTransformInto(Complex* spectrum, int factorCount)
{
    std::vector<Complex> w, conjugate;
    if (IsPowerOfTwo(m_n)) {
        w.resize(static_cast<std::size_t>(m_n));
        conjugate.resize(static_cast<std::size_t>(m_n));
        MakeTwiddleTables(w.data(), conjugate.data(), m_n);
    }
    const int n = m_n;
    if (n <= 0)
        return;
    for (int k = 1; k < (n + 1) / 2; ++k)
        spectrum[n - k] = Complex::Conjugate(spectrum[k]);   // the spectrum of a real result
    if (IsPowerOfTwo(n)) {
        InverseFFT(spectrum, conjugate.data(), n);
    } else {
        std::vector<Complex> y(static_cast<std::size_t>(n));
        for (int j = 0; j < n; ++j)
            for (int k = 0; k < n; ++k) {
                const double angle = 2.0 * M_PI * static_cast<double>(j) * k / n;
                y[static_cast<std::size_t>(j)] =
                    Complex::Add(y[static_cast<std::size_t>(j)],
                                 Complex::Multiply(spectrum[k], {std::cos(angle), std::sin(angle)}));
            }
        std::copy(y.begin(), y.end(), spectrum);
    }
    // The circular convolution of an even number of inputs centred on point n/2 is centred on point 0:
    // exchanging the halves brings it back to the middle.
    // For a power-of-two n the division is the multiplication by the exact 1 / n (the same results).
    const int offset = factorCount % 2 == 0 ? n / 2 : 0;
    const bool exactInverse = IsPowerOfTwo(n);
    const double inverseN = 1.0 / n;
    for (int j = 0; j < n; ++j) {
        const int from = j + offset < n ? j + offset : j + offset - n;
        const double re = spectrum[from].re;
        m_values[static_cast<std::size_t>(j)] = exactInverse ? re * inverseN : re / n;
    }
    ResetStatistics();
}

// ----- folds

namespace {

// The entries a fold works on: the callers' distributions, except that `self` is replaced by a copy so that
// the fold can overwrite it while reading it. The lists and the copy are its own, or a workspace's.
class FoldEntries {
public:
    FoldEntries(int count, distribution* const* list, const distribution* self)
        : m_entries(m_ownEntries), m_centres(m_ownCentres)
    {
        take(count, list, self, nullptr);
    }
    FoldEntries(int count, distribution* const* list, const distribution* self, FoldWorkspace& work)
        : m_entries(work.entries), m_centres(work.centres)
    {
        take(count, list, self, &work.self);
    }
    std::vector<distribution*>& entries() { return m_entries; }

    // Turns every entry to rise and centres it on 0; the folded range is the sum of the centred ranges.
    void centre()
    {
        m_centres.assign(m_entries.size(), 0.0);
        for (std::size_t k = 0; k < m_entries.size(); ++k) {
            distribution* e = m_entries[k];
            if (!e)
                continue;
            e->MakeIncreasing();
            m_centres[k] = (e->GetXMin() + e->GetXMax()) / 2.0;
            e->ShiftX(-m_centres[k]);
            shift += m_centres[k];
            low += e->Low();
            high += e->High();
            maxStep = std::max(maxStep, std::fabs(e->GetStep()));
        }
    }
    // Puts the entries back where they were.
    void restoreCentres()
    {
        for (std::size_t k = 0; k < m_entries.size(); ++k)
            if (m_entries[k])
                m_entries[k]->ShiftX(m_centres[k]);
    }

    double shift = 0.0, low = 0.0, high = 0.0, maxStep = 0.0;   // after centre()

private:
    void take(int count, distribution* const* list, const distribution* self, std::optional<distribution>* slot)
    {
        m_entries.assign(list, list + count);
        for (distribution*& e : m_entries)
            if (e == self) {
                if (slot) {
                    e = &FoldWorkspace::copyInto(*slot, *self);
                } else {
                    m_copy = std::make_unique<distribution>(*self);
                    e = m_copy.get();
                }
            }
    }

    std::vector<distribution*> m_ownEntries;
    std::vector<double> m_ownCentres;
    std::vector<distribution*>& m_entries;
    std::vector<double>& m_centres;
    std::unique_ptr<distribution> m_copy;
};

} // namespace

const TransformTables& FoldWorkspace::prepareTransforms(int n)
{
    const std::size_t size = static_cast<std::size_t>(n);
    samples.resize(size);
    inverse.resize(size);
    if (!m_tables || m_tables->n != n)
        m_tables = &TransformTablesOf(n);
    return *m_tables;
}

void distribution::FoldMany(int count, distribution* const* list, int order, bool logFlag, int mode)
{
    FoldWorkspace work;
    FoldMany(count, list, order, logFlag, mode, work);
}

void distribution::FoldMany(int count, distribution* const* list, int order, bool logFlag, int mode,
                            FoldWorkspace& work)
{
    FoldEntries fold(count, list, this, work);
    auto& entries = fold.entries();
    fold.centre();
    layGrid(fold.low, fold.high);
    // A single positive point (or none) would vanish on the transform grid: geometric tails keep it.
    for (distribution* e : entries) {
        double lo = 0.0, hi = 0.0;
        if (e && e->NonZeroRange(lo, hi) == 0.0)
            e->FillEmptyTails();
    }
    // Entries narrower than two bins of the result act as delta functions: only their centre counts.
    const double threshold = fold.maxStep / (0.5 * m_n);
    std::vector<distribution*>& wide = work.wide;
    wide.clear();
    for (distribution* e : entries)
        if (e && std::fabs(e->m_step) > threshold)
            wide.push_back(e);
    if (wide.size() >= 2 && IsPowerOfTwo(m_n) && m_n >= 4)
        foldByTransformPowerOfTwo(static_cast<int>(wide.size()), wide.data(), order, logFlag, mode, work);
    else if (wide.size() >= 2)
        FoldManyByTransform(static_cast<int>(wide.size()), wide.data(), order, logFlag, mode);
    else if (wide.size() == 1)
        Assign(*wide.front());
    ShiftX(fold.shift);
    fold.restoreCentres();
    trimToSignificantRange(order, logFlag, work.trimmed);
    ResetStatistics();
    Mean();
}

void distribution::FoldManyByTransform(int count, distribution* const* list, int order, bool logFlag,
                                       int mode)
{
    if (IsPowerOfTwo(m_n) && m_n >= 4) {
        FoldWorkspace work;
        foldByTransformPowerOfTwo(count, list, order, logFlag, mode, work);
        return;
    }
    // Another bin count (a user option): fold on the next power-of-two grid over the same range, then
    // re-bin the result onto this grid.
    int padded = 4;
    while (padded < m_n)
        padded *= 2;
    FoldEntries fold(count, list, this);
    distribution fine(0.0, 1.0, padded);
    fine.layGrid(m_xmin, m_xmax);
    FoldWorkspace work;
    fine.foldByTransformPowerOfTwo(count, fold.entries().data(), order, logFlag, mode, work);
    for (int i = 0; i <= m_n; ++i)
        m_values[static_cast<std::size_t>(i)] = std::max(fine.Interpolate(GetX(i), order, logFlag), 0.0);
    ResetStatistics();
    NormalizeToMax(mode != 0);
}

void distribution::foldByTransformPowerOfTwo(int count, distribution* const* list, int order, bool logFlag,
                                             int mode, FoldWorkspace& work)
{
    const int n = m_n;
    // The spectra of real samples: points 0 .. n/2 carry them (the others are their conjugates).
    const std::size_t halfSize = static_cast<std::size_t>(n / 2) + 1;
    const TransformTables& tables = work.prepareTransforms(n);
    std::vector<Complex>& product = work.product;
    std::vector<Complex>& spectrum = work.spectrum;
    product.assign(halfSize, Complex::Set(1.0, 0.0));
    spectrum.resize(halfSize);
    int factors = 0;
    for (int k = 0; k < count; ++k) {
        if (!list[k])
            continue;
        distribution& copy = FoldWorkspace::copyInto(work.entry, *list[k]);
        if (order == 4 && !logFlag && copy.m_n > 0) {
            // The spline of the entry's values: that of a recent entry with the same values and step (the
            // same arithmetic on the same numbers), else made and kept.
            const std::size_t points = static_cast<std::size_t>(copy.m_n) + 1;
            const double h = std::fabs(copy.m_step);
            const FoldWorkspace::KeptSpline* found = nullptr;
            for (const FoldWorkspace::KeptSpline& kept : work.splines)
                if (kept.step == h && kept.values.size() == points
                    && std::memcmp(kept.values.data(), copy.m_values.data(), points * sizeof(double)) == 0) {
                    found = &kept;
                    break;
                }
            if (found) {
                copy.m_spline.assign(found->spline.begin(), found->spline.end());
                copy.m_splineValid = true;
            } else {
                copy.PrepareSpline();
                if (copy.m_splineValid) {
                    FoldWorkspace::KeptSpline& slot = work.splines[work.nextSpline];
                    work.nextSpline = (work.nextSpline + 1) % work.splines.size();
                    slot.step = h;
                    slot.values.assign(copy.m_values.begin(),
                                       copy.m_values.begin() + static_cast<std::ptrdiff_t>(points));
                    slot.spline.assign(copy.m_spline.begin(), copy.m_spline.end());
                }
            }
        }
        copy.rebinOnto(*this, order, logFlag, work.values);
        if (mode == 2)
            copy.FillEmptyTails();
        HalfSpectrumOfSamples(copy.m_values.data(), spectrum.data(), work.samples.data(), tables);
        for (std::size_t j = 0; j < halfSize; ++j)
            product[j] = Complex::Multiply(product[j], spectrum[j]);
        ++factors;
    }
    // The circular convolution of an even number of inputs centred on point n/2 is centred on point 0:
    // exchanging the halves brings it back to the middle.
    RealInverseOfHalfSpectrum(product.data(), work.inverse.data(), m_values.data(),
                              factors % 2 == 0 ? n / 2 : 0, tables);
    ResetStatistics();
    m_values[static_cast<std::size_t>(n)] = 0.0;   // the period covers points 0 .. n-1
    NormalizeToMax(mode != 0);
}

void distribution::FoldPair(distribution* const* pair, int order, bool logFlag, int mode)
{
    FoldEntries fold(2, pair, this);
    auto& entries = fold.entries();
    fold.centre();
    layGrid(fold.low, fold.high);
    const double threshold = fold.maxStep / (0.5 * m_n - 1.0);
    std::vector<distribution*> wide;
    for (distribution* e : entries)
        if (e && std::fabs(e->m_step) > threshold)
            wide.push_back(e);
    if (wide.size() == 2)
        ConvolveDirect(wide.data(), order, logFlag, mode);
    else if (wide.size() == 1)
        Assign(*wide.front());
    ShiftX(fold.shift);
    fold.restoreCentres();
    ResetStatistics();
    Mean();
}

void distribution::ConvolveDirect(distribution* const* pair, int order, bool logFlag, int mode)
{
    FoldEntries fold(2, pair, this);
    distribution* a = fold.entries()[0];
    distribution* b = fold.entries()[1];
    if (!a || !b)
        return;
    Clear();
    const double bLow = b->Low(), bHigh = b->High();
    for (int i = 0; i <= a->m_n; ++i) {
        const double weight = a->GetBin(i);
        if (weight <= 0.0)
            continue;
        // b shifted to a's point i: only the points of this grid inside its range receive something.
        const double xa = a->GetX(i);
        int first = 0, last = m_n;
        if (m_step != 0.0) {
            const double j1 = (xa + bLow - m_xmin) / m_step, j2 = (xa + bHigh - m_xmin) / m_step;
            first = std::max(static_cast<int>(std::floor(std::min(j1, j2))) - 1, 0);
            last = std::min(static_cast<int>(std::ceil(std::max(j1, j2))) + 1, m_n);
        }
        for (int j = first; j <= last; ++j) {
            double& v = m_values[static_cast<std::size_t>(j)];
            v = std::max(v + weight * b->Interpolate(GetX(j) - xa, order, logFlag), 0.0);
        }
    }
    ResetStatistics();
    NormalizeToMax(mode != 0);
}

void distribution::FoldWithVariableGauss(const double* leftSigmas, const double* rightSigmas, bool oneSided)
{
    const double step = std::fabs(m_step);
    double largest = 0.0;
    for (int i = 0; i <= m_n; ++i) {
        largest = std::max(largest, std::fabs(leftSigmas[i]));
        if (rightSigmas)
            largest = std::max(largest, std::fabs(rightSigmas[i]));
    }
    if (largest < step)
        return;
    // Every positive point becomes a Gaussian of its own width carrying its value as sum of values: the
    // Gaussian SetAsymmetricGauss (normalised halves) or SetGauss lays on n intervals, re-binned onto the
    // union of their ranges by straight lines and scaled to the point's value (SumOf's order 2, weights as
    // sums). Only the Gaussians' points that the union's grid falls between are computed, each as the shape
    // computes it, so that the sum is SumOf's bit for bit.
    struct Spread {
        GaussShape shape;
        double xmin = 0.0, xmax = 0.0, step = 0.0;
    };
    const int n = m_n;
    const std::size_t points = static_cast<std::size_t>(n) + 1;
    const std::vector<double> weights(m_values);
    std::vector<Spread> spreads(points);
    double lo = 1e50, hi = -1e50;
    for (int i = 0; i <= n; ++i) {
        if (weights[static_cast<std::size_t>(i)] <= 0.0)
            continue;
        Spread& g = spreads[static_cast<std::size_t>(i)];
        const double l = std::max(std::fabs(leftSigmas[i]), step / 2.0);
        const double r = std::max(std::fabs(rightSigmas ? rightSigmas[i] : leftSigmas[i]), step / 2.0);
        const double from = oneSided ? -3.0 * l : -4.0 * l, to = oneSided ? r : 4.0 * r;
        const double mean = GetX(i);
        double a = 0.0, b = 0.0;
        if (rightSigmas) {
            g.shape = asymmetricGauss(mean, l, r, true);
            a = mean + from;
            b = mean + to;
        } else {
            g.shape = symmetricGauss(mean, l);
            symmetricGaussBounds(from, to, mean, a, b);
        }
        widenZeroWidth(a, b, n);
        g.xmin = a;
        g.xmax = b;
        g.step = (b - a) / (n > 1 ? n : 1);
        lo = std::min(lo, std::min(a, b));
        hi = std::max(hi, std::max(a, b));
    }
    SetRange(lo, hi);
    std::fill(m_values.begin(), m_values.end(), 0.0);
    ResetStatistics();

    const double gridMin = m_xmin, gridStep = m_step;
    const int gridN = m_n;
    std::vector<double> shape(points), share(static_cast<std::size_t>(gridN) + 1);
    std::vector<int> madeFor(points, -1);
    for (int i = 0; i <= n; ++i) {
        if (weights[static_cast<std::size_t>(i)] <= 0.0)
            continue;
        const Spread& g = spreads[static_cast<std::size_t>(i)];
        // The Gaussian's value at its point k, made once per spread.
        const auto value = [&](int k) {
            double& v = shape[static_cast<std::size_t>(k)];
            if (madeFor[static_cast<std::size_t>(k)] != i) {
                madeFor[static_cast<std::size_t>(k)] = i;
                v = g.shape.At(k * g.step + g.xmin);   // the shape's GetX(k)
            }
            return v;
        };
        // The re-binned Gaussian (rebinOnto's straight lines) at the grid points inside its range; the
        // others are 0 and change neither the sum nor the values.
        const double low = std::min(g.xmin, g.xmax), high = std::max(g.xmin, g.xmax);
        int first = gridN + 1, last = -1;
        double sum = 0.0;
        for (int j = 0; j <= gridN; ++j) {
            const double x = j * gridStep + gridMin;
            double r = 0.0;
            if (x == g.xmax) {
                r = value(n);
            } else if (x == g.xmin) {
                r = value(0);
            } else if (x >= low && x <= high) {
                if (n == 0) {
                    r = value(0);
                } else {
                    const double q = (x - g.xmin) / g.step;
                    const int k = !(q > 0.0) ? 0 : q < n - 1 ? static_cast<int>(q) : n - 1;
                    const double t = (x - (k * g.step + g.xmin)) / g.step;
                    if (std::fabs(t) < 1e-10 * g.step) {
                        r = value(k);
                    } else {
                        const double va = value(k), vb = value(k + 1);
                        r = va == vb ? va : (1.0 - t) * va + t * vb;
                    }
                }
            } else {
                share[static_cast<std::size_t>(j)] = 0.0;
                continue;
            }
            r = std::max(r, 0.0);
            share[static_cast<std::size_t>(j)] = r;
            sum += r;
            first = std::min(first, j);
            last = j;
        }
        // NormalizeSumTo(weight): nothing to scale when the sum is not positive.
        if (sum <= 0.0)
            continue;
        const double f = weights[static_cast<std::size_t>(i)] / sum;
        for (int j = first; j <= last; ++j) {
            double& v = m_values[static_cast<std::size_t>(j)];
            v = std::max(v + share[static_cast<std::size_t>(j)] * f, 0.0);
        }
    }
    ResetStatistics();
}

} // namespace zefo
