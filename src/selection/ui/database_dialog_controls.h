#pragma once

// The pieces both database dialogs build their pages from: the grey face, value cells, buttons and the
// note shown while a table file is written.

#include <QColor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QString>

#include <string>
#include <utility>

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

// Row 0 of a dialog's nucleus grid: the A, symbol, Z and N cells of the model's ids with their captions.
// Returns the next free column.
template <class Model>
int AddNucleusIdentityCells(QGridLayout& grid, QWidget* parent)
{
    const std::pair<const char*, int> identity[] = {
        {"A", Model::kA}, {"", Model::kSymbol}, {"Z", Model::kZ}, {"N", Model::kN}};
    int column = 0;
    for (const auto& [caption, id] : identity) {
        if (*caption)
            grid.addWidget(new QLabel(QString::fromLatin1(caption), parent), 0, column++);
        grid.addWidget(DatabaseCellLabel(parent, id, 36), 0, column++);
    }
    return column;
}

// The steps through the table: record back and forth, Z and N down and up, and Find (findWidth pixels);
// the caller adds what follows, then the stretch.
template <class Model>
QHBoxLayout* NucleusMoveButtons(QWidget* parent, int findWidth)
{
    auto* moves = new QHBoxLayout;
    moves->addWidget(DatabaseGlyphButton(parent, Model::CM_PREVIOUS, "<", 34));
    moves->addWidget(DatabaseGlyphButton(parent, Model::CM_NEXT, ">", 34));
    moves->addSpacing(10);
    moves->addWidget(DatabaseGlyphButton(parent, Model::CM_Z_MINUS, "Z-", 40));
    moves->addWidget(DatabaseGlyphButton(parent, Model::CM_Z_PLUS, "Z+", 40));
    moves->addWidget(DatabaseGlyphButton(parent, Model::CM_N_MINUS, "N-", 40));
    moves->addWidget(DatabaseGlyphButton(parent, Model::CM_N_PLUS, "N+", 40));
    moves->addSpacing(10);
    moves->addWidget(DatabaseGlyphButton(parent, Model::CM_FIND, "Find", findWidth));
    return moves;
}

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
