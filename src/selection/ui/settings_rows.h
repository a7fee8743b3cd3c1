#pragma once
// Small builders for the controls the scan and optimisation questions add below the nucleus cells.
class QCheckBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QRadioButton;
class QWidget;

namespace zefo {

// The characters a range cell takes.
inline constexpr const char* kRangeFilter = "0-9. ";

// "<minLabel> [cell] <unit>   <maxLabel> [cell] <unit>": two edit cells of a range.
QHBoxLayout* RangeRow(QWidget* parent, int minId, const char* minLabel, int maxId, const char* maxLabel,
                      const char* unit);
QCheckBox* CheckBox(QWidget* parent, int id, const char* text);
QRadioButton* RadioButton(QWidget* parent, int id, const char* text);
// A push button that never becomes the default button (Return stays OK).
QPushButton* PushButton(QWidget* parent, int id, const char* text);
// A sunken static that shows a value.
QLabel* ValueStatic(QWidget* parent, int id);

} // namespace zefo
