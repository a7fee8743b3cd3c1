#pragma once
// Controls the isotope status editor, the decay analysis and the branching-ratio editor share: the combo
// box of the 19 status names, plain buttons and labels carrying control ids, and the message of a grid or
// table file that could not be written.
#include <string>

class QComboBox;
class QLabel;
class QPushButton;
class QWidget;

namespace zefo {

// A combo box listing the 19 status names ("Doesn't exist!" ... "Beta+ and Beta+p decay").
QComboBox* StatusNameCombo(QWidget* parent, int id);
QPushButton* IdButton(QWidget* parent, int id, const char* text);
QLabel* IdLabel(QWidget* parent, int id, const char* text);

// Shows "Could not write <file>: <reason>" in an "Error!" box.
void ReportWriteFailure(const std::string& file, const std::string& reason);

} // namespace zefo
