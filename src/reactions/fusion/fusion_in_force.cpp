// The named forms of the fusion reaction that read the options and the reaction partners installed on this
// thread: entry points and tests on an installed session may call these; calculation code passes the
// fusion settings and partners it was given.
#include "nucdata/nuclear_data_in_force.h"
#include "options/Options.h"
#include "options/options_in_force.h"
#include "reactions/fusion/ReactionNew.h"

namespace zefo {

ReactionNew::ReactionNew(const Celement& projectile_, const Celement& target_, double energy_MeVu,
                         bool quick_)
    : ReactionNew(FusionSettingsFrom(CurrentOptions()), projectile_, target_, energy_MeVu, quick_)
{
}

ReactionNew::ReactionNew(const Celement& projectile_, const Compound& material, double energy_MeVu,
                         bool quick_)
    : ReactionNew(FusionSettingsFrom(CurrentOptions()), projectile_, material, energy_MeVu, quick_)
{
}

ReactionNew::ReactionNew(int component)
    : ReactionNew(FusionSettingsFrom(CurrentOptions()), CurrentReactionPartners(), component)
{
}

} // namespace zefo
