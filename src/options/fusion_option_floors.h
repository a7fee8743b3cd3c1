#pragma once
// The smallest values the fusion potential and barrier settings may take: a barrier curvature or
// Woods-Saxon radius or diffuseness at or near 0 divides by 0 in the transmission and the potential. The
// dialog cells and the option-file reader both apply them.
#include "options/s_option.h"

#include <algorithm>

namespace zefo {

constexpr double kFusionSettingFloor = 0.01;   // MeV for H_omega, fm for WS_R0 and WS_a

inline double FusionSettingFloor(double value) { return std::max(value, kFusionSettingFloor); }

inline void ApplyFusionFloors(s_option& option)
{
    option.Fusion_H_omega = FusionSettingFloor(option.Fusion_H_omega);
    option.Fusion_WS_R0 = FusionSettingFloor(option.Fusion_WS_R0);
    option.Fusion_WS_a = FusionSettingFloor(option.Fusion_WS_a);
}

} // namespace zefo
