// What a new user meets on the way from the shipped sample to a fission experiment of their own: the
// sample turned into 238U at 345 MeV/u on 4 g/cm2 of beryllium with abrasion-fission, the regions
// calculated in their dialog, the document saved and opened again in a new start of the program, and an area
// of fission fragments calculated on the line tuned to 132Sn.
#include "app/road_fixture.h"

#include "beamline/BLOCK_Cible.h"
#include "dialogs/fission/AbrasionFissionEditor.h"
#include "dialogs/mechanism/ui/TMechanismDlg.h"
#include "nucdata/Cproj.h"
#include "nucdata/Creglage.h"
#include "platform/ui/window_commands.h"
#include "reactions/fission/AF_FissileRegion.h"
#include "selection/ui/TCNSDlg.h"
#include "transport/CalculatedFragmentStore.h"
#include "transport/CalculationState.h"
#include "transport/Ccalc.h"

#include <QStatusBar>

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>
#include <utility>

using namespace zefo;
using namespace zefo::test;

// Named: the unity build puts this file beside others with helpers of the same names.
namespace newuserwalk {

constexpr int kCmProductionMechanism = 18820;
constexpr int kCmAreaOfNuclei = 18870;
constexpr int kAbrasionFissionChoice = 4;   // the mechanism dialog's row of abrasion-fission
constexpr int kMassCell = 530, kZCell = 532;   // the choose-nucleus dialog's A and Z

// The sample turned into the fission experiment: 238U at 345 MeV/u on 4 g/cm2 of beryllium.
void MakeUraniumOnBeryllium(Road& road)
{
    Session& s = road.session();
    s.lineSetup.projectile->AssignNucleus(Celement("238U"));
    s.lineSetup.projectile->SetEnergy(345.0);
    Compound& target = road.line().TargetBlock()->Material();
    target.SetIngredientZ(0, 4, true);
    target.SetThickness(4000.0, 1);   // mg/cm2
    SendCommand(road.window(), kCmSynchroniseState);
    QCoreApplication::processEvents();
}

// Physics Models > Production Mechanism: abrasion-fission, its Settings, Calculate, "use ALL hints", OK,
// and OK in the mechanism dialog.
void CalculateAndTakeTheRegions(Road& road)
{
    WhenModalShows([](QWidget* mechanism) {
        QTest::mouseClick(FindControl(mechanism, TMechanismDlg::kMechanismRadio + kAbrasionFissionChoice),
                          Qt::LeftButton);
        WhenModalShows([](QWidget* regions) {
            QTest::mouseClick(FindControl(regions, afcell::kCalculate), Qt::LeftButton);
            QTest::mouseClick(FindControl(regions, afcell::kUseAllHints), Qt::LeftButton);
            clickOk(regions);
        });
        QTest::mouseClick(FindControl(mechanism, TMechanismDlg::kSettingsButton + kAbrasionFissionChoice),
                          Qt::LeftButton);
        clickOk(mechanism);
    });
    road.trigger(kCmProductionMechanism);
}

struct Region {
    int Z = 0, A = 0;
    double crossSection_mb = 0.0, excitation_MeV = 0.0, width_MeV = 0.0;
};

std::array<Region, 3> RegionsOf(const Session& s)
{
    std::array<Region, 3> out;
    for (int i = 0; i < 3; ++i) {
        const AF_FissileNucleus* r = s.calculation.fissileRegion->GetRegion(i);
        out[static_cast<std::size_t>(i)] = {r->GetZ(), r->GetA(), r->GetCrossSection(), r->GetExcitationEnergy(),
                                            r->GetRegionValue()};
    }
    return out;
}

// Answers the next choose-nucleus question with the nucleus (A, Z) as the user types it, then runs next.
void AnswerNucleus(int A, int Z, std::function<void()> next = {})
{
    WhenModalShows([A, Z, next](QWidget* question) {
        typeOver(question, kMassCell, std::to_string(A));
        typeOver(question, kZCell, std::to_string(Z));
        if (next)
            next();
        clickOk(question);
    });
}

} // namespace newuserwalk

using namespace newuserwalk;

// The regions calculated for the beam and taken over with "use ALL hints" are what a saved document keeps:
// the program started again and the document opened, they come back with the regions in use (all three, so
// the status bar's mechanisms read R=0x70), not as the defaults of a fresh start.
TEST(NewUserWalk, AbrasionFissionRegionsComeBackWithTheDocument)
{
    TempDir base;
    const std::filesystem::path saved = base.path() / "Documents" / "uranium_on_beryllium.zpp";
    std::array<Region, 3> calculated;
    {
        Road road({}, base.path());
        road.openSample();
        MakeUraniumOnBeryllium(road);
        CalculateAndTakeTheRegions(road);
        const Session& s = road.session();
        calculated = RegionsOf(s);
        // The calculated regions of this beam (fissile 236U, 230Ac, 213Bi), not the defaults.
        EXPECT_EQ(calculated[0].Z, 92);
        EXPECT_EQ(calculated[1].Z, 89);
        EXPECT_EQ(calculated[2].Z, 83);
        EXPECT_EQ(s.options.MechanismMask, 0x70u);
        road.saveDocumentAs(saved);
        ASSERT_TRUE(std::filesystem::exists(saved));
    }
    Road again({}, base.path());
    again.openDocument(saved);
    const Session& s = again.session();
    const std::array<Region, 3> reopened = RegionsOf(s);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(reopened[i].Z, calculated[i].Z);
        EXPECT_EQ(reopened[i].A, calculated[i].A);
        // The file keeps four significant digits.
        EXPECT_NEAR(reopened[i].crossSection_mb, calculated[i].crossSection_mb, 1e-3 * calculated[i].crossSection_mb);
        EXPECT_NEAR(reopened[i].excitation_MeV, calculated[i].excitation_MeV, 1e-3 * calculated[i].excitation_MeV);
        EXPECT_NEAR(reopened[i].width_MeV, calculated[i].width_MeV, 1e-3 * calculated[i].width_MeV);
    }
    EXPECT_FALSE(s.calculation.fissileRegion->AnyDefault());
    EXPECT_EQ(s.options.option.AbrasionFission_HML, 7);
    EXPECT_EQ(s.options.MechanismMask, 0x70u);
    EXPECT_TRUE(again.f.hooks.messages.empty());
}

// On the line tuned to 132Sn, an area of fission fragments 126Cd .. 136Te calculated on worker threads
// gives its nuclei their rates: 129In and 134Sb, with nearly the A/Q of 126Cd, as much as the last
// nucleus of the loop. (Each worker calculates from a copy of the set-up made through the document; a copy
// without the abrasion-fission regions gave no nucleus but the calling thread's own a rate.) The nuclei
// whose A/Q lies too far from the tuned one pass nothing: the status bar counts them and each chart cell's
// tip names the block where the nucleus is lost.
TEST(NewUserWalk, AFissionAreaOnWorkerThreadsGivesRatesAndSaysWhereTheOthersAreLost)
{
    Road road;
    road.openSample();
    MakeUraniumOnBeryllium(road);
    Session& s = road.session();
    s.options.option.Mechanism_Reaction = 4;
    s.options.option.AbrasionFission_HML = 7;
    s.options.MechanismMask = 0x70;
    s.lineSetup.settingFragment->SetNucleusFullyStripped(50, 82, 50);
    road.trigger(kCmTuneOnBeamAxis);
    ASSERT_TRUE(road.frame()->statusBar()->currentMessage().startsWith("Tuned for 132Sn"));
    s.options.values.Calculation_Threads = 3;   // two workers beside the calling thread

    AnswerNucleus(126, 48, [] { AnswerNucleus(136, 52); });
    road.trigger(kCmAreaOfNuclei);

    const CalculatedFragmentStore& store = CalculatedFragments();
    std::set<std::pair<int, int>> withRate;
    for (const auto& fragment : store.fragments)
        if (fragment->GetValue(Ccalc::kProductionRate) > 0.0)
            withRate.insert({fragment->GetZ(), fragment->GetN()});
    EXPECT_TRUE(withRate.count({48, 78}));   // 126Cd
    EXPECT_TRUE(withRate.count({49, 80}));   // 129In
    EXPECT_TRUE(withRate.count({51, 83}));   // 134Sb
    EXPECT_TRUE(withRate.count({50, 82}));   // 132Sn
    EXPECT_GE(withRate.size(), 25u);         // of 35

    int lost = 0;
    for (int Z = 48; Z <= 52; ++Z)
        for (int N = 78; N <= 84; ++N) {
            if (withRate.count({Z, N}))
                continue;
            ++lost;
            const auto reason = store.nothingPassed.find({Z, N});
            ASSERT_NE(reason, store.nothingPassed.end()) << "Z " << Z << ", N " << N << ": no rate and no reason";
            // Lost in the line (an A/Q far from the tuned one), or made with a vanishing cross section.
            const std::string name = "No " + Celement(Z, N, Z, 1).Name() + " passes the line: it is ";
            EXPECT_TRUE(reason->second.starts_with(name + "lost at block") ||
                        reason->second.starts_with(name + "not produced in the target"))
                << reason->second;
        }
    EXPECT_EQ(road.frame()->statusBar()->currentMessage().toStdString(),
              std::to_string(lost) + " of the 35 nuclei calculated pass nothing through the line: the tip of their "
                                     "chart cells says where they are lost");
}
