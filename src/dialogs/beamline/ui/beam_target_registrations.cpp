#include "dialogs/beamline/ui/beam_target_registrations.h"

#include "beamline/BeamLine.h"
#include "beamline/LineSetup.h"
#include "dialogs/beamline/ui/TBeamDlg.h"
#include "dialogs/beamline/ui/TBeamOptimumDlg.h"
#include "nucdata/Cproj.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/user_hooks.h"
#include "session/Session.h"
#include "views/nucleus_choice.h"

#include <any>

namespace zefo {

void RegisterBeamAndTargetDialogs(DialogRegistry& registry)
{
    // The beam dialog on the caller's projectile copy (the question's record), with the line's emittance,
    // offset and optimisation beams; the question's mode is the choose-ion mode, its answer the pick
    // request. OK warns about an unstable beam and marks the beam changed.
    registry.Register(TBeamDlg::kResource, "TBeamDlg", DialogRegistry::Mode::Modal,
                      [](const DialogRequest& r) -> Dialog* {
                          Cproj* const* held = r.choice ? std::any_cast<Cproj*>(&r.choice->record) : nullptr;
                          if (!held || !*held) {
                              MessageBox("Error!", "TBeamDlg was opened without the projectile to edit.", MB_ICONSTOP);
                              return nullptr;
                          }
                          LineSetup& setup = r.session.lineSetup;
                          BeamLine* line = setup.line.get();
                          BEAM* emittance = line ? &line->Optics().beam : nullptr;
                          const BeamDialogLinks links{r.session.options, r.session.nuclear, line, &setup.opticsBeam,
                                                      &setup.CompoundCheckPending};
                          return new TBeamDlg(r.parent, **held, emittance, &setup.beamOffset, r.choice->mode,
                                              &r.choice->answer, true, 0, links);
                      });
    registry.Register(TBeamOptimumDlg::kResource, "TBeamOptimumDlg", DialogRegistry::Mode::Modal,
                      [](const DialogRequest& r) -> Dialog* {
                          return new TBeamOptimumDlg(r.parent, r.session.lineSetup.opticsBeam);
                      });
}

} // namespace zefo
