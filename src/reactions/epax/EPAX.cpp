#include "reactions/epax/EPAX.h"

#include "base/scoped_count.h"
#include "nucdata/Celement.h"
#include "nucdata/Compound.h"
#include "nucdata/Cproj.h"
#include "nucdata/ReactionPartners.h"
#include "nucdata/reaction_mechanism.h"
#include "options/Options.h"
#include "reactions/epax/fragmentation_domain.h"

#include <algorithm>

namespace zefo {

namespace {

constexpr int kMechanismLastAbrasionFission = kMechanismFirstAbrasionFission + kAbrasionFissionMechanisms - 1;
// Fragments beyond the projectile by more than this many protons or neutrons are not extrapolated to.
constexpr int kMaxExcess = 4;

bool isBranch(int model)
{
    return model == EPAX::kAbrasionAblation || model == EPAX::kProjectileFission || model == EPAX::kFusionFission;
}

// Steps of the extrapolation away from the last fragment the model covers, in one direction: G the model
// at the reference fragment, next its value one nucleon further in (F or E), steps the nucleons beyond,
// atEdge: the fragment keeps the projectile's Z (or N) on the other axis. Each step multiplies by L and L
// by 0.2; L starts at the ratio of the last two model values, at most 0.01.
double extrapolateOneWay(double G, double next, int steps, bool atEdge)
{
    double L = 0.0;
    if (atEdge) {
        G = 0.01 * next;
        L = 0.002;
        --steps;
    } else {
        // A model value that underflowed to 0 gives no ratio: take the largest step.
        L = next > 0.0 ? std::min(0.2 * G / next, 0.01) : 0.01;
    }
    for (int i = 0; i < steps; ++i) {
        G *= L;
        L *= 0.2;
    }
    return G;
}

} // namespace

double EPAX::CrossSection(int Z, int A, int model, bool followMechanism)
{
    return crossSectionWith(ModelInputs(), Z, A, model, followMechanism);
}

double EPAX::CrossSectionForMechanism(int Z, int A, int model, int mechanism)
{
    CrossSectionInputs inputs = ModelInputs();
    inputs.mechanism = mechanism;
    return crossSectionWith(inputs, Z, A, model, true);
}

double EPAX::CrossSectionOf(const Celement& nucleus, int model, bool followMechanism)
{
    return CrossSection(nucleus.GetZ(), nucleus.GetA(), model, followMechanism);
}

CrossSectionInputs CrossSectionInputsOf(const Options& options, const ReactionPartners& partners)
{
    CrossSectionInputs in;
    in.mechanism = options.option.Mechanism_Reaction;
    in.modelWord = options.option.Mechanism_CrossSection;
    in.lightFragmentFactors = options.values.Mechanism_EPAX_p_H;
    in.userParameters = Epax215ParametersOf(options.values);
    in.projectile = partners.beam;
    in.target = partners.target;
    in.compoundNucleus = partners.compoundNucleus;
    in.ablation = options.values.Evaporation_Calculate_ablation != 0;
    return in;
}

CrossSectionFlags CrossSectionFlagsReading(const Options& options, const NuclearData& nuclear)
{
    CrossSectionFlags flags;
    flags.inputs = [&options, &nuclear] { return CrossSectionInputsOf(options, ReactionPartnersOf(nuclear)); };
    return flags;
}

CrossSectionInputs EPAX::ModelInputs() const
{
    CrossSectionInputs in = m_flags.inputs ? m_flags.inputs() : CrossSectionInputs{};
    in.suppressed = m_flags.suppressed && *m_flags.suppressed;
    in.busyCount = m_flags.busyCount;
    in.branches = m_flags.branches ? &m_flags.branches : nullptr;
    return in;
}

double EPAX::crossSectionWith(const CrossSectionInputs& in, int Z, int A, int model, bool followMechanism)
{
    const int mechanism = in.mechanism;
    if (in.suppressed && mechanism != kMechanismFragmentation)
        return 1.0;
    const int N = A - Z;

    // The mechanism decides the branch.
    if (followMechanism) {
        if (mechanism == kMechanismFusionResidue) {
            model = kAbrasionAblation;
        } else if (mechanism == kMechanismIsol) {
            return 1.0;
        } else if (mechanism >= kMechanismCoulombFission && mechanism <= kMechanismLastAbrasionFission) {
            // The fissioning projectile cannot give a fragment with more protons or neutrons than itself.
            if (!in.projectile || in.projectile->GetN() < N || in.projectile->GetZ() < Z)
                return 0.0;
            model = kProjectileFission;
        } else if (mechanism == kMechanismFusionFission) {
            if (!in.compoundNucleus || in.compoundNucleus->GetN() < N || in.compoundNucleus->GetZ() < Z)
                return 0.0;
            model = kFusionFission;
        } else if (mechanism == kMechanismTwoBody || model == -1) {
            model = in.modelWord;
        }
    } else if (mechanism == kMechanismTwoBody) {
        model = in.modelWord;
    }

    if (!in.projectile)
        return 0.0;
    const int Zp = in.projectile->GetZ();
    const int Np = in.projectile->GetN();
    projectileA = in.projectile->GetAValue();
    projectileZ = in.projectile->GetZValue();
    if (!isBranch(model) && (Z > Zp + kMaxExcess || N > Np + kMaxExcess))
        return kBeyondProjectile;
    if (!in.target)
        return 0.0;
    // Outside a model that makes none: 0, never the zero marker; the reason is told where the user reads
    // the value.
    if (const auto outside = CrossSectionOutsideDomain(model, mechanism, in.ablation, Zp, Np, Z, N);
        outside && outside->answersZero)
        return 0.0;
    if (model == kAbrasionAblation && mechanism == kMechanismFragmentation)
        in.target->SetMainIngredient(-1);

    const ScopedCount busy(in.busyCount);
    double sum = sumOverComponents(in, *in.target, Z, A, model, mechanism);
    // The user-parameter model raised for the lightest fragments: x3, 9, 90, 900 for Z = 4, 3, 2, 1.
    if (model == kEpax215User && in.lightFragmentFactors > 0 && Z <= 4) {
        sum *= 3.0;
        if (Z <= 3)
            sum *= 3.0;
        if (Z <= 2)
            sum *= 10.0;
        if (Z == 1)
            sum *= 10.0;
    }
    return sum;
}

double EPAX::sumOverComponents(const CrossSectionInputs& in, const Compound& material, int Z, int A, int model,
                               int mechanism)
{
    const Epax215Parameters& userParameters = in.userParameters;
    const int Zp = static_cast<int>(projectileZ);
    const int Np = static_cast<int>(projectileA - projectileZ);
    const int N = A - Z;
    // The reference fragment: the fragment moved back onto the projectile's Z and N where it lies beyond.
    const int dN = std::max(0, N - Np);
    const int dZ = std::max(0, Z - Zp);
    const int Zref = Z - dZ;
    const int Aref = Zref + N - dN;
    const int AoneLess = std::max(Aref - 1, 1);
    const int ZoneLess = std::max(Zref - 1, 1);
    const int main = model == kAbrasionAblation ? material.MainIngredientIndex() : -1;

    double sum = 0.0;
    for (int i = 0; i < Compound::kIngredients; ++i) {
        if (!material.IngredientUsed(i))
            continue;
        componentZ = material.GetElementZ(i);
        componentA = material.GetElementZ(i) + material.IngredientN(i);

        double G = 0.0;
        if (model == kAbrasionAblation) {
            // Only the main component abrades; a known zero becomes the zero marker.
            if (i == main) {
                G = branchCrossSection(in, model, mechanism, Z, A);
                if (!(G > 0.0))
                    G = kBeyondProjectile;
            }
        } else if (isBranch(model)) {
            G = branchCrossSection(in, model, mechanism, Z, A);
        } else if (Aref >= 1) {
            G = fragmentation(model, Zref, Aref, userParameters);
            const double F = dN > 0 ? fragmentation(model, Zref, AoneLess, userParameters) : 0.0;
            const double E = dZ > 0 ? fragmentation(model, ZoneLess, AoneLess, userParameters) : 0.0;
            if (dN > 0 && dZ > 0) {
                // 0.001 (F + E), written as the sum of the two one-step extrapolations halved.
                G = (0.2 * F + 0.2 * E) * 0.5 * 0.01;
                double L = 0.002;
                for (int k = 0; k < std::max(dN, dZ) - 1; ++k) {
                    G *= L;
                    L *= 0.2;
                }
                for (int k = 0; k < std::min(dN, dZ) - 1; ++k)
                    G *= 0.2;
            } else if (dN > 0) {
                G = extrapolateOneWay(G, F, dN, Z == Zp);
            } else if (dZ > 0) {
                G = extrapolateOneWay(G, E, dZ, N == Np);
            }
        }
        sum += material.CompoundComponentAmount(i) * G;
    }
    return sum;
}

double EPAX::fragmentation(int model, int Z, int A, const Epax215Parameters& userParameters) const
{
    const double Ap = projectileA, Zp = projectileZ, At = componentA, Zt = componentZ;
    switch (model) {
    case kEpax1:
        return Epax1CrossSection(Ap, Zp, At, Zt, A, Z);
    case kEpax215User:
        return Epax215CrossSection(Ap, Zp, At, Zt, A, Z, userParameters);
    case kEpax31a:
        return Epax31aCrossSection(Ap, Zp, At, Zt, A, Z);
    case kFracs11:
        return Fracs11CrossSection(Ap, Zp, At, Zt, A, Z, kFracsEnergy_MeVu);
    default:
        return Epax215CrossSection(Ap, Zp, At, Zt, A, Z, Epax215Parameters{});
    }
}

double EPAX::branchCrossSection(const CrossSectionInputs& in, int model, int mechanism, int Z, int A)
{
    return in.branches && *in.branches ? (*in.branches)(*this, model, mechanism, Z, A) : 0.0;
}

double EPAX::Epax1(int Z, int A) const
{
    return Epax1CrossSection(projectileA, projectileZ, componentA, componentZ, A, Z);
}

double EPAX::Epax31a(int Z, int A, int) const
{
    return Epax31aCrossSection(projectileA, projectileZ, componentA, componentZ, A, Z);
}

double EPAX::Fracs11(int Z, int A, double E) const
{
    return Fracs11CrossSection(projectileA, projectileZ, componentA, componentZ, A, Z, E);
}

double Epax215CrossSectionOnCompound(EPAX& model, const Celement& fragment, const Celement& projectile,
                                     const Compound& material)
{
    model.projectileA = projectile.GetAValue();
    model.projectileZ = projectile.GetZValue();
    CrossSectionInputs in;   // the published parameters, no branches
    return model.sumOverComponents(in, material, fragment.GetZ(), fragment.GetA(), EPAX::kEpax215,
                                   kMechanismFragmentation);
}

} // namespace zefo
