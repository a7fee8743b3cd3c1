#pragma once
// Rules a dialog gives one of its number cells for the check that OK makes of the typed numbers (Dialog).
class QLineEdit;

namespace zefo {

// The cell holds a text without any digit (".", blanks) as 0, as its dialog reads it: the check at OK
// passes such a text and judges every text with a digit in it as a number.
void SetNoNumberReadsZero(QLineEdit* cell);
bool NoNumberReadsZero(const QLineEdit& cell);

} // namespace zefo
