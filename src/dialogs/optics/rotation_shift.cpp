#include "dialogs/optics/rotation_shift.h"

#include "base/number_text.h"
#include "nucdata/kinematics.h"

namespace zefo {

int RotationAngleIndex(double angle_deg)
{
    for (std::size_t i = 0; i < kRotationAngles_deg.size(); ++i)
        if (angle_deg == kRotationAngles_deg[i])
            return static_cast<int>(i);
    return 0;
}

std::string ShiftAngleDegreesText(double angle_mrad)
{
    return FormatNumber("%.2f", RadToDeg(angle_mrad) * 0.001);
}

} // namespace zefo
