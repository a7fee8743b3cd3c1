#include "reactions/ReactionCaches.h"

#include "reactions/evaporation/ManagementAbrationAblation.h"
#include "numerics/distribution.h"
#include "reactions/fission/FissileNucleus.h"

namespace zefo {

ReactionCaches::ReactionCaches() = default;
ReactionCaches::~ReactionCaches() = default;

} // namespace zefo
