#pragma once
// The kinematics calculator (8900, modeless, several at once) and the differential cross-section
// converter's reaction set-up (3901, modal, on the request's two-body reaction).
namespace zefo {

class DialogRegistry;

void RegisterKinematicsCalculatorDialogs(DialogRegistry& registry);

} // namespace zefo
