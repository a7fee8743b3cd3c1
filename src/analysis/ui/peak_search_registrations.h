#pragma once
// The registration of the peak-search dialog (16001, modeless): its settings file lives in the user folder,
// and the spectrum folder of the path record follows the inputs it opens.
namespace zefo {

class DialogRegistry;

void RegisterPeakSearchDialog(DialogRegistry& registry);

} // namespace zefo
