/*
 * Gives a block either its automatic name or the typed one, and leaves the name cell showing the
 * same name.
 */
#include "dialogs/beamline/ui/block_name_cell.h"

#include "beamline/BLOCK.h"
#include "dialogs/beamline/line_edit_rules.h"
#include "platform/ui/controls.h"

#include <QLineEdit>

#include <string>

namespace zefo {

void ApplyAutoBlockName(QWidget* dialog, BLOCK& block, bool automatic, QLineEdit& nameCell, int nameId)
{
    nameCell.setReadOnly(automatic);
    if (automatic) {
        block.SetName(nullptr, false);   // renumbers the kind: the third drift is Drift 3
        SetCellText(dialog, nameId, block.GetName());
        return;
    }
    // Cutting first gives block and cell the same text.
    const std::string name = CutBlockName(CellText(dialog, nameId));
    block.SetName(name.c_str(), true);
    SetCellText(dialog, nameId, name);
}

} // namespace zefo
