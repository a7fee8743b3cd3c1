#pragma once
// "Alpha decay": the alpha Q value of a nucleus with and without the Coulomb barrier, the half-life by
// each alpha-decay model beside the measured one, and the choice of the model the program uses
// ([AlphaDecay] Model). Modeless from the main menu on the current fragment.
#include "radioactivity/AlphaDecayCells.h"
#include "radioactivity/ui/DecayModelDlg.h"

namespace zefo {

class TAlphaDecayDlg : public DecayModelDlg {
    Q_OBJECT
public:
    static constexpr int kResource = 1061;

    // nucleus: read now, never written (not owned).
    TAlphaDecayDlg(QWidget* parent, Session& session, Celement& nucleus, Services services = {});
    ~TAlphaDecayDlg() override;

    const AlphaDecayCells& Cells() const { return m_cells; }

protected:
    void Recalculate() override;
    DecayCells& decayCells() override { return m_cells; }

private:
    void buildControls();

    AlphaDecayCells m_cells;
};

} // namespace zefo
