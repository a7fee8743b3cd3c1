#include "numerics/linear_algebra.h"

#include "numerics/math_functions.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <memory>
#include <new>
#include <utility>

namespace zefo {

void NumericalError(const char* message)
{
    std::cerr << "Numerical Recipes run-time error...\n" << message << '\n';
}

namespace {

// Scratch storage of a kernel: on the stack for the small systems the integrators solve at every try.
class Scratch {
public:
    explicit Scratch(int n)
    {
        if (n > kInline) {
            m_heap = std::make_unique<double[]>(static_cast<std::size_t>(n));
            m_data = m_heap.get();
        }
    }
    double& operator[](int i) { return m_data[i]; }
private:
    static constexpr int kInline = 32;
    double m_inline[kInline];
    std::unique_ptr<double[]> m_heap;
    double* m_data = m_inline;
};

// Crout's method with implicit partial pivoting on rows and columns B .. B+n-1 (B = 0 or 1).
// The scale of a row is its largest magnitude; equal scaled pivot candidates go to the later row.
template <int B>
void luDecompose(double** a, int n, int* indx, double* d, bool reportSingularRow)
{
    constexpr double kTiny = 1.0e-20;
    const int end = B + n;
    Scratch vv(n);
    *d = 1.0;
    for (int i = B; i < end; ++i) {
        double big = 0.0;
        for (int j = B; j < end; ++j) {
            const double temp = std::fabs(a[i][j]);
            if (temp > big)
                big = temp;
        }
        if (big == 0.0) {
            if (reportSingularRow)
                NumericalError("Singular matrix in routine ludcmp");
            big = 1.0;
        }
        vv[i - B] = 1.0 / big;
    }
    for (int j = B; j < end; ++j) {
        for (int i = B; i < j; ++i) {
            double sum = a[i][j];
            for (int k = B; k < i; ++k)
                sum -= a[i][k] * a[k][j];
            a[i][j] = sum;
        }
        double big = 0.0;
        int imax = j;
        for (int i = j; i < end; ++i) {
            double sum = a[i][j];
            for (int k = B; k < j; ++k)
                sum -= a[i][k] * a[k][j];
            a[i][j] = sum;
            const double dum = vv[i - B] * std::fabs(sum);
            if (dum >= big) {
                big = dum;
                imax = i;
            }
        }
        if (j != imax) {
            // Contents are exchanged, not row pointers: the caller's table may be a view over one block.
            for (int k = B; k < end; ++k)
                std::swap(a[imax][k], a[j][k]);
            *d = -*d;
            vv[imax - B] = vv[j - B];
        }
        indx[j] = imax;
        if (a[j][j] == 0.0)
            a[j][j] = kTiny;
        if (j != end - 1) {
            const double dum = 1.0 / a[j][j];
            for (int i = j + 1; i < end; ++i)
                a[i][j] *= dum;
        }
    }
}

template <int B>
void luBackSubstitute(double** a, int n, const int* indx, double* b)
{
    const int end = B + n;
    // Rows before the first non-zero partial sum contribute nothing and are skipped.
    int first = -1;
    for (int i = B; i < end; ++i) {
        const int ip = indx[i];
        double sum = b[ip];
        b[ip] = b[i];
        if (first >= 0) {
            for (int j = first; j < i; ++j)
                sum -= a[i][j] * b[j];
        } else if (sum != 0.0) {
            first = i;
        }
        b[i] = sum;
    }
    for (int i = end - 1; i >= B; --i) {
        double sum = b[i];
        for (int j = i + 1; j < end; ++j)
            sum -= a[i][j] * b[j];
        b[i] = sum / a[i][i];
    }
}

} // namespace

void LuDecompose(double** a, int n, int* indx, double* d) { luDecompose<1>(a, n, indx, d, false); }
void LuBackSubstitute(double** a, int n, const int* indx, double* b) { luBackSubstitute<1>(a, n, indx, b); }
void ludcmp(double** a, int n, int* indx, double* d) { luDecompose<0>(a, n, indx, d, true); }
void lubksb(double** a, int n, const int* indx, double* b) { luBackSubstitute<0>(a, n, indx, b); }

void SavitzkyGolayCoefficients(double* c, int np, int nl, int nr, int ld, int m)
{
    // A negative derivative order would index outside the right-hand side: rejected like the other counts.
    if (np < nl + nr + 1 || nl < 0 || nr < 0 || ld < 0 || ld > m || m > nl + nr)
        return;
    // Ref: Anal. Chem. 36 (1964) 1627: the filter weights are row ld of
    // (A^T A)^-1 A^T with A[k][q] = k^q, obtained by solving (A^T A) b = e_ld and evaluating
    // c_k = sum_q b_q k^q. (A^T A)[i][j] depends only on i + j: the moments sum_k k^(i+j).
    const int size = m + 1;
    WorkMatrix normal(size, size, 1);
    for (int p = 0; p <= 2 * m; ++p) {
        // Powers in double precision: exact integers up to 2^53, where 32-bit integer powers would wrap
        // (16^8 already does) and corrupt the moments of wide windows.
        double s = (p == 0) ? 1.0 : 0.0;
        for (int k = 1; k <= nr; ++k)
            s += IntPower(static_cast<double>(k), p);
        for (int k = 1; k <= nl; ++k)
            s += IntPower(static_cast<double>(-k), p);
        const int mm = std::min(p, 2 * m - p);
        for (int q = -mm; q <= mm; q += 2)
            normal[1 + (p + q) / 2][1 + (p - q) / 2] = s;
    }
    std::vector<int> indx(static_cast<std::size_t>(size) + 1);
    std::vector<double> b(static_cast<std::size_t>(size) + 1, 0.0);
    b[static_cast<std::size_t>(ld) + 1] = 1.0;
    double d = 0.0;
    LuDecompose(normal.rows(), size, indx.data(), &d);
    LuBackSubstitute(normal.rows(), size, indx.data(), b.data());

    for (int k = 1; k <= np; ++k)
        c[k] = 0.0;
    for (int k = -nl; k <= nr; ++k) {
        double sum = b[1];
        double fac = 1.0;
        for (int q = 1; q <= m; ++q) {
            fac *= k;
            sum += b[static_cast<std::size_t>(q) + 1] * fac;
        }
        c[nl + k] = sum;
    }
}

void PolynomialCoefficients(const double* x, const double* y, int n, double* cof)
{
    if (n < 1)
        return;
    // Ref: W. H. Press et al., Numerical Recipes in C, 2nd ed. (Cambridge, 1992) sect. 3.5: with
    // s(x) = prod_i (x - x_i), the Lagrange basis polynomial of point j is s(x) / ((x - x_j) s'(x_j));
    // synthetic division by (x - x_j) gives its coefficients.
    std::vector<double> s(static_cast<std::size_t>(n), 0.0);
    for (int k = 0; k < n; ++k)
        cof[k] = 0.0;
    // s holds the coefficients of x^0 .. x^(n-1) of s(x), whose leading x^n coefficient 1 is implied.
    s[n - 1] = -x[0];
    for (int i = 1; i < n; ++i) {
        for (int j = n - 1 - i; j <= n - 2; ++j)
            s[j] -= x[i] * s[j + 1];
        s[n - 1] -= x[i];
    }
    for (int j = 0; j < n; ++j) {
        double phi = n;                       // s'(x_j) by Horner's rule
        for (int k = n - 1; k >= 1; --k)
            phi = k * s[k] + x[j] * phi;
        const double ff = y[j] / phi;
        double b = 1.0;                       // s(x) / (x - x_j) by synthetic division
        for (int k = n - 1; k >= 0; --k) {
            cof[k] += b * ff;
            b = s[k] + x[j] * b;
        }
    }
}

// --- Work arrays ---

double* AllocVector(int lo, int hi) { return new double[static_cast<std::size_t>(lo + hi)]; }
void ReleaseVector(double* v, int, int) { delete[] v; }
int* AllocIntVector(int lo, int hi) { return new int[static_cast<std::size_t>(lo + hi)]; }
void ReleaseIntVector(int* v, int, int) { delete[] v; }

double** AllocMatrix(int rlo, int rhi, int clo, int chi)
{
    const int rows = rlo + rhi;
    double** m = new double*[static_cast<std::size_t>(rows)];
    for (int i = 0; i < rows; ++i)
        m[i] = new double[static_cast<std::size_t>(clo + chi)];
    return m;
}

void ReleaseMatrix(double** m, int rlo, int rhi, int, int)
{
    for (int i = 0; i < rlo + rhi; ++i)
        delete[] m[i];
    delete[] m;
}

double* AllocVector0(int n) { return new double[static_cast<std::size_t>(n)]; }
void ReleaseVector0(double* v) { delete[] v; }
int* AllocIntVector0(int n) { return new int[static_cast<std::size_t>(n)]; }
void ReleaseIntVector0(int* v) { delete[] v; }
double** AllocMatrix0(int rows, int cols) { return AllocMatrix(0, rows, 0, cols); }
void ReleaseMatrix0(double** m, int rows) { ReleaseMatrix(m, 0, rows, 0, 0); }

WorkMatrix::WorkMatrix(int rows, int cols, int base)
    : m_data(static_cast<std::size_t>(rows + base) * static_cast<std::size_t>(cols + base), 0.0),
      m_rows(static_cast<std::size_t>(rows + base))
{
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        m_rows[i] = m_data.data() + i * static_cast<std::size_t>(cols + base);
}

// --- Offset-indexed allocators ---
// Every pointer handed out must point into its allocation (forming one outside it is undefined), so each
// allocation is widened to cover the origins the offsets ask for; for the usual lower bounds 0 and 1 the
// widening is nil.

namespace {

struct OffsetLayout {
    long lead;    // elements allocated before the data block
    long total;   // elements allocated in all
};

// The data block has dataCount elements; pointers are formed at positions low .. high relative to its start.
OffsetLayout layoutCovering(long dataCount, long low, long high)
{
    const long lo = std::min(0L, low);
    const long hi = std::max(std::max(dataCount, 0L), high + 1);
    return {-lo, hi - lo};
}

template <class T>
T* allocOffsetVector(long nl, long nh, const char* failure)
{
    const long origin = 1 - nl;
    const OffsetLayout layout = layoutCovering(nh - nl + 2, origin, origin);
    T* base = new (std::nothrow) T[static_cast<std::size_t>(layout.total)];
    if (!base) {
        NumericalError(failure);
        return nullptr;
    }
    return base + layout.lead + origin;
}

template <class T>
void releaseOffsetVector(T* v, long nl, long nh)
{
    if (!v)
        return;
    const long origin = 1 - nl;
    const OffsetLayout layout = layoutCovering(nh - nl + 2, origin, origin);
    delete[] (v - (layout.lead + origin));
}

long countOf(long lo, long hi) { return std::max(0L, hi - lo + 1); }

// Row i (i = 0 .. rows-1) of a block of rows x cols elements starts at 1 + i cols; its origin lies
// firstIndex before that.
OffsetLayout rowBlockLayout(long rows, long cols, long firstIndex)
{
    const long first = 1 - firstIndex;
    const long last = first + std::max(0L, rows - 1) * cols;
    return layoutCovering(rows * cols + 1, std::min(first, last), std::max(first, last));
}

template <class T>
T** allocOffsetMatrix(long nrl, long nrh, long ncl, long nch, const char* failure1, const char* failure2)
{
    const long rows = countOf(nrl, nrh);
    const long cols = countOf(ncl, nch);
    T** table = allocOffsetVector<T*>(nrl, nrh, failure1);
    if (!table || rows == 0)
        return table;   // no row would point into an element block, so none is made
    const OffsetLayout layout = rowBlockLayout(rows, cols, ncl);
    T* block = new (std::nothrow) T[static_cast<std::size_t>(layout.total)];
    if (!block) {
        NumericalError(failure2);
        releaseOffsetVector(table, nrl, nrh);
        return nullptr;
    }
    T* data = block + layout.lead;
    for (long i = 0; i < rows; ++i)
        table[nrl + i] = data + 1 + i * cols - ncl;
    return table;
}

template <class T>
void releaseOffsetMatrix(T** m, long nrl, long nrh, long ncl, long nch)
{
    if (!m)
        return;
    const long rows = countOf(nrl, nrh);
    const long cols = countOf(ncl, nch);
    if (rows > 0) {
        const OffsetLayout layout = rowBlockLayout(rows, cols, ncl);
        T* data = m[nrl] - (1 - ncl);
        delete[] (data - layout.lead);
    }
    releaseOffsetVector(m, nrl, nrh);
}

} // namespace

double* Vector(long nl, long nh) { return allocOffsetVector<double>(nl, nh, "allocation failure in Vector()"); }
int* iVector(long nl, long nh) { return allocOffsetVector<int>(nl, nh, "allocation failure in iVector()"); }
unsigned char* cVector(long nl, long nh)
{
    return allocOffsetVector<unsigned char>(nl, nh, "allocation failure in cVector()");
}
std::int32_t* lVector(long nl, long nh)
{
    return allocOffsetVector<std::int32_t>(nl, nh, "allocation failure in lVector()");
}
double* dVector(long nl, long nh) { return allocOffsetVector<double>(nl, nh, "allocation failure in dVector()"); }
void ReleaseOffsetVector(double* v, long nl, long nh) { releaseOffsetVector(v, nl, nh); }
void ReleaseOffsetVector(int* v, long nl, long nh) { releaseOffsetVector(v, nl, nh); }
void ReleaseOffsetVector(unsigned char* v, long nl, long nh) { releaseOffsetVector(v, nl, nh); }

double** matrix(long nrl, long nrh, long ncl, long nch)
{
    return allocOffsetMatrix<double>(nrl, nrh, ncl, nch, "allocation failure 1 in matrix()",
                                     "allocation failure 2 in matrix()");
}
double** dmatrix(long nrl, long nrh, long ncl, long nch) { return matrix(nrl, nrh, ncl, nch); }
int** imatrix(long nrl, long nrh, long ncl, long nch)
{
    return allocOffsetMatrix<int>(nrl, nrh, ncl, nch, "allocation failure 1 in matrix()",
                                  "allocation failure 2 in matrix()");
}
void ReleaseOffsetMatrix(double** m, long nrl, long nrh, long ncl, long nch)
{
    releaseOffsetMatrix(m, nrl, nrh, ncl, nch);
}
void ReleaseOffsetMatrix(int** m, long nrl, long nrh, long ncl, long nch)
{
    releaseOffsetMatrix(m, nrl, nrh, ncl, nch);
}

// The view's row pointers are the caller's, shifted so that column newcl of the view is column oldcl of a.
double** submatrix(double** a, long oldrl, long oldrh, long oldcl, long, long newrl, long newcl)
{
    double** table =
        allocOffsetVector<double*>(newrl, newrl + (oldrh - oldrl), "allocation failure in submatrix()");
    if (!table)
        return nullptr;
    const long shift = oldcl - newcl;
    for (long i = oldrl, j = newrl; i <= oldrh; ++i, ++j)
        table[j] = a[i] + shift;
    return table;
}

double** convert_dmatrix(double* block, long nrl, long nrh, long ncl, long nch)
{
    const long cols = countOf(ncl, nch);
    double** table = allocOffsetVector<double*>(nrl, nrh, "allocation failure in convert_dmatrix()");
    if (!table)
        return nullptr;
    for (long i = 0; i < countOf(nrl, nrh); ++i)
        table[nrl + i] = block + i * cols - ncl;
    return table;
}

void ReleaseRowTable(double** m, long nrl, long nrh, long, long) { releaseOffsetVector(m, nrl, nrh); }

double*** f3tensor(long nrl, long nrh, long ncl, long nch, long ndl, long ndh)
{
    const long rows = countOf(nrl, nrh);
    const long cols = countOf(ncl, nch);
    const long depth = countOf(ndl, ndh);
    double*** t = allocOffsetVector<double**>(nrl, nrh, "allocation failure 1 in f3tensor()");
    // Blocks are made only where a row (a column) points into them: the release finds them through it.
    if (!t || rows == 0)
        return t;
    const OffsetLayout rowLayout = rowBlockLayout(rows, cols, ncl);
    double** pointers = new (std::nothrow) double*[static_cast<std::size_t>(rowLayout.total)];
    if (!pointers) {
        NumericalError("allocation failure 2 in f3tensor()");
        releaseOffsetVector(t, nrl, nrh);
        return nullptr;
    }
    double** pointerData = pointers + rowLayout.lead;
    for (long i = 0; i < rows; ++i)
        t[nrl + i] = pointerData + 1 + i * cols - ncl;
    if (cols == 0)
        return t;
    const OffsetLayout elementLayout = rowBlockLayout(rows * cols, depth, ndl);
    double* block = new (std::nothrow) double[static_cast<std::size_t>(elementLayout.total)];
    if (!block) {
        NumericalError("allocation failure 3 in f3tensor()");
        delete[] pointers;
        releaseOffsetVector(t, nrl, nrh);
        return nullptr;
    }
    double* elementData = block + elementLayout.lead;
    for (long i = 0; i < rows; ++i)
        for (long j = 0; j < cols; ++j)
            t[nrl + i][ncl + j] = elementData + 1 + (i * cols + j) * depth - ndl;
    return t;
}

void ReleaseOffsetTensor(double*** t, long nrl, long nrh, long ncl, long nch, long ndl, long ndh)
{
    if (!t)
        return;
    const long rows = countOf(nrl, nrh);
    const long cols = countOf(ncl, nch);
    const long depth = countOf(ndl, ndh);
    if (rows > 0) {
        const OffsetLayout rowLayout = rowBlockLayout(rows, cols, ncl);
        const OffsetLayout elementLayout = rowBlockLayout(rows * cols, depth, ndl);
        double** pointerData = t[nrl] - (1 - ncl);
        if (cols > 0)
            delete[] (t[nrl][ncl] - (1 - ndl) - elementLayout.lead);
        delete[] (pointerData - rowLayout.lead);
    }
    releaseOffsetVector(t, nrl, nrh);
}

} // namespace zefo
