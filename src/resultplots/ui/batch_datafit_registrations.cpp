/*
 * Tells the dialog registry how to build the batch and data-fit dialogs. Each registration stores
 * a factory that runs when the dialog is requested: it fills a context with addresses inside the
 * session's options, a few values read at that moment and callbacks, then hands it to the new
 * dialog. The callbacks lead back to the main window, to other registered dialogs or to the shared
 * file chooser, so the dialogs need no knowledge of the session. The registry and the session are
 * held by reference and must outlive the dialogs.
 */
#include "resultplots/ui/batch_datafit_registrations.h"

#include "base/file_support.h"
#include "beamline/LineSetup.h"
#include "beamline/selected_fragment.h"
#include "nucdata/CSfile.h"
#include "nucdata/Cproj.h"
#include "nucdata/Creglage.h"
#include "options/option_groups.h"
#include "options/options_in_force.h"
#include "platform/ui/CommandTarget.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/file_dialogs.h"
#include "platform/user_hooks.h"
#include "resultplots/ui/TBatchFileDlg.h"
#include "resultplots/ui/TDataFitDlg.h"
#include "session/Session.h"
#include "views/web_addresses.h"

#include <QPointer>

namespace zefo {

namespace {

constexpr int kBatchChooseNucleusCommand = 209;   // the main window's choose-nucleus command
constexpr int kDataFitOptionGroup = 23;           // [DataFit]

// Returns the full path of the chosen file. An empty string means that no file was chosen, so
// callers need no separate flag.
std::string chooseResultFile(QWidget* parent, const std::string& folder, const std::string& name, const char* filter,
                             const char* caption)
{
    FileDialogData data;
    SplitFileNameAndFolder(folder, name, data);
    data.filter = filter;
    const auto chosen = OpenFileDialog(parent, caption, data);
    return chosen ? chosen->path : std::string();
}

} // namespace

void RegisterBatchAndDataFitDialogs(DialogRegistry& registry)
{
    // The registry is captured by reference because the dialog's own callbacks open further
    // dialogs through it long after this function has returned.
    registry.Register(TBatchFileDlg::kResource, "TBatchFileDlg", DialogRegistry::Mode::Single,
                      [&registry](const DialogRequest& r) -> Dialog* {
                          Session& session = r.session;
                          Options& options = session.options;
                          TBatchFileDlg::Context c;
                          // Addresses of the live option fields, not copies: the options must stay
                          // where they are for as long as the dialog is open.
                          c.request = &options.batch;
                          c.resultFile = &options.paths.batchFile;
                          c.resultsFolder = options.paths.folderResults;
                          // The dialog is modeless, so the main window may be destroyed before a
                          // callback runs. A QPointer then turns null, where a plain pointer would
                          // dangle.
                          QPointer<QWidget> mainWindow = r.parent;
                          // The corner goes through the main window's own choice of the current fragment.
                          c.chooseCorner = [mainWindow, &session](int& Z, int& N) {
                              if (!mainWindow)
                                  return false;
                              // The corner goes into the session's current fragment first, so the
                              // main window's choice starts from it. With Z = 20 and N = 28 the
                              // fragment becomes Celement(20, 28, 20, 0), charge equal to Z. The
                              // session's current fragment keeps the outcome afterwards.
                              Creglage& fragment = SelectedFragment(session.lineSetup);
                              fragment.AssignFullyStripped(Celement(Z, N, Z, 0));
                              // Z and N are read back right after this call, so the command has to
                              // finish its work before SendCommand returns.
                              SendCommand(mainWindow, kBatchChooseNucleusCommand);
                              // Tested again because the window may have gone while the command
                              // was running.
                              if (mainWindow)
                                  mainWindow->activateWindow();
                              // Looked up afresh, so that the values come from whichever fragment
                              // is selected after the command.
                              Creglage& chosen = SelectedFragment(session.lineSetup);
                              Z = chosen.GetZ();
                              N = chosen.GetN();
                              // True says that the main window was there to take the command. If
                              // the command leaves the fragment alone, the caller gets its own
                              // corner back.
                              return true;
                          };
                          c.targetOptions = [&registry, &session, mainWindow] {
                              registry.Open(TBatchFileDlg::kTargetOptionsDialog, DialogRequest{mainWindow, session, 0});
                          };
                          c.chooseFile = [mainWindow](const std::string& folder, const std::string& name) {
                              return chooseResultFile(mainWindow, folder, name, "Result file (*.txt)|*.txt|", "Result file");
                          };
                          return new TBatchFileDlg(r.parent, std::move(c));
                      });

    registry.Register(TDataFitDlg::kResource, "TDataFitDlg", DialogRegistry::Mode::Modal,
                      [&registry](const DialogRequest& r) -> Dialog* {
                          Session& session = r.session;
                          Options& options = session.options;
                          TDataFitDlg::Context c;
                          c.settings = &options.dataFit;
                          c.lineKind = &options.fitChainKind;
                          c.lineValue = &options.fitChainValue;
                          c.lowestZ = &options.fitLowestZ;
                          c.logFile = &options.paths.fitLogNet;
                          c.statisticsFile = &options.paths.fitLogMin;
                          c.resultsFolder = options.paths.folderResults;
                          const CSfile* userData = session.nuclear.crossSectionFile.get();
                          // Read once, when the dialog is built. Without a loaded user file the
                          // pointer is null and the count is given as 0.
                          c.conditions = {options.option.Mechanism_Reaction, options.option.Mechanism_CrossSection,
                                          userData ? userData->Count(-1, 0) : 0,
                                          options.option.Display_CrossSection_FitFile};
                          // 0 stands for a session without a projectile.
                          c.projectileZ = session.lineSetup.projectile ? session.lineSetup.projectile->GetZ() : 0;
                          c.fragmentZ = SelectedFragment(session.lineSetup).GetZ();
                          // This dialog is modal, so its callbacks keep a plain parent pointer
                          // where the modeless batch dialog needs a QPointer.
                          QWidget* parent = r.parent;
                          // The line is the one the cross-section plot-type dialog remembers.
                          c.chooseLine = [&registry, &session, parent](int& kind, int& value) {
                              Options& o = session.options;
                              // The caller's line is written into the shared plot options before
                              // the dialog opens, so it starts from that line: a value of 20
                              // becomes the lower plot range. The cross-section plots therefore
                              // share the line chosen here.
                              o.plotChain.plotType = kind;
                              o.plotRange[s_plot_range::kLower] = value;
                              if (registry.Open(TDataFitDlg::kLineDialog, DialogRequest{parent, session, 0}) != IDOK)
                                  return false;
                              // Copied back after OK alone; on any other answer the caller's kind
                              // and value stay as they were.
                              kind = o.plotChain.plotType;
                              value = o.plotRange[s_plot_range::kLower];
                              return true;
                          };
                          c.chooseFile = [parent](const std::string& folder, const std::string& name, const char* filter) {
                              return chooseResultFile(parent, folder, name, filter, "Analysis file");
                          };
                          c.markDefault = [&session] { MarkOptionGroupChanged(session.options, kDataFitOptionGroup); };
                          c.help = [] {
                              OpenWebPage(ProgramWebAddresses().documentationBase, "7_5/zefo++_7_5.pdf#page=85",
                                          "the documentation of the user cross-section analysis");
                          };
                          return new TDataFitDlg(r.parent, std::move(c));
                      });
}

} // namespace zefo
