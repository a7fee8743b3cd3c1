#include "dialogs/materials/ui/wedge_dialog_registrations.h"

#include "beamline/BLOCK_Wedge.h"
#include "beamline/BLOCK_Wedge_Dlg.h"
#include "beamline/BeamLine.h"
#include "beamline/LineSetup.h"
#include "dialogs/materials/ui/TCurvedWedgeDlg.h"
#include "dialogs/materials/ui/TWedgeDlg.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/user_hooks.h"
#include "session/Session.h"
#include "transport/reference_momenta.h"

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
        LineSetup& setup = session.lineSetup;
        BeamLine* line = setup.line.get();
        const TargetDialogLinks target{session.nuclear, setup.projectile.get(), line ? &line->Optics().beam : nullptr,
                                       nullptr};
        MatterBlockLinks links;
        links.open = [&registry, &session](int resource, BLOCK& b, QWidget* parent) {
            return registry.Open(resource, {parent, session, 0, nullptr, &b});
        };
        links.tune = [&session](BLOCK& b) { ReferenceMomentumAtBlock(CalculationContextOf(session), b); };
        return new TWedgeDlg(r.parent, *wedge, MaterialDialogLinksOf(session), target, std::move(links),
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
}

} // namespace zefo
