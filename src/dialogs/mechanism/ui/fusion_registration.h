#pragma once
// The registration of the fusion mechanism settings (11581; the argument is the index: 0 fusion-residue,
// 1 fusion-fission) on the session's beam and the target block's main element.
namespace zefo {

class DialogRegistry;

void RegisterFusionMechanismDialog(DialogRegistry& registry);

} // namespace zefo
