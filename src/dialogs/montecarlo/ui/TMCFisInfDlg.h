#pragma once
// "Fission (Two body) fragment information": a modeless display of the two-body or fission kinematics the
// Monte Carlo dialog prepared for its fragment. Filled once at set-up; Close (1) closes it.
#include "platform/ui/Dialog.h"

#include <memory>

namespace zefo {

class Celement;
class MatrixKinem;

class TMCFisInfDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 10601;

    // matrix: the Monte Carlo dialog's kinematics (not owned; read at set-up only). projectile: the
    // calculation's projectile, shown when the matrix holds no fissile nucleus (copied).
    TMCFisInfDlg(QWidget* parent, const MatrixKinem& matrix, const Celement& projectile);
    ~TMCFisInfDlg() override;

protected:
    void SetupWindow() override;

private:
    void buildControls();

    const MatrixKinem& m_matrix;
    std::unique_ptr<Celement> m_projectile;
};

} // namespace zefo
