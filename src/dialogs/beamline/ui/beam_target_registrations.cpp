#include "dialogs/beamline/ui/beam_target_registrations.h"

#include "beamline/BeamLine.h"
#include "beamline/LineSetup.h"
#include "dialogs/beamline/ui/TBeamDlg.h"
#include "dialogs/beamline/ui/TBeamOptimumDlg.h"
#include "dialogs/materials/absorbed_dose.h"
#include "dialogs/materials/target_figures.h"
#include "dialogs/materials/ui/TAbsorbedDoseDlg.h"
#include "dialogs/materials/ui/TStripperDlg.h"
#include "dialogs/materials/ui/TTargetDlg.h"
#include "dialogs/materials/ui/TTargetFusionDlg.h"
#include "beamline/BLOCK_Cible.h"
#include "beamline/BLOCK_Compound_CS.h"
#include "nucdata/Cproj.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/user_hooks.h"
#include "session/Session.h"
#include "views/nucleus_choice.h"

#include <any>
#include <memory>

namespace zefo {

namespace {

// The matter block a target or stripper dialog edits; null, after saying so, when the request has none.
BLOCK_Compound_CS* requestedBlock(const DialogRequest& r, const char* dialog)
{
    if (auto* block = dynamic_cast<BLOCK_Compound_CS*>(r.block))
        return block;
    MessageBox("Error!", std::string(dialog) + " was opened without the matter block to edit.", MB_ICONSTOP);
    return nullptr;
}

BEAM* emittanceBeam(Session& session)
{
    BeamLine* line = session.lineSetup.line.get();
    return line ? &line->Optics().beam : nullptr;
}

TargetDialogLinks targetLinks(Session& session, AbsorbedDoseSettings& dose)
{
    return {session.nuclear, session.lineSetup.projectile.get(), emittanceBeam(session), &dose};
}

}   // namespace

void RegisterBeamAndTargetDialogs(DialogRegistry& registry)
{
    // The beam dialog on the caller's projectile copy (the question's record), with the line's emittance,
    // offset and optimisation beams; the question's mode is the choose-ion mode, its answer the pick
    // request. OK warns about an unstable beam and marks the beam changed.
    registry.Register(
        TBeamDlg::kResource, "TBeamDlg", DialogRegistry::Mode::Modal, [](const DialogRequest& r) -> Dialog* {
            // A beam of the caller's own (the catcher utility's): its copies, the line only for the power and
            // rigidity shown, no offset beam.
            if (const auto* own = r.choice ? std::any_cast<OwnBeamRecord>(&r.choice->record) : nullptr;
                own && own->projectile) {
                const BeamDialogLinks links{r.session.options, r.session.nuclear, r.session.lineSetup.line.get()};
                return new TBeamDlg(r.parent, r.session.lineSetup, *own->projectile, own->emittance, nullptr,
                                    r.choice->mode, &r.choice->answer, false, 0, links);
            }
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
            return new TBeamDlg(r.parent, setup, **held, emittance, &setup.beamOffset, r.choice->mode,
                                &r.choice->answer, true, 0, links);
        });
    registry.Register(TBeamOptimumDlg::kResource, "TBeamOptimumDlg", DialogRegistry::Mode::Modal,
                      [](const DialogRequest& r) -> Dialog* {
                          return new TBeamOptimumDlg(r.parent, r.session.lineSetup.opticsBeam);
                      });

    // The target, fusion-target and stripper dialogs on the request's block; the argument is the mode. The
    // dose dialog keeps its shape, percentage and time for the program's run.
    auto dose = std::make_shared<AbsorbedDoseSettings>();
    registry.Register(TTargetDlg::kResource, "TTargetDlg", DialogRegistry::Mode::Modal,
                      [dose](const DialogRequest& r) -> Dialog* {
                          BLOCK_Compound_CS* block = requestedBlock(r, "TTargetDlg");
                          return block ? new TTargetDlg(r.parent, *block, static_cast<unsigned>(r.argument),
                                                        MaterialDialogLinksOf(r.session),
                                                        targetLinks(r.session, *dose))
                                       : nullptr;
                      });
    registry.Register(TTargetFusionDlg::kResource, "TTargetFusionDlg", DialogRegistry::Mode::Modal,
                      [dose](const DialogRequest& r) -> Dialog* {
                          BLOCK_Compound_CS* block = requestedBlock(r, "TTargetFusionDlg");
                          return block ? new TTargetFusionDlg(
                                             r.parent, *block, static_cast<unsigned>(r.argument),
                                             MaterialDialogLinksOf(r.session), targetLinks(r.session, *dose))
                                       : nullptr;
                      });
    registry.Register(TStripperDlg::kResource, "TStripperDlg", DialogRegistry::Mode::Modal,
                      [](const DialogRequest& r) -> Dialog* {
                          BLOCK_Compound_CS* block = requestedBlock(r, "TStripperDlg");
                          return block ? new TStripperDlg(r.parent, *block, static_cast<unsigned>(r.argument),
                                                          MaterialDialogLinksOf(r.session))
                                       : nullptr;
                      });
    // The dose in the request's material (else the target's) under the present beam.
    registry.Register(
        TAbsorbedDoseDlg::kResource, "TAbsorbedDoseDlg", DialogRegistry::Mode::Modal,
        [dose](const DialogRequest& r) -> Dialog* {
            Session& s = r.session;
            BeamLine* line = s.lineSetup.line.get();
            const Compound* material = r.material;
            if (!material && line && line->TargetBlock())
                material = &line->TargetBlock()->Material();
            if (!material) {
                MessageBox("Error!", "TAbsorbedDoseDlg was opened without a material.", MB_ICONSTOP);
                return nullptr;
            }
            const Cproj* beam = s.lineSetup.projectile.get();
            const double P_kW =
                beam ? ComputeTargetFigures(s.options, s.nuclear, *beam, *material).power_kW : 0.0;
            const BEAM* spot = emittanceBeam(s);
            return new TAbsorbedDoseDlg(r.parent, *material, P_kW, spot ? *spot : BEAM(), *dose);
        });
}

}   // namespace zefo
