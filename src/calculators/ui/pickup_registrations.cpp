#include "calculators/ui/pickup_registrations.h"

#include "calculators/ui/TEvapCalcFileDlg.h"
#include "calculators/ui/TPickupDlg.h"
#include "nucdata/ReactionPartners.h"
#include "platform/stored_path.h"
#include "platform/ui/DialogRegistry.h"
#include "reactions/prefragment/Fireball.h"
#include "resultplots/ui/cross_section_file_plot_command.h"
#include "session/Session.h"
#include "transport/CalculationState.h"
#include "views/ui/TListWin.h"

namespace zefo {

namespace {

std::string csevCrossSectionsFolder(const Session& session)
{
    return ResolveStoredPath(session.options.paths.folderCrossSections).string();
}

// A text window on the file, modeless.
std::function<void(const std::string&)> csevListViewer(QWidget* parent, Session& session)
{
    return [parent, &session](const std::string& path) {
        (new TListWin(parent, path.c_str(), 1, session.options.paths.folderFiles))->Create();
    };
}

// The chart plot of the file with the projectile's lines.
std::function<void(const std::string&, int)> csevListPlotter(QWidget* parent, Session& session)
{
    return [parent, &session](const std::string& path, int mode) {
        PlotCrossSectionFile(parent, session, path, mode, true);
    };
}

} // namespace

void RegisterPickupDialogs(DialogRegistry& registry)
{
    registry.Register(TPickupDlg::kResource, "TPickupDlg", DialogRegistry::Mode::Modeless,
                      [](const DialogRequest& r) -> Dialog* {
                          Session& session = r.session;
                          TPickupDlg::Services services;
                          services.reaction = [&session] {
                              const ReactionPartners partners = ReactionPartnersOf(session.nuclear);
                              PickupReaction reaction;
                              reaction.projectile = partners.beam;
                              reaction.target = partners.target;
                              reaction.projectileFireball = session.calculation.fireballs[0].get();
                              return reaction;
                          };
                          if (const Fireball* projectileSide = session.calculation.fireballs[0].get())
                              services.fireballParameters = projectileSide->Parameters();
                          services.view = csevListViewer(r.parent, session);
                          services.plot = csevListPlotter(r.parent, session);
                          services.crossSectionsFolder = csevCrossSectionsFolder(session);
                          return new TPickupDlg(r.parent, session.options, std::move(services));
                      });
    registry.Register(TEvapCalcFileDlg::kResource, "TEvapCalcFileDlg", DialogRegistry::Mode::Modal,
                      [](const DialogRequest& r) -> Dialog* {
                          Session& session = r.session;
                          TEvapCalcFileDlg::Services services;
                          services.view = csevListViewer(r.parent, session);
                          services.plot = csevListPlotter(r.parent, session);
                          services.crossSectionsFolder = csevCrossSectionsFolder(session);
                          return new TEvapCalcFileDlg(r.parent, session.options, std::move(services));
                      });
}

} // namespace zefo
