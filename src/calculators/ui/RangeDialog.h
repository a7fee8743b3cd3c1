#pragma once
// What the two "Choose a range to calculate" dialogs share (calculators/RangeChoice.h holds the rules):
// the radio buttons of the mode with the Z cell that is read-only for "All nuclei", timer 12789 that
// chooses "All nuclei" when the user has not answered in time, the answers given at once in the set-up
// (the dialog is then never shown), and "Cancel" (also ESC and the close box) that asks the running loop to
// break.
//
// The timer stands still while a box of the dialog's own is up (a refused value), and starts afresh when
// the box has been closed and the dialog is still open: a box left unanswered cannot have the dialog
// answered and closed beneath it.
#include "calculators/RangeChoice.h"
#include "platform/ui/Dialog.h"
#include "platform/user_hooks.h"

#include <functional>

class QLineEdit;
class QVBoxLayout;

namespace zefo {

class Session;

class RangeDialog : public Dialog {
    Q_OBJECT
public:
    static constexpr int kTimer = 12789;
    static constexpr int kAllNuclei = 11461, kDownToZ = 11462, kLeftMostIsotope = 11463;
    static constexpr int kZ = 11465, kGroup = 11466, kCalculation = 11467;
    static constexpr int kCalculate = 21462;

    // The period of the timer when the run is attended (5000 ms; tests shorten it); 0 restores it.
    static void SetAttendedPeriodForTests(int ms);
    static int AttendedPeriod_ms();

    ~RangeDialog() override;

    // Runs the dialog modally; an answer given in the set-up returns at once, never shown.
    int exec() override;

    // The first radio button that is on (0 "All nuclei", 1 "down to Z=", 2 the left-most isotope).
    int Mode() const;
    int TimerPeriod_ms() const;

protected:
    // The projectile of the session's line bounds the lowest Z (none: every Z is refused).
    RangeDialog(QWidget* parent, int resourceId, Session& session);

    // "Calculate": the derived dialog's answer for the mode and the Z cell.
    virtual void Calculate() = 0;
    void CmCancel() override;
    void EvTimer(int id) override;

    // Ends the dialog with code; inside the set-up the answer is kept for exec.
    void finish(int code);
    // Runs step with the timer stopped (it may show a box); restarts the timer while the dialog stays open.
    void withTimerPaused(const std::function<void()>& step);
    void startTimer();
    // Shows the mode on the radio buttons and makes the Z cell read-only in mode 0.
    void setMode(int mode);
    void modeClicked();

    // The layout's parts: the calculation's name, the "Calculate" group with radio buttons (texts given) and
    // the Z cell, and the "Calculate" button.
    void buildRangeGroup(QVBoxLayout* layout, const char* name, std::initializer_list<const char*> modes,
                         QLayout* besideZ);
    // The closing row: the note on the timer and "Cancel".
    void addClosingRow(QVBoxLayout* layout, const char* note);
    QLineEdit* zCell() const { return m_z; }

    Session& session() const { return m_session; }
    RangeChoice m_choice;
    bool m_ready = false;
    bool m_inSetup = false;

private:
    Session& m_session;   // not owned
    bool m_answeredInSetup = false;
    int m_answer = 0;
    bool m_finished = false;
    QLineEdit* m_z = nullptr;   // child
};

} // namespace zefo
