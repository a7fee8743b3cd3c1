#pragma once
// The registrations of the fragmentation settings (1077), the convolution settings (15000) and the Friedman
// width settings (11500): each is opened on the session's beam, target block material and current fragment,
// with the program's velocity and width models.
namespace zefo {

class DialogRegistry;

void RegisterFragmentationDialogs(DialogRegistry& registry);

} // namespace zefo
