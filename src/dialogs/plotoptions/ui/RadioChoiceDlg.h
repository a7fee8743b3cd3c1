#pragma once
// The family of small dialogs by which a plot window asks for one of a few choices with radio buttons:
// the kind of projection, the ellipse width, the value a nuclide-chart map shows. The caller's value is
// taken as a pending choice when the dialog is made; clicks change only the pending choice, and only OK
// writes it back (Quit leaves the caller's value as it was).
#include "platform/ui/Dialog.h"

#include <initializer_list>
#include <utility>

namespace zefo {

class RadioChoiceDlg : public Dialog {
    Q_OBJECT
public:
    // One group box of radios: its caption and its radios (id, text); the ids of all groups run on from
    // the dialog's first radio.
    struct Group {
        const char* caption;   // null: the radios stand without a box
        std::initializer_list<std::pair<int, const char*>> radios;
    };

    // value: the caller's value (not owned); the pending choice is value - valueOffset, the index of the
    // radio from the first. OK writes the pending choice + valueOffset back.
    RadioChoiceDlg(QWidget* parent, int* value, int valueOffset, int resourceId, const char* caption,
                   std::initializer_list<Group> groups);
    ~RadioChoiceDlg() override;

    int pendingChoice() const { return m_pending; }

protected:
    void SetupWindow() override;
    void CmOk() override;
    // Between checking the pending radio and becoming ready (TProjectionDlg greys its contour radios).
    virtual void beforeReady() {}

private:
    void radioClicked(int id);

    int* m_value;   // not owned
    int m_offset;
    int m_pending;
    int m_firstRadio = 0;
    int m_radioCount = 0;
    bool m_ready = false;
};

} // namespace zefo
