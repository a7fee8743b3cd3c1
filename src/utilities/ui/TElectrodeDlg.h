#pragma once
// "Solenoid electrode": the six values of a solenoid's electrode (length, radii, centre distance,
// potentials). OK writes the typed values into the electrode as they are; Quit leaves it unchanged.
#include "platform/ui/Dialog.h"

namespace zefo {

class o_electrode;

class TElectrodeDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 28800;

    TElectrodeDlg(QWidget* parent, o_electrode& electrode);   // electrode: not owned
    ~TElectrodeDlg() override;

protected:
    void SetupWindow() override;
    void CmOk() override;

private:
    void buildControls();

    o_electrode& m_electrode;
};

} // namespace zefo
