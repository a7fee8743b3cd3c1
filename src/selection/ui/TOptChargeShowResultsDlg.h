#pragma once
// The second step of the optimal-target search: the best combination of charge states found for the
// optimal target beside the present one, with the rate and the target thickness it gives. "Accept" sets
// the line to that combination; "3rd step: Accept & Repeat" (also OK and the timer) accepts and asks the
// caller to repeat its target calculation. Unless the user acts first the dialog does that by itself after
// 5 s, or after 50 ms in automatic use (a result code of -777 on entry).
//
// Result code on return: 0 the user quit, 1 the optimum was accepted, 2 accepted and to be repeated.
#include "nucdata/Creglage.h"
#include "platform/ui/Dialog.h"

class QComboBox;
class QLabel;
class QTimer;

namespace zefo {

class Session;

// What the dialog is opened on through the program's dialog registry: a pointer to it stands in the
// request's record.
struct OptChargeResultsRequest {
    Creglage* current = nullptr;   // not owned
    Creglage* optimum = nullptr;   // not owned
    int* resultCode = nullptr;     // not owned
    double maxRate = 0.0;          // pps
    double thickness = 0.0;        // mg/cm2
};

class TOptChargeShowResultsDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 1053;
    static constexpr int kTimer = 5468;
    static constexpr int kTimerPeriod_ms = 5000;
    static constexpr int kAutomaticPeriod_ms = 50;
    static constexpr int kReactionText = 7700, kNucleusText = 7701, kThicknessText = 7702, kRateText = 7703;
    static constexpr int kCurrentText = 7161, kOptimumText = 7162;
    static constexpr int kOptimumList = 7164, kCurrentList = 5692;
    static constexpr int kAcceptRepeatButton = 7710, kAcceptButton = 7711;
    static constexpr int kResultQuit = 0, kResultAccepted = 1, kResultRepeat = 2;

    // current, optimum and resultCode: the caller's (not owned). maxRate in pps, thickness in mg/cm2.
    TOptChargeShowResultsDlg(QWidget* parent, Session& session, Creglage& current, Creglage& optimum,
                             int* resultCode, double maxRate, double thickness, int resourceId = kResource);
    ~TOptChargeShowResultsDlg() override;

    int timerPeriod() const;
    bool accepted() const { return m_accepted; }

protected:
    void SetupWindow() override;
    void CmOk() override;   // accept and repeat

private:
    void refresh();
    // False when the user declined to switch the charge-state option on (nothing changed).
    bool acceptOptimum();
    void acceptAndRepeat();

    Session& m_session;     // not owned
    Creglage& m_current;    // not owned
    Creglage& m_optimum;    // not owned
    int m_ownResult = 0;
    int* m_resultCode;      // not owned (or m_ownResult)
    double m_maxRate;       // pps
    double m_thickness;     // mg/cm2
    bool m_accepted = false;
    bool m_automatic = false;
    QTimer* m_timer = nullptr;   // children
    QComboBox* m_currentList = nullptr;
    QComboBox* m_optimumList = nullptr;
};

} // namespace zefo
