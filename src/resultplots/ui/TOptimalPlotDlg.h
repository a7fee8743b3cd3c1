#pragma once
// "Optimal target calculation mode": before the optimal-target search the user chooses a block with a
// rigidity of its own whose setting is kept while the target changes ("no keep value": none; the line is
// then retuned at every point) and whether the thickness or the tilt angle of the target varies. The list
// opens on the position chosen last (kept by the caller for the program's run); the thickness radio is
// checked at every opening. Quit writes nothing.
#include "platform/ui/Dialog.h"

namespace zefo {

class BLOCK;
class BeamLine;

class TOptimalPlotDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 18752;
    static constexpr int kList = 18753;
    static constexpr int kThicknessVaries = 18754;
    static constexpr int kAngleVaries = 18755;

    // result: the kept block on OK, null for none; mode: 0 the thickness varies, 1 the angle (both not
    // owned). rememberedPosition: the list position chosen last, updated on OK (outlives the dialog).
    TOptimalPlotDlg(QWidget* parent, BLOCK** result, int* mode, BeamLine& line, int& rememberedPosition,
                    int resource = kResource);

protected:
    void SetupWindow() override;
    void CmOk() override;

private:
    BLOCK** m_result;
    int* m_mode;
    BeamLine& m_line;
    int& m_remembered;
};

} // namespace zefo
