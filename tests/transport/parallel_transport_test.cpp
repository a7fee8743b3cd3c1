// Two fragments carried through two separators at once, each on its own thread with its own calculation
// context: the ground for area calculations on every core. Each thread must get, to the last bit, what its
// context gives when it runs alone.
// And a context carried with another session installed gives what it gives with its own installed.
#include "beamline/BLOCK_Cible.h"
#include "beamline/BLOCK_Wedge.h"
#include "beamline/BeamLine.h"
#include "nucdata/Compound.h"
#include "nucdata/Cproj.h"
#include "options/Options.h"
#include "session/Session.h"
#include "support/separator_fixture.h"
#include "transport/Ccalc.h"
#include "transport/FragmentTransport.h"
#include "transport/transport_in_force.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <thread>
#include <vector>

using namespace zefo;

namespace {

struct Outcome {
    double transmission = 0.0;
    std::vector<double> values;
    bool operator==(const Outcome&) const = default;
};

// The separator of the fixture; the second kind has a thinner carbon target and a thinner wedge, so that
// the two contexts give different cross sections and energies and a read of the wrong one shows.
std::unique_ptr<test::SeparatorFixture> separator(bool thin)
{
    auto fixture = std::make_unique<test::SeparatorFixture>();
    if (thin) {
        BeamLine& line = *fixture->state().lineSetup.line;
        Compound& target = line.TargetBlock()->Material();
        target.SetIngredientZ(0, 6, true);
        target.SetThickness(300.0, 1);
        fixture->wedge->Material().SetThickness(100.0, 1);
        // Tuned again (the fixture just made is the installed one).
        fixture->TuneTo(test::SeparatorFixture::kFragmentZ, test::SeparatorFixture::kFragmentN);
    }
    return fixture;
}

// 42Si carried through the fixture's line with its cross sections asked of the model, three times over so
// that the later runs read the caches the first one filled.
std::vector<Outcome> carry(test::SeparatorFixture& fixture)
{
    // Installed contexts are per thread: each thread's are its fixture's, as a worker of a parallel run
    // installs its own session (what the records' one-line wrappers still read).
    Session* previous = InstallSession(&fixture.state());
    const CalculationContext context = CalculationContextOf(fixture.state());
    std::vector<Outcome> outcomes;
    for (int run = 0; run < 3; ++run) {
        Ccalc f(test::SeparatorFixture::kFragmentZ, test::SeparatorFixture::kFragmentN);
        f.SizeValueArray();
        f.SizeChargeStates();
        Outcome o;
        o.transmission = TransportFragment(context, f, nullptr, nullptr, 0, 1, 1);
        o.values.assign(f.Values(), f.Values() + f.GetValueCount());
        outcomes.push_back(std::move(o));
    }
    InstallSession(previous);
    return outcomes;
}

} // namespace

TEST(ParallelTransport, TwoContextsOnTwoThreadsGiveTheirSerialResults)
{
    // Fresh fixtures for the threads, so that both build their tables and fill their caches at once.
    std::array<std::unique_ptr<test::SeparatorFixture>, 2> parallelFixtures = {separator(false), separator(true)};
    std::array<std::vector<Outcome>, 2> parallel;
    {
        std::thread first([&] { parallel[0] = carry(*parallelFixtures[0]); });
        std::thread second([&] { parallel[1] = carry(*parallelFixtures[1]); });
        first.join();
        second.join();
    }

    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k == 0 ? "thick beryllium target" : "thin carbon target");
        const auto serialFixture = separator(k == 1);
        const std::vector<Outcome> serial = carry(*serialFixture);
        ASSERT_GT(serial.front().transmission, 0.0);
        EXPECT_EQ(parallel[k], serial);
    }
    // The two set-ups differ, so equal answers above are not one context read twice.
    EXPECT_NE(parallel[0].front().transmission, parallel[1].front().transmission);
    EXPECT_NE(parallel[0].front().values, parallel[1].front().values);
}

// What a context given to the transport computes does not depend on the session installed meanwhile. The
// installed one has another beam and target, other stopping, straggling and charge-state models, another
// bin count, other momentum-width settings and soft edges and half-maximum bounds set otherwise, so a read
// of it shows; the fragment and the beam itself (whose beam test asks for the beam) are carried.
TEST(ContextTransport, AnotherInstalledSessionChangesNothing)
{
    const auto carryOnce = [](test::SeparatorFixture& fixture, int Z, int N, bool beam) {
        Ccalc f(Z, N);
        f.SizeValueArray();
        f.SizeChargeStates();
        f.SetBeamFlag(beam);
        Outcome o;
        o.transmission = TransportFragment(CalculationContextOf(fixture.state()), f, nullptr, nullptr, 0, 1, 1);
        o.values.assign(f.Values(), f.Values() + f.GetValueCount());
        return o;
    };
    struct Row {
        const char* what;
        int Z, N;
        bool beam;
    };
    const Row rows[] = {
        {"42Si made in the target", test::SeparatorFixture::kFragmentZ, test::SeparatorFixture::kFragmentN, false},
        {"the 48Ca beam", test::SeparatorFixture::kBeamZ, test::SeparatorFixture::kBeamN, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Outcome alone;
        {
            const auto own = separator(false);   // installed: its context reads what is in force
            alone = carryOnce(*own, row.Z, row.N, row.beam);
        }
        ASSERT_GT(alone.values.size(), 0u);

        const auto given = separator(false);
        const auto installed = separator(true);   // made last: the session in force
        Session& other = installed->state();
        other.lineSetup.projectile = std::make_unique<Cproj>(18, 22, 18, 100.0, 1.0, 1);   // 40Ar
        Options& o = other.options;
        o.CurrentDistributionPoints = 48;
        o.option.Mechanism_AngularStraggling = 2;
        o.option.Mechanism_EnerStrag_shape = o.option.Mechanism_EnerStrag_shape == 1 ? 0 : 1;
        o.option.Mechanism_EnergyLoss = o.option.Mechanism_EnergyLoss == 1 ? 0 : 1;
        o.option.Mechanism_ChargeState = o.option.Mechanism_ChargeState == 1 ? 0 : 1;
        o.option.edgeEffect = o.option.edgeEffect == 0 ? 1 : 0;
        o.option.methods = 4;
        o.option.Momentum_Asymmetry = 10.0;
        o.values.Momentum_Sigma0 = 150.0;
        const Session& mine = given->state();
        ASSERT_NE(o.option.Mechanism_AngularStraggling, mine.options.option.Mechanism_AngularStraggling);
        ASSERT_NE(o.CurrentDistributionPoints, mine.options.CurrentDistributionPoints);

        EXPECT_EQ(carryOnce(*given, row.Z, row.N, row.beam), alone);
    }
}
