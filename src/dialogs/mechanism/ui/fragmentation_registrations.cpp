#include "dialogs/mechanism/ui/fragmentation_registrations.h"

#include "base/file_support.h"
#include "beamline/BLOCK_Cible.h"
#include "beamline/BeamLine.h"
#include "beamline/LineSetup.h"
#include "beamline/selected_fragment.h"
#include "dialogs/mechanism/fragment_model_services.h"
#include "dialogs/mechanism/ui/TApfDlg.h"
#include "dialogs/mechanism/ui/TApfExDlg.h"
#include "dialogs/mechanism/ui/TConvolutionDlg.h"
#include "dialogs/mechanism/ui/TFragmentationDlg.h"
#include "dialogs/mechanism/ui/TFriedmanDlg.h"
#include "dialogs/mechanism/ui/convolution_plot_windows.h"
#include "dialogs/plotoptions/ui/TPlotCS_VelocityConvolution_Dlg.h"
#include "nucdata/Cproj.h"
#include "nucdata/Creglage.h"
#include "nucdata/NuclearData.h"
#include "nucdata/ReactionPartners.h"
#include "platform/ui/CommandTarget.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/file_dialogs.h"
#include "platform/ui/window_commands.h"
#include "selection/help_page.h"
#include "session/Session.h"
#include "views/ui/TListWin.h"
#include "views/web_addresses.h"

#include <memory>
#include <string>

namespace zefo {

namespace {

// Keeps the model services of a dialog for as long as the dialog lives.
class ModelsHolder : public QObject {
public:
    ModelsHolder(QObject* owner, std::unique_ptr<FragmentModelServices> models)
        : QObject(owner), m_models(std::move(models))
    {
    }

private:
    std::unique_ptr<FragmentModelServices> m_models;
};

FragmentationReaction ReactionOf(Session& session)
{
    LineSetup& setup = session.lineSetup;
    BLOCK_Cible* target = setup.line ? setup.line->TargetBlock() : nullptr;
    Creglage& fragment = SelectedFragment(setup);
    return {setup.projectile.get(), target ? &target->Material() : nullptr, fragment, fragment.IsBeam()};
}

// Builds the dialog on the session's reaction and models, which it then owns.
template <class Make>
Dialog* WithModels(Session& session, Make make)
{
    auto models = FragmentModelsInForce(session.calculation, session.options, session.nuclear,
                                        ReactionPartnersOf(session.nuclear));
    Dialog* dialog = make(ReactionOf(session), *models);
    new ModelsHolder(dialog, std::move(models));
    return dialog;
}

void OpenDocumentationPage(const char* page)
{
    OpenWebPage(ProgramWebAddresses().documentationBase, page, "the documentation of the fragmentation settings");
}

TConvolutionDlg::Services ConvolutionServices(DialogRegistry& registry, Session& session)
{
    TConvolutionDlg::Services s;
    s.choosePlot = [&registry, &session](QWidget* parent) {
        return registry.Open(TPlotCS_VelocityConvolution_Dlg::kRegistryKey, {parent, session, 0});
    };
    s.momentumPlot = [&session](QWidget* parent, const MomentumPlotSpec& plot) {
        ShowMomentumPlotWindow(parent, session.options, session.calculation, session.windows, plot);
    };
    s.analysisPlot = [&session](QWidget* parent, const AnalysisPlotSpec& plot, const AnalysisRequest& request) {
        ShowAnalysisPlotWindow(parent, session.options, session.calculation, session.windows,
                               session.nuclear.isotopeGrids.get(), plot,
                               request);
    };
    s.showChargeStates = [] { SendToMainWindow(kCmShowChargeStates); };
    s.help = &OpenDocumentationPage;
    return s;
}

TFragmentationDlg::Services FragmentationServices(DialogRegistry& registry, Session& session)
{
    TFragmentationDlg::Services s;
    const auto open = [&registry, &session](int resource, int argument) {
        return [&registry, &session, resource, argument](QWidget* parent) {
            return registry.Open(resource, {parent, session, argument});
        };
    };
    s.convolution = open(TConvolutionDlg::kResource, 0);
    s.friedman = open(TFriedmanDlg::kResource, 0);
    s.prefragment = open(TApfDlg::kResourcePrefragment, 10);
    s.excitation = open(TApfExDlg::kResource, 10);
    s.saveFile = [](QWidget* parent, const std::filesystem::path& suggested) -> std::optional<std::filesystem::path> {
        FileDialogData data;
        SplitFileNameAndFolder(suggested.parent_path().string(), suggested.string(), data);
        data.filter = "Momentum characteristic files (*.velocity)|*.velocity";
        data.defaultExt = "velocity";
        const auto chosen = SaveFileDialog(parent, "Momentum characteristic file", data);
        if (!chosen)
            return std::nullopt;
        return std::filesystem::path(chosen->path);
    };
    s.showFile = [](const std::filesystem::path& path) {
        (new TListWin(nullptr, path.string().c_str(), 1, path.parent_path().string()))->Create();
    };
    s.helpContext = [&session](int topic) { OpenHelpTopic(session.options.paths.programFolder, topic); };
    s.help = &OpenDocumentationPage;
    s.resultsFolder = session.options.paths.folderResults;
    return s;
}

} // namespace

void RegisterFragmentationDialogs(DialogRegistry& registry)
{
    registry.Register(TFragmentationDlg::kResource, "TFragmentationDlg", DialogRegistry::Mode::Modal,
                      [&registry](const DialogRequest& r) -> Dialog* {
                          return WithModels(r.session, [&](const FragmentationReaction& reaction,
                                                           FragmentModelServices& models) {
                              return new TFragmentationDlg(r.parent, r.session.options, reaction, models,
                                                           FragmentationServices(registry, r.session));
                          });
                      });
    registry.Register(TConvolutionDlg::kResource, "TConvolutionDlg", DialogRegistry::Mode::Modal,
                      [&registry](const DialogRequest& r) -> Dialog* {
                          return WithModels(r.session, [&](const FragmentationReaction& reaction,
                                                           FragmentModelServices& models) {
                              return new TConvolutionDlg(r.parent, r.session.options, reaction, models,
                                                         ConvolutionServices(registry, r.session));
                          });
                      });
    registry.Register(TFriedmanDlg::kResource, "TFriedmanDlg", DialogRegistry::Mode::Modal,
                      [](const DialogRequest& r) -> Dialog* {
                          return WithModels(r.session, [&](const FragmentationReaction& reaction,
                                                           FragmentModelServices& models) {
                              return new TFriedmanDlg(r.parent, r.session.options, reaction, models);
                          });
                      });
}

} // namespace zefo
