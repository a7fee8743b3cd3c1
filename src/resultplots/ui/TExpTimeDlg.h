#pragma once
// "Expended time to calculate all nuclei": how long a calculation over many nuclei took, as hours,
// minutes and seconds and as seconds. It opens beside the main window after such a run went through to
// its end and stays until "Quit".
#include "platform/ui/Dialog.h"

namespace zefo {

class TExpTimeDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 8753;
    static constexpr int kClockText = 11474, kSecondsText = 11475;

    // seconds: the elapsed wall-clock time; a negative time (the clock was set back) shows as 0.
    TExpTimeDlg(QWidget* parent, int seconds, int resource = kResource);
    ~TExpTimeDlg() override;

protected:
    void SetupWindow() override;

private:
    int m_seconds;
};

} // namespace zefo
