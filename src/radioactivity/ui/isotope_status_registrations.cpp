#include "radioactivity/ui/isotope_status_registrations.h"

#include "beamline/selected_fragment.h"
#include "nucdata/Creglage.h"
#include "platform/ui/DialogRegistry.h"
#include "radioactivity/ui/TIsotopBranchDlg.h"
#include "radioactivity/ui/TIsotopDlg.h"
#include "radioactivity/ui/TIsotopExDlg.h"
#include "radioactivity/ui/decay_plot_services.h"
#include "session/Session.h"
#include "views/nucleus_choice.h"

namespace zefo {

namespace {

Celement& isotopeEditorNucleus(const DialogRequest& r)
{
    if (r.choice && r.choice->nucleus)
        return *r.choice->nucleus;
    return SelectedFragment(r.session.lineSetup);
}

template <class Editor>
void registerIsotopeEditor(DialogRegistry& registry, const char* name)
{
    registry.Register(Editor::kResource, name, DialogRegistry::Mode::Modeless,
                      [](const DialogRequest& r) -> Dialog* { return new Editor(r.parent, r.session, isotopeEditorNucleus(r)); });
}

// An editor that leads to the decay analysis, whose calculators chart their half-lives after the registry's
// plot-type question.
template <class Editor>
void registerAnalysingEditor(DialogRegistry& registry, const char* name)
{
    registry.Register(Editor::kResource, name, DialogRegistry::Mode::Modeless,
                      [&registry](const DialogRequest& r) -> Dialog* {
                          auto* editor = new Editor(r.parent, r.session, isotopeEditorNucleus(r));
                          editor->SetPlotTypeAsker(PlotTypeAskerOf(registry, r.session));
                          return editor;
                      });
}

} // namespace

void RegisterIsotopeStatusDialogs(DialogRegistry& registry)
{
    registerAnalysingEditor<TIsotopDlg>(registry, "TIsotopDlg");
    registerAnalysingEditor<TIsotopExDlg>(registry, "TIsotopExDlg");
    registerIsotopeEditor<TIsotopBranchDlg>(registry, "TIsotopBranchDlg");
}

} // namespace zefo
