#include "platform/ui/DialogRegistry.h"

#include "platform/ui/Dialog.h"
#include "platform/user_hooks.h"
#include "views/main_window_commands.h"

#include <algorithm>
#include <memory>

namespace zefo {

void DialogRegistry::Register(int resource, std::string name, Mode mode, Factory make)
{
    m_entries[resource] = Entry{std::move(name), mode, std::move(make)};
}

bool DialogRegistry::IsRegistered(int resource) const
{
    const auto it = m_entries.find(resource);
    return it != m_entries.end() && it->second.make;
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
        return dialog ? dialog->Execute() : IDCANCEL;
    }
    case Mode::Modeless: {
        Dialog* dialog = entry.make(request);
        if (!dialog)
            return IDCANCEL;
        std::vector<QPointer<Dialog>>& open = m_open[resource];
        std::erase_if(open, [](const QPointer<Dialog>& d) { return d.isNull(); });
        open.emplace_back(dialog);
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
