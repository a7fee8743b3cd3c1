#include "radioactivity/ui/isotope_status_registrations.h"

#include "beamline/selected_fragment.h"
#include "nucdata/Creglage.h"
#include "platform/ui/DialogRegistry.h"
#include "radioactivity/ui/TIsotopBranchDlg.h"
#include "radioactivity/ui/TIsotopDlg.h"
#include "radioactivity/ui/TIsotopExDlg.h"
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

} // namespace

void RegisterIsotopeStatusDialogs(DialogRegistry& registry)
{
    registerIsotopeEditor<TIsotopDlg>(registry, "TIsotopDlg");
    registerIsotopeEditor<TIsotopExDlg>(registry, "TIsotopExDlg");
    registerIsotopeEditor<TIsotopBranchDlg>(registry, "TIsotopBranchDlg");
}

} // namespace zefo
