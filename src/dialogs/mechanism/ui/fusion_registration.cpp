#include "dialogs/mechanism/ui/fusion_registration.h"

#include "beamline/BLOCK_Cible.h"
#include "beamline/BeamLine.h"
#include "beamline/LineSetup.h"
#include "dialogs/mechanism/FusionReactionSource.h"
#include "dialogs/mechanism/ui/TApfDlg.h"
#include "dialogs/mechanism/ui/TMechanismFusionDlg.h"
#include "dialogs/mechanism/ui/fusion_plot_windows.h"
#include "dialogs/mechanism/ui/mechanism_plot_windows.h"
#include "dialogs/mechanism/ui/mechanism_registrations.h"
#include "nucdata/C_fusion_compound.h"
#include "nucdata/Compound.h"
#include "nucdata/Cproj.h"
#include "nucdata/ReactionPartners.h"
#include "nucdata/fission_barriers.h"
#include "platform/ui/DialogRegistry.h"
#include "reactions/fusion/ReactionNew.h"
#include "reactions/prefragment/Fireball.h"
#include "session/Session.h"
#include "session/global_state.h"
#include "transport/CalculationState.h"

namespace zefo {

namespace {

constexpr int kFissionPropertiesDialog = 3300;
constexpr int kReactionCharacteristicsDialog = 24300;

// L(Bfis=0) of the compound nucleus by both models, and L direct (AA) from the abrasion geometry.
FusionLimits limitsOf(Session& session, const ReactionPartners& partners, const ReactionNew& reaction)
{
    FusionLimits limits;
    const Celement& compound = reaction.compound;
    double Bf = 0.0, Egs = 0.0, Lmax = 0.0;
    BarFit(compound.GetA(), compound.GetZ(), 0, Bf, Egs, Lmax);
    limits.LZivev = static_cast<int>(Lmax);
    limits.LFisRot = FisRotVanishingL(compound.GetA(), compound.GetZ());
    if (!session.calculation.fireballs[0])
        CreateFireballObjects(session);
    Fireball& fireball = *session.calculation.fireballs[0];
    if (fireball.ensureCurrent(partners))
        limits.LdirectAA = DirectAngularMomentumAA(
            reaction.k, fireball.ImpactParameter(reaction.projectile.GetA() - 1.0), fireball.SumOfRadii());
    return limits;
}

} // namespace

void RegisterFusionMechanismDialog(DialogRegistry& registry)
{
    registry.Register(TMechanismFusionDlg::kResource, "TMechanismFusionDlg", DialogRegistry::Mode::Modal,
                      [&registry](const DialogRequest& r) -> Dialog* {
                          Session& session = r.session;
                          const ReactionPartners partners = ReactionPartnersOf(session.nuclear);
                          const int component = partners.target ? partners.target->MainIngredientIndex() : 0;
                          auto reaction = std::make_unique<ReactionNew>(
                              FusionSettingsFrom(session.options, session.nuclear), partners, component);
                          const FusionLimits limits = limitsOf(session, partners, *reaction);
                          auto source = std::make_unique<ReactionNewSource>(
                              std::move(reaction), [&session] { return DecayWidthSettingsFrom(session.options); });
                          TMechanismFusionDlg::Services s;
                          s.evaporationSettings = [&registry, &session](QWidget* parent) {
                              return registry.Open(TApfDlg::kResourceEvaporation, {parent, session, 10});
                          };
                          s.fissionProperties = [&registry, &session](QWidget* parent) {
                              return registry.Open(kFissionPropertiesDialog, {parent, session});
                          };
                          s.fissionBarrier = [&registry, &session](QWidget* parent) {
                              const int reaction = session.options.option.Mechanism_Reaction;
                              return RunFissionBarrierDialog(registry, session, parent, reaction == 1 || reaction == 2);
                          };
                          s.reactionCharacteristics = [&registry, &session](QWidget* parent) {
                              registry.Open(kReactionCharacteristicsDialog, {parent, session});
                          };
                          s.showPlot = [&session](QWidget* parent, const PlotWindowContents& contents) {
                              ShowPlotWindow(parent, session.options, session.calculation, session.windows,
                                             contents);
                          };
                          s.showMaps = [&session](QWidget* parent, const FusionPlotReaction& reaction) {
                              ShowPotentialMapWindow(parent, session.options, session.calculation,
                                                     session.windows, reaction);
                          };
                          s.reportFolder = session.options.paths.folderFiles;
                          return new TMechanismFusionDlg(r.parent, r.argument == 1 ? 1 : 0, session.options,
                                                         std::move(source), limits, std::move(s));
                      });
}

} // namespace zefo
