#pragma once
// The cross-section model: the one entry through which the program asks for the production cross section
// of a fragment. For the production mechanism in force it picks a model (a fragmentation parametrisation,
// abrasion-ablation or a fission branch), evaluates it once per element (component) of the target
// material and returns the sum weighted by the components' atom fractions. Fragments up to four protons or
// neutrons beyond the projectile are extrapolated from the nearest fragment the parametrisations cover.
// The program keeps one long-lived instance in its calculation state (GlobalCrossSectionModel); the
// branches that hand a fragment to another calculation (abrasion-ablation, the fission branches) come from
// the owner of the instance and read the projectile and target component of the current call from its
// scratch fields. Cross sections in mb.
#include "reactions/epax/fragmentation_parametrisations.h"

#include <functional>
#include <utility>

namespace zefo {

class Celement;
class Compound;
class EPAX;
struct NuclearData;
struct Options;
struct ReactionPartners;

// The branches of the model that hand a fragment to another calculation, as the model's owner provides
// them (reactions/cross_section_branches.h): the cross section (mb) of (Z, A) for the branch model
// (EPAX::kAbrasionAblation, kProjectileFission, kFusionFission) and the production mechanism, with the
// projectile and the target component of the call in the model's scratch fields.
using CrossSectionBranches =
    std::function<double(EPAX& model, int branchModel, int mechanism, int Z, int A)>;

// Everything a cross-section call reads besides the fragment and the model asked for.
struct CrossSectionInputs {
    int mechanism = 0;                   // production mechanism, [Mechanism] "Reaction"
    int modelWord = 2;                   // the model of the settings, [Mechanism] "CrossSection"
    int lightFragmentFactors = 1;        // [Mechanism] "EPAX_p_H": > 0 raises model 3 for Z <= 4
    Epax215Parameters userParameters;    // [Mechanism] "EPAX_p_*", read by model 3
    const Celement* projectile = nullptr;        // not owned; none gives 0
    // The target block's material; not owned; none gives 0. Abrasion-ablation of projectile fragments
    // makes the material choose its main ingredient anew.
    Compound* target = nullptr;
    const Celement* compoundNucleus = nullptr;   // the fusion compound nucleus; not owned
    bool suppressed = false;             // the suppression flag
    // [Evaporation] "Calculate ablation": abrasion-ablation of projectile fragments runs the evaporation
    // (off: the analytical abrasion formula).
    bool ablation = true;
    int* busyCount = nullptr;            // the busy count; not owned, may be null
    const CrossSectionBranches* branches = nullptr;   // not owned; null or empty: the branches give 0
};

// The inputs of the options and the reaction partners (beam, target material, compound nucleus), without
// the flags and the branches.
CrossSectionInputs CrossSectionInputsOf(const Options& options, const ReactionPartners& partners);

// What the model reads of its owner, the calculation state: the busy count (raised for the duration of
// each component loop, further by nested calls; the set-up panel does not refresh while it is positive),
// the suppression flag (CalculationState::CrossSectionSuppressed, see there), and the inputs and
// branches of the owner's calculation for CrossSection. A model made without them counts nothing, is
// never suppressed, has no inputs (no projectile and no target: CrossSection gives 0; crossSectionWith
// takes its inputs as arguments) and its branches give 0. It reads no session.
struct CrossSectionFlags {
    int* busyCount = nullptr;           // not owned
    const bool* suppressed = nullptr;   // not owned
    std::function<CrossSectionInputs()> inputs;   // the options and partners of a call; flags not set.
                                                  // Empty: the default inputs, without partners
    CrossSectionBranches branches;
};

// Flags whose inputs are, at each call, those of these options and the partners of this nuclear data (both
// must outlive the model): a model for a window that has its session, or for a test's records.
CrossSectionFlags CrossSectionFlagsReading(const Options& options, const NuclearData& nuclear);

class EPAX {
public:
    // Model indexes: those of the settings ([Mechanism] "CrossSection"; any other value is taken as
    // EPAX 2.15) and the two the mechanism switch sets, never stored.
    static constexpr int kAbrasionAblation = 0;
    static constexpr int kEpax1 = 1;
    static constexpr int kEpax215 = 2;
    static constexpr int kEpax215User = 3;      // EPAX 2.15 with the user's parameters
    static constexpr int kEpax31a = 4;
    static constexpr int kFracs11 = 5;
    static constexpr int kProjectileFission = 77;   // Coulomb fission and abrasion-fission
    static constexpr int kFusionFission = 78;
    // The beam energy (MeV/u) at which the model evaluates FRACS.
    static constexpr double kFracsEnergy_MeVu = 300.0;
    // The answer for a fragment more than four protons or neutrons beyond the projectile.
    static constexpr double kBeyondProjectile = 1e-99;

    explicit EPAX(CrossSectionFlags flags = {}) : m_flags(std::move(flags)) {}
    virtual ~EPAX() = default;
    EPAX(const EPAX&) = default;
    EPAX& operator=(const EPAX&) = default;

    // Production cross section (mb) of the nucleus (Z, A) made from the current projectile in the target
    // block's material, summed over the material's ingredients. model: the parametrisation index, -1 for
    // the one of the settings; followMechanism: the current production mechanism decides the branch. The
    // model always works on the target block's material: a cross section in another layer is asked for
    // by putting that layer's material into the target block for the call.
    virtual double CrossSection(int Z, int A, int model, bool followMechanism);
    // CrossSection following the production mechanism given instead of the calculation's (a group variant
    // of it, a two-body step).
    virtual double CrossSectionForMechanism(int Z, int A, int model, int mechanism);
    // The same for a nucleus.
    double CrossSectionOf(const Celement& nucleus, int model, bool followMechanism);
    // CrossSection with its inputs given.
    double crossSectionWith(const CrossSectionInputs& inputs, int Z, int A, int model, bool followMechanism);
    // The inputs of CrossSection: those of the owner's calculation (the default inputs, without partners,
    // for a model made without them), with this model's flags and branches.
    CrossSectionInputs ModelInputs() const;

    // The parametrisations for the fragment (Z, A) from the stored projectile on the stored component.
    // Epax31a: flag unused.
    double Epax1(int Z, int A) const;
    double Epax31a(int Z, int A, int flag) const;
    double Fracs11(int Z, int A, double E) const;

    const CrossSectionFlags& flags() const { return m_flags; }

    // Scratch values of the call in progress: the projectile and the target component being evaluated.
    double projectileA = 0.0;
    double projectileZ = 0.0;
    double componentA = 0.0;
    double componentZ = 0.0;

protected:
    // The cross section (mb) of the fragment (Z, A) from the branches of the inputs that hand it to another
    // calculation (abrasion-ablation, fission of the projectile, fusion-fission), for the component in the
    // scratch fields; 0 without branches. Overridden by tests to stand in for those calculations.
    virtual double branchCrossSection(const CrossSectionInputs& inputs, int model, int mechanism, int Z, int A);

private:
    friend double Epax215CrossSectionOnCompound(EPAX& model, const Celement& fragment, const Celement& projectile,
                                                const Compound& material);

    // Sum over the used components of the material, weighted by their atom fractions, of the model's
    // value for the fragment, extrapolated beyond the projectile in the scratch fields.
    double sumOverComponents(const CrossSectionInputs& inputs, const Compound& material, int Z, int A, int model,
                             int mechanism);
    // A fragmentation model (1..5, others as 2) at (Z, A) for the scratch projectile and component.
    double fragmentation(int model, int Z, int A, const Epax215Parameters& userParameters) const;

    CrossSectionFlags m_flags;
};

// EPAX 2.15 (published parameters) of the fragment from the given projectile on the given material,
// summed over its used components with their atom fractions and extrapolated beyond the projectile like
// EPAX::CrossSection, without the mechanism switch, the limit beyond the projectile and the busy count.
// For fragments made in secondary layers. Uses the model's scratch fields.
double Epax215CrossSectionOnCompound(EPAX& model, const Celement& fragment, const Celement& projectile,
                                     const Compound& material);

} // namespace zefo
