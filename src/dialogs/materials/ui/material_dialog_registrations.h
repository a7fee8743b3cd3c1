#pragma once
// The registrations of the material-layer dialogs (dialogs/materials/ui), each on the request's material:
// the thickness, the compound, the tilted thickness, the gas density and the dead layer; and the element
// chooser.
namespace zefo {

class DialogRegistry;

void RegisterMaterialDialogs(DialogRegistry& registry);

} // namespace zefo
