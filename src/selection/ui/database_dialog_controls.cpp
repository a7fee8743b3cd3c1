/*
 * Builds the labels and buttons of the database dialogs and carries the model's state onto them.
 * ApplyDatabaseControl takes one control's state and treats line edits and labels differently; a
 * label's text passes through DatabaseLabelText, which decides between markup and plain text.
 */
#include "selection/ui/database_dialog_controls.h"

#include "platform/ui/controls.h"
#include "selection/IsotopeDatabaseModel.h"
#include "views/ui/TMyButton.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>

namespace zefo {

QString DatabaseLabelText(const std::string& text, bool* rich)
{
    // "T_{1/2}": the part in braces after '_' is a subscript, as the plots draw their lowered text.
    const QString plain = QString::fromStdString(text);
    const qsizetype open = plain.indexOf(QStringLiteral("_{"));
    // The search starts behind the two characters of "_{". Without a closing brace the result
    // stays -1 and the text is returned unchanged.
    const qsizetype close = open >= 0 ? plain.indexOf(QLatin1Char('}'), open + 2) : -1;
    if (rich)
        *rich = close >= 0;
    if (close < 0)
        return plain;
    // For "T_{1/2}" open is 1 and close is 6, so 6 - 1 - 2 = 3 characters, "1/2", are lowered. The
    // text behind the brace goes through this function again, so later subscripts are found too.
    return plain.left(open).toHtmlEscaped() + QStringLiteral("<sub>") + plain.mid(open + 2, close - open - 2).toHtmlEscaped()
           + QStringLiteral("</sub>") + DatabaseLabelText(plain.mid(close + 1).toStdString(), nullptr);
}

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

void ApplyDatabaseControl(QWidget* widget, const DatabaseControl& state)
{
    const QSignalBlocker block(widget);
    widget->setVisible(state.visible);
    widget->setEnabled(state.enabled);
    const QString text = QString::fromStdString(state.text);
    if (auto* cell = qobject_cast<QLineEdit*>(widget)) {
        // Qt does not restyle a widget by itself when a property used in a style sheet changes, so
        // a change of state needs the unpolish and polish pair.
        if (cell->isReadOnly() != state.readOnly) {
            cell->setReadOnly(state.readOnly);
            cell->style()->unpolish(cell);   // the style sheet's read-only colour follows
            cell->style()->polish(cell);
        }
        // Setting a line edit's text moves its cursor to the end and drops the selection, so an
        // equal text is left alone.
        if (cell->text() != text)
            cell->setText(text);
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        // Values ("<5", "Absent!") are shown as they are; only the subscript markup of a caption is drawn.
        bool rich = false;
        const QString shown = DatabaseLabelText(state.text, &rich);
        // The format is set each time because a label may change from a subscript caption to a
        // plain value.
        label->setTextFormat(rich ? Qt::RichText : Qt::PlainText);
        label->setText(shown);
    }
}

DatabaseWaitNote::DatabaseWaitNote(QWidget* parent)
    : m_note(new QLabel(QStringLiteral("Be patient, please...  I'm working"), parent))
{
    m_note->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    m_note->setMargin(16);
    m_note->setObjectName(QStringLiteral("waitNote"));
    m_note->show();
    // A caller that goes on working without returning to the event loop would otherwise not get
    // the note painted.
    QApplication::processEvents();
}

DatabaseWaitNote::~DatabaseWaitNote() { delete m_note; }

} // namespace zefo
