#pragma once

// The pieces the database dialogs build their pages from (selection/ui/DatabaseDlg.h): the grey face, value
// cells, buttons and the note shown while a table file is written.

#include <QColor>
#include <QLabel>
#include <QString>

#include <string>

class QPushButton;
class QWidget;

namespace zefo {

class TMyGlyphButton;
struct DatabaseControl;

// The dialogs' face colour.
inline const QColor kDatabaseDialogFace(195, 198, 198);

// A read-only value cell (styled by the dialog's "cell" property) with its control id.
QLabel* DatabaseCellLabel(QWidget* parent, int id, int minimumWidth);
// A text glyph button of the dialog's face, width x 25 pixels.
TMyGlyphButton* DatabaseGlyphButton(QWidget* parent, int id, const char* text, int width);
// A push button with its control id that never becomes the default button.
QPushButton* DatabasePushButton(QWidget* parent, int id, const char* text);

// A caption of the model for a label: "T_{1/2}" becomes T with the subscript 1/2 (rich text; rich is
// set), any other text stays plain.
QString DatabaseLabelText(const std::string& text, bool* rich);

// Shows a control as the dialog's model says: visible, enabled, a cell's text and read-only state (its
// style sheet colour follows), a label's text. Signals are blocked meanwhile.
void ApplyDatabaseControl(QWidget* widget, const DatabaseControl& state);

// The wait note shown (painted at once) while a record is appended or a file written; gone with the object.
class DatabaseWaitNote {
public:
    explicit DatabaseWaitNote(QWidget* parent);
    ~DatabaseWaitNote();
    DatabaseWaitNote(const DatabaseWaitNote&) = delete;
    DatabaseWaitNote& operator=(const DatabaseWaitNote&) = delete;

private:
    QLabel* m_note;
};

} // namespace zefo
