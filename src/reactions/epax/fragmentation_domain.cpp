#include "reactions/epax/fragmentation_domain.h"

#include "base/number_text.h"
#include "nucdata/Celement.h"
#include "reactions/epax/EPAX.h"

namespace zefo {

namespace {

constexpr double kFissileZ2OverA = 34.0;
constexpr double kHeaviestFissionFragment = 0.7;   // of the projectile's mass number

const char* modelName(int modelWord)
{
    switch (modelWord) {
    case EPAX::kEpax1: return "EPAX 1.0";
    case EPAX::kEpax215: return "EPAX 2.15";
    case EPAX::kEpax215User: return "EPAX 2.15 (user parameters)";
    case EPAX::kEpax31a: return "EPAX 3.1a";
    case EPAX::kFracs11: return "FRACS 1.1";
    default: return nullptr;
    }
}

} // namespace

std::string FragmentationDomainNote(int modelWord, int mechanism, int Zp, int Ap, int Z, int A)
{
    const char* model = modelName(modelWord);
    if (!model || mechanism != 0 || Ap <= 0 || Z < 1 || A < Z)
        return {};
    const double fissility = static_cast<double>(Zp) * Zp / Ap;
    if (fissility < kFissileZ2OverA || A > kHeaviestFissionFragment * Ap)
        return {};
    const std::string fragment = Celement(Z, A - Z, Z, 0).Name();
    const std::string beam = Celement(Zp, Ap - Zp, Zp, 0).Name();
    return StringPrintf("%s has no fission: %s from %s is mostly a fission product, outside the formula's "
                        "domain (choose Coulomb fission or abrasion-fission)",
                        model, fragment.c_str(), beam.c_str());
}

} // namespace zefo
