#include "calculators/ui/evaporation_registration.h"

#include "beamline/LineSetup.h"
#include "beamline/selected_fragment.h"
#include "calculators/ui/TDecayChannelAnalysisDlg.h"
#include "calculators/ui/TEvapCalcFileDlg.h"
#include "calculators/ui/TEvaporationDlg.h"
#include "calculators/ui/csev_dialog_controls.h"
#include "nucdata/Creglage.h"
#include "platform/stored_path.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/file_dialogs.h"
#include "platform/user_hooks.h"
#include "reactions/epax/EPAX.h"
#include "resultplots/ui/cross_section_file_plot_command.h"
#include "session/Session.h"
#include "views/nucleus_choice.h"
#include "views/ui/TListWin.h"

#include <ctime>

namespace zefo {

namespace {

constexpr int kChooseInitialNucleusResource = 1021;
constexpr int kEvaporationSettingsResource = 22001;

std::tm localNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    return t;
}

TEvaporationDlg::Services evaporationServices(DialogRegistry& registry, Session& session)
{
    TEvaporationDlg::Services s;
    s.settings = [&registry, &session](QWidget* parent, const Celement& nucleus) {
        Creglage& fragment = SelectedFragment(session.lineSetup);
        fragment.SetNucleusFullyStripped(nucleus.GetZ(), nucleus.GetN(), nucleus.GetZ());
        NucleusChoice choice;
        choice.nucleus = &fragment;
        choice.mode = 10;
        return registry.Open(kEvaporationSettingsResource, {parent, session, 10, &choice});
    };
    s.chooseInitialNucleus = [&session](QWidget* parent, Celement& nucleus) {
        Creglage& fragment = SelectedFragment(session.lineSetup);
        fragment.SetNucleusFullyStripped(nucleus.GetZ(), nucleus.GetN(), nucleus.GetZ());
        TCNSDlg dialog(parent, session.lineSetup, fragment, "Choose initial nucleaus", 10, nullptr, false,
                       kChooseInitialNucleusResource);
        const int answer = dialog.Execute();
        if (answer == IDOK)
            nucleus = Celement(dialog.nucleus().GetZ(), dialog.nucleus().GetN(), dialog.nucleus().GetZ(), 0);
        return answer;
    };
    s.chooseInputList = [&session](QWidget* parent, s_pickup_statistics& statistics) {
        TEvapCalcFileDlg::Services files;
        files.view = [parent, &session](const std::string& path) {
            (new TListWin(parent, path.c_str(), 1, session.options.paths.folderFiles))->Create();
        };
        files.plot = [parent, &session](const std::string& path, int mode) {
            PlotCrossSectionFile(parent, session, path, mode, true);
        };
        files.crossSectionsFolder = ResolveStoredPath(session.options.paths.folderCrossSections).string();
        TEvapCalcFileDlg dialog(parent, statistics, session.options, std::move(files));
        return dialog.Execute() == IDOK;
    };
    s.browse = [](QWidget* parent, const FileDialogData& data) -> std::optional<std::string> {
        if (auto chosen = SaveFileDialog(parent, "Output file", data))
            return chosen->path;
        return std::nullopt;
    };
    s.showTable = [&session](QWidget* parent, const std::string& path) {
        (new TListWin(parent, path.c_str(), 1, session.options.paths.folderFiles))->Create();
    };
    s.decayChannelAnalysis = [&session](QWidget* parent, s_decay_channel_choice& choice, std::string& description) {
        TDecayChannelAnalysisDlg dialog(parent, session.options.calculators.DecayChannelChoice,
                                        session.options.values.EvaporationChannelSwitches, &choice, &description);
        return dialog.Execute() == IDOK;
    };
    s.epaxCrossSection = [&session](const Celement& nucleus) {
        return EPAX(CrossSectionFlagsReading(session.options, session.nuclear))
            .CrossSectionOf(nucleus, EPAX::kEpax215, false);
    };
    s.clock = localNow;
    return s;
}

} // namespace

void RegisterEvaporationCalculatorDialog(DialogRegistry& registry)
{
    registry.Register(TEvaporationDlg::kResource, "TEvaporationDlg", DialogRegistry::Mode::Modeless,
                      [&registry](const DialogRequest& r) -> Dialog* {
                          if (!r.session.lineSetup.settingFragment) {
                              MessageBox(kAttentionCaption, "The evaporation calculator needs a setting fragment.",
                                         MB_OK | MB_ICONINFORMATION);
                              return nullptr;
                          }
                          return new TEvaporationDlg(r.parent, r.session, evaporationServices(registry, r.session));
                      });
}

} // namespace zefo
