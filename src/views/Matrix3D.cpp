/*
 * Builds an affine map step by step and applies it to points as whole pixels. Scaling, shifting
 * and turning change the three rows in place, as if multiplied from the left. The translation
 * column is therefore scaled and turned along with the linear part.
 */
#include "views/Matrix3D.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zefo {

namespace {

using Row = std::array<double, 4>;

Row combine(double a, const Row& x, double b, const Row& y)
{
    Row r;
    for (int i = 0; i < 4; ++i)
        r[i] = a * x[i] + b * y[i];
    return r;
}

double radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

// A plane rotation of two rows by the angle: first := c first + s second, second := c second - s first.
void rotateRows(Row& first, Row& second, double degrees)
{
    const double c = std::cos(radians(degrees)), s = std::sin(radians(degrees));
    // Both new rows need the old first row, so it is copied before being overwritten.
    const Row oldFirst = first;
    first = combine(c, oldFirst, s, second);
    second = combine(c, second, -s, oldFirst);
}

int toPixel(double v)
{
    constexpr double kLimit = 1e9;   // keeps the conversion to int defined for any value, NaN included
    // Written as a negation so that NaN, which fails the comparison, lands here too and becomes 0.
    if (!(v > -kLimit))
        return v != v ? 0 : static_cast<int>(-kLimit);
    return static_cast<int>(std::min(v, kLimit));
}

} // namespace

void Matrix3D::Identity()
{
    m_rows = {Row{1, 0, 0, 0}, Row{0, 1, 0, 0}, Row{0, 0, 1, 0}};
}

void Matrix3D::Scale(double sx, double sy, double sz)
{
    const double s[3] = {sx, sy, sz};
    for (int r = 0; r < 3; ++r)
        for (double& v : m_rows[r])
            v *= s[r];
}

void Matrix3D::Translate(double tx, double ty, double tz)
{
    m_rows[0][3] += tx;
    m_rows[1][3] += ty;
    m_rows[2][3] += tz;
}

void Matrix3D::RotateX(double degrees) { rotateRows(m_rows[1], m_rows[2], degrees); }

void Matrix3D::RotateY(double degrees) { rotateRows(m_rows[0], m_rows[2], degrees); }

// Passing the y row first puts the minus sign in the x row: 90 degrees takes (1, 0, 0) to (0, 1,
// 0).
void Matrix3D::RotateZ(double degrees) { rotateRows(m_rows[1], m_rows[0], degrees); }

void Matrix3D::Multiply(const Matrix3D& other)
{
    // Collected apart, since m_rows is still read for the later rows and may belong to other
    // itself.
    std::array<Row, 3> result{};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 4; ++j) {
            // The implied fourth row is (0, 0, 0, 1), so other's own translation enters column 3
            // alone.
            double sum = j == 3 ? other.m_rows[i][3] : 0.0;
            for (int k = 0; k < 3; ++k)
                sum += other.m_rows[i][k] * m_rows[k][j];
            result[i][j] = sum;
        }
    }
    m_rows = result;
}

void Matrix3D::Transform(std::span<const std::array<double, 3>> points, std::span<std::array<int, 3>> out) const
{
    const std::size_t count = std::min(points.size(), out.size());
    for (std::size_t p = 0; p < count; ++p) {
        const auto& [x, y, z] = points[p];
        for (int r = 0; r < 3; ++r)
            out[p][r] = toPixel(m_rows[r][0] * x + m_rows[r][1] * y + m_rows[r][2] * z + m_rows[r][3]);
    }
}

} // namespace zefo
