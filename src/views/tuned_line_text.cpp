#include "views/tuned_line_text.h"

#include "base/number_text.h"
#include "beamline/BLOCK_Optic.h"
#include "beamline/BeamLine.h"
#include "beamline/block_walkers.h"
#include "nucdata/Creglage.h"

namespace zefo {

std::string TunedLineText(BeamLine& line, const Creglage& setting, const std::string& where)
{
    std::string text = "Tuned for " + setting.Name() + " " + where + ":";
    const char* separator = " ";
    for (BLOCK* b = line.FirstRigidityBlock(true); b; b = NextRigidityBlock(NextEnabledBlock(b), true)) {
        text += separator + std::string(b->GetName())
                + StringPrintf(" %.4f Tm", static_cast<BLOCK_Optic*>(b)->GetRigidity());
        separator = ", ";
    }
    if (*separator == ' ')
        text += " no block with its own rigidity";
    return text;
}

} // namespace zefo
