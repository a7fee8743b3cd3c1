#include "beamline/BLOCK_Compound.h"

#include "beamline/BeamLine.h"
#include "options/Options.h"

namespace zefo {

// The layer starts with the layer defaults of its line's options.
BLOCK_Compound::BLOCK_Compound(int kind, const char* name, int Z, BLOCK* insertAfter, BeamLine& line)
    : BLOCK(kind, name, insertAfter, line), Compound(line.OptionsOrDefaults().layerDefaults, Z, 0.0, 1)
{
    SetCategory(blockcategory::kMatter);
    // The beam passes through a layer: no slits unless the user sets them.
    for (int plane = 0; plane < 2; ++plane) {
        Plane(plane).Slit().SetUsed(false);
        Plane(plane).Slit().SetShown(false);
        Plane(plane).SetAngularAcceptanceUsed(false);
    }
    SlitPair().slitShape = s_slit_pair::kEllipse;
}

double BLOCK_Compound::Transmission(double* row)
{
    const double total = BLOCK::Transmission(row) * m_unreacted * m_chargeState * m_unstopped;
    if (row) {
        WriteColumn(row, 0, total);
        WriteColumn(row, kUnreactedColumn, m_unreacted);
        WriteColumn(row, kChargeStateColumn, m_chargeState);
        WriteColumn(row, kUnstoppedColumn, m_unstopped);
    }
    return total;
}

void BLOCK_Compound::ResetTransmission()
{
    BLOCK::ResetTransmission();
    m_unreacted = m_chargeState = m_unstopped = 1.0;
}

double BLOCK_Compound::ThicknessAt(double /*x_mm*/, double /*y_mm*/) { return GetThicknessUnit3(); }

const Compound* LayerOf(const BLOCK* block)
{
    // Category 1 is set only by the matter base, so a matter block is a BLOCK_Compound.
    if (!block || !block->IsMatter())
        return nullptr;
    const Compound* material = &static_cast<const BLOCK_Compound*>(block)->Material();
    return material->GetThicknessUnit3() != 0.0 ? material : nullptr;
}

} // namespace zefo
