#pragma once
// "Choose a range to calculate" before the secondary reactions in the target are computed: all nuclei,
// down to a chosen Z with the proposed N, or down to that Z with N of the left-most isotope (0). The answer
// goes into the caller's limit nucleus. Outside a sweep that still asks (run state 0 or 3) it accepts the
// proposal at once, never shown; unanswered, it chooses "All nuclei" after 5 s. Enter acts as "Calculate".
#include "calculators/ui/RangeDialog.h"

class QKeyEvent;

namespace zefo {

class TLastZ_SR_Dlg : public RangeDialog {
    Q_OBJECT
public:
    static constexpr int kResource = 21460;
    static constexpr int kN = 21463;

    // session: the run values and the projectile (not owned). limit: the caller's lowest nucleus, which
    // receives the answer on OK (not owned).
    TLastZ_SR_Dlg(QWidget* parent, Session& session, Celement& limit);

protected:
    void SetupWindow() override;
    void Calculate() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    Celement& m_limit;   // not owned
};

} // namespace zefo
