#pragma once
// Registers the dialogs of the rotation (18509), axis-shift (1091), fitting-constraint (18525) and delay
// (18516) blocks, and the delay block's efficiency file dialog (17496) on the delay block of the request
// (argument: the rate region 0-2).
namespace zefo {

class DialogRegistry;

void RegisterRotationFitDelayDialogs(DialogRegistry& registry);

} // namespace zefo
