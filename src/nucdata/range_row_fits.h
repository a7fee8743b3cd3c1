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
#include <cstdint>

namespace zefo {

// ParabolicInterpolate(x1, y1, x2, y2, x3, y3, x) for fixed points and any x: At(x) returns exactly what
// that call returns. Points of the general case (three distinct finite abscissae, no two neighbours of
// equal ordinate once ordered, a non-zero determinant) keep the parabola's coefficients; any other set of
// points is answered by ParabolicInterpolate itself.
class PreparedParabola {
public:
    void Prepare(double x1, double y1, double x2, double y2, double x3, double y3)
    {
        m_x1 = x1, m_y1 = y1, m_x2 = x2, m_y2 = y2, m_x3 = x3, m_y3 = y3;
        m_general = false;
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

    double At(double x) const
    {
        if (!m_general)
            return ParabolicInterpolate(m_x1, m_y1, m_x2, m_y2, m_x3, m_y3, x);
        if (x == m_x1)
            return m_y1;
        if (x == m_x2)
            return m_y2;
        if (x == m_x3)
            return m_y3;
        return m_parabola.At(x);
    }

    bool General() const { return m_general; }

private:
    double m_x1 = 0.0, m_y1 = 0.0, m_x2 = 0.0, m_y2 = 0.0, m_x3 = 0.0, m_y3 = 0.0;
    ParabolaCoefficients m_parabola;
    bool m_general = false;
};

// Row j (2..267) of a range table read for one ion mass: the range's parabola in the energy through the
// rows j-2, j-1, j, the energy's parabola in the range through the same points, the Lagrange weights
// w_i = R_i / prod(E_i - E_k) of the range's parabola (the Newton steps of the inverse), and the points'
// energies and upper ranges, which the inverse reads with them. Valid for the mass
// key (the bits of ln(Mp / A_tab)) it was made for, once made.
struct RangeRowFit {
    PreparedParabola range;    // R(E)
    PreparedParabola energy;   // E(R)
    double w0 = 0.0, w1 = 0.0, w2 = 0.0;
    double E0 = 0.0, E1 = 0.0, E2 = 0.0;   // the grid energies of rows j-2, j-1, j
    double R1 = 0.0, R2 = 0.0;             // the ranges per mass of rows j-1 and j: the row's bounds
    std::uint64_t massKey = 0;
    bool made = false;
};

// The fitted rows of one table, owned by the table's slot and all unmade whenever the slot is built again.
struct RangeRowFits {
    static constexpr int kRows = 268;
    std::array<RangeRowFit, kRows> rows;
    void Forget()
    {
        for (RangeRowFit& row : rows)
            row.made = false;
    }
};

} // namespace zefo
