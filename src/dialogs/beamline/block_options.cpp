/*
 * Derives from a block's kind and mode which general settings may be shown and edited, and cuts
 * typed ratios and names to their limits. The block is only read: callers receive flags, a clamped
 * number or a new string.
 */
#include "dialogs/beamline/block_options.h"

#include "beamline/BLOCK_Drift.h"
#include "beamline/BLOCK_Optic.h"
#include "beamline/block_kinds.h"

#include <algorithm>

namespace zefo {

BlockOptionFlags BlockOptionFlagsOf(const BLOCK& block)
{
    BlockOptionFlags f;
    const BLOCK_Optic* optic = AsOptic(&block);
    // A block that is not optical leaves with every flag still false.
    if (!optic)
        return f;
    f.elementMode = optic->IsElement();
    const bool free = !f.elementMode;
    switch (block.GetKind()) {
    case blockkind::kDipole:
    case blockkind::kWien:
    case blockkind::kElecDip:
    case blockkind::kGasFS:
    case blockkind::kCompDip:
        f.beginCounts = f.endCounts = free;
        f.ratioShown = f.ratioEditable = free && block.GetKind() == blockkind::kWien;
        break;
    // The ratio is shown even in element mode, but ratioEditable stays false.
    case blockkind::kRFsepar:
        f.endCounts = free;
        f.ratioShown = true;
        break;
    case blockkind::kDrift:
        f.endCounts = free && static_cast<const BLOCK_Drift&>(block).GetDriftMode() == BLOCK_Drift::kBeamLine;
        break;
    default:
        break;
    }
    return f;
}

double ClampedDeviceRatio(double ratio) { return std::clamp(ratio, kMinDeviceRatio, kMaxDeviceRatio); }

std::string UserBlockName(std::string_view typed) { return std::string(typed.substr(0, kMaxUserBlockName)); }

} // namespace zefo
