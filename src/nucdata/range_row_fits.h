#pragma once
// The interpolation of one row of a range table, prepared once and then evaluated many times. A transport
// reads the same few rows of a table thousands of times per fragment (every sublayer of a straggling walk,
// every energy loss); the parabola through a row's three points and the weights of its inverse depend on
// the row and the ion's mass only, so they are worked out when the row is first read for that mass.
//
// Everything here gives the values of the direct computation bit for bit: the same floating-point
// operations on the same operands in the same order, only done once instead of at every call.
#include "numerics/interpolation.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>

namespace zefo {

// Three points (x1, y1), (x2, y2), (x3, y3) in the order given.
struct ThreePoints {
    double x1, y1, x2, y2, x3, y3;
};

// ParabolicInterpolate(x1, y1, x2, y2, x3, y3, x) for fixed points and any x: At(points, x) returns exactly
// what that call returns. Points of the general case (three distinct finite abscissae, no two neighbours of
// equal ordinate once ordered, a non-zero determinant) keep the parabola's coefficients; any other set of
// points is answered by ParabolicInterpolate itself. The points are the caller's to keep (a row of a range
// table keeps its three points once for the range's parabola and the energy's, which swaps them).
class PreparedParabola {
public:
    void Prepare(const ThreePoints& p)
    {
        m_general = false;
        double x1 = p.x1, y1 = p.y1, x2 = p.x2, y2 = p.y2, x3 = p.x3, y3 = p.y3;
        if (!(std::isfinite(x1) && std::isfinite(x2) && std::isfinite(x3) && std::isfinite(y1) &&
              std::isfinite(y2) && std::isfinite(y3)))
            return;
        // The ordering and the coefficients of ParabolicInterpolate's general case.
        OrderThreePoints(x1, y1, x2, y2, x3, y3);
        if (x1 == x2 || x3 == x2 || y1 == y2 || y2 == y3)
            return;
        m_parabola = ParabolaThrough(x1, y1, x2, y2, x3, y3);
        if (m_parabola.d == 0.0)
            return;
        m_general = true;
    }

    // p: the points it was prepared for.
    double At(const ThreePoints& p, double x) const
    {
        if (!m_general)
            return ParabolicInterpolate(p.x1, p.y1, p.x2, p.y2, p.x3, p.y3, x);
        if (x == p.x1)
            return p.y1;
        if (x == p.x2)
            return p.y2;
        if (x == p.x3)
            return p.y3;
        return m_parabola.At(x);
    }

    bool General() const { return m_general; }

private:
    ParabolaCoefficients m_parabola;
    bool m_general = false;
};

// Row j (2..267) of a range table read for one ion mass: the range's parabola in the energy through the
// rows j-2, j-1, j, the energy's parabola in the range through the same points, the Lagrange weights
// w_i = R_i / prod(E_i - E_k) of the range's parabola (the Newton steps of the inverse); the three points
// once for both parabolas (152 bytes a row: a worker thread's first fragments fault in every page of the rows
// they make).
struct RangeRowFit {
    double E0 = 0.0, E1 = 0.0, E2 = 0.0;   // the grid energies of rows j-2, j-1, j
    double R0 = 0.0, R1 = 0.0, R2 = 0.0;   // the ranges per mass of those rows (R1, R2: the row's bounds)
    double w0 = 0.0, w1 = 0.0, w2 = 0.0;
    PreparedParabola range;    // R(E) through (E0, R0), (E1, R1), (E2, R2)
    PreparedParabola energy;   // E(R) through the same points

    // The parabolas and weights of the points set.
    void Prepare()
    {
        range.Prepare(rangePoints());
        energy.Prepare(energyPoints());
        w0 = R0 / ((E0 - E1) * (E0 - E2));
        w1 = R1 / ((E1 - E0) * (E1 - E2));
        w2 = R2 / ((E2 - E0) * (E2 - E1));
    }
    double RangeAt(double E) const { return range.At(rangePoints(), E); }
    double EnergyAt(double R) const { return energy.At(energyPoints(), R); }
    // dR/dE of the range's parabola at E.
    double SlopeAt(double e) const
    {
        return w0 * (2 * e - E1 - E2) + w1 * (2 * e - E0 - E2) + w2 * (2 * e - E0 - E1);
    }
    // The energy whose range per mass is R, for R1 < R <= R2: the energy's parabola as the estimate (good to
    // 1e-3), then two Newton steps on the range's parabola, which make the lookup and its inverse exact
    // inverses of each other; the estimate where the steps fail or leave the row.
    double InverseAt(double R) const
    {
        const double estimate = EnergyAt(R);
        double e = estimate;
        for (int step = 0; step < 2; ++step) {   // two steps from 1e-3 reach 1e-12
            const double f = w0 * (e - E1) * (e - E2) + w1 * (e - E0) * (e - E2) + w2 * (e - E0) * (e - E1) - R;
            const double slope = SlopeAt(e);
            if (!(slope > 0.0))
                return estimate;
            e -= f / slope;
        }
        return (e >= E1 && e <= E2) ? e : estimate;
    }

private:
    ThreePoints rangePoints() const { return {E0, R0, E1, R1, E2, R2}; }
    ThreePoints energyPoints() const { return {R0, E0, R1, E1, R2, E2}; }
};
static_assert(std::is_trivially_destructible_v<RangeRowFit>);

// The fitted rows of one table, owned by the table's slot and all unmade whenever the slot is built again.
// A row is valid for the mass key (the bits of ln(Mp / A_tab)) it was made for, once made. The rows sit in
// the storage in the order they were first made, each with its mass key, and a row's number leads to its
// place: a transport reads a few dozen rows of each table, scattered over the grid, and a row kept at its
// own row's place wrote one page of the 43 kB storage per few rows it made (a fresh page costs a worker
// thread's first run some 13 us on a virtual machine, far more when eight threads fault at once); packed,
// the rows of a table fill a page or two. The storage beyond the rows made stays untouched.
class RangeRowFits {
public:
    static constexpr int kRows = 268;

    // User-provided, so that a value-initialising make_unique does not zero the rows' storage.
    RangeRowFits() noexcept { m_at.fill(kNotMade); }
    RangeRowFits(const RangeRowFits&) = delete;
    RangeRowFits& operator=(const RangeRowFits&) = delete;

    // Row j if it was made for this mass key, else null.
    const RangeRowFit* Made(int j, std::uint64_t massKey) const
    {
        const std::uint16_t at = m_at[static_cast<std::size_t>(j)];
        if (at == kNotMade)
            return nullptr;
        const Row& row = *std::launder(reinterpret_cast<const Row*>(m_storage + at));
        return row.massKey == massKey ? &row.fit : nullptr;
    }
    // Row j, to be filled for this mass key: made (for it) from now on. A row made before for another mass
    // is made again in its place.
    RangeRowFit& Make(int j, std::uint64_t massKey)
    {
        std::uint16_t& at = m_at[static_cast<std::size_t>(j)];
        if (at == kNotMade)
            at = static_cast<std::uint16_t>(m_made++ * sizeof(Row));
        Row* row = new (m_storage + at) Row;
        row->massKey = massKey;
        return row->fit;
    }
    void Forget()
    {
        m_at.fill(kNotMade);
        m_made = 0;
    }
    // The rows made (each row once, whatever masses it was made for).
    int Count() const { return m_made; }

private:
    struct Row {
        std::uint64_t massKey;
        RangeRowFit fit;
    };
    static_assert(std::is_trivially_destructible_v<Row>);
    // A row's place as the byte offset of its Row in the storage (no multiplication on a read).
    static constexpr std::uint16_t kNotMade = 0xffff;
    static_assert(kRows * sizeof(Row) <= kNotMade);
    std::array<std::uint16_t, kRows> m_at;   // per row number: its place, kNotMade while not made
    int m_made = 0;                          // the places given
    alignas(Row) unsigned char m_storage[kRows * sizeof(Row)];   // the rows, made in place by Make
};

} // namespace zefo
