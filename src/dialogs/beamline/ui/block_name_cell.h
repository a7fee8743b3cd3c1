#pragma once
// The name cell of a block in the line dialogs: with the automatic-name switch on, the block takes its kind's
// numbered name and the cell is read-only; off, the cell's text (cut to what a name may be) becomes the
// block's own name.
class QLineEdit;
class QWidget;

namespace zefo {

class BLOCK;

void ApplyAutoBlockName(QWidget* dialog, BLOCK& block, bool automatic, QLineEdit& nameCell, int nameId);

} // namespace zefo
