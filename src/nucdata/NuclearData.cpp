#include "nucdata/NuclearData.h"

#include "base/installed.h"
#include "nucdata/CSfile.h"
#include "nucdata/RangeTableCache.h"
#include "nucdata/ReactionPartners.h"
#include "nucdata/Shell.h"
#include "nucdata/TabChargeBase.h"
#include "nucdata/bass_fusion.h"
#include "nucdata/isomer_list.h"
#include "nucdata/nuclide_status_grids.h"
#include "nucdata/radioactivity_state.h"
#include "nucdata/s_FB_table.h"
#include "nucdata/s_ionization.h"
#include "nucdata/s_mass.h"
#include "nucdata/s_me_table.h"
#include "nucdata/straggling_shapes.h"
#include "platform/DBF.h"

namespace zefo {

NuclearData::NuclearData() = default;
NuclearData::~NuclearData() = default;

} // namespace zefo
