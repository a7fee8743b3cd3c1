#include "analysis/ui/peak_search_registrations.h"

#include "analysis/ui/TBiDlg.h"
#include "platform/ui/DialogRegistry.h"
#include "session/Session.h"

namespace zefo {

void RegisterPeakSearchDialog(DialogRegistry& registry)
{
    registry.Register(TBiDlg::kResource, "TBiDlg", DialogRegistry::Mode::Modeless,
                      [](const DialogRequest& r) -> Dialog* {
                          Options& options = r.session.options;
                          return new TBiDlg(r.parent, options.paths.userFolder, options.paths.folderSpectra, options,
                                            r.session.calculation, r.session.windows);
                      });
}

} // namespace zefo
