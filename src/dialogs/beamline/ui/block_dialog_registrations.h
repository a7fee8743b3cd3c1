#pragma once
// Registers the dialogs of one block that the scheme, the set-up panel and the block dialogs open: the
// acceptances and slits (6096) with its limit (6097) and angle-unit (6098) editors, the general block
// settings (18600), the matter-block dialog (11034, mode 0 material, 1 Faraday cup) and the detector
// calibration (11035).
#include <string>

namespace zefo {

class DialogRegistry;

// What the limit and angle-unit editors are opened on when they come through the registry: the request's
// NucleusChoice::record holds one of these by value.
struct LimitEditRequest {
    double* value = nullptr;   // not owned; written on OK
    double lower = -777.0;     // -777: no bound
    double upper = -777.0;
    std::string name;
};
struct AngleUnitRequest {
    double* horizontal_mrad = nullptr;   // not owned; written on OK
    double* vertical_mrad = nullptr;
};

void RegisterBlockDialogs(DialogRegistry& registry);

} // namespace zefo
