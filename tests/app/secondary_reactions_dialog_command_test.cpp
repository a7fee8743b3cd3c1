// The secondary-reactions dialog in the started program: its menu item opens it on the session's options,
// its analysis button runs the main window's fragments-out-of-a-target plot with the dialog out of the way,
// it fills the session's list down to Z = 1, saves its reduced cross sections and clears it, and OK stores
// into the options.
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/MainMenu.h"
#include "app/TFrame.h"
#include "app/TMainWindow.h"
#include "app/app_fixture.h"
#include "dialogs/secondary/ui/TSecReactDlg.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/controls.h"
#include "platform/ui/ui_test_support.h"
#include "plot/TMyPlot.h"
#include "plot/plot_records.h"
#include "plot/ui/TGraph.h"
#include "nucdata/Creglage.h"
#include "reactions/secondary/Base_SR.h"
#include "reactions/secondary/SecondaryReactionStores.h"
#include "session/Session.h"
#include "views/calculation_commands.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace zefo;
using namespace zefo::test;

namespace {

constexpr int kMenuSecondaryReactions = 22903;
constexpr int kMenuFragmentProductionInMaterial = 22904;
constexpr int kChooseNucleusDialog = 1020;

} // namespace

TEST(SecondaryReactionsDialogCommand, MenuOpensItOnTheOptionsAndItsButtonRunsTheTargetPlot)
{
    StartedProgram p;
    Options& options = p.session().options;
    options.option.Mechanism_Reaction = 0;
    options.values.SecReactions_frag_NdeltaTop = 8;
    DialogRegistry& dialogs = p.window()->dialogRegistry();

    ASSERT_NE(p.menu().action(kMenuSecondaryReactions), nullptr);
    p.menu().action(kMenuSecondaryReactions)->trigger();
    EXPECT_TRUE(p.messages().empty());   // no "not available" box
    ASSERT_TRUE(dialogs.IsOpen(TSecReactDlg::kResource));
    auto* dialog = dynamic_cast<TSecReactDlg*>(dialogs.OpenDialog(TSecReactDlg::kResource));
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->isModal());
    EXPECT_EQ(dialog->windowTitle().toStdString(), "Secondary reactions in target");
    EXPECT_EQ(CellText(dialog, TSecReactDlg::kNdeltaTop), "8");

    // The fragment question of the plot stands for the command having run; the dialog is hidden meanwhile.
    int asked = 0;
    bool dialogHidden = false;
    dialogs.Register(kChooseNucleusDialog, "TCNSDlg", DialogRegistry::Mode::Modal,
                     [&](const DialogRequest& r) -> Dialog* {
                         ++asked;
                         dialogHidden = !dialog->isVisible();
                         return new Dialog(r.parent, kChooseNucleusDialog);
                     });
    WhenModalShows([](QWidget* modal) { static_cast<Dialog*>(modal)->reject(); });
    QTest::mouseClick(dialog->control(TSecReactDlg::kAnalysisPlots), Qt::LeftButton);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(dialogHidden);
    EXPECT_TRUE(dialog->isVisible());

    // "Calculate down to Z=1" leaves 1H the current fragment, also when the user stops the run at once.
    p.f.hooks.escapeAtPoll = 1;
    QTest::mouseClick(dialog->control(TSecReactDlg::kCalculateDownToZ1), Qt::LeftButton);
    EXPECT_GE(p.f.hooks.escapePolls, 1);   // the run started
    const Creglage& fragment = SelectedFragment(p.session().lineSetup);
    EXPECT_EQ(fragment.GetZ(), 1);
    EXPECT_EQ(fragment.GetN(), 0);
    EXPECT_EQ(fragment.GetChargeState(0), 1);
    p.f.hooks.escapeAtPoll = 0;

    // Run to its end it fills the list, and the saved ".cs2" file holds a row per nucleus with a cross section.
    QTest::mouseClick(dialog->control(TSecReactDlg::kCalculateDownToZ1), Qt::LeftButton);
    const int count = std::stoi(CellText(dialog, TSecReactDlg::kCount));
    EXPECT_GT(count, 100);
    ASSERT_TRUE(dialog->control(TSecReactDlg::kSaveReducedCS)->isEnabled());
    const std::filesystem::path saved = p.f.documents / "reduced.cs2";
    WhenModalShows([&saved](QWidget* modal) {
        auto* files = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(files, nullptr);
        files->selectFile(QString::fromStdString(saved.string()));
        static_cast<QDialog*>(files)->accept();
    });
    QTest::mouseClick(dialog->control(TSecReactDlg::kSaveReducedCS), Qt::LeftButton);
    std::ifstream file(saved);
    ASSERT_TRUE(file.good());
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    ASSERT_GT(lines.size(), 6u);
    EXPECT_EQ(lines[0], "! Reduced cross sections = Calculated CS with SecondaryReactions");
    EXPECT_TRUE(lines[1].starts_with("! 48Ca (140")) << lines[1];
    EXPECT_TRUE(lines[1].ends_with("1H   (NPsec=16)")) << lines[1];
    EXPECT_EQ(lines[2], "! primary reaction \"Projectile Fragmentation\"");
    EXPECT_EQ(lines[3], "! Total number of SR coefficients = " + std::to_string(count));
    int Z = 0, N = 0;
    double mb = 0.0;
    ASSERT_EQ(std::sscanf(lines[5].c_str(), "%d\t%d\t%lf", &Z, &N, &mb), 3) << lines[5];
    EXPECT_GT(mb, 0.0);
    EXPECT_LE(lines.size(), 5u + count);

    // The two plot buttons open plot windows over the dialog. The coefficient chart: a cell per nucleus with
    // a primary cross section, the projectile (48Ca) marked.
    QTest::mouseClick(dialog->control(TSecReactDlg::kCoefficientPlots), Qt::LeftButton);
    EXPECT_TRUE(p.messages().empty());   // no "not available" box
    QList<TGraph*> graphs = dialog->findChildren<TGraph*>();
    ASSERT_EQ(graphs.size(), 1);
    TGraph* chart = graphs.front();
    EXPECT_EQ(chart->plotTitle, "Secondary reactions coefficients for transmission calculations");
    ASSERT_EQ(chart->plotCount(), 1);
    const TMyPlot& cells = *chart->Plot(0);
    EXPECT_EQ(cells.kind, kPlotChart);
    EXPECT_GT(cells.count(), 10);
    EXPECT_LE(cells.count(), count);
    EXPECT_EQ(cells.marks[0], (ChartMark{28.0, 20.0, 0.25}));
    EXPECT_EQ(*chart->GetLabel(0), "Coefficients for fragments with NONZERO primary production cross section");
    EXPECT_TRUE(chart->GetLabel(2)->starts_with("Total number of SR coefficients = " + std::to_string(count)));
    delete chart;

    // The reduced cross sections along the chains chosen in the plot-type dialog.
    options.plotChain.plotType = 0;
    options.plotChain.functionOf = 2;
    options.plotRange[s_plot_range::kLower] = 18;
    options.plotRange[s_plot_range::kUpper] = 20;
    options.plotRange[s_plot_range::kSelection] = 0;
    options.plotDimension = 0;
    std::string typeDialog;
    WhenModalShows([&typeDialog](QWidget* modal) {
        typeDialog = modal->metaObject()->className();
        static_cast<QDialog*>(modal)->accept();
    });
    QTest::mouseClick(dialog->control(TSecReactDlg::kReducedCSPlots), Qt::LeftButton);
    EXPECT_EQ(typeDialog, "zefo::TPlotCSnewDlg");
    EXPECT_TRUE(p.messages().empty());
    graphs = dialog->findChildren<TGraph*>();
    ASSERT_EQ(graphs.size(), 1);
    TGraph* curves = graphs.front();
    EXPECT_EQ(curves->plotTitle, "Reduced cross sections");
    ASSERT_EQ(curves->plotCount(), 1);
    EXPECT_GE(curves->Plot(0)->count(), 1);   // the chains the plot-type dialog left
    EXPECT_TRUE(curves->GetLabel(1)->ends_with("   (NPsec=16)")) << *curves->GetLabel(1);
    EXPECT_TRUE(curves->GetLabel(2)->starts_with("Total number of SR coefficients = ")) << *curves->GetLabel(2);
    EXPECT_EQ(curves->GetLabel(2)->find("Number of reduced CS = 0 "), std::string::npos) << *curves->GetLabel(2);
    delete curves;

    // "Clear SR memory" empties the session's list.
    QTest::mouseClick(dialog->control(TSecReactDlg::kClearMemory), Qt::LeftButton);
    EXPECT_EQ(p.session().calculation.secondaryReactions.curves->GetCount(), 0);
    EXPECT_EQ(CellText(dialog, TSecReactDlg::kCount), "0");
    EXPECT_FALSE(dialog->control(TSecReactDlg::kSaveReducedCS)->isEnabled());

    // A new point count and OK: stored in the session's options, and the session's distributions follow.
    dialog->control<QComboBox>(TSecReactDlg::kPoints)->setCurrentIndex(2);   // 64
    QTest::mouseClick(dialog->control(IDOK), Qt::LeftButton);
    EXPECT_EQ(options.values.SecReactions_NPsecondary_reactions, 64);
    const auto& profiles = p.session().calculation.secondaryReactions.profiles;
    ASSERT_FALSE(profiles[0].empty());
    EXPECT_EQ(profiles[0][0].GetNumberOfBins(), 32);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(dialogs.IsOpen(TSecReactDlg::kResource));
}

// "Fragment Production in Material (wedge)" opens the options modally on the session's record: "Set all to
// Accurate" and OK make the daughter region 1H .. the beam (48Ca).
TEST(SecondaryReactionsDialogCommand, FragmentProductionInMaterialOpensItsOptions)
{
    StartedProgram p;
    s_ST_option& st = p.session().options.secondaryTarget;
    st.regions[s_ST_option::kDaughterRegion] = {10, 12, 10, 12};
    st.method = 1;
    std::string shown;
    WhenModalShows([&shown](QWidget* modal) {
        shown = modal->metaObject()->className();
        auto* dialog = dynamic_cast<Dialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        QTest::mouseClick(dialog->control(12540), Qt::LeftButton);   // "Set all to Accurate"
        QTest::mouseClick(dialog->control(IDOK), Qt::LeftButton);
    });
    ASSERT_NE(p.menu().action(kMenuFragmentProductionInMaterial), nullptr);
    p.menu().action(kMenuFragmentProductionInMaterial)->trigger();
    EXPECT_EQ(shown, "zefo::TSecondaryTargetDlg");
    EXPECT_TRUE(p.messages().empty());
    EXPECT_EQ(st.regions[s_ST_option::kDaughterRegion], (s_nuclide_region{1, 20, 0, 28}));
    EXPECT_EQ(st.method, 0);
    EXPECT_EQ(st.NPforST, 16);
}
