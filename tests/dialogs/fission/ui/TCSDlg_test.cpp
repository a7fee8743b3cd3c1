// The user cross-section values dialog as the user meets it: offscreen, driven by control ids, with a
// stand-in cross-section model, scripted boxes and a main window that writes down its commands; the
// differential cross section through the real differential file dialog and file dialog.
#include "dialogs/fission/ui/TCSDlg.h"

#include "nucleus_dialog_fixture.h"
#include "beamline/BLOCK_Cible.h"
#include "dialogs/fission/DifCSFileModel.h"
#include "dialogs/fission/ui/T_DifCSFileDlg.h"
#include "nucdata/CIngradient.h"
#include "nucdata/CSfile.h"
#include "nucdata/Compound.h"
#include "nucdata/Cproj.h"
#include "nucdata/NuclearData.h"
#include "support/screenshot.h"
#include "support/test_support.h"
#include "support/ui_test_support.h"

#include <QComboBox>
#include <QPointer>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace zefo;
using test::NucleusDialogTest;
using namespace zefo::csvalues;

namespace {

constexpr int kTwoBody = 7, kIsol = 8;

struct CsDialogTest : NucleusDialogTest {
    CsDialogTest()
    {
        s_paths& paths = state().options.paths;
        folder = (user / "CrossSections").string();
        paths.folderCrossSections = folder;
        std::filesystem::create_directories(folder);
        state().nuclear.crossSectionFile = std::make_unique<CSfile>();
        state().options.option.Mechanism_Reaction = 0;
        state().calculation.abrasionRange.callerMode = 1;
        services.crossSection = [this](int, int, int row) { return answers[static_cast<std::size_t>(row)]; };
    }
    CSfile& file() { return *state().nuclear.crossSectionFile; }
    const Cproj& projectile() { return *state().lineSetup.projectile; }
    static void choose(TCSDlg& dlg, int reaction)
    {
        auto* box = FindControl<QComboBox>(&dlg, kReactionList);
        box->setCurrentIndex(reaction);
        emit box->activated(reaction);
    }
    static bool shown(TCSDlg& dlg, int id) { return dlg.control(id)->isVisible(); }

    test::TempDir user;
    std::string folder;
    std::vector<double> answers = {150.0, 1e-98, 2e-98, 0.0, 3.14159, 12.0};
    TCSDlg::Services services;
    Celement nucleus{18, 28, 18, 0};   // 46Ar, from the 48Ca beam
};

} // namespace

TEST_F(CsDialogTest, OpensWithTheModelRowsAndEndsByQuitOrTheCloseBox)
{
    for (const bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "close box" : "Quit");
        main.log.clear();
        auto* dlg = new TCSDlg(nullptr, state(), nucleus, services);
        QPointer<TCSDlg> guard(dlg);
        dlg->Create();
        ASSERT_TRUE(dlg->isVisible());
        EXPECT_EQ(dlg->windowTitle(), "Cross sections: Projectile Fragmentation");
        EXPECT_EQ(state().calculation.abrasionRange.callerMode, 2);
        EXPECT_EQ(state().options.calculators.CrossSectionValuesOpen, 1);
        EXPECT_FALSE(shown(*dlg, IDOK));
        EXPECT_EQ(CellText(dlg, IDCANCEL), "Quit");
        auto* reactions = FindControl<QComboBox>(dlg, kReactionList);
        ASSERT_EQ(reactions->count(), 9);
        EXPECT_EQ(reactions->currentIndex(), 0);
        EXPECT_EQ(reactions->itemText(8), "ISOL method");
        const char* expected[] = {"1.50e+02", "---", "2.00e-98", "---", "3.14e+00", "1.20e+01"};
        for (int i = 0; i < kMaxRows; ++i) {
            EXPECT_TRUE(shown(*dlg, kFirstValue + i)) << i;
            EXPECT_EQ(CellText(dlg, kFirstValue + i), expected[i]) << i;
            EXPECT_TRUE(shown(*dlg, kFirstUnit + i)) << i;
        }
        EXPECT_EQ(CellText(dlg, kFirstName), "0 - Abrasion/Ablation v.6.4");
        EXPECT_EQ(CellText(dlg, kUserValue), "absent");
        EXPECT_EQ(CellText(dlg, kDifferentialFile), " -- ");
        EXPECT_EQ(CellText(dlg, kCountAll), "0");
        EXPECT_FALSE(dlg->control(kDeleteCurrent)->isEnabled());
        EXPECT_FALSE(dlg->control(kDifferential)->isEnabled());
        const std::string formula = line().TargetBlock()->Material().FormulaText(-1);
        EXPECT_EQ(CellText(dlg, kReactionText), projectile().Name(0) + " + " + formula);
        EXPECT_EQ(CellText(dlg, kReactionText).find("mg"), std::string::npos);   // no thickness
        if (!closeBox) {
            const QImage shot = test::Screenshot(*dlg, "cross-section-values");
            const QColor background = dlg->palette().color(QPalette::Window);
            for (const int id : {kFirstValue, kFirstName + 5, kInputIntegral, kDeleteAll, kCountAll}) {
                QWidget* w = dlg->control(id);
                EXPECT_GT(test::InkIn(shot, QRect(w->mapTo(dlg, QPoint(0, 0)), w->size()).adjusted(2, 2, -2, -2),
                                      background),
                          10)
                    << id;
            }
            test::click(*dlg, IDCANCEL);
        } else {
            dlg->close();
        }
        EXPECT_EQ(state().calculation.abrasionRange.callerMode, 1);
        EXPECT_EQ(state().options.calculators.CrossSectionValuesOpen, 0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(guard.isNull());
        EXPECT_TRUE(main.log.empty());   // nothing changed: no refresh asked for
    }
}

TEST_F(CsDialogTest, RowsByReactionAndNucleus)
{
    TCSDlg dlg(nullptr, state(), nucleus, services);
    dlg.show();
    // Fusion-fission and the two-body reaction have no model rows; fusion residues and fission one.
    struct Row { int reaction; int rows; const char* name; };
    for (const Row row : {Row{2, 0, ""}, Row{kTwoBody, 0, ""}, Row{1, 1, "ZefFus v.4.0"},
                          Row{4, 1, "Abrasion-Fission (Low Ex)"}, Row{0, 6, "0 - Abrasion/Ablation v.6.4"}}) {
        SCOPED_TRACE(row.reaction);
        choose(dlg, row.reaction);
        EXPECT_EQ(dlg.Model().Reaction(), row.reaction);
        for (int i = 0; i < kMaxRows; ++i)
            EXPECT_EQ(shown(dlg, kFirstValue + i), i < row.rows) << i;
        if (row.rows > 0) {
            EXPECT_EQ(CellText(&dlg, kFirstName), row.name);
        }
        EXPECT_EQ(dlg.control(kDifferential)->isEnabled(), row.reaction == kTwoBody);
    }
    // The projectile itself in the cells: "beam" in every row.
    current().SetNucleusFullyStripped(projectile().GetZ(), projectile().GetN(), projectile().GetZ());
    Celement beam(projectile().GetZ(), projectile().GetN(), projectile().GetZ(), 0);
    TCSDlg onBeam(nullptr, state(), beam, services);
    onBeam.show();
    for (int i = 0; i < kMaxRows; ++i)
        EXPECT_EQ(CellText(&onBeam, kFirstValue + i), "beam") << i;
}

TEST_F(CsDialogTest, IsolShowsCoefficientsWithoutUnitsAndAsksNothing)
{
    state().options.option.Mechanism_Reaction = kIsol;
    TCSDlg dlg(nullptr, state(), nucleus, services);
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), "Coefficients: ISOL method");
    EXPECT_EQ(FindControl<QComboBox>(&dlg, kReactionList)->currentText(), "ISOL method");
    EXPECT_EQ(CellText(&dlg, kFirstName), "Coefficient");
    EXPECT_TRUE(shown(dlg, kFirstValue));
    EXPECT_FALSE(shown(dlg, kFirstValue + 1));
    EXPECT_FALSE(shown(dlg, kFirstUnit));
    EXPECT_FALSE(shown(dlg, kUserUnit));
    EXPECT_EQ(state().calculation.abrasionRange.callerMode, 0);
    dlg.reject();
    EXPECT_EQ(state().calculation.abrasionRange.callerMode, 1);
}

TEST_F(CsDialogTest, TypedValuesAreStoredAndTheMainWindowRefreshes)
{
    TCSDlg dlg(nullptr, state(), nucleus, services);
    dlg.show();
    choose(dlg, 3);
    struct Row { const char* text; bool stored; double mb; const char* shows; };
    const Row rows[] = {
        {"1.5e2", true, 150.0, "1.50e+02"},
        {"-5", false, 150.0, "-5"},   // nothing stored; the text stays for correction
        {"abc", true, 0.0, "0.00e+00"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        main.log.clear();
        FindControl<QLineEdit>(&dlg, kUserValue)->setText(row.text);   // "abc" gets past no filter by typing
        test::click(dlg, kInputIntegral);
        EXPECT_DOUBLE_EQ(file().CrossSectionOf(nucleus, 3), row.mb);
        EXPECT_EQ(CellText(&dlg, kUserValue), row.shows);
        EXPECT_EQ(main.log, (row.stored ? std::vector<int>{26204, 26208} : std::vector<int>{}));
    }
    EXPECT_EQ(file().Count(), 1);
    EXPECT_EQ(CellText(&dlg, kCountAll), "1");
    EXPECT_EQ(CellText(&dlg, kCountReactionIntegral), "1");
    EXPECT_TRUE(dlg.control(kDeleteCurrent)->isEnabled());
    // Another reaction has no entry of its own.
    choose(dlg, 0);
    EXPECT_EQ(CellText(&dlg, kUserValue), "absent");
    EXPECT_EQ(CellText(&dlg, kCountReaction), "0");
}

TEST_F(CsDialogTest, DeleteCurrentAndDeleteAllAfterTheQuestion)
{
    file().AddOrUpdate(nucleus, 5.0, 0.0, 0);
    file().AddOrUpdate(Celement(50, 82, 50, 0), 3.0, 0.0, 0);
    TCSDlg dlg(nullptr, state(), nucleus, services);
    dlg.show();
    EXPECT_EQ(CellText(&dlg, kUserValue), "5.00e+00");
    EXPECT_EQ(CellText(&dlg, kCountAll), "2");

    hooks.answers = {IDNO, IDYES};
    main.log.clear();
    test::click(dlg, kDeleteAll);
    EXPECT_EQ(file().Count(), 2);
    EXPECT_TRUE(main.log.empty());
    test::click(dlg, kDeleteAll);
    EXPECT_EQ(file().Count(), 0);
    EXPECT_EQ(CellText(&dlg, kCountAll), "0");
    EXPECT_EQ(main.log, (std::vector<int>{26204, 26208}));
    ASSERT_EQ(hooks.messages.size(), 2u);
    EXPECT_EQ(hooks.messages[0].caption, "ZEFO++ attention");

    file().AddOrUpdate(nucleus, 5.0, 0.0, 0);
    FindControl<QLineEdit>(&dlg, kUserValue)->setText("7");
    test::click(dlg, kInputIntegral);
    test::click(dlg, kDeleteCurrent);
    EXPECT_EQ(file().Find(nucleus, 0), -777);
    EXPECT_EQ(CellText(&dlg, kUserValue), "absent");
    EXPECT_FALSE(dlg.control(kDeleteCurrent)->isEnabled());
}

TEST_F(CsDialogTest, DifferentialCrossSectionThroughTheFileDialog)
{
    std::string rows;
    for (int a = 0; a <= 180; a += 10)
        rows += std::to_string(a) + " 2.0\n";
    const std::filesystem::path data = user / "CrossSections" / "ar46.dif";
    test::WriteFile(data, "! elastic\n" + rows);

    TCSDlg dlg(nullptr, state(), nucleus);   // the program's own differential dialog
    dlg.show();
    choose(dlg, kTwoBody);
    ASSERT_TRUE(dlg.control(kDifferential)->isEnabled());

    // OK with a file: the entry is differential and names its file relative to the user's folder.
    test::WhenModalShows([data](QWidget* modal) {
        auto* difDialog = qobject_cast<T_DifCSFileDlg*>(modal);
        ASSERT_NE(difDialog, nullptr);
        test::WhenFileDialogChooses(data);
        test::click(*difDialog, difcell::kLoad);
        difDialog->accept();
    });
    main.log.clear();
    test::click(dlg, kDifferential);
    const int i = file().Find(nucleus, kTwoBody);
    ASSERT_GE(i, 0);
    EXPECT_EQ(file().GetDataKind(i), 2);
    EXPECT_EQ(CellText(&dlg, kDifferentialFile), "ar46.dif");
    EXPECT_EQ(CellText(&dlg, kCountReactionDifferential), "1");
    EXPECT_FALSE(dlg.control(kInputIntegral)->isEnabled());
    EXPECT_EQ(main.log, (std::vector<int>{26204, 26208}));

    // OK after clearing the data: the entry goes.
    test::WhenModalShows([](QWidget* modal) {
        auto* difDialog = qobject_cast<T_DifCSFileDlg*>(modal);
        ASSERT_NE(difDialog, nullptr);
        test::click(*difDialog, difcell::kClear);
        difDialog->accept();
    });
    test::click(dlg, kDifferential);
    EXPECT_EQ(file().Find(nucleus, kTwoBody), -777);
    EXPECT_EQ(CellText(&dlg, kDifferentialFile), " -- ");
}

TEST_F(CsDialogTest, AResidualOffTheChartOpensNothing)
{
    const Compound& material = line().TargetBlock()->Material();
    const Celement target(*material.Ingredient(0));
    // One proton more than projectile and target together: the residual would have Z = -1.
    Celement heavy(projectile().GetZ() + target.GetZ() + 1, projectile().GetN() + target.GetN(),
                   projectile().GetZ() + target.GetZ() + 1, 0);
    int opened = 0;
    services.differentialDialog = [&opened](QWidget*, DifCcross&, const ReactionCinematiqueDistribution&) {
        ++opened;
        return IDOK;
    };
    TCSDlg dlg(nullptr, state(), heavy, services);
    dlg.show();
    choose(dlg, kTwoBody);
    test::click(dlg, kDifferential);
    EXPECT_EQ(opened, 0);
    // A nucleus with a residual on the chart opens it.
    TCSDlg argon(nullptr, state(), nucleus, services);
    argon.show();
    choose(argon, kTwoBody);
    test::click(argon, kDifferential);
    EXPECT_EQ(opened, 1);
}
