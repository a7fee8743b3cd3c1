#include "reactions/ReactionCaches.h"

#include "reactions/evaporation/ManagementAbrationAblation.h"

namespace zefo {

ReactionCaches::ReactionCaches() = default;
ReactionCaches::~ReactionCaches() = default;

} // namespace zefo
