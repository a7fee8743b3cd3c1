#pragma once
// "Proton Radioactivity": how the proton-emission half-life of a nucleus comes about: the one- and
// two-proton separation energies with and without the Coulomb barrier, the shell-model sublevel of the last
// proton, the widths and half-lives for L = 0..3 of both channels and the final result; and the
// [ProtonDecay] settings (radius, L of each channel, channels used, barrier code). Modeless from the main
// menu on the current fragment.
#include "radioactivity/ProtonDecayCells.h"
#include "radioactivity/ui/DecayCalculatorDlg.h"

namespace zefo {

class TProtonRADlg : public DecayCalculatorDlg {
    Q_OBJECT
public:
    static constexpr int kResource = 1059;
    static constexpr int kL1p = 7350, kL2p = 7351, kUse = 7354, kShellsButton = 7283;

    // nucleus: read now, never written (not owned).
    TProtonRADlg(QWidget* parent, Session& session, Celement& nucleus, Services services = {});
    ~TProtonRADlg() override;

    const ProtonDecayCells& Cells() const { return m_cells; }

protected:
    void SetupControls() override;
    void Recalculate() override;
    DecayCells& decayCells() override { return m_cells; }

private:
    void buildControls();
    void LChanged();
    void UseChanged();
    void Shells();

    ProtonDecayCells m_cells;
};

} // namespace zefo
