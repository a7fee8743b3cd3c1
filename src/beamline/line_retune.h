#pragma once
// Re-tuning the line behind a block whose material changed: every enabled block with a rigidity of its own
// at or after it, in line order, is handed to the tuner (which sets it to the reference particle's momentum
// arriving there through the materials in front of it). Faraday cups do not end the walk: a block behind a
// cup is re-tuned too, as the user may switch the cup off later.
#include <functional>

namespace zefo {

class BLOCK;

// Returns how many blocks were tuned.
int RetuneRigidityBlocksAfter(BLOCK& block, const std::function<void(BLOCK&)>& tune);

} // namespace zefo
