#include "platform/ui/DialogRegistry.h"

#include "platform/ui/CommandTarget.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/window_commands.h"
#include "platform/user_hooks.h"
#include "views/main_window_commands.h"

#include <algorithm>
#include <memory>

namespace zefo {

namespace {

// The set-up panel shows what a dialog changed as soon as the dialog is gone: the refresh is posted, so it
// runs once the command that opened the dialog has taken over what the dialog edited (a beam edited on a
// copy) and the dialog's flags (a mechanism dialog open) are down.
void refreshSetupPanelLater() { PostToMainWindow(kCmRefreshSetupPanel); }

} // namespace

void DialogRegistry::Register(int resource, std::string name, Mode mode, Factory make)
{
    m_entries[resource] = Entry{std::move(name), mode, std::move(make)};
}

bool DialogRegistry::IsRegistered(int resource) const
{
    const auto it = m_entries.find(resource);
    return it != m_entries.end() && it->second.make;
}

std::vector<int> DialogRegistry::Resources() const
{
    std::vector<int> resources;
    for (const auto& [resource, entry] : m_entries)
        if (entry.make)
            resources.push_back(resource);
    return resources;
}

std::string DialogRegistry::Name(int resource) const
{
    const auto it = m_entries.find(resource);
    return it == m_entries.end() ? std::string() : it->second.name;
}

Dialog* DialogRegistry::Make(int resource, const DialogRequest& request) const
{
    const auto it = m_entries.find(resource);
    return it != m_entries.end() && it->second.make ? it->second.make(request) : nullptr;
}

int DialogRegistry::Open(int resource, const DialogRequest& request, bool announce)
{
    const auto it = m_entries.find(resource);
    if (it == m_entries.end() || !it->second.make) {
        if (announce)
            ShowNotAvailable(resource);
        return IDCANCEL;
    }
    const Entry& entry = it->second;
    switch (entry.mode) {
    case Mode::Modal: {
        std::unique_ptr<Dialog> dialog(entry.make(request));
        if (!dialog)
            return IDCANCEL;
        const int answer = dialog->Execute();
        dialog.reset();
        refreshSetupPanelLater();
        return answer;
    }
    case Mode::Modeless: {
        Dialog* dialog = entry.make(request);
        if (!dialog)
            return IDCANCEL;
        std::vector<QPointer<Dialog>>& open = m_open[resource];
        std::erase_if(open, [](const QPointer<Dialog>& d) { return d.isNull(); });
        open.emplace_back(dialog);
        QObject::connect(dialog, &QDialog::finished, [] { refreshSetupPanelLater(); });
        dialog->Create();
        return IDOK;
    }
    case Mode::Single: {
        if (!OpenDialog(resource))
            m_single.erase(resource);   // one closed just now is on its way out: make a new one
        SingleInstance<Dialog>& single = m_single[resource];
        if (!single) {
            Dialog* dialog = entry.make(request);
            if (!dialog)
                return IDCANCEL;
            QObject::connect(dialog, &QDialog::finished, [] { refreshSetupPanelLater(); });
            single.show([dialog] { return dialog; });
        } else {
            single.show([]() -> Dialog* { return nullptr; });   // brings the open one forward
        }
        return IDOK;
    }
    }
    return IDCANCEL;
}

// A closed modeless dialog is hidden at once and deleted a little later: only a shown one is open.
Dialog* DialogRegistry::OpenDialog(int resource) const
{
    if (const auto single = m_single.find(resource); single != m_single.end())
        if (Dialog* dialog = single->second.get(); dialog && dialog->isVisible())
            return dialog;
    const auto it = m_open.find(resource);
    if (it == m_open.end())
        return nullptr;
    for (auto d = it->second.rbegin(); d != it->second.rend(); ++d)
        if (*d && (*d)->isVisible())
            return d->data();
    return nullptr;
}

void DialogRegistry::Close(int resource)
{
    std::vector<QPointer<Dialog>> open = m_open[resource];
    if (const auto single = m_single.find(resource); single != m_single.end() && single->second)
        open.emplace_back(single->second.get());
    for (const QPointer<Dialog>& dialog : open)
        if (dialog && dialog->isVisible())
            dialog->CloseWindow(IDCANCEL);
}

void ShowNotAvailable(int resource)
{
    MessageBox(kNotBuiltCaption, NotAvailableText(resource), MB_ICONINFORMATION);
}

} // namespace zefo
