// The reaction characteristics, the fusion-residue calculator and the fusion information window as the
// user meets them, on 48Ca at 4.5 MeV/u on a 208Pb target, the line set for 254No.
#include "calculators/ui/TFusionCalcDlg.h"
#include "calculators/ui/T_REACTION_CHARACTERISTICS_Dlg.h"

#include "support/cpu_clock.h"
#include "support/ui_test_support.h"
#include "beamline/BLOCK_Cible.h"
#include "beamline/BLOCK_Stripper.h"
#include "calculators/ui/ionmass_fusion_registrations.h"
#include "nucdata/C_fusion_compound.h"
#include "nucdata/Cproj.h"
#include "nucleus_dialog_fixture.h"
#include "platform/ui/DialogRegistry.h"
#include "reactions/fusion/ReactionNew.h"
#include "support/screenshot.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>

#include <algorithm>
#include <memory>

using namespace zefo;
using test::NucleusDialogTest;

namespace {

constexpr int kMgCm2 = 1;

class FusionDialogsTest : public NucleusDialogTest {
protected:
    FusionDialogsTest()
    {
        Session& s = state();
        s.lineSetup.projectile->SetZNQ(20, 28, 20);
        s.lineSetup.projectile->SetEnergy(4.5);
        BLOCK_Cible& target = *line().TargetBlock();
        target.Material().SetIngredientName(0, "208Pb", true);
        target.SetThickness(1.0, kMgCm2);
        line().StripperBlock()->SetThickness(0.0, kMgCm2);
        s.lineSetup.settingFragment->SetNucleusFullyStripped(102, 152, 102);
        s.lineSetup.fusion = std::make_unique<C_fusion_compound>(s.options, s.nuclear, *s.lineSetup.projectile,
                                                                 target.Material());
    }
    template <class D>
    D* open(D* dialog)
    {
        dialog->Create();
        opened.push_back(dialog);
        return dialog;
    }
    void TearDown() override
    {
        for (auto& d : opened)
            if (d)
                d->close();
        QApplication::processEvents();
    }
    std::vector<QPointer<Dialog>> opened;
};

TEST_F(FusionDialogsTest, ReactionCharacteristicsAndTheirCompanions)
{
    auto* dlg = open(new T_REACTION_CHARACTERISTICS_Dlg(nullptr, state()));
    EXPECT_EQ(CellText(dlg, reactioncell::kProjectile), "48Ca");
    EXPECT_EQ(CellText(dlg, reactioncell::kCompound), "256No*");
    EXPECT_EQ(CellText(dlg, reactioncell::kEnergy), "4.5");
    const std::string Q = CellText(dlg, reactioncell::kQ);
    EXPECT_NEAR(std::stod(Q), -153.8, 0.1);

    // Two energies in turn: each table shows its own energy; the static table stays as it was.
    for (const char* typed : {"4.5", "6"}) {
        SCOPED_TRACE(typed);
        test::typeOver(*dlg, reactioncell::kEnergy, typed);
        std::string shownPerNucleon, shownEta;
        test::WhenModalShows([&](QWidget* modal) {
            shownPerNucleon = CellText(modal, reactioncell::kElabPerA);
            shownEta = CellText(modal, reactioncell::kEta);
            static_cast<QDialog*>(modal)->reject();
        });
        test::click(*dlg, reactioncell::kShowForEnergy);
        EXPECT_EQ(shownPerNucleon, std::string(typed) == "6" ? "6.00" : "4.50");
        if (std::string(typed) == "4.5") {
            EXPECT_EQ(shownEta, "121.73");
        }
    }
    EXPECT_EQ(CellText(dlg, reactioncell::kQ), Q);

    // No number, or none above 0.001 MeV/u: the table is shown for 0.001 MeV/u.
    for (const char* typed : {"0", "abc"}) {
        SCOPED_TRACE(typed);
        QLineEdit* edit = FindControl<QLineEdit>(dlg, reactioncell::kEnergy);
        edit->setText(QString::fromLatin1(typed));
        bool shown = false;
        test::WhenModalShows([&](QWidget* modal) {
            shown = dynamic_cast<T_RCE_Dlg*>(modal) != nullptr;
            static_cast<QDialog*>(modal)->reject();
        });
        test::click(*dlg, reactioncell::kShowForEnergy);
        EXPECT_TRUE(shown);
        EXPECT_EQ(edit->text().toStdString(), "0.001");
        EXPECT_DOUBLE_EQ(dlg->Reaction().EperA, 0.001);
    }

    // The compound's own table, and its database entry made the current fragment.
    std::string radius, caption;
    test::WhenModalShows([&](QWidget* modal) {
        radius = CellText(modal, reactioncell::kParticipantR);
        caption = modal->windowTitle().toStdString();
        test::WhenModalShows([](QWidget* database) { static_cast<QDialog*>(database)->reject(); });
        hooks.answers.clear();
        QTest::mouseClick(FindControl(modal, reactioncell::kDatabase), Qt::LeftButton);
        static_cast<QDialog*>(modal)->reject();
    });
    test::click(*dlg, reactioncell::kCompound);
    EXPECT_EQ(caption, "256No");
    EXPECT_EQ(radius, "7.49");   // 1.28 x 256^1/3 - 0.76 + 0.8 / 256^1/3
    EXPECT_EQ(current().GetZ(), 102);
    EXPECT_EQ(current().GetA(), 256);
    EXPECT_EQ(current().GetQ(), 102);
}

TEST_F(FusionDialogsTest, FusionCalculatorConvertsTheTypedEnergy)
{
    BLOCK_Cible& target = *line().TargetBlock();
    const double thickness = target.GetThickness(), angle = target.GetAngle();
    auto* dlg = open(new TFusionCalcDlg(nullptr, state()));
    EXPECT_TRUE(IsChecked(dlg, fusioncell::kModeRadios[0]));
    EXPECT_EQ(CellText(dlg, fusioncell::kEdits[0]), "4.5");
    EXPECT_FALSE(FindControl<QLineEdit>(dlg, fusioncell::kEdits[0])->isReadOnly());
    EXPECT_TRUE(FindControl<QLineEdit>(dlg, fusioncell::kEdits[2])->isReadOnly());
    EXPECT_EQ(CellText(dlg, fusioncell::kReaction).rfind("48Ca(4.5 MeV/u) + ", 0), 0u);

    // Choosing the centre-of-mass energy changes no value; typing into it computes.
    const std::string before = CellText(dlg, fusioncell::kEdits[1]);
    test::ClickButtonBox(FindControl<QRadioButton>(dlg, fusioncell::kModeRadios[2]));
    EXPECT_EQ(dlg->Mode(), 2);
    EXPECT_EQ(CellText(dlg, fusioncell::kEdits[1]), before);
    EXPECT_FALSE(FindControl<QLineEdit>(dlg, fusioncell::kEdits[2])->isReadOnly());
    EXPECT_TRUE(FindControl<QLineEdit>(dlg, fusioncell::kEdits[0])->isReadOnly());
    test::typeOver(*dlg, fusioncell::kEdits[2], "180");
    EXPECT_EQ(CellText(dlg, fusioncell::kEdits[0]), "4.62");
    EXPECT_EQ(CellText(dlg, fusioncell::kEdits[1]), "221.6");
    EXPECT_EQ(CellText(dlg, fusioncell::kEdits[2]), "180");
    EXPECT_NE(CellText(dlg, fusioncell::kCrossSection), " ");
    EXPECT_EQ(state().lineSetup.projectile->GetEnergy(), 4.5);
    EXPECT_EQ(target.GetThickness(), thickness);
    EXPECT_EQ(target.GetAngle(), angle);

    // A beam energy of 0 leaves nothing to compute.
    test::ClickButtonBox(FindControl<QRadioButton>(dlg, fusioncell::kModeRadios[0]));
    test::typeOver(*dlg, fusioncell::kEdits[0], "0");
    EXPECT_EQ(CellText(dlg, fusioncell::kEdits[1]), " ");
    EXPECT_EQ(CellText(dlg, fusioncell::kCrossSection), " ");
    EXPECT_EQ(CellText(dlg, fusioncell::kReaction).rfind("48Ca(0 MeV/u) + ", 0), 0u);

    const QImage shot = test::Screenshot(*dlg, "fusion-residue-calculator");
    EXPECT_EQ(shot.pixelColor(2, shot.height() / 2), QColor(175, 222, 222));
}

// The six edits take no sign or exponent ("1e30" comes out as 130), and a text is judged before the
// calculator computes with it: one that is no number, or that asks for more than the calculator computes
// for, shows its refusal in the reaction line and blanks the results, at once, in every mode.
TEST_F(FusionDialogsTest, FusionCalculatorTakesOnlyEnergiesItComputesForAtOnce)
{
    auto* dlg = open(new TFusionCalcDlg(nullptr, state()));
    struct Row { int mode; const char* typed; const char* shown; const char* refusal; };
    const Row rows[] = {
        {0, "1e30", "130", nullptr},
        {0, "-5", "5", nullptr},
        {0, "999999999999999", "999999999999999",
         "Beam energy (Lab), MeV/u \"999999999999999\" is not accepted: type a finite number from 0 to 1000."},
        {0, "1000", "1000", nullptr},
        {1, "1.2.3", "1.2.3", "Beam energy (Lab), MeV \"1.2.3\" is not accepted: type a finite number from 0 to "},
        {3, "99999999", "99999999", "Excitation energy, MeV \"99999999\" is not accepted: type a finite number from 0 to "},
        {5, "1e9", "19", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        test::ClickButtonBox(FindControl<QRadioButton>(dlg, fusioncell::kModeRadios[static_cast<std::size_t>(row.mode)]));
        const test::CpuClock work;
        test::typeOver(*dlg, fusioncell::kEdits[static_cast<std::size_t>(row.mode)], row.typed);
        EXPECT_LT(work.elapsed_ms(), 5000.0) << "typing holds the window";
        EXPECT_EQ(CellText(dlg, fusioncell::kEdits[static_cast<std::size_t>(row.mode)]), row.shown);
        const std::string reaction = CellText(dlg, fusioncell::kReaction);
        if (row.refusal) {
            EXPECT_EQ(reaction.rfind(row.refusal, 0), 0u) << reaction;
            EXPECT_EQ(CellText(dlg, fusioncell::kCrossSection), " ");
            QApplication::processEvents();
            const auto* line = FindControl<QLabel>(dlg, fusioncell::kReaction);
            const bool whole = line->wordWrap() ? line->heightForWidth(line->width()) <= line->height()
                                                : line->sizeHint().width() <= line->width();
            EXPECT_TRUE(whole) << "the whole refusal shows";
        } else {
            EXPECT_EQ(reaction.rfind("48Ca(", 0), 0u) << reaction;
            EXPECT_NE(CellText(dlg, fusioncell::kCrossSection), " ");
        }
    }
    EXPECT_EQ(state().lineSetup.projectile->GetEnergy(), 4.5);
}

// A beam beyond what the calculator computes for, set elsewhere, opens it with the refusal, not a hang.
TEST_F(FusionDialogsTest, FusionCalculatorOpensOnABeamBeyondItsRange)
{
    state().lineSetup.projectile->SetEnergy(1e9);
    auto* dlg = open(new TFusionCalcDlg(nullptr, state()));
    EXPECT_EQ(CellText(dlg, fusioncell::kReaction).rfind("Beam energy (Lab), MeV/u \"", 0), 0u);
    EXPECT_EQ(CellText(dlg, fusioncell::kCrossSection), " ");
}

TEST_F(FusionDialogsTest, FusionInformationFollowsTheCompoundFormationSwitch)
{
    struct Row { const char* what; int pcn; bool captureShown; const char* fusionLabel; } rows[] = {
        {"P_CN off", 0, false, "Fusion cross section [mb]"},
        {"P_CN on", 1, true, "Compound formation CS [mb]"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        state().options.option.Fusion_P_CN = row.pcn;
        auto* dlg = open(new TFusionInfDlg(nullptr, state()));
        EXPECT_EQ(FindControl(dlg, fusioninfocell::kCaptureLabel)->isVisible(), row.captureShown);
        EXPECT_EQ(FindControl(dlg, fusioninfocell::kSurvival + 2)->isVisible(), row.captureShown);
        EXPECT_TRUE(FindControl(dlg, fusioninfocell::kFusion)->isVisible());
        EXPECT_EQ(CellText(dlg, fusioninfocell::kFusionLabel), row.fusionLabel);
        for (int i = 0; i < 3; ++i) {   // recoil = Tlab - Ecm in every column
            const double Tlab = std::stod(CellText(dlg, fusioninfocell::kBeamTotal + i));
            const double Ecm = std::stod(CellText(dlg, fusioninfocell::kEcm + i));
            EXPECT_NEAR(std::stod(CellText(dlg, fusioninfocell::kRecoil + i)), Tlab - Ecm, 0.1) << i;
        }
        EXPECT_EQ(CellText(dlg, fusioninfocell::kBeamPerNucleon), "4.50");
        main.log.clear();
        test::click(*dlg, fusioninfocell::kPlotExcitation);
        EXPECT_NE(std::find(main.log.begin(), main.log.end(), fusioninfocell::kCmPlotExcitationFunction),
                  main.log.end());
        test::click(*dlg, fusioninfocell::kOpenCalculator);
        EXPECT_NE(dlg->findChild<TFusionCalcDlg*>(), nullptr);
        dlg->close();
        QApplication::processEvents();
    }
}

TEST(IonMassAndFusionRegistration, EveryDialogIsRegistered)
{
    DialogRegistry registry;
    RegisterIonMassAndFusionDialogs(registry);
    for (int resource : {1032, 24300, 24301, 24302, 18200, 11579})
        EXPECT_TRUE(registry.IsRegistered(resource)) << resource;
}

} // namespace
