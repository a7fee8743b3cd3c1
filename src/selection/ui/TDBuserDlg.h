#pragma once
// A user isotope record: the navigation and Save buttons of the isotope database dialog without behaviour
// of their own (Quit closes it). No command opens it; it is kept for a later user-record editor.
#include "nucdata/Celement.h"
#include "platform/ui/Dialog.h"

namespace zefo {

class TDBuserDlg : public Dialog {
    Q_OBJECT
public:
    // current: the current fragment, copied.
    TDBuserDlg(QWidget* parent, const Celement& current, int resourceId = 0);
    const Celement& nucleus() const { return m_nucleus; }

private:
    Celement m_nucleus;
};

} // namespace zefo
