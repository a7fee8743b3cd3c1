// The import of beam lines written for an outside ion-optics program (Configuration > TRANSPORT code :
// Import). The input file is read whole first; a file that cannot be read is reported and changes nothing.
#include "app/TMainWindow.h"

#include "base/file_support.h"
#include "options/s_paths.h"
#include "platform/stored_path.h"
#include "platform/ui/file_dialogs.h"
#include "platform/user_hooks.h"
#include "session/Session.h"
#include "settings/document_context.h"
#include "settings/transport_cards.h"

namespace zefo {

void TMainWindow::CmImportTransport()
{
    s_paths& paths = m_session.options.paths;
    FileDialogData data;
    SplitFileNameAndFolder(paths.userFolder + "files", paths.transportImportFile, data);
    data.filter = "Transport Code files (*.*)|*.*|";
    data.defaultExt.assign(1, '*');   // every file: input files have no fixed extension
    const auto chosen = OpenFileDialog(this, "TRANSPORT code : Import", data);
    if (!chosen)
        return;
    paths.transportImportFile = chosen->path;
    const std::string caption = StripPathAndExtension(chosen->path, 1);

    const Result<TransportInput> input = ReadTransportInput(ResolveStoredPath(chosen->path));
    if (!input) {
        MessageBox(caption, input.error.message, MB_ICONSTOP);
        return;
    }
    DocumentFileContext context = DocumentFileContextOf(m_session);
    context.refreshViews = [this] { RefreshViews(); };
    ImportTransportLine(context, *input.value);
}

} // namespace zefo
