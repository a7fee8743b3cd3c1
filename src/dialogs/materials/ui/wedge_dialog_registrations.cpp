#include "dialogs/materials/ui/wedge_dialog_registrations.h"

#include "beamline/BLOCK_Wedge.h"
#include "beamline/BLOCK_Wedge_Dlg.h"
#include "views/ui/comments_registration.h"
#include "dialogs/materials/ui/TCurvedDlg.h"
#include "dialogs/materials/ui/TCurvedWedgeDlg.h"
#include "dialogs/materials/ui/TCustomShapeDlg.h"
#include "dialogs/materials/ui/TWedgeDlg.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/user_hooks.h"
#include "session/Session.h"
#include "transport/CalculationContext.h"

#include <string>

namespace zefo {

namespace {

BLOCK_Wedge* requestedWedge(const DialogRequest& r, const char* dialog)
{
    if (auto* wedge = dynamic_cast<BLOCK_Wedge*>(r.block))
        return wedge;
    MessageBox("Error!", std::string(dialog) + " was opened without its wedge.", MB_ICONSTOP);
    return nullptr;
}

constexpr int kProfileCommentsDialog = 1011;

// The profile dialogs' links: comments through the registry's comments dialog, the custom-shape
// calculation on the session's line.
ProfileDegraderLinks profileLinksOf(DialogRegistry& registry, const DialogRequest& r)
{
    ProfileDegraderLinks links;
    Session& session = r.session;
    QWidget* parent = r.parent;
    links.editComment = [&registry, &session, parent](std::string& comment) {
        return EditCommentByDialog(registry, session, parent, comment, kProfileCommentsDialog) == IDOK;
    };
    links.shapeTransport = [&session] { return ProgramCustomShapeTransport(CalculationContextOf(session)); };
    return links;
}

// A profile dialog on a geometry record of its own, deleted with the dialog.
template <class D>
Dialog* profileDialog(DialogRegistry& registry, const DialogRequest& r, const char* name)
{
    BLOCK_Wedge* wedge = requestedWedge(r, name);
    if (!wedge)
        return nullptr;
    auto* geometry = new BLOCK_Wedge_Dlg(*wedge);
    auto* dialog = new D(r.parent, *geometry, ShapedDegraderLinksOf(r.session), profileLinksOf(registry, r));
    QObject::connect(dialog, &QObject::destroyed, [geometry] { delete geometry; });
    return dialog;
}

} // namespace

void RegisterWedgeDialogs(DialogRegistry& registry)
{
    using Mode = DialogRegistry::Mode;
    // The wedge's other dialogs (block options, curved profile, custom shape) open through the registry;
    // re-tuning recomputes the line for the session's calculation.
    registry.Register(TWedgeDlg::kResource, "TWedgeDlg", Mode::Modal, [&registry](const DialogRequest& r) -> Dialog* {
        BLOCK_Wedge* wedge = requestedWedge(r, "TWedgeDlg");
        if (!wedge)
            return nullptr;
        Session& session = r.session;
        return new TWedgeDlg(r.parent, *wedge, MaterialDialogLinksOf(session), MatterBlockTargetLinksOf(session),
                             MatterBlockLinksOf(registry, session),
                             WedgeDialogLinks{ShapedDegraderLinksOf(session), session.options.paths});
    });
    registry.Register(TCurvedWedgeDlg::kResource, "TCurvedWedgeDlg", Mode::Modal,
                      [](const DialogRequest& r) -> Dialog* {
                          BLOCK_Wedge* wedge = requestedWedge(r, "TCurvedWedgeDlg");
                          if (!wedge)
                              return nullptr;
                          auto* geometry = new BLOCK_Wedge_Dlg(*wedge);
                          auto* dialog = new TCurvedWedgeDlg(r.parent, *geometry, ShapedDegraderLinksOf(r.session));
                          QObject::connect(dialog, &QObject::destroyed, [geometry] { delete geometry; });
                          return dialog;
                      });
    registry.Register(TCurvedDlg::kResource, "TCurvedDlg", Mode::Modal, [&registry](const DialogRequest& r) {
        return profileDialog<TCurvedDlg>(registry, r, "TCurvedDlg");
    });
    registry.Register(TCustomShapeDlg::kResource, "TCustomShapeDlg", Mode::Modal, [&registry](const DialogRequest& r) {
        return profileDialog<TCustomShapeDlg>(registry, r, "TCustomShapeDlg");
    });
}

} // namespace zefo
