#pragma once
// "Choose a range to calculate" before an evaporation run that a cross section needs (the abrasion-ablation
// of projectile fragments, or the fusion residues): all nuclei down to hydrogen or down to a chosen Z, or,
// instead of the run, a cross section typed by hand for the nucleus (stored in the user cross sections,
// and the caller's kind becomes -1). Unanswered, it chooses "All nuclei" after 5 s (1 ms in an unattended
// run); a break request already set cancels it at once. It is the program's answer to the evaporation
// range question of the user hooks.
//
// Enter acts as "Calculate" in the Z cell and as "Input  value" in the cross-section cell, elsewhere not.
#include "calculators/ui/RangeDialog.h"

class QKeyEvent;
class QLineEdit;

namespace zefo {

class TLastZDlg : public RangeDialog {
    Q_OBJECT
public:
    static constexpr int kResource = 11460;
    static constexpr int kNucleusName = 11468, kCrossSection = 21461, kInputValue = 11469;
    static constexpr int kCrossSectionTextLimit = 11;

    // session: the run values, the user cross sections, the projectile and the current fragment (not
    // owned). nucleus: the one the run is for. kind: the caller's (0 abrasion-ablation, 1 fusion residue;
    // -1 after a typed cross section); lastZ: receives the lowest Z. Both not owned.
    TLastZDlg(QWidget* parent, Session& session, const Celement& nucleus, int& kind, int& lastZ);

protected:
    void SetupWindow() override;
    void Calculate() override;
    void InputValue();
    void keyPressEvent(QKeyEvent* event) override;

private:
    Celement m_nucleus;
    int& m_kind;    // not owned
    int& m_lastZ;   // not owned
    QLineEdit* m_crossSection = nullptr;   // child
};

} // namespace zefo
