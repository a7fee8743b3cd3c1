#pragma once
// How the drift-family dialogs open the program's other dialogs on their block: by resource through the
// program's registry, with the value a dialog converts and hands back (the quadrupole calibration dialog's
// field in kG; null for the others). The answer is the dialog's (IDOK, IDCANCEL).
#include <functional>

class QWidget;

namespace zefo {

class BLOCK;

using DriftDialogOpener = std::function<int(int resource, BLOCK& block, QWidget* parent, double* value)>;

} // namespace zefo
