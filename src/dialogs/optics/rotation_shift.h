#pragma once
// What the rotation and axis-shift dialogs show of their blocks: the four rotation angles a rotation block
// is offered with, and the direction shifts (mrad) of an axis shift in degrees.
#include <array>
#include <string>

namespace zefo {

// The angles of the rotation dialog's list, in list order (degrees).
inline constexpr std::array<int, 4> kRotationAngles_deg = {0, -90, 90, 180};

// The list entry of a stored angle: the entry equal to it, else 0 (a rotation set elsewhere, say 45
// degrees, is offered as no rotation).
int RotationAngleIndex(double angle_deg);

// A direction shift in mrad as the degrees static shows it ("%.2f", tidied): 1000 mrad reads "57.3".
std::string ShiftAngleDegreesText(double angle_mrad);

} // namespace zefo
