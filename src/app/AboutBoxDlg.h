#pragma once
// The program's about box: its name, version and revision date. Shown at start it closes itself after a
// few seconds (or at a click on OK); from the Help menu it stays until it is closed.
#include "platform/ui/Dialog.h"

#include <string>

class QTimer;

namespace zefo {

class AboutBoxDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kStartDisplayMs = 3000;

    // atStart: the box closes itself after kStartDisplayMs.
    AboutBoxDlg(QWidget* parent, const std::string& version, const std::string& revision, bool atStart);
    ~AboutBoxDlg() override;

    bool closesItself() const;

private:
    QTimer* m_closeTimer = nullptr;   // child; null unless shown at start
};

} // namespace zefo
