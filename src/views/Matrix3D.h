#pragma once
// A three-dimensional affine transform: three rows of four numbers, columns 0 to 2 the linear part and
// column 3 the translation; a point (x, y, z) maps to (row0 . (x, y, z, 1), row1 . ..., row2 . ...).
// Every operation acts on the transform as it stands, so the operations apply in the order they are
// called:
//
//     Matrix3D m;                 // identity
//     m.Translate(-1, 0, 0);      // first move
//     m.RotateZ(90);              // then turn (degrees)
//     m.Scale(10, -10, 1);        // then scale; m.Transform(points, screen) gives whole pixels
#include <array>
#include <span>

namespace zefo {

class Matrix3D {
public:
    Matrix3D() { Identity(); }

    void Identity();
    void Scale(double sx, double sy, double sz);
    void Translate(double tx, double ty, double tz);
    // Rotations about the axes by an angle in degrees.
    void RotateX(double degrees);
    void RotateY(double degrees);
    void RotateZ(double degrees);
    // this := other x this: this transform first, then other.
    void Multiply(const Matrix3D& other);
    // Maps the points (as many as both spans hold); each coordinate is truncated toward zero to an integer
    // (values beyond +-1e9 are held there first).
    void Transform(std::span<const std::array<double, 3>> points, std::span<std::array<int, 3>> out) const;

    double at(int row, int column) const { return m_rows[row][column]; }
    bool operator==(const Matrix3D&) const = default;

private:
    using Row = std::array<double, 4>;
    std::array<Row, 3> m_rows;
};

} // namespace zefo
