// The cross-section model: the extrapolation beyond the projectile, the sum over the target's components,
// the mechanism switch, the inputs and branches of the model's owner, the light-fragment factors of the
// user-parameter model, the main component of abrasion-ablation, the busy count and the answers without
// partners or inputs.
#include "reactions/epax/EPAX.h"

#include "nucdata/Compound.h"
#include "nucdata/Cproj.h"
#include "nucdata/ReactionPartners.h"
#include "reactions/epax/epax_in_force.h"
#include "reactions/epax/fragmentation_parametrisations.h"
#include "session/Session.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace zefo;

namespace {

Compound beryllium() { return Compound(LayerDefaults{}, 4, 100.0, 0); }

// C with two deuterons per atom: atom fractions 1/3 and 2/3, carbon the main (heaviest) component.
Compound cd2()
{
    Compound c(LayerDefaults{}, 6, 100.0, 0);
    c.SetIngredientUsed(1, true, false);
    c.SetIngredientName(1, "2H", false);
    EXPECT_TRUE(c.SetIngredientAtoms(1, 2, true));
    return c;
}

// A beam on a target, with the inputs of a call on them.
struct System {
    std::string name;
    Cproj beam;
    Compound target;

    CrossSectionInputs inputs(int mechanism = 0, int modelWord = 2)
    {
        CrossSectionInputs in;
        in.mechanism = mechanism;
        in.modelWord = modelWord;
        in.projectile = &beam;
        in.target = &target;
        return in;
    }
    int Zp() const { return beam.GetZ(); }
    int Np() const { return beam.GetN(); }

    // sum over the used components of amount x value(Ap, Zp, At, Zt), in the model's order.
    double weighted(const std::function<double(double Ap, double Zp, double At, double Zt)>& value) const
    {
        double sum = 0.0;
        for (int i = 0; i < Compound::kIngredients; ++i)
            if (target.IngredientUsed(i)) {
                const double Zt = target.GetElementZ(i);
                sum += target.CompoundComponentAmount(i) * value(beam.GetA(), beam.GetZ(), Zt + target.IngredientN(i), Zt);
            }
        return sum;
    }
};

std::vector<System> systems()
{
    const Cproj ca48(20, 28, 20, 140.0, 1.0, Cproj::kPnA);
    const Cproj u238(92, 146, 92, 1000.0, 1.0, Cproj::kPnA);
    return {{"48Ca on 9Be", ca48, beryllium()}, {"48Ca on CD2", ca48, cd2()},
            {"238U on 9Be", u238, beryllium()}, {"238U on CD2", u238, cd2()}};
}

double epax215(double Ap, double Zp, double At, double Zt, int Z, int N)
{
    return Epax215CrossSection(Ap, Zp, At, Zt, Z + N, Z, Epax215Parameters{});
}

// Stands in for the branches that hand the fragment to another calculation: records what each call was
// given and answers the component's Z in mb (so that the weighting shows); nested calls into the model
// can be made from inside the loop.
class BranchRecorder : public EPAX {
public:
    struct Call {
        int model, mechanism, Z, A;
        double componentZ;
        int busy;
    };
    std::vector<Call> calls;
    int* busyCount = nullptr;
    std::function<void(BranchRecorder&)> inside;

protected:
    double branchCrossSection(const CrossSectionInputs&, int model, int mechanism, int Z, int A) override
    {
        calls.push_back({model, mechanism, Z, A, componentZ, busyCount ? *busyCount : -1});
        if (inside)
            inside(*this);
        return componentZ;
    }
};

} // namespace

TEST(EPAX, ExtrapolatesBeyondTheProjectileAndSumsTheComponents)
{
    ScopedSession state;
    // sigma(z, n): EPAX 2.15 of the component for the fragment (Zp + z, Np + n).
    using Sigma = std::function<double(int z, int n)>;
    struct Row {
        const char* what;
        int z, n;                                  // the fragment, relative to the projectile
        std::function<double(const Sigma&)> expected;
        bool exact;                                // same operations: the same bits
    };
    const Row rows[] = {
        {"the projectile itself", 0, 0, [](const Sigma& s) { return s(0, 0); }, true},
        {"below the projectile", -3, -2, [](const Sigma& s) { return s(-3, -2); }, true},
        // At the projectile's Z one neutron beyond: 1 % of one neutron fewer than the projectile; then
        // 0.002 for the next neutron.
        {"one neutron beyond", 0, 1, [](const Sigma& s) { return 0.01 * s(0, -1); }, true},
        {"two neutrons beyond", 0, 2, [](const Sigma& s) { return 0.01 * s(0, -1) * 0.002; }, false},
        {"one proton beyond", 1, 0, [](const Sigma& s) { return 0.01 * s(-1, 0); }, true},
        {"three protons beyond", 3, 0,
         [](const Sigma& s) { return 0.01 * s(-1, 0) * 0.002 * 0.0004; }, false},
        // Both beyond: 0.1 % of the two neighbours one step in, then steps of 0.002, 0.0004 ... over the
        // longer excess and 0.2 over the shorter one.
        {"one of each beyond", 1, 1, [](const Sigma& s) { return 0.001 * (s(0, -1) + s(-1, 0)); }, false},
        {"one proton and two neutrons beyond", 1, 2,
         [](const Sigma& s) { return 0.001 * (s(0, -1) + s(-1, 0)) * 0.002; }, false},
        {"two of each beyond", 2, 2, [](const Sigma& s) { return 0.001 * (s(0, -1) + s(-1, 0)) * 0.002 * 0.2; },
         false},
        // Below the projectile's Z: the first step is the ratio of the two model values at the edge
        // (at most 0.01), each further one 0.2 times the one before.
        {"two neutrons beyond, one proton fewer", -1, 2,
         [](const Sigma& s) {
             const double L = std::min(0.2 * s(-1, 0) / s(-1, -1), 0.01);
             return s(-1, 0) * L * (0.2 * L); },
         false},
        {"five protons beyond", 5, 0, nullptr, true},
        {"five neutrons beyond", -10, 5, nullptr, true},
    };
    for (System& s : systems()) {
        SCOPED_TRACE(s.name);
        EPAX model;
        const int Zp = s.Zp(), Np = s.Np();
        for (const Row& row : rows) {
            SCOPED_TRACE(row.what);
            const double sigma = model.crossSectionWith(s.inputs(), Zp + row.z, Zp + row.z + Np + row.n, 2, true);
            if (!row.expected) {
                EXPECT_EQ(sigma, EPAX::kBeyondProjectile);
                continue;
            }
            const double expected = s.weighted([&](double Ap, double Zq, double At, double Zt) {
                return row.expected([&](int z, int n) { return epax215(Ap, Zq, At, Zt, Zp + z, Np + n); });
            });
            if (row.exact)
                EXPECT_EQ(sigma, expected);
            else
                EXPECT_DOUBLE_EQ(sigma, expected);
        }
        EXPECT_EQ(model.projectileA, s.beam.GetA());
        EXPECT_EQ(model.projectileZ, Zp);
    }
}

TEST(EPAX, MechanismPicksTheModel)
{
    ScopedSession state;
    System s = systems()[0];   // 48Ca on 9Be
    const Celement ni57(28, 29, 28, 0);   // 48Ca + 9Be
    constexpr double kFromBranch = 4.0;   // the recorder answers the component's Z: beryllium
    // expectModel: the parametrisation expected, or -1 when the result is expectValue.
    struct Row {
        const char* what;
        int mechanism, model;
        bool follow;
        int Z, A, modelWord;
        bool suppressed;
        int expectModel;
        double expectValue;
        int expectBranch;   // the branch model asked, -1 for none
    };
    const Row rows[] = {
        {"fragmentation, settings' model", 0, -1, true, 16, 44, 4, false, 4, 0, -1},
        {"fragmentation, model asked", 0, 1, true, 16, 44, 4, false, 1, 0, -1},
        {"model word 9 is EPAX 2.15", 0, -1, true, 16, 44, 9, false, 2, 0, -1},
        {"model word 5 is FRACS", 0, -1, true, 16, 44, 5, false, 5, 0, -1},
        {"fusion residues: abrasion-ablation", 1, 4, true, 16, 44, 4, false, -1, kFromBranch, 0},
        {"fusion-fission within the compound", 2, -1, true, 16, 44, 4, false, -1, kFromBranch, 78},
        {"fusion-fission above the compound's Z", 2, -1, true, 29, 56, 4, false, -1, 0.0, -1},
        {"fusion-fission above the compound's N", 2, -1, true, 20, 50, 4, false, -1, 0.0, -1},
        {"Coulomb fission", 3, -1, true, 16, 44, 4, false, -1, kFromBranch, 77},
        {"abrasion-fission, high excitation", 6, 2, true, 16, 44, 4, false, -1, kFromBranch, 77},
        {"fission fragment beyond the projectile", 4, -1, true, 21, 45, 4, false, -1, 0.0, -1},
        {"two-body: the settings' model", 7, 1, true, 16, 44, 4, false, 4, 0, -1},
        {"ISOL", 8, -1, true, 16, 44, 4, false, -1, 1.0, -1},
        {"secondary target, model asked", 9, 1, true, 16, 44, 4, false, 1, 0, -1},
        {"secondary target, settings' model", 10, -1, true, 16, 44, 4, false, 4, 0, -1},
        {"not following: -1 is EPAX 2.15", 3, -1, false, 16, 44, 4, false, 2, 0, -1},
        {"not following: ISOL is not special", 8, 1, false, 16, 44, 4, false, 1, 0, -1},
        {"not following: two-body takes the settings", 7, 1, false, 16, 44, 4, false, 4, 0, -1},
        {"not following: fission code asked", 3, 77, false, 16, 44, 4, false, -1, kFromBranch, 77},
        {"suppressed: fragmentation is calculated", 0, -1, true, 16, 44, 4, true, 4, 0, -1},
        {"suppressed: any other mechanism is 1", 1, -1, true, 16, 44, 4, true, -1, 1.0, -1},
        {"suppressed: even ISOL not followed", 8, 2, false, 16, 44, 4, true, -1, 1.0, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        BranchRecorder model;
        CrossSectionInputs in = s.inputs(row.mechanism, row.modelWord);
        in.compoundNucleus = &ni57;
        in.suppressed = row.suppressed;
        const double sigma = model.crossSectionWith(in, row.Z, row.A, row.model, row.follow);
        if (row.expectModel >= 0) {
            EPAX reference;
            EXPECT_EQ(sigma, reference.crossSectionWith(s.inputs(), row.Z, row.A, row.expectModel, false));
            EXPECT_GT(sigma, 0.0);
        } else {
            EXPECT_EQ(sigma, row.expectValue);
        }
        if (row.expectBranch < 0) {
            EXPECT_TRUE(model.calls.empty());
        } else {
            ASSERT_EQ(model.calls.size(), 1u);
            EXPECT_EQ(model.calls[0].model, row.expectBranch);
            EXPECT_EQ(model.calls[0].mechanism, row.mechanism);
            EXPECT_EQ(model.calls[0].Z, row.Z);   // the branches get the fragment itself
            EXPECT_EQ(model.calls[0].A, row.A);
        }
    }
}

// CrossSection reads the owner's inputs and hands branch fragments to the owner's branches, with the
// projectile and component of the call in the scratch fields; the options of the session in force play no
// part. Without branches a branch gives nothing; the flags still count and suppress.
TEST(EPAX, CrossSectionTakesItsOwnersInputsAndBranches)
{
    ScopedSession state;   // fragmentation with EPAX 2.15: not what the owner below calculates
    System s = systems()[1];   // 48Ca on CD2
    struct Call { int branchModel, mechanism, Z, A; double projectileA, componentZ; int busy; };
    std::vector<Call> calls;
    int busy = 0;
    bool suppressed = false;
    CrossSectionFlags flags;
    flags.busyCount = &busy;
    flags.suppressed = &suppressed;
    flags.inputs = [&s] { return s.inputs(3); };   // Coulomb fission
    flags.branches = [&](EPAX& model, int branchModel, int mechanism, int Z, int A) {
        calls.push_back({branchModel, mechanism, Z, A, model.projectileA, model.componentZ, busy});
        return 10.0 * model.componentZ;
    };
    EPAX model(flags);

    // Both components fission: 1/3 x 60 (carbon) + 2/3 x 10 (deuterium).
    EXPECT_DOUBLE_EQ(model.CrossSection(16, 44, -1, true), 20.0 + 20.0 / 3.0);
    ASSERT_EQ(calls.size(), 2u);
    for (const Call& call : calls) {
        EXPECT_EQ(call.branchModel, EPAX::kProjectileFission);
        EXPECT_EQ(call.mechanism, 3);
        EXPECT_EQ(call.Z, 16);
        EXPECT_EQ(call.A, 44);
        EXPECT_EQ(call.projectileA, 48.0);
        EXPECT_EQ(call.busy, 1);
    }
    EXPECT_EQ(calls[0].componentZ, 6.0);
    EXPECT_EQ(calls[1].componentZ, 1.0);
    EXPECT_EQ(busy, 0);
    suppressed = true;
    EXPECT_EQ(model.CrossSection(16, 44, -1, true), 1.0);
    EXPECT_EQ(calls.size(), 2u);

    // The same owner without branches: the fission branch gives 0, fragmentation is unchanged.
    CrossSectionFlags withoutBranches;
    withoutBranches.inputs = flags.inputs;
    EPAX plain(withoutBranches);
    EXPECT_EQ(plain.CrossSection(16, 44, -1, true), 0.0);
    EXPECT_EQ(plain.CrossSection(16, 44, 2, false),
              EPAX().crossSectionWith(s.inputs(), 16, 44, 2, false));
}

TEST(EPAX, UserParameterModelRaisesTheLightestFragments)
{
    ScopedSession state;
    System s = systems()[1];   // 48Ca on CD2
    EPAX model;
    CrossSectionInputs in = s.inputs(0, 3);
    // With the published parameters the user model is EPAX 2.15 bit for bit above Z = 4 ...
    EXPECT_EQ(model.crossSectionWith(in, 12, 30, -1, true), model.crossSectionWith(in, 12, 30, 2, true));
    // ... and raised by 3, 9, 90 and 900 for Z = 4, 3, 2, 1 while "EPAX_p_H" is on.
    struct Row { int Z, A; double factor; };
    const Row rows[] = {{5, 11, 1.0}, {4, 9, 3.0}, {3, 7, 9.0}, {2, 4, 90.0}, {1, 2, 900.0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Z);
        const double plain = model.crossSectionWith(in, row.Z, row.A, 2, true);
        in.lightFragmentFactors = 1;
        EXPECT_DOUBLE_EQ(model.crossSectionWith(in, row.Z, row.A, 3, true), row.factor * plain);
        in.lightFragmentFactors = 0;
        EXPECT_EQ(model.crossSectionWith(in, row.Z, row.A, 3, true), plain);
    }
    // The user's parameters reach the model.
    in.userParameters.Norm = 2.0;
    EXPECT_DOUBLE_EQ(model.crossSectionWith(in, 12, 30, 3, true), 2.0 * model.crossSectionWith(in, 12, 30, 2, true));
}

TEST(EPAX, AbrasionAblationAsksOnlyTheMainComponent)
{
    ScopedSession state;
    // Deuterium listed before carbon, the heavier share; the user picked deuterium as the main one.
    System s{"48Ca on D2C", systems()[0].beam, Compound(LayerDefaults{}, 1, 100.0, 0)};
    s.target.SetIngredientName(0, "2H", false);
    s.target.SetIngredientUsed(1, true, false);
    s.target.SetIngredientZ(1, 6, false);
    ASSERT_TRUE(s.target.SetIngredientAtoms(0, 2, true));
    s.target.SetMainIngredient(0);
    ASSERT_EQ(s.target.MainIngredientIndex(), 0);

    // Fusion residues keep the stored choice: deuterium alone, weighted by its 2/3.
    BranchRecorder residues;
    const double fromDeuterium = residues.crossSectionWith(s.inputs(1), 18, 40, -1, true);
    ASSERT_EQ(residues.calls.size(), 1u);
    EXPECT_EQ(residues.calls[0].componentZ, 1.0);
    EXPECT_DOUBLE_EQ(fromDeuterium, 2.0 / 3.0 * 1.0);
    EXPECT_EQ(s.target.MainIngredientIndex(), 0);

    // Projectile fragmentation by abrasion-ablation makes the material choose again: carbon. The real A
    // and Z go to the branch, even beyond the projectile when the analytical abrasion formula answers.
    BranchRecorder fragmentation;
    CrossSectionInputs analytical = s.inputs(0);
    analytical.ablation = false;
    const double fromCarbon = fragmentation.crossSectionWith(analytical, 21, 50, 0, true);
    ASSERT_EQ(fragmentation.calls.size(), 1u);
    EXPECT_EQ(fragmentation.calls[0].componentZ, 6.0);
    EXPECT_EQ(fragmentation.calls[0].Z, 21);
    EXPECT_EQ(fragmentation.calls[0].A, 50);
    EXPECT_DOUBLE_EQ(fromCarbon, 1.0 / 3.0 * 6.0);
    EXPECT_EQ(s.target.MainIngredientIndex(), 1);

    // With the evaporation run a pickup fragment lies outside the model: exactly 0, the branch not asked.
    BranchRecorder pickup;
    EXPECT_EQ(pickup.crossSectionWith(s.inputs(0), 21, 50, 0, true), 0.0);
    EXPECT_EQ(pickup.crossSectionWith(s.inputs(0), 20, 49, 0, true), 0.0);
    EXPECT_TRUE(pickup.calls.empty());

    // A branch that gives nothing leaves the zero marker for the main component.
    struct NothingFromTheBranch : EPAX {
        double branchCrossSection(const CrossSectionInputs&, int, int, int, int) override { return 0.0; }
    } model;
    EXPECT_DOUBLE_EQ(model.crossSectionWith(s.inputs(0), 18, 40, 0, true), 1.0 / 3.0 * EPAX::kBeyondProjectile);
}

TEST(EPAX, BusyCountCoversTheComponentLoopAndNestedCalls)
{
    ScopedSession state;
    System s = systems()[1];   // 48Ca on CD2: two components
    int busy = 0;
    BranchRecorder model;
    model.busyCount = &busy;
    CrossSectionInputs in = s.inputs(3);   // Coulomb fission: a branch call per component
    in.busyCount = &busy;
    // From inside the first component's branch, a nested call (abrasion-ablation, main component only).
    model.inside = [&](BranchRecorder& m) {
        if (m.calls.size() == 1)
            m.crossSectionWith(in, 10, 20, 0, false);
    };
    model.crossSectionWith(in, 16, 44, -1, true);
    ASSERT_EQ(model.calls.size(), 3u);
    EXPECT_EQ(model.calls[0].busy, 1);   // carbon
    EXPECT_EQ(model.calls[1].busy, 2);   // the nested call
    EXPECT_EQ(model.calls[2].busy, 1);   // deuterium, after the nested call returned
    EXPECT_EQ(busy, 0);

    // Calls that return before the loop and fragmentation calls leave it at 0 too.
    in.mechanism = 8;
    EXPECT_EQ(model.crossSectionWith(in, 18, 40, -1, true), 1.0);
    in.mechanism = 0;
    EXPECT_EQ(model.crossSectionWith(in, 26, 50, 2, true), EPAX::kBeyondProjectile);
    EXPECT_GT(model.crossSectionWith(in, 18, 40, 4, true), 0.0);
    EXPECT_EQ(busy, 0);
}

TEST(EPAX, FlagsReadingAContextAnswerForItWithoutASessionInForce)
{
    // A window's model reads the options and partners it was given, also where no session is in force.
    std::vector<System> all;
    {
        ScopedSession state;   // the materials are made with the layer defaults of a session
        all = systems();
    }
    System& s = all[0];
    Options options;
    options.option.Mechanism_Reaction = 0;
    options.option.Mechanism_CrossSection = 2;
    NuclearData nuclear;
    nuclear.reactionPartners = [&s] {
        ReactionPartners partners;
        partners.beam = &s.beam;
        partners.target = &s.target;
        return partners;
    };
    EPAX model(CrossSectionFlagsReading(options, nuclear));
    const double sigma = model.CrossSection(16, 44, 2, false);
    EXPECT_GT(sigma, 0.0);
    EXPECT_EQ(sigma, EPAX().crossSectionWith(s.inputs(), 16, 44, 2, false));
    // Another target in the context is taken at the next call.
    s.target = all[1].target;
    EXPECT_EQ(model.CrossSection(16, 44, 2, false), EPAX().crossSectionWith(s.inputs(), 16, 44, 2, false));
}

TEST(EPAX, MissingPartnersGiveZero)
{
    ScopedSession state;
    System s = systems()[0];
    EPAX model;
    CrossSectionInputs noTarget = s.inputs();
    noTarget.target = nullptr;
    EXPECT_EQ(model.crossSectionWith(noTarget, 16, 44, 2, true), 0.0);
    CrossSectionInputs noBeam = s.inputs();
    noBeam.projectile = nullptr;
    EXPECT_EQ(model.crossSectionWith(noBeam, 16, 44, 2, true), 0.0);
    noBeam.mechanism = 3;
    EXPECT_EQ(model.crossSectionWith(noBeam, 16, 44, -1, true), 0.0);
    CrossSectionInputs noCompound = s.inputs(2);
    EXPECT_EQ(model.crossSectionWith(noCompound, 16, 44, -1, true), 0.0);
}

// A model made without inputs reads no session: on a worker thread, where none is installed, it answers for
// no partners (0) and still uses its own flags.
TEST(EPAX, ModelWithoutInputsReadsNoSessionOnAWorkerThread)
{
    int busy = 0;
    CrossSectionFlags flags;
    flags.busyCount = &busy;
    double sigma = -1.0;
    CrossSectionInputs seen;
    std::thread worker([&] {
        EPAX model(flags);
        sigma = model.CrossSection(16, 44, -1, true);
        seen = model.ModelInputs();
    });
    worker.join();
    EXPECT_EQ(sigma, 0.0);
    EXPECT_EQ(seen.projectile, nullptr);
    EXPECT_EQ(seen.target, nullptr);
    EXPECT_EQ(seen.busyCount, &busy);
    EXPECT_EQ(busy, 0);
}

TEST(Epax215CrossSectionOnCompound, SumsThePublishedModelWithoutTheMechanismOrTheLimit)
{
    ScopedSession state;
    for (System& s : systems()) {
        SCOPED_TRACE(s.name);
        EPAX model;
        const Celement inside(s.Zp() - 4, s.Np() - 6, 0, 0);
        const Celement beyond(s.Zp() + 5, s.Np(), 0, 0);
        EXPECT_EQ(Epax215CrossSectionOnCompound(model, inside, s.beam, s.target),
                  model.crossSectionWith(s.inputs(0, 2), inside.GetZ(), inside.GetA(), -1, true));
        // Five protons beyond the projectile: extrapolated, not the marker.
        const double far = Epax215CrossSectionOnCompound(model, beyond, s.beam, s.target);
        EXPECT_GT(far, 0.0);
        EXPECT_NE(far, EPAX::kBeyondProjectile);
        EXPECT_LT(far, Epax215CrossSectionOnCompound(model, Celement(s.Zp() + 4, s.Np(), 0, 0), s.beam, s.target));
    }
}
