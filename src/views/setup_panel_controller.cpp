#include "views/setup_panel_controller.h"

#include "beamline/BLOCK_Cible.h"
#include "beamline/BLOCK_Stripper.h"
#include "beamline/BeamLine.h"
#include "beamline/LineSetup.h"
#include "beamline/line_in_force.h"
#include "beamline/line_sweeps.h"
#include "nucdata/C_fusion_compound.h"
#include "nucdata/Cproj.h"
#include "nucdata/NuclearData.h"
#include "options/mechanism_mask.h"
#include "nucdata/nuclear_data_in_force.h"
#include "nucdata/nuclide_status_grids.h"
#include "options/options_in_force.h"
#include "platform/user_hooks.h"
#include "reactions/fission/AF_FissileRegion.h"
#include "session/Session.h"
#include "transport/CalculationState.h"
#include "transport/fusion_over_target.h"
#include "transport/transport_in_force.h"

namespace zefo {

namespace {

constexpr int kAutomaticSaveRefreshes = 2;   // the save comes on the refresh after this many with changes

int materialKey(const Compound& material, int ingredient)
{
    const int key = 1000 * material.IngredientN(ingredient) + 10 * material.GetElementZ(ingredient);
    return key + (material.HasSecondaryIngredients() ? 1 : 0);
}

} // namespace

SetupPanelController::SetupPanelController(Session& session, s_panel_geometry& geometry, Actions actions)
    : m_session(session), m_geometry(geometry), m_actions(std::move(actions))
{
}

bool SetupPanelController::busy() const { return m_session.calculation.BusyCount > 0; }

bool SetupPanelController::timerTick()
{
    if (busy())
        return false;
    m_advanceLogo = true;
    return true;
}

bool SetupPanelController::refresh()
{
    if (busy() || m_refreshing)
        return false;
    m_refreshing = true;
    ++m_refreshes;
    Session& s = m_session;
    if (!s.options.MechanismDialogOpen)
        m_mechanism = s.options.option.Mechanism_Reaction;

    // The line changed since the main window last brought the state up to date: it does so now.
    BeamLine* line = s.lineSetup.line.get();
    if (line && line->Optics().changed && m_actions.sendToMainWindow)
        m_actions.sendToMainWindow(kCmSynchroniseState);
    if (s.lineSetup.CompoundCheckPending &&
        (IsFusionMechanism(m_mechanism) || IsMechanismSelected(s.options.MechanismMask, 1) ||
         IsMechanismSelected(s.options.MechanismMask, 2)))
        CheckCompoundNucleus();

    checkStripperAngle();
    if (IsAbrasionFissionMechanism(m_mechanism))
        checkAbrasionFissionRegions();
    saveOptionsWhenDue();

    if (m_advanceLogo) {
        m_advanceLogo = false;
        m_logo = (m_logo + 1) % kLogos;
    }
    line = s.lineSetup.line.get();
    if (line && line->Optics().changed)
        RecalculateBeamLine(*line);
    showNotices();

    m_texts = SetupPanelTexts(SetupPanelInputsOf(s, m_mechanism));
    m_refreshing = false;
    return true;
}

void SetupPanelController::checkStripperAngle()
{
    const BeamLine* line = m_session.lineSetup.line.get();
    if (m_session.options.option.Display_AngleTargetStripper != 1 || !line)
        return;
    BLOCK_Cible* target = line->TargetBlock();
    BLOCK_Stripper* stripper = line->StripperBlock();
    if (!target || !stripper || stripper->Material().GetAngle() == target->Material().GetAngle())
        return;
    stripper->Material().SetAngle(target->Material().GetAngle());
    if (stripper->GetThickness() > 0.0)
        MessageBox("See menu 'Options->Preferences'", "Angle of stripper has been changed!", MB_ICONINFORMATION);
}

void SetupPanelController::checkAbrasionFissionRegions()
{
    AF_FissileRegion* regions = m_session.calculation.fissileRegion.get();
    if (!regions || m_session.windows.AbrasionFissionDialogOpen)
        return;
    if (!regions->Update(1))
        MessageBox("Check AF settings",
                   "AF excitation energy regions have been changed due to modifications in the beam-target "
                   "combination.",
                   MB_ICONINFORMATION);
}

void SetupPanelController::saveOptionsWhenDue()
{
    const Options& o = m_session.options;
    if (o.OptionGroupMask == 0 && o.ConfigGroupMask == 0)
        return;
    if (++m_geometry.RepaintsWithChanges <= kAutomaticSaveRefreshes)
        return;
    m_geometry.RepaintsWithChanges = 0;
    if (!m_actions.writeOptionFile)
        return;
    const Result<int> written = m_actions.writeOptionFile();
    if (!written && m_actions.showStatus)
        m_actions.showStatus("Options not saved: " + written.error.message);
}

void SetupPanelController::showNotices()
{
    NuclearData& nuclear = m_session.nuclear;
    if (nuclear.UserMassFileCreated) {
        nuclear.UserMassFileCreated = false;
        if (!startingUp)
            MessageBox(m_session.options.paths.massExcessFile,
                       "User's mass excess file has been created on the base of AME2020 database",
                       MB_ICONINFORMATION);
    }
    if (nuclear.MomentumDispersionWarning) {
        nuclear.MomentumDispersionWarning = false;
        MessageBox("Probable Error!", "Momentum Dispersion is wrong! Check!", MB_ICONINFORMATION);
    }
}

void SetupPanelController::CheckCompoundNucleus()
{
    LineSetup& setup = m_session.lineSetup;
    setup.CompoundCheckPending = false;
    const BeamLine* line = setup.line.get();
    const Cproj* projectile = setup.projectile.get();
    if (!line || !line->TargetBlock() || !projectile)
        return;
    const Compound& target = line->TargetBlock()->Material();
    const BLOCK_Stripper* stripper = line->StripperBlock();
    const int targetKey = materialKey(target, target.MainIngredientIndex());
    const int stripperKey = stripper ? materialKey(stripper->Material(), 0) : 0;
    const int projectileKey = 1000 * projectile->GetN() + 10 * projectile->GetZ();
    const double energy = projectile->GetEnergy();
    const double targetThickness = line->TargetBlock()->GetThickness();
    const double stripperThickness = stripper ? stripper->GetThickness() : 0.0;
    if (targetKey == m_targetKey && stripperKey == m_stripperKey && projectileKey == m_projectileKey &&
        energy == m_energy && targetThickness == m_targetThickness && stripperThickness == m_stripperThickness)
        return;
    if (setup.fusion) {
        setup.fusion->SetPartners(*projectile, target);
        CompoundEnergyOverTarget(CalculationContextOf(m_session));
        const NuclideStatusGrids* grids = m_session.nuclear.isotopeGrids.get();
        const int status = grids ? IsotopeStatusIn(*grids, setup.fusion->GetZ(), setup.fusion->GetN()) : 0;
        if (status <= 0)
            MessageBox("ZEFO++ attention", "This compound nucleus doesn't exist!", MB_ICONINFORMATION);
    }
    m_targetKey = targetKey;
    m_stripperKey = stripperKey;
    m_projectileKey = projectileKey;
    m_energy = energy;
    m_targetThickness = targetThickness;
    m_stripperThickness = stripperThickness;
}

} // namespace zefo
