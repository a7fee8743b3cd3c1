#include "utilities/ui/sec_target_registration.h"

#include "beamline/LineSetup.h"
#include "beamline/selected_fragment.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/user_hooks.h"
#include "session/Session.h"
#include "session/settings_summary.h"
#include "transport/CalculationState.h"
#include "transport/SecondaryTargetLists.h"
#include "utilities/ui/TSecTarStatDlg.h"
#include "views/nucleus_choice.h"
#include "views/ui/TListWin.h"

namespace zefo {

namespace {
constexpr int kSecTargetChooseNucleus = 1020;   // the choose-nucleus dialog
constexpr int kSecTargetChooseMode = 10;
} // namespace

void RegisterSecTargetStatistics(DialogRegistry& registry)
{
    registry.Register(TSecTarStatDlg::kResource, "TSecTarStatDlg", DialogRegistry::Mode::Modeless,
                      [&registry](const DialogRequest& r) -> Dialog* {
                          Session& session = r.session;
                          Options& options = session.options;
                          TSecTarStatDlg::Context c;
                          c.line = session.lineSetup.line.get();
                          c.lists = [&session] { return session.calculation.secondaryTargetLists.get(); };
                          c.options = &options;
                          c.nuclear = &session.nuclear;
                          c.chargeColumns = options.option.Display_ChargeState == 1
                                                ? static_cast<int>(options.option.blockChargeOffsets.size())
                                                : 0;
                          c.mechanism = options.option.Mechanism_Reaction;
                          c.resultsFolder = options.paths.folderResults;
                          c.escape = [] { return Hooks().checkEscapeBreak(); };
                          QWidget* parent = r.parent;
                          c.chooseFragment = [&registry, &session](Creglage& fragment) {
                              NucleusChoice choice;
                              choice.nucleus = &fragment;
                              choice.caption = "Choose nucleus";
                              choice.mode = kSecTargetChooseMode;
                              return registry.Open(kSecTargetChooseNucleus, DialogRequest{nullptr, session, 0, &choice})
                                     == IDOK;
                          };
                          c.showFile = [parent, folder = options.paths.folderResults](const std::string& file) {
                              (new TListWin(parent, file.c_str(), 1, folder))->Create();
                          };
                          c.plotMatrix = [parent, &session](const SecTargetMatrixPoints& points, const std::string& label) {
                              PlotSecTargetMatrix(parent, session.options, session.calculation,
                                                  session.windows, points, label,
                                                  BuildSettingsSummary(0, true), BuildSettingsSummary(1, true));
                          };
                          return new TSecTarStatDlg(r.parent, std::move(c), SelectedFragment(session.lineSetup));
                      });
}

} // namespace zefo
