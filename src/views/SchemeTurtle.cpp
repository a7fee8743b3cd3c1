#include "views/SchemeTurtle.h"

#include "platform/Canvas.h"

#include <cmath>
#include <numbers>

namespace zefo {

void SchemeTurtle::PointAt(double atAlong, double atAcross, double& x, double& y) const
{
    const double a = direction * (std::numbers::pi / 180.0);
    const double c = std::cos(a), s = std::sin(a);
    x = originX + c * atAlong - s * atAcross;
    y = originY + s * atAlong + c * atAcross;
}

void SchemeTurtle::ComputePoint() { PointAt(along, across, pointX, pointY); }

void SchemeTurtle::Rebase()
{
    ComputePoint();
    originX = pointX;
    originY = pointY;
    along = across = 0.0;
}

void SchemeTurtle::MoveOrigin(double x, double y, double newAlong, double newAcross)
{
    originX = x;
    originY = y;
    along = newAlong;
    across = newAcross;
    ComputePoint();
}

Point SchemeTurtle::PixelAt(double atAlong, double atAcross) const
{
    double x = 0.0, y = 0.0;
    PointAt(atAlong, atAcross, x, y);
    return {static_cast<int>(x), static_cast<int>(y)};
}

Point SchemeTurtle::Pixel() const { return {static_cast<int>(pointX), static_cast<int>(pointY)}; }

} // namespace zefo
