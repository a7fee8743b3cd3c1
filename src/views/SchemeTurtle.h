#pragma once
// The moving frame that the beam-line scheme draws with: the start of the current straight section
// (origin), the direction of the line there, and a point given by how far it lies along that direction
// and across it. Window pixels, y down; the direction in degrees, so that a growing direction turns the
// line clockwise on the screen, and "across" points to the right of the line.
namespace zefo {

struct Point;

struct SchemeTurtle {
    double originX = 0.0, originY = 0.0;   // start of the current straight section
    double pointX = 0.0, pointY = 0.0;     // the current point, from the other fields (ComputePoint)
    double along = 0.0;                    // pixels along the direction from the origin
    double across = 0.0;                   // pixels across the direction
    double direction = 0.0;                // degrees

    // point = origin + along x (cos a, sin a) + across x (-sin a, cos a), a = direction in radians.
    void ComputePoint();

    // Each step recomputes the point.
    void SetAlong(double value) { along = value; ComputePoint(); }
    void SetAcross(double value) { across = value; ComputePoint(); }
    void MoveAlong(double delta) { SetAlong(along + delta); }
    void MoveAcross(double delta) { SetAcross(across + delta); }
    void Turn(double degrees) { direction += degrees; ComputePoint(); }
    // A new straight section starts at the current point: the origin moves there, along = across = 0.
    void Rebase();
    // Moves the origin to (x, y) and expresses the point from there with the given along and across.
    void MoveOrigin(double x, double y, double newAlong, double newAcross);

    // The window point at (along, across) of this frame, without moving the turtle; exact, and truncated
    // toward zero.
    void PointAt(double atAlong, double atAcross, double& x, double& y) const;
    Point PixelAt(double atAlong, double atAcross) const;
    // The current point truncated toward zero.
    Point Pixel() const;
};

} // namespace zefo
