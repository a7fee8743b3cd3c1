// How the main window brings the dependent state, its menus and its views back in line after a change of
// the line, the production mechanism or the settings.
#include "app/TMainWindow.h"

#include "app/TFrame.h"
#include "beamline/BLOCK.h"
#include "beamline/BLOCK_Cible.h"
#include "beamline/BeamLine.h"
#include "beamline/CalcBlock.h"
#include "beamline/line_charge_states.h"
#include "beamline/line_in_force.h"
#include "beamline/line_sweeps.h"
#include "beamline/reaction_blocks.h"
#include "nucdata/C_fusion_compound.h"
#include "nucdata/Cproj.h"
#include "nucdata/Creglage.h"
#include "platform/ui/MainMenu.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/window_commands.h"
#include "platform/user_hooks.h"
#include "session/Session.h"
#include "session/global_state.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/Ccalc.h"
#include "transport/transport_in_force.h"
#include "views/main_menu_resource.h"
#include "views/main_window_rules.h"
#include "views/ui/TIsoTable.h"
#include "views/ui/TScheme.h"
#include "views/ui/TShowSetup.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QResizeEvent>

#include <array>
#include <utility>

namespace zefo {

namespace {

constexpr int kChartCommandOffset = 10;   // 221-229 reach the chart as 211-219
constexpr int kMaxCountedMatterBlocks = 4;   // the target and three reaction blocks behind the stripper
constexpr int kCmPrefragmentOptions = 18021;
constexpr int kCmExcitationEnergy = 19976;
constexpr int kCmVelocityPlot = 18979;

constexpr std::array<const char*, 6> kDriftCheckTexts = {
    "good",
    "The effective block length is negative!",
    "No preceding drift block!",
    "The Preceding drift block is not \"standard\" drift type!",
    "No following drift block!",
    "The Following drift block is not \"standard\" drift type!",
};

} // namespace

void TMainWindow::SynchroniseState()
{
    Session& s = m_session;
    LineSetup& setup = s.lineSetup;
    BeamLine* line = setup.line.get();
    if (TFrame* f = frame())
        f->statusCheckBox()->setChecked(s.options.option.Display_ChargeState == 1);
    if (line)
        line->Optics().recalculations = 0;
    // Every change of beam or target passes here: the fusion system follows them, and the set-up panel
    // checks the compound nucleus again on its next refresh.
    if (setup.fusion && setup.projectile && line && line->TargetBlock())
        setup.fusion->SetPartners(*setup.projectile, line->TargetBlock()->Material());
    setup.CompoundCheckPending = true;

    Creglage* setting = setup.settingFragment.get();
    if (setting) {
        setting->SizeChargeStates();
        if (IsIsolMechanism(s.options.option.Mechanism_Reaction) && setup.projectile) {
            setting->AssignFullyStripped(*setup.projectile);
            setting->SetAllChargeStates(setting->GetQ());
            ApplyChargeStatesToBlocks(s.options, CurrentBeamLine(setup));
        }
    }
    if (line) {
        ResizeChargeStateArrays(s.options, *line);
        if (setting)
            setting->SetChargeStatesFromOptions();
        if (setup.calcBlock)
            setup.calcBlock->Recount(*line);
    }
    CmClearRates();
    if (line)
        RecalculateBeamLine(*line);
    UpdateMenuTexts();
    refreshStatusBar();
}

void TMainWindow::RefreshViews()
{
    SynchroniseState();
    if (m_setupPanel)
        SendCommand(m_setupPanel, TShowSetup::kCmRefresh);
    RebuildPlotMenu();
    RefreshScheme();
    if (m_setupPanel)
        SendCommand(m_setupPanel, TShowSetup::kCmRefreshSecondStep);
}

void TMainWindow::UpdateMenuTexts()
{
    Session& s = m_session;
    if (s.lineSetup.calcBlock && s.lineSetup.line)
        s.lineSetup.calcBlock->Recount(*s.lineSetup.line);
    if (m_setupPanel)
        SendCommand(m_setupPanel, TShowSetup::kCmMenuTextsChanged);

    const int mechanism = s.options.option.Mechanism_Reaction;
    if (mechanism == m_menuTextsMechanism)
        return;
    m_menuTextsMechanism = mechanism;
    MainMenu* menu = mainMenu();
    if (!menu)
        return;
    const MechanismMenuTexts texts = MenuTextsForMechanism(mechanism);
    QMenu* physics = menu->popup({menupos::kPhysicsModels});
    menu->modifyByPosition(physics, menupos::kPrefragmentOptions, kCmPrefragmentOptions,
                           ToQString(texts.prefragmentOptions));
    menu->modifyByPosition(physics, menupos::kExcitationEnergy, kCmExcitationEnergy, ToQString(texts.excitationEnergy));
    menu->modifyByPosition(menu->popup({menupos::kPlot1D}), menupos::kVelocityPlot, kCmVelocityPlot,
                           ToQString(texts.velocityPlot));
}

void TMainWindow::CmRefreshMenusAndPanel()
{
    UpdateMenuTexts();
    if (m_setupPanel) {
        SendCommand(m_setupPanel, TShowSetup::kCmRefresh);
        SendCommand(m_setupPanel, TShowSetup::kCmRefreshSecondStep);
    }
}

void TMainWindow::CmUpdateSetupPanel()
{
    if (m_setupPanel)
        SendCommand(m_setupPanel, TShowSetup::kCmSetupChanged);
    RefreshScheme();
}

void TMainWindow::RefreshChart()
{
    if (m_chart)
        SendCommand(m_chart, TIsoTable::kCmRedraw);
}

void TMainWindow::ForwardChartCommand(int id)
{
    if (m_chart)
        SendCommand(m_chart, id - kChartCommandOffset);
}

void TMainWindow::RefreshScheme()
{
    if (m_scheme)
        SendCommand(m_scheme, TScheme::kCmFit);
}

void TMainWindow::ResizeScheme()
{
    if (!m_scheme)
        return;
    QResizeEvent resized(m_scheme->size(), m_scheme->size());
    QCoreApplication::sendEvent(m_scheme, &resized);
}

void TMainWindow::CmClearRates()
{
    Session& s = m_session;
    ClearCalculatedFragments(s.calculation);
    if (TFrame* f = frame()) {
        f->ShowChargeStates();
        f->ShowCalculationCount();   // the emptied store, not the count before
    }
    s.windows.DocumentModifiedFlag = true;

    BeamLine* line = s.lineSetup.line.get();
    if (line && s.lineSetup.calcBlock)
        s.lineSetup.calcBlock->Recount(*line);
    if (s.calculation.workFragment)
        s.calculation.workFragment->SizeValueArray();
    RefreshChart();
    if (!line)
        return;

    const int counted = CountedMatterBlocks(*line);
    bool changed = counted != m_countedMatterBlocks;
    if (counted > kMaxCountedMatterBlocks) {
        LimitCountedMatterBlocks(*line);
        MessageBox("\"ZEFO++\" -  Attention!",
                   "Number of secondary targets\n\rexceeds the maximum (3)!\n\rZEFO++ has corrected that",
                   MB_ICONINFORMATION);
        changed = true;
    }
    WarnDriftLengths();
    if (changed) {
        m_countedMatterBlocks = counted;
        // One posted refresh at a time; it goes through the command table (a running calculation holds
        // it), and is dropped when CalculatedFragmentsRestored came before it.
        if (!m_refreshPending) {
            m_refreshPending = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (std::exchange(m_refreshPending, false))
                        SendCommand(this, kCmRefreshViews);
                },
                Qt::QueuedConnection);
        }
    } else if (line->Optics().changed) {
        RecalculateBeamLine(*line);
    }
}

void TMainWindow::CalculatedFragmentsRestored()
{
    m_refreshPending = false;
    refreshStatusBar();
    RefreshChart();
}

void TMainWindow::WarnDriftLengths()
{
    BeamLine* line = m_session.lineSetup.line.get();
    if (!line)
        return;
    int code = 0;
    const BLOCK* drift = CheckDriftLengths(*line, code);
    if (!drift)
        return;
    const char* reason = code >= 0 && code < static_cast<int>(kDriftCheckTexts.size()) ? kDriftCheckTexts[code] : "";
    MessageBox(std::string("Block \"") + drift->GetName() + "\": Check it!",
               std::string(reason) + "\n\nThe current block uses effective value length approach!", MB_ICONSTOP);
}

} // namespace zefo
