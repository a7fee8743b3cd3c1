/*
 * Lays out a single row of fixed-size buttons and gives them empty handlers, while the copied
 * nucleus is only held for the accessor to return.
 */
#include "selection/ui/TDBuserDlg.h"

#include "platform/user_hooks.h"
#include "views/ui/TMyButton.h"

#include <QHBoxLayout>

namespace zefo {

TDBuserDlg::TDBuserDlg(QWidget* parent, const Celement& current, int resourceId)
    : Dialog(parent, resourceId), m_nucleus(current)
{
    setObjectName(QStringLiteral("TDBuserDlg"));
    auto* layout = new QHBoxLayout(this);
    const std::pair<int, const char*> buttons[] = {
        {16676, "Find"}, {16677, "Z-"}, {16679, "N-"}, {16678, "Z+"}, {16680, "N+"},
        {16660, "<"},    {16661, ">"},  {16693, "Save"}, {IDCANCEL, "Quit"},
    };
    for (const auto& [id, text] : buttons) {
        auto* b = new TMyGlyphButton(this, id, text, 0, 0, 48, 25, false);
        b->setFixedSize(48, 25);
        layout->addWidget(b);
    }
    // Every button but Quit does nothing.
    auto& table = addCommandTable();
    // IDCANCEL is left out so that Quit stays with the base dialog; an empty handler would take
    // its place.
    for (const auto& [id, text] : buttons)
        if (id != IDCANCEL)
            table.on(id, [] {});
}

} // namespace zefo
