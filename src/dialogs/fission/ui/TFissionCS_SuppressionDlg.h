#pragma once
// "Fission cross section suppression values": the two thresholds of [FisCS_suppression] below which a
// fission fragment is left out ("to keep in memory" and "just for TKE plots"). OK tests both cells and
// stores them only when both lie in 0 < x < 1; a refused value keeps the dialog open with its box.
// "Make default" marks the group for the next option-file write. Cancel changes nothing.
#include "platform/ui/Dialog.h"

namespace zefo {

struct Options;

class TFissionCS_SuppressionDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 6800;
    static constexpr int kOptionGroup = 20;   // [FisCS_suppression]
    static constexpr int kGlobal = 6804, kTKE = 6805, kMakeDefault = 10519;

    // options: edited in place (not owned).
    TFissionCS_SuppressionDlg(QWidget* parent, Options& options, int resourceId = kResource);

protected:
    void SetupWindow() override;
    void CmOk() override;

private:
    Options& m_options;   // not owned
};

} // namespace zefo
