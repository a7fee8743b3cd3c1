#pragma once
// The registrations of the ion-mass calculator (1032), the reaction characteristics (24300, with its
// companions 24301 and 24302), the fusion-residue calculator (18200) and the fusion information window
// (11579).
namespace zefo {

class DialogRegistry;

void RegisterIonMassAndFusionDialogs(DialogRegistry& registry);

} // namespace zefo
