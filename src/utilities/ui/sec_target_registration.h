#pragma once
// The registration of the statistics of fragments produced in the secondary-target blocks (8752),
// modeless, on a copy of the current fragment.
namespace zefo {

class DialogRegistry;

void RegisterSecTargetStatistics(DialogRegistry& registry);

} // namespace zefo
