/*
 * Makes the value labels and buttons of the database dialogs, and a frameless note window that
 * exists as long as its object does. The controls belong to the given parent, while the note is
 * deleted by its own object.
 */
#include "selection/ui/database_dialog_parts.h"

#include "platform/ui/controls.h"
#include "views/ui/TMyButton.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

namespace zefo {

QLabel* DatabaseCellLabel(QWidget* parent, int id, int minimumWidth)
{
    auto* label = new QLabel(parent);
    SetControlId(label, id);
    label->setProperty("cell", true);
    label->setMinimumWidth(minimumWidth);
    return label;
}

TMyGlyphButton* DatabaseGlyphButton(QWidget* parent, int id, const char* text, int width)
{
    auto* b = new TMyGlyphButton(parent, id, text, 0, 0, width, 25, false);
    b->setFixedSize(width, 25);
    b->SetFaceColor(kDatabaseDialogFace);
    // The disabled face gets the same colour, so the button keeps blending with the dialog when it
    // is switched off.
    b->SetDisabledFaceColor(kDatabaseDialogFace);
    return b;
}

QPushButton* DatabasePushButton(QWidget* parent, int id, const char* text)
{
    auto* b = new QPushButton(QString::fromLatin1(text), parent);
    SetControlId(b, id);
    b->setAutoDefault(false);
    return b;
}

DatabaseWaitNote::DatabaseWaitNote(QWidget* parent)
    : m_note(new QLabel(QStringLiteral("Be patient, please...  I'm working"), parent))
{
    m_note->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    m_note->setMargin(16);
    m_note->setObjectName(QStringLiteral("waitNote"));
    m_note->show();
    QApplication::processEvents();
}

// The parent must outlive this object, since Qt deletes children with their parent and m_note
// would then dangle.
DatabaseWaitNote::~DatabaseWaitNote() { delete m_note; }

} // namespace zefo
