#include "beamline/LineSetup.h"

#include "beamline/BeamLine.h"
#include "beamline/CalcBlock.h"
#include "nucdata/C_fusion_compound.h"
#include "nucdata/Cproj.h"
#include "nucdata/Creglage.h"
#include "options/Options.h"

namespace zefo {

LineSetup::LineSetup() = default;
LineSetup::~LineSetup() = default;

const s_option* LineSetup::OptionRecord() const { return options ? &options->option : nullptr; }

} // namespace zefo
