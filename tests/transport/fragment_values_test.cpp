// Production cross sections of calculated fragments: the store's order, the values taken from the store,
// the cross sections per production mechanism (user file, fragmentation model, secondary targets, the
// beam itself), the stripper's cross section with the stripper's material in the target block, and the
// sum over the abrasion-fission variants.
#include "beamline/line_in_force.h"
#include "transport/fragment_values.h"

#include "beamline/BLOCK_Cible.h"
#include "beamline/BLOCK_Stripper.h"
#include "beamline/BeamLine.h"
#include "beamline/CalcBlock.h"
#include "model_doubles.h"
#include "nucdata/CSfile.h"
#include "nucdata/C_fusion_compound.h"
#include "nucdata/Cproj.h"
#include "reactions/epax/fragmentation_parametrisations.h"
#include "transport/CalculationState.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/Ccalc.h"
#include "session/Session.h"
#include "transport/SecondaryTargetLists.h"
#include "transport/transport_in_force.h"

#include <gtest/gtest.h>

#include <vector>

using namespace zefo;
using zefo::test::FakeCrossSectionModel;
using zefo::test::InstallFakeCrossSectionModel;

namespace {

const Celement kSn132(50, 82, 50, 1);

// A stored entry with its rate, mechanism and the charge state at the one rigidity block.
int addEntry(int Z, int N, double rate, int mechanism, int q = -1)
{
    Ccalc f(Z, N);
    f.SetValue(Ccalc::kProductionRate, rate);
    f.SetMechanism(mechanism);
    // A negative q, the default, stands for the fully stripped ion, so addEntry(8, 8, ...) gets
    // charge 8 while addEntry(50, 82, 5.0, 0, 48) keeps 48.
    f.SetChargeState(0, q < 0 ? Z : q);
    CalculatedFragmentStore& store = CalculatedFragments();
    store.fragments.push_back(std::make_unique<Ccalc>(f));
    // The sum is kept beside the entries and not derived from them, so each append has to add its
    // rate here.
    store.rateSum += rate;
    // Top() is the index of the last entry, -1 when there is none; right after the append it is
    // the index of the new entry.
    return store.Top();
}

// Looked up at each call and not kept, so both helpers give the blocks of the beam line current at
// that moment.
BLOCK_Cible& target() { return *CurrentBeamLine().TargetBlock(); }
BLOCK_Stripper& stripper() { return *CurrentBeamLine().StripperBlock(); }

// Target and stripper cross sections of the setting fragment for a mechanism, stripper value sent in.
struct CrossSections {
    double target, stripper;
};
// Works on the session's setting fragment and leaves the mechanism set in the options afterwards.
// The stripper value goes both ways: what is sent in can act as a request (see
// kNoStripperCrossSection), and the result comes back in the same variable. The target starts at
// -1, which no test expects, so a value that was never written shows up.
CrossSections crossSectionsFor(int mechanism, double stripperIn = 0.0)
{
    Global().options.option.Mechanism_Reaction = mechanism;
    CrossSections cs{-1.0, stripperIn};
    ProductionCrossSectionOfFragment(cs.target, cs.stripper, nullptr);
    return cs;
}

} // namespace

TEST(SortCalculatedFragments, DescendingByNucleusChargeStatesAndMechanism)
{
    ScopedSession state;
    const int rigidityBlocks = state.state().options.option.rigidityBlockCount();
    SortCalculatedFragments(CalculatedFragments(), rigidityBlocks);   // an empty store stays empty
    EXPECT_EQ(CalculatedFragments().Top(), -1);

    // The entries go in unsorted and each has its own rate, so the rate identifies an entry after
    // the sort.
    addEntry(6, 6, 1.0, 0);
    addEntry(8, 8, 2.0, 0);
    addEntry(7, 7, 3.0, 0);
    addEntry(8, 10, 4.0, 0);
    addEntry(50, 82, 5.0, 0, 48);
    addEntry(50, 82, 6.0, 4, 48);
    addEntry(50, 82, 7.0, 0, 50);
    addEntry(6, 6, 8.0, 0);        // equal to the first entry but for the rate
    CalculatedFragmentStore& store = CalculatedFragments();
    // The addresses are noted slot by slot before the sort, to find out afterwards whether the
    // records themselves or only their contents have moved.
    std::vector<const Ccalc*> records;
    for (const auto& entry : store.fragments)
        records.push_back(entry.get());
    const double rateSum = store.rateSum;

    SortCalculatedFragments(store, rigidityBlocks);

    struct Expected { int Z, N, q, mechanism; double rate; };
    // Z decides first, then N, then charge state, then mechanism, each descending. For Z = 50, N =
    // 82, charge 50 comes before 48, and among the 48s mechanism 4 comes before 0. The rate has no
    // say: Z = 8 with rate 2 precedes Z = 7 with rate 3. The two equal 12C entries keep their
    // order of insertion, 1 before 8.
    const Expected order[] = {
        {50, 82, 50, 0, 7.0}, {50, 82, 48, 4, 6.0}, {50, 82, 48, 0, 5.0}, {8, 10, 8, 0, 4.0},
        {8, 8, 8, 0, 2.0},    {7, 7, 7, 0, 3.0},    {6, 6, 6, 0, 1.0},    {6, 6, 6, 0, 8.0},
    };
    // Fatal on failure, because the loop indexes the eight expected rows with the store's own
    // count.
    ASSERT_EQ(store.Top(), 7);
    for (int i = 0; i <= store.Top(); ++i) {
        SCOPED_TRACE(i);
        const Ccalc& e = store.Entry(i);
        EXPECT_EQ(e.GetZ(), order[i].Z);
        EXPECT_EQ(e.GetN(), order[i].N);
        EXPECT_EQ(e.GetChargeState(0), order[i].q);
        EXPECT_EQ(e.GetMechanism(), order[i].mechanism);
        EXPECT_EQ(e.GetValue(Ccalc::kProductionRate), order[i].rate);
        // Each slot still owns the same record as before; the sort exchanges the contents. A
        // reference to an entry taken before a sort therefore stays valid but may describe another
        // fragment afterwards.
        EXPECT_EQ(store.fragments[static_cast<std::size_t>(i)].get(), records[static_cast<std::size_t>(i)]);
    }
    EXPECT_EQ(store.rateSum, rateSum);
}

TEST(ProductionCrossSectionOfFragment, BeamItselfAndSecondaryTargets)
{
    ScopedSession state;
    FakeCrossSectionModel& model = InstallFakeCrossSectionModel();
    // The setting fragment is the nucleus crossSectionsFor asks about, so it has to match the key
    // of the file entry and of the production below.
    state.state().lineSetup.settingFragment->SetNucleusFullyStripped(50, 82, 50);
    D2calc produced(kSn132);
    produced.sigma = 3.5;
    // List 1 belongs to mechanism 10: the index is the mechanism minus 9, so 9 and 11 look into
    // lists 0 and 2, which get nothing here.
    CurrentSecondaryTargetLists().produced[1].Add(produced);

    // Mechanism 8: 1 mb unless the user's file has an entry, which the file switch can turn off.
    EXPECT_EQ(crossSectionsFor(8, 7.0).target, 1.0);
    // The 7 sent in must be overwritten with 0, not handed back as if it were a result.
    EXPECT_EQ(crossSectionsFor(8, 7.0).stripper, 0.0);
    state.state().nuclear.crossSectionFile->AddOrUpdate(kSn132, 0.25, 0.0, 8);
    EXPECT_EQ(crossSectionsFor(8).target, 0.25);
    // The file entry stays in place and only the switch changes, so the return to 1 mb comes from
    // the switch alone.
    state.state().options.option.Display_CrossSection_FitFile = 0;
    EXPECT_EQ(crossSectionsFor(8).target, 1.0);

    // Mechanisms 9..11: the production in that secondary target; a nucleus it does not make has none at
    // all (0, not the zero marker).
    EXPECT_EQ(crossSectionsFor(10, 7.0).target, 3.5);
    EXPECT_EQ(crossSectionsFor(10, 7.0).stripper, 0.0);
    EXPECT_EQ(crossSectionsFor(9).target, 0.0);
    EXPECT_EQ(crossSectionsFor(11).target, 0.0);
    // None of these mechanisms may fall through to the cross section model, not even when the
    // nucleus is missing from the list.
    EXPECT_TRUE(model.calls.empty());
}

TEST(ProductionCrossSectionOfFragment, UserFileZeroAndModelZeroBecomeTheZeroMarker)
{
    ScopedSession state;
    FakeCrossSectionModel& model = InstallFakeCrossSectionModel();
    state.state().lineSetup.settingFragment->SetNucleusFullyStripped(50, 82, 50);
    CSfile& file = *state.state().nuclear.crossSectionFile;

    // fileMechanism: the kind of the file's entry for the nucleus, -1 for no entry.
    struct Row { const char* what; int mechanism, fileMechanism; double fileValue, modelValue, expected; };
    // A zero from the file still counts as an entry: the model's 5 is not used, and the result is
    // the marker. In the last row the entry of 99 is filed under mechanism 1 while 3 is asked for,
    // so it is passed over and the model's 6 is taken.
    const Row rows[] = {
        {"file entry", 1, 1, 12.0, 5.0, 12.0},
        {"file entry of zero", 1, 1, 0.0, 5.0, kZeroCrossSection},
        {"no entry: the model", 1, -1, 0.0, 5.0, 5.0},
        {"no entry, model gives zero", 1, -1, 0.0, 0.0, kZeroCrossSection},
        {"entry of another mechanism only", 3, 1, 99.0, 6.0, 6.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Without this the entry of an earlier row would still answer in the rows that are meant
        // to have none.
        file.Clear();
        if (row.fileMechanism >= 0)
            file.AddOrUpdate(kSn132, row.fileValue, 0.0, row.fileMechanism);
        model.answer = [&](int, int, int, int) { return row.modelValue; };
        const CrossSections cs = crossSectionsFor(row.mechanism, 7.0);
        EXPECT_EQ(cs.target, row.expected);
        EXPECT_EQ(cs.stripper, 0.0);   // only projectile fragmentation has a stripper cross section
    }
    // With the file switch off the file is not read.
    file.AddOrUpdate(kSn132, 12.0, 0.0, 1);
    state.state().options.option.Display_CrossSection_FitFile = 0;
    model.answer = [](int, int, int, int) { return 5.0; };
    EXPECT_EQ(crossSectionsFor(1).target, 5.0);
}

TEST(ProductionCrossSectionOfFragment, BeamNucleusReactsWithCertainty)
{
    ScopedSession state;
    FakeCrossSectionModel& model = InstallFakeCrossSectionModel();
    Session& g = state.state();
    g.lineSetup.settingFragment->SetNucleusFullyStripped(20, 28, 20);   // the start-up beam, 48Ca
    g.lineSetup.settingFragment->SetBeamFlag(true);
    // A file entry for this very nucleus and mechanism, which the beam flag has to override: 44
    // must not appear in the results.
    g.nuclear.crossSectionFile->AddOrUpdate(Celement(20, 28, 20, 1), 44.0, 0.0, 0);
    stripper().Material().SetThickness(100.0, 1);

    // 1800 mg/cm2 of beryllium (9.0122 u) hold 1.2028e-4 atoms per mb: 1 / that = 8314 mb.
    CrossSections cs = crossSectionsFor(0);
    EXPECT_NEAR(cs.target, 8314.0, 10.0);
    // The value worked out by hand is held only to 10 mb; the defining relation, cross section
    // times atoms per mb equals 1, is held tightly.
    EXPECT_NEAR(cs.target * target().Material().AtomsPerMillibarn(), 1.0, 1e-12);
    EXPECT_NEAR(cs.stripper * stripper().Material().AtomsPerMillibarn(), 1.0, 1e-12);

    // Layers without atoms: 1 mb in the target, nothing in the stripper.
    target().Material().SetThickness(0.0, 1);
    // With no atoms the reciprocal would divide by zero, so both layers need a fixed answer.
    stripper().Material().SetThickness(0.0, 1);
    cs = crossSectionsFor(0);
    EXPECT_EQ(cs.target, 1.0);
    EXPECT_EQ(cs.stripper, 0.0);
    EXPECT_TRUE(model.calls.empty());
}

TEST(ProductionCrossSectionOfFragment, StripperCrossSectionSwapsTheStrippersMaterialIn)
{
    ScopedSession state;
    FakeCrossSectionModel& model = InstallFakeCrossSectionModel();
    Session& g = state.state();
    g.lineSetup.settingFragment->SetNucleusFullyStripped(50, 82, 50);
    stripper().Material().SetThickness(100.0, 1);
    // A copy, not a reference: the target's material is exchanged during the calculation, and a
    // reference would only compare it with itself.
    const Compound targetBefore = target().Material();
    model.answer = [](int, int, int model, int) { return model == -1 ? 2.0 : 0.5; };

    struct Row { int setting; int expectedModel; double modelAnswer; double expected; };
    // The stripper is asked with an explicit model number. Settings 2 and 5 are passed on as they
    // are, while 0 becomes model 4. The last row lets the model answer -3, which must come out as
    // 0 and not as a negative cross section.
    const Row rows[] = {{2, 2, 0.5, 0.5}, {0, 4, 0.5, 0.5}, {5, 5, -3.0, 0.0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.setting);
        g.options.option.Mechanism_CrossSection = row.setting;
        model.calls.clear();
        // The model argument tells the two calls apart: -1 is answered with 2 for the target, any
        // other number with the row's value for the stripper.
        model.answer = [&](int, int, int m, int) { return m == -1 ? 2.0 : row.modelAnswer; };
        const CrossSections cs = crossSectionsFor(0, 1.0);
        EXPECT_EQ(cs.target, 2.0);
        EXPECT_EQ(cs.stripper, row.expected);
        // Fatal on failure, since the two calls are indexed next; their order, target first and
        // then stripper, is part of what is checked.
        ASSERT_EQ(model.calls.size(), 2u);
        EXPECT_EQ(model.calls[0].model, -1);              // the target: the settings' model
        EXPECT_EQ(model.calls[0].targetMaterialZ, 4);     // beryllium
        EXPECT_EQ(model.calls[1].model, row.expectedModel);
        EXPECT_EQ(model.calls[1].targetMaterialZ, 6);     // the stripper's carbon, in the target block
        // The thickness travels with the material, so the model sees the stripper's 100 mg/cm2 and
        // not the target's.
        EXPECT_EQ(model.calls[1].targetThickness_mgcm2, 100.0);
        // Composition and thickness are compared separately; both have to be back after each
        // calculation, or the next one would start from the stripper's carbon.
        EXPECT_TRUE(target().Material().SameComposition(targetBefore));
        EXPECT_EQ(target().Material().GetThicknessUnit3(), targetBefore.GetThicknessUnit3());
    }
}

TEST(ProductionCrossSectionOfFragment, NoStripperRequestLeavesTheTargetMaterialAlone)
{
    ScopedSession state;
    FakeCrossSectionModel& model = InstallFakeCrossSectionModel();
    state.state().lineSetup.settingFragment->SetNucleusFullyStripped(50, 82, 50);
    stripper().Material().SetThickness(100.0, 1);
    model.answer = [](int, int, int, int) { return 2.0; };

    // The stripper has a thickness and mechanism 0 would give it a cross section, so only the
    // marker sent in can suppress the second model call. It must also be replaced by 0 in the
    // result.
    const CrossSections cs = crossSectionsFor(0, kNoStripperCrossSection);
    EXPECT_EQ(cs.target, 2.0);
    EXPECT_EQ(cs.stripper, 0.0);
    ASSERT_EQ(model.calls.size(), 1u);
    EXPECT_EQ(model.calls[0].targetMaterialZ, 4);
    EXPECT_EQ(target().Material().GetElementZ(0), 4);
}

TEST(ProductionCrossSectionOfFragment, ModelSumReachesTheFragmentAndTheFileStillWins)
{
    ScopedSession state;
    Session& g = state.state();
    g.options.option.Mechanism_CrossSection = 4;   // EPAX 3.1a
    g.options.option.Mechanism_Reaction = 0;
    stripper().Material().SetThickness(100.0, 1);
    // A reference, so each later check reads the counter as it is then; it has to return to 0
    // after every calculation.
    const int& busy = g.calculation.BusyCount;
    // 48Ca (the start-up beam) on the 9Be target and on the 12C stripper, to 42Si.
    const double onBeryllium = Epax31aCrossSection(48, 20, 9, 4, 42, 14);
    // These reference functions take mass number before Z, as in 42, 14, whereas Ccalc below takes
    // Z and N, 14 and 28.
    const double onCarbon = Epax31aCrossSection(48, 20, 12, 6, 42, 14);

    Ccalc si42(14, 28);
    si42.SetValuesToOne();
    // The store is empty and no fake model is installed, so the values come from the real model by
    // way of the target and stripper calculation.
    FragmentValuesFromStore(si42);
    EXPECT_NEAR(si42.GetValue(Ccalc::kCrossSectionTarget), onBeryllium, 1e-12 * onBeryllium);
    EXPECT_NEAR(si42.GetValue(Ccalc::kCrossSectionStripper), onCarbon, 1e-12 * onCarbon);
    EXPECT_EQ(target().Material().GetElementZ(0), 4);
    EXPECT_EQ(busy, 0);

    // An entry of the user's file for the mechanism is taken instead of the model.
    state.state().nuclear.crossSectionFile->AddOrUpdate(Celement(14, 28, 14, 1), 0.25, 0.0, 0);
    // Resets the values, so the 0.25 below has to come from the second call.
    si42.SetValuesToOne();
    FragmentValuesFromStore(si42);
    EXPECT_EQ(si42.GetValue(Ccalc::kCrossSectionTarget), 0.25);
    EXPECT_EQ(busy, 0);
}

TEST(GlobalCrossSectionModel, ReadsTheSessionAndSharesItsFlags)
{
    ScopedSession state;
    Session& g = state.state();
    EPAX& model = GlobalCrossSectionModel();
    // Addresses are compared, not values: the model must work on the session's own counter and
    // flag, so that a change on either side is seen by the other.
    EXPECT_EQ(model.flags().busyCount, &g.calculation.BusyCount);
    EXPECT_EQ(model.flags().suppressed, &g.calculation.CrossSectionSuppressed);

    g.options.option.Mechanism_Reaction = 1;
    g.options.option.Mechanism_CrossSection = 5;
    g.options.values.Mechanism_EPAX_p_Un = 1.9;
    // Taken after the options were changed, so the inputs must reflect the session at the time of
    // the call.
    const CrossSectionInputs in = model.ModelInputs();
    EXPECT_EQ(in.mechanism, 1);
    EXPECT_EQ(in.modelWord, 5);
    EXPECT_EQ(in.userParameters.Un, 1.9);
    EXPECT_EQ(in.projectile, static_cast<const Celement*>(g.lineSetup.projectile.get()));
    EXPECT_EQ(in.target, &target().Material());
    EXPECT_EQ(in.compoundNucleus, static_cast<const Celement*>(g.lineSetup.fusion.get()));
    EXPECT_FALSE(in.suppressed);

    // While the calculator fills its controls every mechanism but fragmentation answers 1 mb.
    g.calculation.CrossSectionSuppressed = true;
    EXPECT_EQ(model.CrossSection(14, 42, -1, true), 1.0);
    // The flag is still set and the model word is still 5, so the fragmentation answer has to
    // match the Fracs11 function despite the suppression.
    g.options.option.Mechanism_Reaction = 0;
    EXPECT_NEAR(model.CrossSection(14, 42, -1, true), Fracs11CrossSection(48, 20, 9, 4, 42, 14, 300.0), 1e-20);
    EXPECT_EQ(g.calculation.BusyCount, 0);
}

TEST(FragmentValuesFromStore, TakesTheStoredEntryOfTheMechanismElseComputes)
{
    ScopedSession state;
    FakeCrossSectionModel& model = InstallFakeCrossSectionModel();
    Session& g = state.state();
    model.answer = [](int, int, int, int) { return 9.0; };
    g.lineSetup.calcBlock->LineChanged();
    // The column depends on where the target block's columns begin, so it is worked out from the
    // block and not written as a fixed number.
    const int srColumn = target().GetFirstColumn() + BLOCK_Cible::kSecondaryReactionColumn;

    Ccalc fragment(50, 82);
    fragment.SetValuesToOne();
    g.options.option.Mechanism_Reaction = 1;
    FragmentValuesFromStore(fragment);   // empty store: computed
    EXPECT_EQ(fragment.GetValue(Ccalc::kCrossSectionTarget), 9.0);
    EXPECT_EQ(fragment.GetValue(Ccalc::kCrossSectionStripper), 0.0);

    // Stored under mechanism 1, the one set in the options above, which makes it the entry the
    // next lookup has to find.
    const int e = addEntry(50, 82, 1.0, 1);
    Ccalc& stored = CalculatedFragments().Entry(e);
    // The stored values differ from the model's 9, so the results show which source was used.
    stored.SetValue(Ccalc::kCrossSectionTarget, 3.0);
    stored.SetValue(Ccalc::kCrossSectionStripper, 0.125);
    stored.SetValue(srColumn, 1.75);
    stored.SetSecondaryReactionFlag(true);
    // Forgets the calls of the computed case, so the check for no calls covers the lookup alone.
    model.calls.clear();
    FragmentValuesFromStore(fragment);
    EXPECT_EQ(fragment.GetValue(Ccalc::kCrossSectionTarget), 3.0);
    EXPECT_EQ(fragment.GetValue(Ccalc::kCrossSectionStripper), 0.125);
    EXPECT_EQ(fragment.GetValue(srColumn), 1.75);
    EXPECT_TRUE(fragment.GetSecondaryReactionFlag());
    // Taking a stored entry also changes the beam line: the secondary reaction value becomes the
    // target's thickness factor.
    EXPECT_EQ(target().GetThicknessFactor(), 1.75);
    EXPECT_TRUE(model.calls.empty());

    // Another mechanism is not in the store: computed with it, and the option is back afterwards.
    FragmentValuesWithMechanism(fragment, 3);
    EXPECT_EQ(fragment.GetValue(Ccalc::kCrossSectionTarget), 9.0);
    ASSERT_EQ(model.calls.size(), 1u);
    // The mechanism reaches the model through the option, which is switched for the calculation
    // and then set back to 1.
    EXPECT_EQ(model.calls[0].mechanism, 3);
    EXPECT_EQ(g.options.option.Mechanism_Reaction, 1);
}

TEST(AbrasionFissionCrossSection, SumsTheEnabledVariants)
{
    ScopedSession state;
    FakeCrossSectionModel& model = InstallFakeCrossSectionModel();
    Session& g = state.state();
    g.options.option.Mechanism_Reaction = 2;

    // Bit k of hml enables mechanism 4 + k, whose model answer is values[k]. With hml = 5, bits 0
    // and 2, mechanisms 4 and 6 add 1 + 4 = 5. With hml = 3 the 4 is ignored, and the zero of
    // mechanism 4 enters as the marker beside 2.
    struct Row { const char* what; int hml; double values[3]; double expected; };
    const Row rows[] = {
        {"no variant enabled", 0, {1.0, 2.0, 4.0}, 0.0},
        {"all enabled", 7, {1.0, 2.0, 4.0}, 7.0},
        {"low and high excitation", 5, {1.0, 2.0, 4.0}, 5.0},
        {"zero markers alone stay one zero marker", 7, {0.0, 0.0, 0.0}, kZeroCrossSection},
        {"a zero marker beside a value", 3, {0.0, 2.0, 4.0}, 2.0 + kZeroCrossSection},
        {"negative model values are left out", 7, {-1.0, 2.0, 4.0}, 6.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        g.options.option.AbrasionFission_HML = row.hml;
        model.calls.clear();
        model.answer = [&](int, int, int, int mechanism) { return row.values[mechanism - 4]; };
        EXPECT_EQ(AbrasionFissionCrossSection(kSn132), row.expected);
        // The sum runs through the variants by way of this option, so it has to be back at the
        // caller's value after every row, including the one with no variant.
        EXPECT_EQ(g.options.option.Mechanism_Reaction, 2);
        // A variant that is switched off must not even be computed, not merely left out of the
        // sum.
        for (const auto& call : model.calls)
            EXPECT_NE(row.hml & (1 << (call.mechanism - 4)), 0);
    }
}

TEST(AbrasionFissionCrossSection, UserBreakEndsTheSumWithWhatWasAdded)
{
    ScopedSession state;
    FakeCrossSectionModel& model = InstallFakeCrossSectionModel();
    Session& g = state.state();
    g.options.option.Mechanism_Reaction = 0;
    g.options.option.AbrasionFission_HML = 7;
    // Mechanisms 4, 5 and 6 would give 10, 20 and 30. The stop is raised inside the second call,
    // so its 20 is discarded although the model returned it, and the third is not started: the sum
    // stays 10 after two calls.
    model.answer = [&](int, int, int, int mechanism) {
        if (mechanism == 5)
            g.calculation.StopFlag = true;   // ESC while the second variant is computed
        return 10.0 * (mechanism - 3);
    };
    EXPECT_EQ(AbrasionFissionCrossSection(kSn132), 10.0);
    EXPECT_EQ(model.calls.size(), 2u);
    // The option has to be restored on the early exit as well, or the session would be left on an
    // abrasion-fission variant.
    EXPECT_EQ(g.options.option.Mechanism_Reaction, 0);
}
