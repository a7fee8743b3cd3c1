#include "analysis/ui/moter_registrations.h"

#include "analysis/ui/TMoterPlotDlg.h"
#include "platform/ui/CommandTarget.h"
#include "platform/ui/DialogRegistry.h"
#include "session/Session.h"
#include "session/program_start.h"

#include <QWidget>

#include <memory>

namespace zefo {

namespace {

constexpr int kStartRayTracerCommand = 14758;
constexpr int kClosedFromRayTracerWindow = -7;

} // namespace

void RegisterMoterPlotDialog(DialogRegistry& registry)
{
    auto options = std::make_shared<s_moter_plot_options>();
    registry.Register(TMoterPlotDlg::kResource, "TMoterPlotDlg", DialogRegistry::Mode::Modeless,
                      [options](const DialogRequest& r) -> Dialog* {
                          TMoterPlotDlg::Links links;
                          links.startRayTracer = [] { SendToMainWindow(kStartRayTracerCommand); };
                          links.closeProgram = [] {
                              auto* main = qobject_cast<QWidget*>(MainCommandWindow());
                              if (main && !main->window()->close())
                                  return false;
                              ExitProgram(kClosedFromRayTracerWindow);
                              return true;
                          };
                          return new TMoterPlotDlg(r.parent, r.argument, r.session, *options, std::move(links));
                      });
}

} // namespace zefo
