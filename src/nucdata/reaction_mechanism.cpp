#include "nucdata/reaction_mechanism.h"

namespace zefo {

namespace {
constexpr const char* kLongNames[kMechanismCount] = {"ProjFrag", "FusRes",  "FusFis",   "CoulFis",
                                                     "AFlow",    "AFmid",   "AFhigh",   "TwoBody",
                                                     "ISOL",     "SecTarg1", "SecTarg2", "SecTarg3"};
constexpr const char* kFullNames[kMechanismCount] = {
    "Projectile Fragmentation",  "Fusion -> Residual",        "Fusion -> Fission",          "Coulomb fission",
    "Abrasion-Fission (Low Ex)", "Abrasion-Fission (Mid Ex)", "Abrasion-Fission (High Ex)", "Two body reaction",
    "ISOL method",               "Secondary Target ~1",       "Secondary Target ~2",        "Secondary Target ~3"};
constexpr const char* kCodes[kMechanismCount] = {"FA", "FR", "FF", "CF", "AL", "AM",
                                                 "AH", "TB", "IS", "T1", "T2", "T3"};
} // namespace

const char* MechanismLongName(int mechanism)
{
    return mechanism >= 0 && mechanism < kMechanismCount ? kLongNames[mechanism] : nullptr;
}

const char* MechanismFullName(int mechanism)
{
    return mechanism >= 0 && mechanism < kMechanismCount ? kFullNames[mechanism] : nullptr;
}

const char* MechanismCode(int mechanism)
{
    return mechanism >= 0 && mechanism < kMechanismCount ? kCodes[mechanism] : nullptr;
}

} // namespace zefo
