/*
 * Builds a dialog of radio buttons from the groups given and lets the user pick one index out of
 * the run of ids. SetupWindow checks the pending radio before clicks count, radioClicked moves the
 * check and the pending index, and CmOk writes the index plus the offset to the caller's int,
 * which must outlive the dialog.
 */
#include "dialogs/plotoptions/ui/RadioChoiceDlg.h"

#include "dialogs/plotoptions/ui/plot_type_controls.h"
#include "platform/user_hooks.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zefo {

RadioChoiceDlg::RadioChoiceDlg(QWidget* parent, int* value, int valueOffset, int resourceId, const char* caption,
                               std::initializer_list<Group> groups)
    : Dialog(parent, resourceId), m_value(value), m_offset(valueOffset), m_pending(*value - valueOffset)
{
    setWindowTitle(QString::fromLatin1(caption));
    auto* column = new QVBoxLayout(this);
    int last = 0;
    for (const Group& group : groups) {
        QWidget* holder = this;
        QVBoxLayout* radios = column;
        if (group.caption) {
            auto* box = new QGroupBox(QString::fromLatin1(group.caption), this);
            radios = new QVBoxLayout(box);
            column->addWidget(box);
            holder = box;
        }
        // One exclusive set across the groups: the choice is one index.
        for (const auto& [id, text] : group.radios) {
            auto* radio = WithId(new QRadioButton(QString::fromLatin1(text), holder), id);
            // Qt's own exclusion works per parent widget, so each box would keep a checked radio
            // of its own; radioClicked clears the others instead.
            radio->setAutoExclusive(false);
            radios->addWidget(radio);
            if (m_firstRadio == 0)
                m_firstRadio = id;
            last = std::max(last, id);
        }
    }
    // Ids 101 to 104 give 4. The first radio listed must have the lowest id, as the pending index
    // counts from it.
    m_radioCount = last - m_firstRadio + 1;
    column->addLayout(OkQuitButtons());
    FindControl<QPushButton>(this, IDOK)->setText(QStringLiteral("Ok"));
    addCommandTable().onRange(m_firstRadio, last, this, &RadioChoiceDlg::radioClicked);
}

RadioChoiceDlg::~RadioChoiceDlg() = default;

void RadioChoiceDlg::SetupWindow()
{
    CheckRadioInRun(this, m_firstRadio, m_radioCount, m_pending);
    beforeReady();
    m_ready = true;
}

void RadioChoiceDlg::radioClicked(int id)
{
    // A click checks its radio and clears the others of the dialog.
    CheckRadioInRun(this, m_firstRadio, m_radioCount, id - m_firstRadio);
    if (m_ready)
        m_pending = id - m_firstRadio;
}

// With value 3 and offset 1 the pending index is 2, and OK without a click writes 3 again.
void RadioChoiceDlg::CmOk()
{
    *m_value = m_pending + m_offset;
    CloseWindow(IDOK);
}

} // namespace zefo
