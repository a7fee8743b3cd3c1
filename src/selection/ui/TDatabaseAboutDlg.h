#pragma once
// "About Half-life Calculations": the models behind the calculated half-lives of the isotope database and
// decay-analysis dialogs. Modal; OK closes it.
#include "platform/ui/Dialog.h"

namespace zefo {

class TDatabaseAboutDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 1544;
    explicit TDatabaseAboutDlg(QWidget* parent, int resourceId = kResource);
};

} // namespace zefo
