#pragma once
// "About Codes": the references of the two barrier-penetration codes of the proton and cluster
// radioactivity calculators. Modal.
#include "platform/ui/Dialog.h"

namespace zefo {

class TProtonRadAboutDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 1060;
    explicit TProtonRadAboutDlg(QWidget* parent, int resourceId = kResource);
    ~TProtonRadAboutDlg() override;

private:
    void buildControls();
};

} // namespace zefo
