#include "nucdata/ReactionPartners.h"

#include "base/installed.h"
#include "nucdata/NuclearData.h"

namespace zefo {

ReactionPartners CurrentReactionPartners()
{
    if (!Installed<NuclearData>::present())
        return {};
    const NuclearData& data = CurrentNuclearData();
    return data.reactionPartners ? data.reactionPartners() : ReactionPartners{};
}

} // namespace zefo
