#include "app/isotope_information_window.h"

#include "platform/ui/Dialog.h"
#include "platform/ui/DialogRegistry.h"
#include "session/Session.h"
#include "transport/Ccalc.h"
#include "views/calculation_commands.h"
#include "views/isotope_report.h"
#include "views/main_window_commands.h"
#include "views/nucleus_choice.h"
#include "views/ui/TShowCalc.h"

#include <memory>

namespace zefo {

TShowCalc* OpenIsotopeInformation(QWidget* parent, Session& session, DialogRegistry& registry,
                                  const Celement& nucleus, int mode)
{
    IsotopeReport::Report report = IsotopeReport::Build(nucleus, mode, IsotopeReport::SourcesOf(session));

    // The rate dialog reads its setting while it is made; the window keeps the copy for later clicks.
    std::shared_ptr<Ccalc> first(std::move(report.first));
    auto* window = new TShowCalc(parent, session.options.paths.folderFiles, nucleus, mode, report.lines,
                                 report.buttons, nullptr, report.blankLength, report.longestLine);
    TShowCalc* const owner = window;
    window->SetDialogOpener([&registry, &session, owner, first](int resource) {
        if (resource == TShowCalc::kRateDialog && first) {
            // The dialog keeps a reference to the setting it was opened on: the copy lives as long as it.
            auto* setting = new Creglage(*first);
            NucleusChoice choice;
            choice.nucleus = setting;
            DialogRequest request{owner, session, 0};
            request.choice = &choice;
            registry.Open(resource, request);
            if (Dialog* dialog = registry.OpenDialog(resource))
                QObject::connect(dialog, &QObject::destroyed, [setting] { delete setting; });
            else
                delete setting;
            return;
        }
        registry.Open(resource, {owner, session, 0});
    });
    window->SetCurrentFragmentSetter(
        [&session](const Celement& shown) { SelectedFragment(session.lineSetup).AssignFullyStripped(shown); });
    window->Create();
    return window;
}

} // namespace zefo
