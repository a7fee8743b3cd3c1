#pragma once
// "Define parameters for DURM isotope plot": the days of running and the events a nucleus needs to count
// as made, which the facility chart of new isotopes takes. Quit changes nothing.
#include "platform/ui/Dialog.h"

namespace zefo {

class TDURMisoDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 31015;
    static constexpr int kDays = 31016, kEvents = 31017;

    // days, events: the caller's values, edited on OK (not owned).
    TDURMisoDlg(QWidget* parent, double& days, int& events, int resource = kResource);
    ~TDURMisoDlg() override;

protected:
    void SetupWindow() override;
    void CmOk() override;

private:
    double& m_days;
    int& m_events;
};

} // namespace zefo
