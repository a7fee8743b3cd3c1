/*
 * Carries out the steps of a target-and-wedge scan on the session's line and keeps the copies that
 * undo them. The guard has to be built before the services change anything; it also supplies the
 * wedges' starting thicknesses and angles, which the angle step needs. Thicknesses are set before
 * angles are adjusted, because the angle step reads the present thickness back from the wedge. The
 * setting fragment is the one whose rate is read, while the selected fragment is a work place that
 * the charge-state search and the beam calculation overwrite.
 */
#include "resultplots/target_wedge_program.h"

#include "beamline/BLOCK_Cible.h"
#include "beamline/BLOCK_Optic.h"
#include "beamline/BLOCK_Wedge.h"
#include "beamline/BLOCK_Wedge_Dlg.h"
#include "beamline/BeamLine.h"
#include "beamline/LineSetup.h"
#include "beamline/block_kinds.h"
#include "beamline/block_walkers.h"
#include "beamline/wedge_angle.h"
#include "nucdata/Compound.h"
#include "nucdata/Cproj.h"
#include "nucdata/Creglage.h"
#include "numerics/scoped_restore.h"
#include "resultplots/rigidity_blocks.h"
#include "selection/charge_state_optimisation.h"
#include "session/Session.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/Ccalc.h"
#include "transport/reference_momenta.h"
#include "transport/transport_in_force.h"
#include "views/calculation_commands.h"

namespace zefo {

namespace {

constexpr int kTilted = 3;   // thickness unit: mg/cm2 along the beam
constexpr int kPointWait_ms = 200;

} // namespace

// The settings count wedges from 0 and the line's search from 1, so index 0 asks for wedge 1. A
// search that finds nothing passes through the cast as null.
BLOCK_Wedge* EnabledWedge(BeamLine& line, int index)
{
    return index < 0 ? nullptr : dynamic_cast<BLOCK_Wedge*>(line.FindEnabledBlockOfKind(blockkind::kWedge, index + 1));
}

std::string TargetWedgeBlockLetters(BeamLine& line)
{
    std::string letters;
    for (BLOCK* b = NextEnabledBlock(line.StripperAsBlock()); b; b = NextEnabledBlock(b)) {
        if (IsAfterFaradayCup(b))
            break;
        letters.push_back(b->GetLetter());
    }
    return letters;
}

// Defined here, where Compound is a complete type; the header only declares it. The material copy
// carries the thickness along.
struct TargetWedgeRestore::Wedge {
    BLOCK_Wedge* block;
    Compound material;
    double angle_mrad;
};

// The line, its target block and the setting fragment must exist, as they are dereferenced without
// a check.
TargetWedgeRestore::TargetWedgeRestore(Session& session, BLOCK_Wedge* wedge1, BLOCK_Wedge* wedge2,
                                       std::function<void()> afterwards)
    : m_session(session),
      m_target(std::make_unique<Compound>(session.lineSetup.line->TargetBlock()->Material())),
      m_setting(std::make_unique<Creglage>(*session.lineSetup.settingFragment)),
      m_secondary(session.options.values.SecReactions_SecondaryReactions),
      m_secondaryPoints(session.options.values.SecReactions_NPsecondary_reactions),
      m_flag(session.calculation.transportFlags.OptimisationInProgress),
      m_afterwards(std::move(afterwards))
{
    // Null wedges leave no gap: with wedge 2 alone the list has one entry, at index 0. Callers of
    // InitialThickness and InitialAngle must count the same way.
    for (BLOCK_Wedge* w : {wedge1, wedge2})
        if (w)
            m_wedges.push_back({w, Compound(w->Material()), w->GetWedgeAngle()});
    // The block itself holds its setting between HoldSetting here and ReleaseSetting in the
    // destructor, so the two calls must stay paired; just the charge state is copied.
    for (BLOCK_Optic* optic : RigidityBlocksAfter(session.lineSetup.line->StripperAsBlock(), true)) {
        optic->HoldSetting();
        m_blocks.push_back({optic, optic->GetChargeState()});
    }
}

// The saved block pointers are used again here, so no block may leave the line while the guard
// lives. The closing step comes last so that the views it refreshes find the restored values.
TargetWedgeRestore::~TargetWedgeRestore()
{
    LineSetup& setup = m_session.lineSetup;
    setup.line->TargetBlock()->Material().Assign(*m_target);
    for (const Wedge& w : m_wedges) {
        w.block->Material().Assign(w.material);
        w.block->SetWedgeAngle(w.angle_mrad);
    }
    setup.settingFragment->Assign(*m_setting);
    for (const Rigidity& r : m_blocks) {
        r.block->ReleaseSetting();
        r.block->SetChargeState(r.zMinusQ);
    }
    m_session.options.values.SecReactions_SecondaryReactions = m_secondary;
    m_session.options.values.SecReactions_NPsecondary_reactions = m_secondaryPoints;
    m_session.calculation.transportFlags.OptimisationInProgress = m_flag;
    if (m_afterwards)
        m_afterwards();
}

// Reads the saved copy, not the block, so the answer stays the same while the scan changes the
// wedge.
double TargetWedgeRestore::InitialThickness(std::size_t i) const
{
    return i < m_wedges.size() ? m_wedges[i].material.GetThicknessUnit3() : 0.0;
}

double TargetWedgeRestore::InitialAngle(std::size_t i) const
{
    return i < m_wedges.size() ? m_wedges[i].angle_mrad : 0.0;
}

ProgramTargetWedgeServices::ProgramTargetWedgeServices(Session& session, CalculationSteps& steps,
                                                       TargetWedgeWindowSteps window, BLOCK* keep, Wedge wedge1,
                                                       Wedge wedge2, int angleOption, bool showChargeSearch)
    : m_session(session), m_steps(steps), m_window(std::move(window)), m_keep(keep), m_wedges{wedge1, wedge2},
      m_angleOption(angleOption), m_showChargeSearch(showChargeSearch)
{
}

void ProgramTargetWedgeServices::SetTargetThickness(double t)
{
    m_session.lineSetup.line->TargetBlock()->SetThickness(t, kTilted);
}

// Wedge number 2 picks the second slot and any other number the first; a slot without a block is
// left alone.
void ProgramTargetWedgeServices::SetWedgeThickness(int wedge, double t)
{
    if (BLOCK_Wedge* w = m_wedges[wedge == 2 ? 1 : 0].block)
        w->SetThickness(t, kTilted);
}

// The search starts from the setting fragment and works on the selected one, where
// AcceptChargeStates later picks up the combination.
double ProgramTargetWedgeServices::OptimizeChargeStates()
{
    LineSetup& setup = m_session.lineSetup;
    Creglage& selected = SelectedFragment(setup);
    selected.Assign(*setup.settingFragment);
    // The zefo:: prefix is needed: without it the name would mean this member function, which
    // hides the free one.
    return zefo::OptimizeChargeStates(selected, m_session.options, CalculationContextOf(m_session),
                                     m_showChargeSearch);
}

// Must run after OptimizeChargeStates and before CalculatePrimaryBeam, which replaces the selected
// fragment by the projectile.
void ProgramTargetWedgeServices::AcceptChargeStates()
{
    LineSetup& setup = m_session.lineSetup;
    // A copy, so that the combination cannot change while the set-up it came from is being
    // altered.
    const Creglage found(SelectedFragment(setup));
    setup.settingFragment->Assign(found);
    ApplyChargeStateCombination(m_session.options, setup, found);
    if (m_window.synchronise)
        m_window.synchronise();
}

// Failure can be reported only without a kept block, when UpdateReferenceMomenta returns a
// negative number; the other way always gives true.
bool ProgramTargetWedgeServices::TuneLine()
{
    const CalculationContext context = CalculationContextOf(m_session);
    if (!m_keep)
        return UpdateReferenceMomenta(context) >= 0;
    RetuneAroundKeepBlock(context, *m_keep);
    return true;
}

// Returns the new angle of the first wedge. It is 0 when that wedge is missing or keeps its angle,
// even if the second wedge was turned.
double ProgramTargetWedgeServices::AdjustWedgeAngles()
{
    double first = 0.0;
    for (std::size_t i = 0; i < 2; ++i) {
        const Wedge& start = m_wedges[i];
        if (!start.block)
            continue;
        BLOCK_Wedge& w = *start.block;
        WedgeAngleInput in;
        in.shapeMode = w.GetShapeMode();
        in.angleMode = w.GetAngleMode();
        in.angleOption = m_angleOption;
        in.initialAngle_mrad = start.initialAngle_mrad;
        in.initialThickness_mgcm2 = start.initialThickness_mgcm2;
        // The present thickness goes in beside the starting one, so SetWedgeThickness must have
        // been called for this point already.
        in.thickness_mgcm2 = w.Material().GetThicknessUnit3();
        const bool fixedMode = in.angleMode == BLOCK_Wedge::kAchromatic || in.angleMode == BLOCK_Wedge::kMonochromatic;
        // The geometry is worked out just for angle option 0 and a wedge shape in achromatic or
        // monochromatic mode; otherwise both angles keep their initial values in the input.
        if (m_angleOption == 0 && in.shapeMode == BLOCK_Wedge::kWedgeShape && fixedMode) {
            BLOCK_Wedge_Dlg geometry(w);
            // The reference block has to be in place before the geometry is computed from it.
            geometry.lastBlock = w.FindReferenceBlock();
            geometry.ComputeWedgeGeometry();
            CalculateWedgeAngle(in.achromatic_mrad, in.monochromatic_mrad, geometry);
        }
        // No value means that the wedge keeps the angle it has.
        if (const std::optional<double> angle = TargetWedgePointAngle(in)) {
            w.SetWedgeAngle(*angle);
            if (i == 0)
                first = *angle;
        }
    }
    return first;
}

// The store is emptied first, through the window's step or directly when there is none, so that
// ReadRates does not count the rates of the point before.
void ProgramTargetWedgeServices::CalculateArea()
{
    if (m_window.clearRates)
        m_window.clearRates();
    else
        ClearCalculatedFragments(m_session.calculation);
    if (m_window.refreshSetupPanel)
        m_window.refreshSetupPanel();
    if (m_window.wait)
        m_window.wait(kPointWait_ms);
    CalculationCommands(m_session, m_steps).PreviousArea();
}

// The projectile takes the place of the selected fragment and stays there afterwards, whereas the
// reaction mechanism is given back on return.
void ProgramTargetWedgeServices::CalculatePrimaryBeam()
{
    LineSetup& setup = m_session.lineSetup;
    ScopedRestore mechanism(m_session.options.option.Mechanism_Reaction, 0);
    if (setup.projectile)
        SelectedFragment(setup).AssignFullyStripped(*setup.projectile);
    m_steps.CalculateChargeStatesTransmission(0, 0);
}

// The total is read whether or not the fragment is found; a fragment missing from the store leaves
// its rate at the default. The search uses the setting fragment because the selected one may hold
// the beam by now.
TargetWedgeRates ProgramTargetWedgeServices::ReadRates()
{
    const CalculatedFragmentStore& store = CalculatedFragments(m_session.calculation);
    TargetWedgeRates rates;
    rates.total = store.rateSum;
    const int index = FindCalculatedFragment(store, *m_session.lineSetup.settingFragment, 0,
                                             m_session.options.option.Mechanism_Reaction,
                                             m_session.lineSetup.projectile.get());
    if (index >= 0)
        rates.fragment = store.Entry(index).GetValue(3);
    return rates;
}

} // namespace zefo
