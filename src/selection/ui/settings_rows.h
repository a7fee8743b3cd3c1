#pragma once
// Small builders for the controls the scan and optimisation questions add below the nucleus cells.
class QCheckBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QRadioButton;
class QWidget;

namespace zefo {

// The characters a range cell takes. The minus sign is let in so that a negative limit is seen and refused
// by name (RangeCellsAcceptable) rather than vanishing from what the user typed.
inline constexpr const char* kRangeFilter = "0-9. -";

// "<minLabel> [cell] <unit>   <maxLabel> [cell] <unit>": two edit cells of a range.
QHBoxLayout* RangeRow(QWidget* parent, int minId, const char* minLabel, int maxId, const char* maxLabel,
                      const char* unit);
QCheckBox* CheckBox(QWidget* parent, int id, const char* text);
QRadioButton* RadioButton(QWidget* parent, int id, const char* text);
// The range in the cells minId and maxId as CheckScanRange judges it. When it is not acceptable, the
// wrong cell takes the focus with its text selected, an "Error!" box names the field, and the answer is
// false (the question stays open). Cells that do not hold one number are the dialog's own check.
bool RangeCellsAcceptable(QWidget* dialog, int minId, const char* minName, int maxId, const char* maxName,
                          const char* unit);
// A push button that never becomes the default button (Return stays OK).
QPushButton* PushButton(QWidget* parent, int id, const char* text);
// A sunken static that shows a value.
QLabel* ValueStatic(QWidget* parent, int id);

} // namespace zefo
