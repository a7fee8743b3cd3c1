// The calculations a session binds to its line at the start (the reference momentum behind the stripper,
// the energy of a fragment behind it, the fast line calculation and the transport of a fragment) and what
// asks for them (the Goodies' and the plot windows' start energy, the blocks' and the Monte Carlo's
// momentum behind the stripper): each answers with the production mechanism in force when it runs, chosen
// by the user or by the document opened since the start, as a calculation context made at that moment does.
#include "beamline/BLOCK.h"
#include "beamline/BLOCK_Stripper.h"
#include "beamline/BeamLine.h"
#include "beamline/LineSetup.h"
#include "beamline/block_walkers.h"
#include "beamline/s_physline_request.h"
#include "nucdata/Creglage.h"
#include "numerics/distribution.h"
#include "options/mechanism_mask.h"
#include "session/Session.h"
#include "support/installed_session.h"
#include "support/sample_document.h"
#include "support/test_support.h"
#include "transport/CalculationContext.h"
#include "transport/Ccalc.h"
#include "transport/FragmentTransport.h"
#include "transport/physline_calculation.h"
#include "transport/reference_momenta.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <regex>
#include <string>

using namespace zefo;

namespace {

constexpr int kNone = -1;
constexpr int kFragmentation = 0;
constexpr int kFusionFission = 2;
constexpr int kTwoBody = 7;

// The user's choice in the production-mechanism dialog: the mechanism, kept among the selected ones.
void choose(Session& s, int mechanism)
{
    s.options.option.Mechanism_Reaction = mechanism;
    EnsureCurrentMechanismSelected(s.options);
}

// The sample document, or a copy of it whose [mechanism] chooses another reaction.
bool openSample(Session& s, int documentReaction, const test::TempDir& folder)
{
    if (documentReaction == kNone)
        return test::ReadSampleDocument(s);
    const std::string text = test::ReadFile(test::SampleDocumentPath());
    const std::regex reaction(R"((\n\s*Reaction = )0)");
    EXPECT_TRUE(std::regex_search(text, reaction)) << "the sample chooses no reaction";
    const std::filesystem::path copy = folder / "changed_mechanism.zpp";
    test::WriteFile(copy, std::regex_replace(text, reaction, "$01" + std::to_string(documentReaction),
                                             std::regex_constants::format_first_only));
    return test::ReadDocument(s, copy);
}

// A relative comparison that reads well in a failure.
void expectSame(double bound, double fresh, const char* what)
{
    EXPECT_NEAR(bound, fresh, 1e-9 * std::max(std::abs(fresh), 1.0))
        << what << ": the line's calculation gives " << bound << ", a context made now " << fresh;
}

// The fast line calculation of the fragment from behind the stripper to the line's last block; a negative
// start energy is the line's own for the fragment (as the Goodies and the plot windows ask).
s_physline_request lineCalculation(BeamLine& line, Creglage& fragment, double E, double dE)
{
    s_physline_request request;
    request.fragment = &fragment;
    request.E = E;
    request.dE = dE;
    request.energyBlock = line.LastBlockOfLine();
    request.tofStart = line.TargetBlock();
    request.tofStop = line.LastBlockOfLine();
    return request;
}

// Mean of the fragment's momentum distribution behind the stripper as a transport of it leaves it.
double momentumBehindStripper(BeamLine& line)
{
    return line.StripperAsBlock()->MomentumDistribution(BLOCK::kOutgoingMomentum)->Mean();
}

struct Choices {
    const char* what;
    int afterStart;         // chosen after the start, before the document is opened
    int documentReaction;   // the document's own choice (kNone: the sample's, fragmentation)
    int afterOpening;       // chosen after the document is opened
    int inForce;
};

} // namespace

TEST(LineCalculations, UseTheMechanismInForceWhenTheyRun)
{
    const Choices cases[] = {
        {"Two Body chosen after opening the sample", kNone, kNone, kTwoBody, kTwoBody},
        {"fusion-fission chosen after opening the sample", kNone, kNone, kFusionFission, kFusionFission},
        {"Two Body chosen after the start, then a document of fusion-fission opened", kTwoBody,
         kFusionFission, kNone, kFusionFission},
    };
    for (const Choices& c : cases) {
        SCOPED_TRACE(c.what);
        test::InstalledSession installed;
        Session& s = installed.state();
        test::TempDir folder;
        if (c.afterStart != kNone)
            choose(s, c.afterStart);
        ASSERT_TRUE(openSample(s, c.documentReaction, folder));
        BeamLine& line = *s.lineSetup.line;
        ASSERT_GT(UpdateReferenceMomenta(CalculationContextOf(s)), 0);
        Creglage fragment(*s.lineSetup.settingFragment);   // 42S
        ASSERT_EQ(fragment.GetZ(), 16);
        ASSERT_EQ(fragment.GetA(), 42);
        const EnergyBehindStripper fragmentation = SettingFragmentEnergyBehindStripper(
            CalculationContextOf(s).WithMechanism(kFragmentation), fragment);
        if (c.afterOpening != kNone)
            choose(s, c.afterOpening);

        const CalculationContext now = CalculationContextOf(s);
        ASSERT_EQ(now.mechanism, c.inForce);

        // The fragment's energy behind the stripper: the Goodies' and the plot windows' start.
        const EnergyBehindStripper fresh = SettingFragmentEnergyBehindStripper(now, fragment);
        ASSERT_GT(fresh.mean_MeVu, 0.0);
        ASSERT_GT(std::abs(fresh.mean_MeVu - fragmentation.mean_MeVu), 1.0)
            << "the choice does not change the energy: nothing to tell the mechanisms apart";
        const BeamLine::StripperEnergy bound = line.GetStripperEnergyCalculation()(fragment);
        expectSame(bound.mean_MeVu, fresh.mean_MeVu, "energy behind the stripper");
        expectSame(bound.sigma_MeVu, fresh.sigma_MeVu, "its spread");

        // The fast line calculation started at the line's energy, against one started at the fresh energy.
        s_physline_request lineStart = lineCalculation(line, fragment, -1.0, -1.0);
        ASSERT_TRUE(line.CalculatePhysLine(lineStart));
        s_physline_request freshStart = lineCalculation(line, fragment, fresh.mean_MeVu, fresh.sigma_MeVu);
        CalculatePhysLineForFragment(now, freshStart);
        ASSERT_GT(freshStart.energy, 0.0);
        expectSame(lineStart.energy, freshStart.energy, "energy at the line's end");
        expectSame(lineStart.tof, freshStart.tof, "time of flight");

        // The momentum behind the stripper: the line's reference, and the blocks' and the Monte Carlo's
        // momentum of an ion leaving the target (the stripper's central momentum of the fragment).
        const double p = ReferenceMomentumAfterStripper(now);
        ASSERT_GT(p, 0.0);
        expectSame(line.GetReferenceMomentumCalculation()(), p, "reference momentum");
        expectSame(line.StripperAsBlock()->CentralMomentum(fragment, -1.0, false), p,
                   "the stripper's central momentum");

        // The transport of the fragment a block asks for: the momenta it leaves behind the stripper.
        Ccalc calculated(now, fragment);
        TransportOf(now.state).TransportFragment(now, calculated, nullptr, nullptr, 0, 0, 0);
        const double transported = momentumBehindStripper(line);
        ASSERT_GT(transported, 0.0);
        ASSERT_TRUE(line.TransportFragment(fragment));
        expectSame(momentumBehindStripper(line), transported, "momentum left behind the stripper");
    }
}
