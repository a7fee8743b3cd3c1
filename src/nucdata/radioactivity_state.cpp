/*
 * Gives access to the decay-model record of the nuclear data, creating it when needed.
 */
#include "nucdata/radioactivity_state.h"

#include "nucdata/NuclearData.h"
#include "base/made_on_first_use.h"

#include <memory>

namespace zefo {

RadioactivityState& Radioactivity(NuclearData& data) { return MadeOnFirstUse(data.radioactivity); }

} // namespace zefo
