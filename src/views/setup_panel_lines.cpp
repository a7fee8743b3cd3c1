#include "views/setup_panel_lines.h"

#include "beamline/BLOCK.h"
#include "beamline/BLOCK_Cible.h"
#include "beamline/BLOCK_Compound.h"
#include "beamline/BeamLine.h"
#include "beamline/LineSetup.h"
#include "nucdata/Cproj.h"

namespace zefo {

std::vector<SetupPanelLine> SetupPanelLines(const LineSetup& setup)
{
    std::vector<SetupPanelLine> lines;
    if (setup.projectile)
        lines.push_back({"Beam", setup.projectile->LabelWithEnergy(1) + "  " + setup.projectile->IntensityText(), true});
    if (!setup.line)
        return lines;
    for (const BLOCK* block = setup.line->TargetBlock(); block; block = block->GetNext()) {
        std::string text = block->GetName();
        if (const auto* matter = dynamic_cast<const BLOCK_Compound*>(block)) {
            const std::string material = matter->Material().FormulaText(2);
            if (!material.empty() && material != " ")
                text += "  " + material;
        }
        lines.push_back({block->GetTypeName(), std::move(text), block->IsEnabled()});
    }
    return lines;
}

} // namespace zefo
