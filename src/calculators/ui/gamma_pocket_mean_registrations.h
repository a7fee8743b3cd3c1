#pragma once
// The registrations of the gamma-detector dialog (18804), the pocket calculator (91) and the error-of-mean
// calculator (4480), each modeless; several pocket calculators may be open at once.
namespace zefo {

class DialogRegistry;

void RegisterGammaPocketAndMeanDialogs(DialogRegistry& registry);

} // namespace zefo
