#pragma once
// Complex numbers and the radix-2 transforms behind the transform fold of distributions: a fast Hartley
// transform (Bracewell) for the forward spectra of real samples and a complex FFT with the positive exponent
// for the way back.
#include <cmath>
#include <vector>

namespace zefo {

struct Complex {
    double re = 0.0;
    double im = 0.0;

    static Complex Zero() { return {0.0, 0.0}; }
    static Complex Set(double re, double im) { return {re, im}; }
    static Complex Add(Complex a, Complex b) { return {a.re + b.re, a.im + b.im}; }
    static Complex Subtract(Complex a, Complex b) { return {a.re - b.re, a.im - b.im}; }
    static Complex Multiply(Complex a, Complex b)
    {
        return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
    }
    static Complex Divide(Complex a, Complex b)
    {
        const double d = b.re * b.re + b.im * b.im;
        return {(a.re * b.re + a.im * b.im) / d, (a.im * b.re - a.re * b.im) / d};
    }
    static Complex Conjugate(Complex a) { return {a.re, -a.im}; }
    static double Modulus(Complex a) { return std::sqrt(a.re * a.re + a.im * a.im); }
};

// i brought into 0 .. n-1 by adding or subtracting n.
int WrapIndex(int i, int n);
// The lowest `bits` bits of i in reverse order.
int BitReverse(int i, int bits);
// floor(log2 n); -1 for 0.
int FloorLog2(int n);
inline bool IsPowerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

// Puts data(i) at place BitReverse(i, log2 n) for n a power of two: the order in which the radix-2
// transforms take their input. The reversed index is carried along by adding one from the top bit down
// (a constant number of steps on average) instead of reversing every index bit by bit.
template <class T>
void BitReversePermutation(T* data, int n)
{
    for (int i = 0, j = 0; i < n; ++i) {
        if (j > i) {
            const T held = data[i];
            data[i] = data[j];
            data[j] = held;
        }
        int bit = n >> 1;
        while (bit > 0 && (j & bit) != 0) {
            j ^= bit;
            bit >>= 1;
        }
        j |= bit;
    }
}

// w(k) = e^(i k a) and conjugate(k) = e^(-i k a), k = 0 .. n-1, a = 6.283185307 / n (n entries each).
void MakeTwiddleTables(Complex* w, Complex* conjugate, int n);
// In place: data(j) <- sum over k of data(k) e^(+2 pi i j k / n), n a power of two; conjugate from
// MakeTwiddleTables.
void InverseFFT(Complex* data, const Complex* conjugate, int n);

// The tables of the fold's transforms of one power-of-two size n >= 4: made once per process at the first
// fold on that size (TransformTablesOf) and only read after that, by every fold on every thread.
struct TransformTables {
    int n = 0;
    std::vector<double> cosTable, sinTable;   // MakeHartleyTables: cos(k a), sin(k a), k = 0 .. n/4
    // The factors of the inverse's butterflies, block size after block size: for a block of m points,
    // conj(c(k n / m)), k = 0 .. m/2 - 1, from entry m/2 - 1 on (n - 1 entries in all), c MakeTwiddleTables'
    // conjugate table.
    std::vector<Complex> butterflyFactors;
    // BitReverse(4 g, log2 n) for g = 0 .. n/4 - 1: the places 4g .. 4g+3 of the bit-reversed order hold the
    // points r, r + n/2, r + n/4 and r + 3n/4 of this r.
    std::vector<int> reversedQuads;
};
// The tables of n points (a power of two, 4 <= n <= 2^30), made on the first call for that n.
const TransformTables& TransformTablesOf(int n);

// The fold's forward transform: X(k), k = 0 .. n/2, of the first n values (the values are only read; work
// holds n doubles). Bit for bit FastHartleyToSpectrum's first n/2 + 1 points: the same butterflies in the
// same order, the bit-reversed samples gathered into the first two blocks' butterflies.
void HalfSpectrumOfSamples(const double* values, Complex* half, double* work, const TransformTables& tables);
// The fold's inverse transform: out(j) = (1/n) Re sum over k of X(k) e^(+2 pi i (j + offset) k / n), j = 0 ..
// n-1, offset 0 or n/2, for the spectrum X of real values (X(n - k) the conjugate of X(k)) given by its
// points k = 0 .. n/2 (only read; work holds n Complex). Bit for bit the real parts of InverseFFT on the
// whole spectrum, scaled by the exact 1 / n: the same butterflies in the same order, the last block's
// imaginary parts left out.
void RealInverseOfHalfSpectrum(const Complex* half, Complex* work, double* out, int offset,
                               const TransformTables& tables);

// Quarter-period tables of the Hartley transform: cos(k a), sin(k a) for k = 0 .. n/4 with a = 2 pi / n
// (n/4 + 1 entries each), powers(j) = 2^j for j = 0 .. log2 n.
void MakeHartleyTables(double* cosTable, double* sinTable, int* powers, int n);
// Spectrum X(k) = (1/n) sum over j of x(j) e^(-2 pi i j k / n), k = 0 .. n-1, of n real samples (n a power
// of two), through their Hartley transform. The samples are overwritten.
void FastHartleyToSpectrum(double* samples, Complex* spectrum, const double* cosTable, const double* sinTable,
                           const int* powers, int n);

} // namespace zefo
