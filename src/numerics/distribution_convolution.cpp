// Convolution of distributions: independent contributions to a spectrum (production depth and reaction
// width, beam angle and reaction angle) are combined by folding. The transform fold costs O(N log N) per
// entry; the direct fold is the shift-and-add sum of two.
#include "numerics/distribution.h"

#include "numerics/distribution_fourier.h"
#include "numerics/fold_workspace.h"

#include <algorithm>
#include <cmath>
#include <memory>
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
                           const int* powers, int n)
{
    if (n <= 0)
        return;
    double* x = samples;
    // Radix-2 Hartley transform, decimation in time (Bracewell): H(k) = sum of x(j) cas(2 pi j k / n) with
    // cas = cos + sin. A block of size m joins the transforms E of its even and O of its odd samples:
    // H(k) = E(k) + cos(2 pi k/m) O(k) + sin(2 pi k/m) O(m/2 - k), H(k + m/2) the same with a minus.
    BitReversePermutation(x, n);
    for (int stage = 1; powers[stage - 1] < n; ++stage) {
        const int m = powers[stage], half = m / 2, quarter = half / 2, stride = n / m;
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
    inverseTransformInto(spectrum, factorCount, conjugate.data());
}

void distribution::inverseTransformInto(Complex* spectrum, int factorCount, const Complex* conjugates)
{
    const int n = m_n;
    if (n <= 0)
        return;
    for (int k = 1; k < (n + 1) / 2; ++k)
        spectrum[n - k] = Complex::Conjugate(spectrum[k]);   // the spectrum of a real result
    if (IsPowerOfTwo(n)) {
        InverseFFT(spectrum, conjugates, n);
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

const FoldWorkspace::Transforms& FoldWorkspace::prepareTransforms(int n)
{
    const std::size_t size = static_cast<std::size_t>(n);
    samples.resize(size);
    for (const Transforms& t : m_transforms)
        if (t.size == n)
            return t;
    Transforms& t = m_transforms[static_cast<std::size_t>(m_nextTransforms)];
    m_nextTransforms = (m_nextTransforms + 1) % kKeptSizes;
    t.size = n;
    t.cosTable.assign(size / 4 + 1, 0.0);
    t.sinTable.assign(t.cosTable.size(), 0.0);
    t.powers.assign(static_cast<std::size_t>(FloorLog2(n)) + 1, 0);
    MakeHartleyTables(t.cosTable.data(), t.sinTable.data(), t.powers.data(), n);
    t.twiddles.assign(size, Complex{});
    t.conjugates.assign(size, Complex{});
    MakeTwiddleTables(t.twiddles.data(), t.conjugates.data(), n);
    return t;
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
    const std::size_t size = static_cast<std::size_t>(n);
    // The tables made once for every entry, and kept.
    const FoldWorkspace::Transforms& tables = work.prepareTransforms(n);
    std::vector<Complex>& product = work.product;
    std::vector<Complex>& spectrum = work.spectrum;
    product.assign(size, Complex::Set(1.0, 0.0));
    spectrum.resize(size);
    int factors = 0;
    for (int k = 0; k < count; ++k) {
        if (!list[k])
            continue;
        distribution& copy = FoldWorkspace::copyInto(work.entry, *list[k]);
        copy.rebinOnto(*this, order, logFlag, work.values);
        if (mode == 2)
            copy.FillEmptyTails();
        std::copy(copy.m_values.begin(), copy.m_values.begin() + n, work.samples.begin());
        FastHartleyToSpectrum(work.samples.data(), spectrum.data(), tables.cosTable.data(),
                              tables.sinTable.data(), tables.powers.data(), n);
        for (std::size_t j = 0; j < size; ++j)
            product[j] = Complex::Multiply(product[j], spectrum[j]);
        ++factors;
    }
    inverseTransformInto(product.data(), factors, tables.conjugates.data());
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
    // Every positive point becomes a Gaussian of its own width carrying its value as sum of values.
    const std::vector<double> weights(m_values);
    std::vector<distribution> spreads;
    spreads.reserve(static_cast<std::size_t>(m_n) + 1);
    std::vector<distribution*> list(static_cast<std::size_t>(m_n) + 1, nullptr);
    for (int i = 0; i <= m_n; ++i) {
        if (weights[static_cast<std::size_t>(i)] <= 0.0)
            continue;
        const double l = std::max(std::fabs(leftSigmas[i]), step / 2.0);
        const double r = std::max(std::fabs(rightSigmas ? rightSigmas[i] : leftSigmas[i]), step / 2.0);
        const double from = oneSided ? -3.0 * l : -4.0 * l, to = oneSided ? r : 4.0 * r;
        spreads.emplace_back(0.0, 1.0, m_n);
        if (rightSigmas)
            spreads.back().SetAsymmetricGauss(from, to, GetX(i), l, r, true);
        else
            spreads.back().SetGauss(from, to, GetX(i), l);
        list[static_cast<std::size_t>(i)] = &spreads.back();
    }
    SumOf(m_n + 1, list.data(), 2, false, weights.data(), 0);
}

} // namespace zefo
