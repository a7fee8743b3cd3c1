#pragma once
// "Periodic Tables of Elements": one button per element from hydrogen to fermium, laid out as the periodic
// table on a light-cyan ground. A button chooses its element (Z in PeriodicTableChoice, IDOK); Cancel, a
// right click on the dialog and closing choose nothing (0, IDCANCEL).
#include "platform/ui/Dialog.h"

#include <QColor>

class QMouseEvent;

namespace zefo {

class TPTDlg : public Dialog {
    Q_OBJECT
public:
    static constexpr int kResource = 1006;
    static constexpr int kFirstElement = 12601;   // button 12600 + Z
    static constexpr int kLastElement = 12700;

    // answer, when given, receives the choice as well (not owned).
    explicit TPTDlg(QWidget* parent, int resource = kResource, int* answer = nullptr);

    // Z 1..100 of the element chosen, 0 without a choice.
    int PeriodicTableChoice() const { return m_choice; }

    static QColor background();

protected:
    void CmCancel() override;
    virtual void EvRButtonDown();
    void mousePressEvent(QMouseEvent* event) override;

private:
    void CmElement(int id);
    void setChoice(int Z);

    int m_choice = 0;
    int* m_answer;
};

} // namespace zefo
