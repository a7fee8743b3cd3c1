#pragma once
// "Spontaneous Fission": Z^2/A, the Q value of the symmetric split and the fission barrier of a nucleus, the
// half-life by each of the six systematics beside the measured one, and the choice of the formula the
// program uses ([SpontaneousFission] Model). Modeless from the main menu on the current fragment.
#include "radioactivity/SpontaneousFissionCells.h"
#include "radioactivity/ui/DecayModelDlg.h"

namespace zefo {

class TSpontaneousDlg : public DecayModelDlg {
    Q_OBJECT
public:
    static constexpr int kResource = 1063;

    // nucleus: read now, never written (not owned).
    TSpontaneousDlg(QWidget* parent, Session& session, Celement& nucleus, Services services = {});
    ~TSpontaneousDlg() override;

    const SpontaneousFissionCells& Cells() const { return m_cells; }

protected:
    void Recalculate() override;
    DecayCells& decayCells() override { return m_cells; }

private:
    void buildControls();

    SpontaneousFissionCells m_cells;
};

} // namespace zefo
