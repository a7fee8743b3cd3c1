// The kept energy spreads of the matter steps: the same numbers as the straggling computed afresh, bit for
// bit, and a fresh computation whenever an input changes (the layer edited in place, its thickness, the
// ion, the options).
#include "nucdata/nuclear_data_in_force.h"
#include "transport/energy_straggling_cache.h"

#include "nucdata/Celement.h"
#include "nucdata/Compound.h"
#include "nucdata/energy_straggling.h"
#include "session/Session.h"
#include "support/installed_session.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <thread>
#include <vector>

using namespace zefo;

namespace {

constexpr int kMgCm2 = 1;

double Fresh(const Celement& ion, double E, const Compound& material, double t)
{
    return EnergyStragglingInMaterial(ion, E, material, t, -1, -1);
}

} // namespace

TEST(EnergyStragglingCache, GivesTheFreshSpreadsAndComputesEachOnce)
{
    test::InstalledSession state;
    const Options& options = state.state().options;
    NuclearData& nuclear = state.state().nuclear;
    Compound aluminium(LayerDefaults{}, 13, 50.0, kMgCm2);
    Compound mylar(LayerDefaults{}, 6, 20.0, kMgCm2);
    mylar.SetIngredientUsed(1, true, false);
    mylar.SetIngredientZ(1, 1, false);
    mylar.SetIngredientUsed(2, true, false);
    mylar.SetIngredientZ(2, 8, true);
    const Celement tin(50, 82, 50, 0), argon(18, 22, 18, 0);
    const struct {
        const Celement* ion;
        const Compound* material;
        double E, t;
    } cases[] = {
        {&tin, &aluminium, 120.0, 50.0},  {&tin, &aluminium, 89.3474836657, 50.0},
        {&tin, &aluminium, 120.0, 10.0},  {&tin, &mylar, 60.0, 20.0},
        {&argon, &aluminium, 120.0, 50.0}, {&argon, &mylar, 3.0, 20.0},   // stops in the layer
        {&argon, &mylar, 0.0, 20.0},      {&tin, &aluminium, 120.0, 0.0},
    };
    for (int method = 0; method < 2; ++method) {
        state.state().options.option.Mechanism_EnerStrag_method = method;
        EnergyStragglingCache cache;
        for (int pass = 0; pass < 2; ++pass)
            for (const auto& c : cases) {
                auto layer = cache.ForLayer(options, nuclear, *c.ion, *c.material);
                const double kept = layer.Spread(c.E, c.t);
                // Bit for bit, not within a tolerance: the transport's results must not move.
                EXPECT_EQ(kept, Fresh(*c.ion, c.E, *c.material, c.t))
                    << "Z " << c.ion->GetZ() << " E " << c.E << " t " << c.t << " method " << method;
            }
        EXPECT_EQ(cache.Computed(), static_cast<long long>(std::size(cases))) << "the second pass is kept";
        EXPECT_EQ(cache.Entries(), static_cast<int>(std::size(cases)));
    }
}

TEST(EnergyStragglingCache, AChangedInputIsComputedAfresh)
{
    test::InstalledSession state;
    Options& options = state.state().options;
    NuclearData& nuclear = state.state().nuclear;
    const Celement tin(50, 82, 50, 0);
    const double E = 100.0, t = 50.0;
    Compound layer(LayerDefaults{}, 13, t, kMgCm2);
    EnergyStragglingCache cache;
    const auto spread = [&](const Celement& ion, double thickness) {
        return cache.ForLayer(options, nuclear, ion, layer).Spread(E, thickness);
    };
    const double aluminium = spread(tin, t);
    ASSERT_GT(aluminium, 0.0);

    // The same layer object edited in place: another element, then another density.
    layer.SetIngredientZ(0, 14, true);
    EXPECT_EQ(spread(tin, t), Fresh(tin, E, layer, t));
    EXPECT_NE(spread(tin, t), aluminium);
    layer.SetDensity(1.5);
    EXPECT_EQ(spread(tin, t), Fresh(tin, E, layer, t));
    layer.SetIngredientZ(0, 13, true);
    EXPECT_EQ(spread(tin, t), aluminium) << "back to the first layer: its entry answers again";

    // Another thickness, another isotope.
    EXPECT_EQ(spread(tin, 2.0 * t), Fresh(tin, E, layer, 2.0 * t));
    const Celement lighter(50, 74, 50, 0);
    EXPECT_EQ(spread(lighter, t), Fresh(lighter, E, layer, t));
    EXPECT_NE(spread(lighter, t), aluminium);

    // Options the straggling reads: each change empties the cache.
    const long long before = cache.Computed();
    options.option.energyStragglingSteps = 16;
    EXPECT_EQ(spread(tin, t), Fresh(tin, E, layer, t));
    options.option.Mechanism_EnergyStraggling = 0;
    EXPECT_EQ(spread(tin, t), Fresh(tin, E, layer, t));
    options.values.Mechanism_CoefStraggK1 *= 1.5;
    EXPECT_EQ(spread(tin, t), Fresh(tin, E, layer, t));
    EXPECT_EQ(cache.Computed(), before + 3);
    EXPECT_EQ(cache.Entries(), 1);
}

// The charge state is no key: the spread of a layer does not depend on it (the charge-state loop reaches
// a layer with the charges the fragment leaves it with). Should the straggling ever read the charge, this
// fails and the cache needs the charge in its key.
TEST(EnergyStragglingCache, TheChargeStateSharesOneEntry)
{
    test::InstalledSession state;
    const Compound layer(LayerDefaults{}, 13, 50.0, kMgCm2);
    EnergyStragglingCache cache;
    Session& session = state.state();
    for (int Q : {50, 49, 48}) {
        const Celement ion(50, 82, Q, 0);
        EXPECT_EQ(Fresh(ion, 100.0, layer, 50.0), Fresh(Celement(50, 82, 50, 0), 100.0, layer, 50.0)) << Q;
        EXPECT_EQ(cache.ForLayer(session.options, session.nuclear, ion, layer).Spread(100.0, 50.0),
                  Fresh(ion, 100.0, layer, 50.0));
    }
    EXPECT_EQ(cache.Computed(), 1);
}

// More distinct energies than the table holds: entries are overwritten (and once every entry number is
// given, a spread takes an entry of its neighbourhood or none), the answers stay right; the same for the
// spreads a parallel run shares, taken by a cache of the run that computed none of them.
TEST(EnergyStragglingCache, AFullTableStillGivesTheFreshSpreads)
{
    test::InstalledSession state;
    state.state().options.option.energyStragglingSteps = 2;   // many computations, each cheap
    const Compound layer(LayerDefaults{}, 4, 1.0, kMgCm2);
    const Celement ion(6, 6, 6, 0);
    const int count = static_cast<int>(EnergyStragglingCache::kSlots) + 500;
    const auto energy = [](int i) { return 50.0 + 1e-3 * i; };
    for (const bool shared : {false, true}) {
        SCOPED_TRACE(shared ? "shared spreads" : "own table");
        EnergyStragglingCache cache, other;
        if (shared) {
            const std::shared_ptr<SharedEnergySpreads> spreads = MakeSharedEnergySpreads();
            cache.ShareWith(spreads);
            other.ShareWith(spreads);
        }
        auto spreads = cache.ForLayer(state.state().options, state.state().nuclear, ion, layer);
        for (int i = 0; i < count; ++i)
            spreads.Spread(energy(i), 1.0);
        EXPECT_LE(cache.Entries(), static_cast<int>(EnergyStragglingCache::kSlots));
        for (int i = 0; i < count; i += 97)
            EXPECT_EQ(spreads.Spread(energy(i), 1.0), Fresh(ion, energy(i), layer, 1.0)) << i;
        if (!shared)
            continue;
        // The shared spreads kept most of them; what they lost is computed again, the same.
        auto taken = other.ForLayer(state.state().options, state.state().nuclear, ion, layer);
        for (int i = 0; i < count; i += 89)
            EXPECT_EQ(taken.Spread(energy(i), 1.0), Fresh(ion, energy(i), layer, 1.0)) << i;
        EXPECT_GT(other.TakenFromShared(), other.Computed());
    }
}

// Asks the cache for the spreads of count energies of a carbon ion behind a thin beryllium layer (two steps
// each: cheap), then for the same ones again: the second answers are the first ones, bit for bit.
namespace {
void askEachTwice(test::InstalledSession& state, EnergyStragglingCache& cache, int count)
{
    state.state().options.option.energyStragglingSteps = 2;
    const Compound layer(LayerDefaults{}, 4, 1.0, kMgCm2);
    const Celement ion(6, 6, 6, 0);
    auto spreads = cache.ForLayer(state.state().options, state.state().nuclear, ion, layer);
    std::vector<double> first;
    for (int i = 0; i < count; ++i)
        first.push_back(spreads.Spread(50.0 + 1e-3 * i, 1.0));
    ASSERT_EQ(cache.Computed(), count);
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(spreads.Spread(50.0 + 1e-3 * i, 1.0), first[static_cast<std::size_t>(i)]) << i;
}
} // namespace

// A cache filled with the spreads of many nuclei (a fifth of its slots, as a batch run over a box fills it)
// still finds nearly all of them: only a neighbourhood of eight slots that is full loses an entry now and then.
TEST(EnergyStragglingCache, SpreadsOfAFilledTableAreStillFound)
{
    test::InstalledSession state;
    EnergyStragglingCache cache;
    const int count = static_cast<int>(EnergyStragglingCache::kSlots) / 5;
    askEachTwice(state, cache, count);
    EXPECT_LT(cache.Computed() - count, count / 100);
}

// A cache that shares keeps only the spreads its thread met last; the ones it let go come back from the
// shared spreads without being computed again.
TEST(EnergyStragglingCache, ASharingCacheTakesBackWhatItLetGoFromTheSharedSpreads)
{
    test::InstalledSession state;
    EnergyStragglingCache cache;
    cache.ShareWith(MakeSharedEnergySpreads());
    const int count = 2 * static_cast<int>(EnergyStragglingCache::kSharedSlots);
    askEachTwice(state, cache, count);
    EXPECT_LE(cache.Entries(), static_cast<int>(EnergyStragglingCache::kSharedSlots));
    EXPECT_EQ(cache.Computed(), count);
    EXPECT_GE(cache.TakenFromShared(), count / 2);

    // Its sharing ended (the main session after a parallel run), it gives up the small table and holds all
    // it computes on its own again.
    cache.ShareWith(nullptr);
    EXPECT_EQ(cache.Entries(), 0);
    const Compound layer(LayerDefaults{}, 4, 1.0, kMgCm2);
    const Celement ion(6, 6, 6, 0);
    auto spreads = cache.ForLayer(state.state().options, state.state().nuclear, ion, layer);
    for (int i = 0; i < count; ++i)
        spreads.Spread(50.0 + 1e-3 * i, 1.0);
    EXPECT_GT(cache.Entries(), static_cast<int>(EnergyStragglingCache::kSharedSlots));
}

// A cache that lets go of the shared spreads and shares them again, as the main session does around every
// parallel run, goes on with the entry numbers it had: a thousand runs that each add one spread leave each of
// them in the shared spreads for the other caches (numbers given up at every run would run out after a few
// hundred). Shared spreads made anew start from their own numbers.
TEST(EnergyStragglingCache, SharingTheSameSpreadsAgainKeepsEveryNewSpread)
{
    test::InstalledSession state;
    state.state().options.option.energyStragglingSteps = 2;   // cheap spreads
    const Compound layer(LayerDefaults{}, 4, 1.0, kMgCm2);
    const Celement ion(6, 6, 6, 0);
    const auto energy = [](int i) { return 50.0 + 1e-3 * i; };
    constexpr int kRuns = 1000;
    const std::shared_ptr<SharedEnergySpreads> shared = MakeSharedEnergySpreads();
    EnergyStragglingCache main;
    for (int run = 0; run < kRuns; ++run) {
        main.ShareWith(shared);
        main.ForLayer(state.state().options, state.state().nuclear, ion, layer).Spread(energy(run), 1.0);
        main.ShareWith(nullptr);
    }
    EnergyStragglingCache worker;
    worker.ShareWith(shared);
    auto spreads = worker.ForLayer(state.state().options, state.state().nuclear, ion, layer);
    for (int run = 0; run < kRuns; ++run)
        ASSERT_EQ(spreads.Spread(energy(run), 1.0), Fresh(ion, energy(run), layer, 1.0)) << run;
    EXPECT_EQ(worker.TakenFromShared(), kRuns);
    EXPECT_EQ(worker.Computed(), 0);

    // Other spreads: the cache takes numbers of theirs, and they keep what it adds.
    const std::shared_ptr<SharedEnergySpreads> others = MakeSharedEnergySpreads();
    main.ShareWith(others);
    main.ForLayer(state.state().options, state.state().nuclear, ion, layer).Spread(energy(kRuns), 1.0);
    EnergyStragglingCache taker;
    taker.ShareWith(others);
    taker.ForLayer(state.state().options, state.state().nuclear, ion, layer).Spread(energy(kRuns), 1.0);
    EXPECT_EQ(taker.TakenFromShared(), 1);
}

// The caches of one parallel run share the spreads they compute: a spread one of them computed is taken by
// the others bit for bit, a layer that differs in the last bit of its density or a thickness of its own is
// computed again, and a cache whose options differ from the run's keeps to its own spreads.
TEST(EnergyStragglingCache, CachesOfOneRunTakeEachOthersSpreads)
{
    test::InstalledSession state;
    Session& session = state.state();
    const Celement tin(50, 82, 50, 0);
    const Compound aluminium(LayerDefaults{}, 13, 50.0, kMgCm2);
    Compound denser(LayerDefaults{}, 13, 50.0, kMgCm2);
    denser.SetDensity(std::nextafter(aluminium.GetDensity(), 10.0));
    const std::shared_ptr<SharedEnergySpreads> shared = MakeSharedEnergySpreads();
    EnergyStragglingCache first, second;
    first.ShareWith(shared);
    second.ShareWith(shared);
    const double computed = first.ForLayer(session.options, session.nuclear, tin, aluminium).Spread(100.0, 50.0);
    EXPECT_EQ(second.ForLayer(session.options, session.nuclear, tin, aluminium).Spread(100.0, 50.0), computed);
    EXPECT_EQ(second.Computed(), 0);
    EXPECT_EQ(second.TakenFromShared(), 1);

    const struct {
        const char* what;
        const Compound* layer;
        double t;
    } others[] = {{"a denser layer", &denser, 50.0}, {"another thickness", &aluminium, 40.0}};
    for (const auto& other : others) {
        SCOPED_TRACE(other.what);
        const long long before = second.Computed();
        EXPECT_EQ(second.ForLayer(session.options, session.nuclear, tin, *other.layer).Spread(100.0, other.t),
                  Fresh(tin, 100.0, *other.layer, other.t));
        EXPECT_EQ(second.Computed(), before + 1);
    }

    Options otherOptions = session.options;
    otherOptions.option.Mechanism_EnergyStraggling = 0;
    EnergyStragglingCache third;
    third.ShareWith(shared);
    EXPECT_NE(third.ForLayer(otherOptions, session.nuclear, tin, aluminium).Spread(100.0, 50.0), computed);
    EXPECT_EQ(third.Computed(), 1);
    EXPECT_EQ(third.TakenFromShared(), 0);
}

// The caches of a parallel run on threads of their own, asking for the same spreads side by side (as the
// workers of a first run carry the same beam's slices) and then each for a few of its own: every answer is
// the spread computed alone, bit for bit, whether the thread computed it, found it in its own table or took
// it from the shared spreads while other threads were adding theirs, and each cache computes or takes each
// spread once (the second pass finds them all in its own table).
TEST(EnergyStragglingCache, CachesOfOneRunOnThreadsGiveTheFreshSpreads)
{
    constexpr int kThreads = 4, kCommon = 200, kOwn = 20;
    test::InstalledSession state;   // the fresh spreads, the layer's making
    state.state().options.option.energyStragglingSteps = 2;   // many spreads, each cheap
    const Compound aluminium(LayerDefaults{}, 13, 50.0, kMgCm2);
    const Celement tin(50, 82, 50, 0);
    const auto energy = [](int i) { return 80.0 + 0.01 * i; };
    const auto ownEnergy = [](int thread, int i) { return 20.0 + thread + 1e-3 * i; };
    std::vector<double> common, own;
    for (int i = 0; i < kCommon; ++i)
        common.push_back(Fresh(tin, energy(i), aluminium, 50.0));
    for (int thread = 0; thread < kThreads; ++thread)
        for (int i = 0; i < kOwn; ++i)
            own.push_back(Fresh(tin, ownEnergy(thread, i), aluminium, 50.0));
    // A session each: a thread calculates with its own options, masses and range tables, as a worker does.
    std::vector<std::unique_ptr<test::OwnSession>> sessions;
    std::vector<std::unique_ptr<EnergyStragglingCache>> caches;
    const std::shared_ptr<SharedEnergySpreads> shared = MakeSharedEnergySpreads();
    for (int thread = 0; thread < kThreads; ++thread) {
        sessions.push_back(std::make_unique<test::OwnSession>());
        sessions.back()->state().options.option.energyStragglingSteps = 2;
        caches.push_back(std::make_unique<EnergyStragglingCache>());
        caches.back()->ShareWith(shared);
    }
    std::vector<std::vector<double>> commonFound(kThreads), ownFound(kThreads);
    {
        std::vector<std::jthread> threads;
        for (int thread = 0; thread < kThreads; ++thread)
            threads.emplace_back([&, thread] {
                Session& session = sessions[static_cast<std::size_t>(thread)]->state();
                auto layer = caches[static_cast<std::size_t>(thread)]->ForLayer(session.options, session.nuclear, tin,
                                                                                aluminium);
                auto& found = commonFound[static_cast<std::size_t>(thread)];
                for (int i = 0; i < kCommon; ++i)
                    found.push_back(layer.Spread(energy(i), 50.0));
                for (int i = 0; i < kOwn; ++i)
                    ownFound[static_cast<std::size_t>(thread)].push_back(layer.Spread(ownEnergy(thread, i), 50.0));
                for (int i = kCommon - 1; i >= 0; --i)   // again, backwards: from the cache's own table
                    found.push_back(layer.Spread(energy(i), 50.0));
            });
    }
    long long computed = 0;
    for (int thread = 0; thread < kThreads; ++thread) {
        SCOPED_TRACE(thread);
        const auto t = static_cast<std::size_t>(thread);
        ASSERT_EQ(commonFound[t].size(), static_cast<std::size_t>(2 * kCommon));
        for (int i = 0; i < kCommon; ++i) {
            EXPECT_EQ(commonFound[t][static_cast<std::size_t>(i)], common[static_cast<std::size_t>(i)]) << i;
            EXPECT_EQ(commonFound[t][static_cast<std::size_t>(2 * kCommon - 1 - i)], common[static_cast<std::size_t>(i)]) << i;
        }
        for (int i = 0; i < kOwn; ++i)
            EXPECT_EQ(ownFound[t][static_cast<std::size_t>(i)], own[t * kOwn + static_cast<std::size_t>(i)]) << i;
        const EnergyStragglingCache& cache = *caches[t];
        EXPECT_EQ(cache.Computed() + cache.TakenFromShared(), kCommon + kOwn);
        EXPECT_GE(cache.Computed(), kOwn);
        computed += cache.Computed();
    }
    EXPECT_GE(computed, kCommon + kThreads * kOwn);
}
