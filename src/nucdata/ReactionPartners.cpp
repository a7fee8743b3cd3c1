#include "nucdata/ReactionPartners.h"

#include "base/installed.h"
#include "nucdata/NuclearData.h"

namespace zefo {

ReactionPartners ReactionPartnersOf(const NuclearData& data)
{
    return data.reactionPartners ? data.reactionPartners() : ReactionPartners{};
}

} // namespace zefo
