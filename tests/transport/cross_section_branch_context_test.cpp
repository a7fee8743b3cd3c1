// The cross-section model of a calculation and the context of its branches are made of that calculation's
// contexts: a session that is not in force answers for its own beam, options and prefragment model, exactly
// as it does when it is in force.
#include "transport/cross_section_branch_context.h"

#include "nucdata/Compound.h"
#include "nucdata/Cproj.h"
#include "nucdata/NuclearData.h"
#include "options/Options.h"
#include "reactions/epax/EPAX.h"
#include "reactions/prefragment/Fireball.h"
#include "session/Session.h"
#include "support/installed_session.h"
#include "transport/CalculationContext.h"
#include "transport/CalculationState.h"
#include "transport/transport_in_force.h"

#include <gtest/gtest.h>

using namespace zefo;

namespace {

// 238U at 1000 MeV/u on the session's target; cross sections of model (the options' word) and of the
// abrasion-ablation branch as the analytical formula.
void useUranium(Session& s, int modelWord)
{
    ASSERT_TRUE(s.lineSetup.projectile->SetZNQ(92, 146, 92));
    s.lineSetup.projectile->SetEnergy(1000.0);
    s.options.option.Mechanism_Reaction = 0;
    s.options.option.Mechanism_CrossSection = modelWord;
    s.options.values.Evaporation_Calculate_ablation = 0;
}

// Installs a session for a scope.
class InForce {
public:
    explicit InForce(Session& s) : m_previous(InstallSession(&s)) {}
    ~InForce() { InstallSession(m_previous); }
    InForce(const InForce&) = delete;
    InForce& operator=(const InForce&) = delete;

private:
    Session* m_previous;
};

} // namespace

TEST(CrossSectionModelOf, AnswersForItsOwnCalculationWhicheverSessionIsInForce)
{
    test::InstalledSession own;        // made first: no longer in force once the next one is made
    test::InstalledSession inForce;    // 48Ca at 140 MeV/u, EPAX 2.15
    Session& s = own.state();
    const CalculationContext calc = CalculationContextOf(s);
    EPAX& model = CrossSectionModelOf(calc);
    EXPECT_EQ(&model, s.calculation.crossSectionModel.get());
    EXPECT_EQ(&CrossSectionModelOf(calc), &model);   // made once

    struct Row { const char* what; int modelWord, Z, A; };
    const Row rows[] = {
        {"fragmentation, EPAX 3.1a", 4, 50, 132},
        {"abrasion-ablation branch, analytical", 0, 92, 236},
        {"abrasion-ablation branch, far from the projectile", 0, 80, 200},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        useUranium(s, row.modelWord);
        const double answer = model.CrossSection(row.Z, row.A, -1, true);
        EXPECT_GT(answer, 0.0);
        // 48Ca of the session in force makes no such fragment.
        EXPECT_EQ(GlobalCrossSectionModel().CrossSection(row.Z, row.A, -1, true), EPAX::kBeyondProjectile);
        // With the own session in force, the same answer.
        InForce installed(s);
        EXPECT_EQ(GlobalCrossSectionModel().CrossSection(row.Z, row.A, -1, true), answer);
    }
    // The branches' context holds the own session's reaction and prefragment model.
    const CrossSectionBranchContext c = CrossSectionBranchContextOf(calc);
    EXPECT_EQ(c.options, &s.options);
    EXPECT_EQ(c.caches, &s.calculation.reactionCaches);
    EXPECT_EQ(c.partners.beam, s.lineSetup.projectile.get());
    EXPECT_EQ(c.prefragments, s.calculation.fireballs[0].get());
    ASSERT_NE(c.prefragments, nullptr);
    EXPECT_EQ(c.prefragments->projectile()->GetZ(), 92);
}
