/*
 * Decides whether a requested nucleus lies outside what the chosen cross-section model describes,
 * and words the reason for the user. Control first drops every mechanism but fragmentation, then
 * splits by model word: abrasion-ablation goes to a nucleon-pickup test, the parametrisations to a
 * test of fissility and fragment mass. Both tests answer nullopt when they have no objection, and
 * nothing is kept between calls.
 */
#include "reactions/epax/fragmentation_domain.h"

#include "base/number_text.h"
#include "nucdata/Celement.h"
#include "nucdata/reaction_mechanism.h"
#include "reactions/epax/EPAX.h"

namespace zefo {

namespace {

constexpr double kFissileZ2OverA = 34.0;
constexpr double kHeaviestFissionFragment = 0.7;   // of the projectile's mass number

const char* parametrisationName(int modelWord)
{
    // The nullptr for other words doubles as the caller's test for a parametrisation, so a new
    // model word needs a case here to get the fission check.
    switch (modelWord) {
    case EPAX::kEpax1: return "EPAX 1.0";
    case EPAX::kEpax215: return "EPAX 2.15";
    case EPAX::kEpax215User: return "EPAX 2.15 (user parameters)";
    case EPAX::kEpax31a: return "EPAX 3.1a";
    case EPAX::kFracs11: return "FRACS 1.1";
    default: return nullptr;
    }
}

std::optional<OutsideDomain> pickup(bool ablation, int Zp, int Np, int Z, int N)
{
    if (!ablation)
        return std::nullopt;
    // Protons are tested first, so a nucleus above the beam in both counts is reported as charge
    // pickup.
    if (Z > Zp)
        return OutsideDomain{"abrasion-ablation makes no nucleus with more protons than the beam (charge "
                             "pickup); an EPAX or FRACS model gives one",
                             true};
    if (N > Np)
        return OutsideDomain{"abrasion-ablation makes no nucleus with more neutrons than the beam (neutron "
                             "pickup); an EPAX or FRACS model gives one",
                             true};
    return std::nullopt;
}

std::optional<OutsideDomain> fissionProduct(const char* model, int Zp, int Np, int Z, int N)
{
    const int Ap = Zp + Np, A = Z + N;
    // Ap is the divisor below, so an empty beam has to leave here.
    if (Ap <= 0 || Z < 1 || N < 0)
        return std::nullopt;
    const double fissility = static_cast<double>(Zp) * Zp / Ap;
    // For 238U, 92 * 92 / 238 = 35.6 passes the limit of 34, and 0.7 * 238 = 166.6 admits
    // fragments up to A = 166; A = 167 gets no note.
    if (fissility < kFissileZ2OverA || A > kHeaviestFissionFragment * Ap)
        return std::nullopt;
    const std::string fragment = Celement(Z, N, Z, 0).Name();
    const std::string beam = Celement(Zp, Np, Zp, 0).Name();
    return OutsideDomain{StringPrintf("%s has no fission: %s from %s is mostly a fission product, outside the "
                                      "formula's domain (choose Coulomb fission or abrasion-fission)",
                                      model, fragment.c_str(), beam.c_str()),
                         false};
}

} // namespace

std::optional<OutsideDomain> CrossSectionOutsideDomain(int modelWord, int mechanism, bool ablation, int Zp,
                                                       int Np, int Z, int N)
{
    if (mechanism != kMechanismFragmentation)
        return std::nullopt;
    if (modelWord == EPAX::kAbrasionAblation)
        return pickup(ablation, Zp, Np, Z, N);
    if (const char* model = parametrisationName(modelWord))
        return fissionProduct(model, Zp, Np, Z, N);
    return std::nullopt;
}

} // namespace zefo
