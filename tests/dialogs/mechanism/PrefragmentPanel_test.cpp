// The prefragment panel for 42S from 48Ca on beryllium: both searches, the mass estimate of the method in
// force, and the settings each search switches for itself put back afterwards.
#include "dialogs/mechanism/PrefragmentPanel.h"

#include "calcium_on_beryllium.h"
#include "reactions/prefragment/Fireball.h"
#include "reactions/prefragment/prefragment_in_force.h"
#include "reactions/prefragment/prefragment_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace zefo;

namespace {

struct CalciumPanel : test::CalciumOnBeryllium {
    Fireball fireball{kFixedFireballParameters};
    std::vector<std::pair<int, int>> asked;   // (Z, A) of the cross-section requests
    PrefragmentPanelValues refresh(const Celement& nucleus)
    {
        return RefreshPrefragmentPanel(options(), fireball, partners, nucleus, [this](int Z, int A) {
            asked.emplace_back(Z, A);
            return 0.25;
        });
    }
};

const Celement kSulfur42(16, 26, 0, 0);

} // namespace

// Column A is the one-nucleon walk, column B the channel search, each as the search alone gives it; the
// estimate is the mass of the method in force, never above the nucleus's own.
TEST(PrefragmentPanel, TwoSearchesSideBySide)
{
    for (const int method : {0, 1}) {
        SCOPED_TRACE(method);
        CalciumPanel ca;
        ca.options().values.Evaporation_MethodSearchApf = method;
        const PrefragmentPanelValues v = ca.refresh(kSulfur42);
        EXPECT_EQ(ca.asked, (std::vector<std::pair<int, int>>{{16, 42}}));
        EXPECT_EQ(v.crossSection_mb, 0.25);
        for (int m = 0; m < 2; ++m) {
            PrefragmentSearchSettings settings = PrefragmentSearchSettingsFrom(ca.options());
            settings.method = m;
            for (const int k : {kChannel1n, kChannel1p, kChannelAlpha})
                settings.decay.channelSwitches[k] = 1;
            Fireball alone(kFixedFireballParameters);
            alone.ensureCurrent(ca.partners);
            const PrefragmentSearchResult r = BuildDecayDaughters(settings, alone, kSulfur42);
            const PrefragmentColumn& c = v.columns[static_cast<std::size_t>(m)];
            EXPECT_DOUBLE_EQ(c.mass, r.A) << m;
            EXPECT_GE(c.mass, 42.0);
            EXPECT_LE(c.mass, 48.0);
            EXPECT_DOUBLE_EQ(c.probability, r.pathProbability);
            EXPECT_DOUBLE_EQ(c.correctedProbability, r.weightedProbability);
            EXPECT_EQ(c.last, alone.foundPrefragment()->Name(0));
            EXPECT_GT(c.excitation_MeV, 0.0);
        }
        EXPECT_DOUBLE_EQ(v.massEstimate, std::min(42.0, v.columns[static_cast<std::size_t>(method)].mass));
        EXPECT_GT(v.excitation_MeV, 0.0);
        EXPECT_EQ(ca.options().values.Evaporation_MethodSearchApf, method);
    }
}

// The searches force 1n, 1p and alpha on and switch the method; the user's settings are back afterwards.
TEST(PrefragmentPanel, SearchesLeaveTheSettingsAsTheyWere)
{
    CalciumPanel ca;
    ProgramOptionValues& v = ca.options().values;
    v.EvaporationChannelSwitches[kChannel1n] = 0;
    v.EvaporationChannelSwitches[kChannelAlpha] = 0;
    v.Evaporation_MethodSearchApf = 1;
    const std::vector<short> before(std::begin(v.EvaporationChannelSwitches), std::end(v.EvaporationChannelSwitches));
    ca.refresh(kSulfur42);
    EXPECT_EQ(std::vector<short>(std::begin(v.EvaporationChannelSwitches), std::end(v.EvaporationChannelSwitches)),
              before);
    EXPECT_EQ(v.Evaporation_MethodSearchApf, 1);
}

// Without a target the fireball has no reaction: the nucleus is its own prefragment in both columns.
TEST(PrefragmentPanel, WithoutReactionTheNucleusIsItsOwnPrefragment)
{
    CalciumPanel ca;
    ReactionPartners beamOnly;
    beamOnly.beam = &ca.reaction.beam;
    const PrefragmentPanelValues v = RefreshPrefragmentPanel(ca.options(), ca.fireball, beamOnly, kSulfur42, {});
    for (const PrefragmentColumn& c : v.columns) {
        EXPECT_EQ(c.mass, 42.0);
        EXPECT_EQ(c.last, kSulfur42.Name(0));
    }
    EXPECT_EQ(v.massEstimate, 42.0);
    EXPECT_EQ(v.crossSection_mb, 0.0);
}
